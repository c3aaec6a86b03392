// The smooth variant's continuous forms: their 3D walk and 4D lists sum
// every lattice point whose kernel reaches the point, found here by
// searching the lattice around it; they give the variant's own bits
// wherever its own forms sum every such point too; and they do not jump
// where the own forms do.
#include "fp_strict.h"  // the sums below must round like the core's
#include <cmath>
#include <cstdio>
#include <vector>

#include "check.h"
#include "nimbrel_smooth_regions.h"
#include "sample_points.h"

namespace {

using sample::Random;

// ---- 3D

// Candidate k of an octant's chain: (i, j, k) from the base cube, on the
// integer lattice (h = 0) or the lattice of cube centres (h = 1).
struct Node {
    int i, j, k, h;
};

void chain_of(int octant, Node node[14]) {
    int x0 = octant & 1, y0 = (octant >> 1) & 1, z0 = (octant >> 2) & 1;
    int x1 = 1 - x0, y1 = 1 - y0, z1 = 1 - z0;
    // clang-format off
    const Node nodes[14] = {
        {x0, y0, z0, 0}, {1, 1, 1, 1},          {x1, y0, z0, 0},      {x0, y1, z1, 0},
        {2 * x0, 1, 1, 1}, {1, 2 * y0, 2 * z0, 1}, {x0, y1, z0, 0},    {x1, y0, z1, 0},
        {1, 2 * y0, 1, 1}, {2 * x0, 1, 2 * z0, 1}, {x0, y0, z1, 0},    {x1, y1, z0, 0},
        {1, 1, 2 * z0, 1}, {2 * x0, 2 * y0, 1, 1},
    };
    // clang-format on
    for (int n = 0; n < 14; n++) node[n] = nodes[n];
}

// Where the variant's own walk goes after a success at node n (from 1; 0
// ends the walk); a failure goes on to node n + 1.
const int kOwnSuccess[14] = {2, 3, 6, 5, 7, 7, 10, 9, 11, 11, 14, 13, 0, 0};

struct Walks3 {
    double every;     // the sum over every candidate within reach
    bool own_misses;  // the own walk passes over a candidate within reach
};

// The terms of every candidate whose kernel value is 0 or more, in chain
// order, at rotated point (xr, yr, zr); checks on the way that no other
// lattice point of either half-lattice is within reach.
Walks3 walks3(check::Space &sp, double xr, double yr, double zr) {
    int xb = (int)std::floor(xr), yb = (int)std::floor(yr), zb = (int)std::floor(zr);
    double xi = xr - xb, yi = yr - yb, zi = zr - zb;
    int octant = (int)(xi + 0.5) | (int)(yi + 0.5) << 1 | (int)(zi + 0.5) << 2;
    Node node[14];
    chain_of(octant, node);

    double attn[14];
    double d[14][3];
    for (int n = 0; n < 14; n++) {
        d[n][0] = (double)(-node[n].i) + node[n].h * 0.5 + xi;
        d[n][1] = (double)(-node[n].j) + node[n].h * 0.5 + yi;
        d[n][2] = (double)(-node[n].k) + node[n].h * 0.5 + zi;
        attn[n] = ((0.75 - d[n][0] * d[n][0]) - d[n][1] * d[n][1]) - d[n][2] * d[n][2];
    }
    for (int h = 0; h < 2; h++) {
        for (int i = -2; i <= 3; i++) {
            for (int j = -2; j <= 3; j++) {
                for (int k = -2; k <= 3; k++) {
                    double a = -i + h * 0.5 + xi, b = -j + h * 0.5 + yi, c = -k + h * 0.5 + zi;
                    if (0.75 - (a * a + b * b + c * c) <= 1e-12) continue;
                    bool listed = false;
                    for (int n = 0; n < 14; n++) {
                        listed = listed || (node[n].i == i && node[n].j == j && node[n].k == k &&
                                            node[n].h == h);
                    }
                    CHECK(listed);
                }
            }
        }
    }

    Walks3 w{0.0, false};
    for (int n = 0; n < 14; n++) {
        if (attn[n] < 0) continue;
        const Node &p = node[n];
        int hx = (xb + p.i + p.h * 1024) & 2047, hy = (yb + p.j + p.h * 1024) & 2047,
            hz = (zb + p.k + p.h * 1024) & 2047;
        Grad3 g = sp.g->permGrad3[sp.g->perm[sp.g->perm[hx] ^ hy] ^ hz];
        double a2 = attn[n] * attn[n], a4 = a2 * a2;
        w.every = w.every + ((d[n][0] * g.x + d[n][1] * g.y) + d[n][2] * g.z) * a4;
    }
    bool visited[14] = {};
    for (int n = 1; n != 0;) {
        visited[n - 1] = true;
        n = attn[n - 1] < 0 ? (n < 14 ? n + 1 : 0) : kOwnSuccess[n - 1];
    }
    for (int n = 0; n < 14; n++) w.own_misses = w.own_misses || (!visited[n] && attn[n] > 0);
    return w;
}

// Rotated points: random ones, and ones on the sphere where each
// candidate of each octant comes within reach, with their neighbours a
// few doubles away along x.
std::vector<std::vector<double>> points3(Random &r) {
    std::vector<std::vector<double>> p;
    for (int i = 0; i < 20000; i++) {
        p.push_back({r.unit() * 100 - 50, r.unit() * 100 - 50, r.unit() * 100 - 50});
    }
    for (int octant = 0; octant < 8; octant++) {
        Node node[14];
        chain_of(octant, node);
        for (int n = 0; n < 14; n++) {
            for (int t = 0; t < 60; t++) {
                double q[3], c[3] = {node[n].i - node[n].h * 0.5, node[n].j - node[n].h * 0.5,
                                     node[n].k - node[n].h * 0.5};
                double len = 0.0;
                for (int a = 0; a < 3; a++) {
                    q[a] = ((octant >> a & 1) + r.unit()) * 0.5 - c[a];
                    len += q[a] * q[a];
                }
                double s = std::sqrt(0.75 / len);
                double x = c[0] + q[0] * s + 3, y = c[1] + q[1] * s - 7, z = c[2] + q[2] * s + 11;
                for (int ulps = -4; ulps <= 4; ulps++) {
                    double xs = x;
                    for (int u = 0; u < std::abs(ulps); u++) xs = std::nextafter(xs, ulps * 1e9);
                    p.push_back({xs, y, z});
                }
            }
        }
    }
    return p;
}

// ---- 4D

// The vertex of a code, each coordinate -1..2.
int coord(int code, int axis) { return ((code >> (2 * axis)) & 3) - 1; }

struct Walks4 {
    double every;     // the sum over the continuous list
    bool own_misses;  // the region's own list leaves out a vertex within reach
};

// The region of skewed point (xs, ys, zs, ws) and the sum over its
// continuous list, in list order; checks on the way that every vertex
// within reach, found by searching the lattice around the cell, is in it.
Walks4 walks4(check::Space &sp, const double *s) {
    int base[4], region = 0;
    double rel[4];
    for (int a = 0; a < 4; a++) {
        base[a] = (int)std::floor(s[a]);
        rel[a] = s[a] - base[a];
        region |= ((int)std::floor(s[a] * 4.0) & 3) << (2 * a);
    }
    const uint8_t *codes =
        nimbrel_smooth4_continuous_codes + nimbrel_smooth4_continuous_start[region];
    int n = nimbrel_smooth4_continuous_start[region + 1] - nimbrel_smooth4_continuous_start[region];
    const uint8_t *own = nimbrel_smooth4_region_codes + nimbrel_smooth4_region_start[region];
    int own_n = nimbrel_smooth4_region_start[region + 1] - nimbrel_smooth4_region_start[region];

    Walks4 w{0.0, false};
    for (int v = 0; v < 625; v++) {
        int c[4] = {v % 5 - 2, v / 5 % 5 - 2, v / 25 % 5 - 2, v / 125 - 2};
        double q[4], sum = 0.0, squares = 0.0;
        for (int a = 0; a < 4; a++) {
            q[a] = rel[a] - c[a];
            sum += q[a];
            squares += q[a] * q[a];
        }
        if (0.8 - (squares - sum * sum / 5.0) <= 1e-12) continue;
        bool in_continuous = false, in_own = false;
        for (int k = 0; k < n; k++) {
            in_continuous =
                in_continuous || (coord(codes[k], 0) == c[0] && coord(codes[k], 1) == c[1] &&
                                  coord(codes[k], 2) == c[2] && coord(codes[k], 3) == c[3]);
        }
        for (int k = 0; k < own_n; k++) {
            in_own = in_own || (coord(own[k], 0) == c[0] && coord(own[k], 1) == c[1] &&
                                coord(own[k], 2) == c[2] && coord(own[k], 3) == c[3]);
        }
        CHECK(in_continuous);
        w.own_misses = w.own_misses || !in_own;
    }

    double t = (((rel[0] + rel[1]) + rel[2]) + rel[3]) * -0.138196601125011;
    SLatticePoint4D **vertices = (SLatticePoint4D **)sp.env->vertices4D;
    for (int k = 0; k < n; k++) {
        const SLatticePoint4D *v = vertices[codes[k]];
        double o[4] = {v->dx + (rel[0] + t), v->dy + (rel[1] + t), v->dz + (rel[2] + t),
                       v->dw + (rel[3] + t)};
        double attn = (((0.8 - o[0] * o[0]) - o[1] * o[1]) - o[2] * o[2]) - o[3] * o[3];
        if (!(attn > 0)) continue;
        int slot = sp.g->perm[sp.g->perm[sp.g->perm[(base[0] + v->cx) & 2047] ^
                                         ((base[1] + v->cy) & 2047)] ^
                              ((base[2] + v->cz) & 2047)] ^
                   ((base[3] + v->cw) & 2047);
        Grad4 g = sp.g->permGrad4[slot];
        double a2 = attn * attn, a4 = a2 * a2;
        w.every = w.every + (((o[0] * g.x + o[1] * g.y) + o[2] * g.z) + o[3] * g.w) * a4;
    }
    return w;
}

// The point of region box [lo/4, (lo+1)/4] (quarters of the cell) nearest
// to vertex v after unskewing, by minimising D(p - v) = |q|^2 - (sum q)^2 / 5
// one coordinate at a time: D is convex, and along coordinate a alone it is
// least at q_a = (sum of the others) / 4.
void nearest_in_region(const int lo[4], const int v[4], double p[4]) {
    for (int a = 0; a < 4; a++) p[a] = (lo[a] + 0.5) * 0.25;
    for (int sweep = 0; sweep < 500; sweep++) {
        for (int a = 0; a < 4; a++) {
            double others = 0.0;
            for (int b = 0; b < 4; b++) others += b == a ? 0.0 : p[b] - v[b];
            double x = v[a] + others / 4.0;
            p[a] = std::fmin(std::fmax(x, lo[a] * 0.25), (lo[a] + 1) * 0.25);
        }
    }
}

}  // namespace

TEST(complete_3d_sums_every_candidate_within_reach) {
    check::Space sp(true, 3000779708LL);
    Random r{2026};
    std::vector<std::vector<double>> p = points3(r);
    size_t misses = 0, jumps = 0;
    for (size_t i = 0; i < p.size(); i++) {
        const double *q = p[i].data();
        Walks3 w = walks3(sp, q[0], q[1], q[2]);
        double continuous = nimbrel_smooth3_continuous_bcc(sp.env, sp.g, q[0], q[1], q[2]);
        double own = _noiseS3_BCC(sp.env, sp.g, q[0], q[1], q[2]);
        CHECK_BITS(continuous, w.every);
        if (w.own_misses) {
            misses += i < 20000;
        } else {
            CHECK_BITS(own, continuous);
        }
        // Neighbouring doubles along x, on the spheres: the own walk jumps
        // between some of them, the continuous one moves by a few ulps.
        if (i > 20000 && (i - 20000) % 9 != 0) {
            const double *b = p[i - 1].data();
            double own_before = _noiseS3_BCC(sp.env, sp.g, b[0], b[1], b[2]);
            double continuous_before =
                nimbrel_smooth3_continuous_bcc(sp.env, sp.g, b[0], b[1], b[2]);
            jumps += std::fabs(own - own_before) > 1e-9;
            CHECK(std::fabs(continuous - continuous_before) < 1e-12);
        }
    }
    // The own walk passes over a candidate within reach in about 14% of
    // space, and jumps there.
    std::printf("  own walk misses a candidate at %zu of 20000 random points; %zu jumps\n", misses,
                jumps);
    CHECK(misses > 2000 && misses < 4000);
    CHECK(jumps > 100);
}

TEST(complete_3d_orientations_map_as_the_own_ones) {
    check::Space sp(true, 0);
    Random r{99};
    for (int i = 0; i < 2000; i++) {
        double x = r.unit() * 40 - 20, y = r.unit() * 40 - 20, z = r.unit() * 40 - 20;
        double xr, yr, zr;
        double rr = ((x + y) + z) * 0.6666666666666666;
        xr = rr - x;
        yr = rr - y;
        zr = rr - z;
        CHECK_BITS(nimbrel_smooth3_continuous(sp.env, sp.g, x, y, z),
                   nimbrel_smooth3_continuous_bcc(sp.env, sp.g, xr, yr, zr));
    }
    // Where no candidate is passed over, each orientation gives its own
    // form's bits: at a rotated point with all coordinates integers, and
    // at the origin, for example.
    CHECK_BITS(nimbrel_smooth3_continuous_xy_before_z(sp.env, sp.g, 0.0, 0.0, 0.0), 0.0);
    CHECK_BITS(nimbrel_smooth3_continuous_xz_before_y(sp.env, sp.g, 0.0, 0.0, 0.0), 0.0);
    const double nan = std::nan("");
    CHECK_BITS(nimbrel_smooth3_continuous(sp.env, sp.g, nan, 0.0, 0.0), 0.0);
    CHECK_BITS(nimbrel_smooth3_continuous_bcc(sp.env, sp.g, 3e9, 0.0, 0.0), 0.0);
}

TEST(complete_4d_sums_every_vertex_within_reach) {
    check::Space sp(true, 3000779708LL);
    Random r{4};
    std::vector<std::vector<double>> p;
    for (int i = 0; i < 20000; i++) {
        p.push_back(
            {r.unit() * 100 - 50, r.unit() * 100 - 50, r.unit() * 100 - 50, r.unit() * 100 - 50});
    }
    // Where each vertex that a region's own list leaves out comes nearest
    // to the region, and a little further in: the only places its kernel
    // reaches there.
    for (int region = 0; region < 256; region++) {
        const uint8_t *codes =
            nimbrel_smooth4_continuous_codes + nimbrel_smooth4_continuous_start[region];
        int n =
            nimbrel_smooth4_continuous_start[region + 1] - nimbrel_smooth4_continuous_start[region];
        for (int k = 0; k < n; k++) {
            int v[4], lo[4];
            for (int a = 0; a < 4; a++) {
                v[a] = coord(codes[k], a);
                lo[a] = region >> (2 * a) & 3;
            }
            double near[4];
            nearest_in_region(lo, v, near);
            for (double step : {1e-9, 1e-6, 1e-3}) {
                std::vector<double> q(4);
                for (int a = 0; a < 4; a++) {
                    q[a] = near[a] + ((lo[a] + 0.5) * 0.25 - near[a]) * step + 5 * (a + 1);
                }
                p.push_back(q);
            }
        }
    }
    size_t differ = 0;
    for (const std::vector<double> &q : p) {
        Walks4 w = walks4(sp, q.data());
        double continuous = nimbrel_smooth4_continuous_base(sp.env, sp.g, q[0], q[1], q[2], q[3]);
        double own = _noiseS4_Base(sp.env, sp.g, q[0], q[1], q[2], q[3]);
        CHECK_BITS(continuous, w.every);
        if (!w.own_misses) {
            CHECK_BITS(own, continuous);
        } else if (check::bits(own) != check::bits(continuous)) {
            differ++;
            CHECK(std::fabs(own - continuous) < 1e-8);
        }
    }
    std::printf("  own lists give other bits at %zu points\n", differ);
    CHECK(differ > 0);
}

TEST(complete_4d_orientations_and_edges) {
    check::Space sp(true, 0);
    const double inf = INFINITY, nan = std::nan("");
    const double at[][4] = {
        {0.5, 0.25, 0.125, 0.0625}, {1.3, -2.7, 0.4, 2.2}, {10.1, 20.2, 30.3, 40.4}};
    // Away from the vertices the own lists leave out, the own values.
    for (const auto &q : at) {
        CHECK_BITS(nimbrel_smooth4_continuous(sp.env, sp.g, q[0], q[1], q[2], q[3]),
                   noiseS4_Classic(sp.env, sp.g, q[0], q[1], q[2], q[3]));
        CHECK_BITS(nimbrel_smooth4_continuous_xy_before_zw(sp.env, sp.g, q[0], q[1], q[2], q[3]),
                   noiseS4_XYBeforeZW(sp.env, sp.g, q[0], q[1], q[2], q[3]));
        CHECK_BITS(nimbrel_smooth4_continuous_xz_before_yw(sp.env, sp.g, q[0], q[1], q[2], q[3]),
                   noiseS4_XZBeforeYW(sp.env, sp.g, q[0], q[1], q[2], q[3]));
        CHECK_BITS(nimbrel_smooth4_continuous_xyz_before_w(sp.env, sp.g, q[0], q[1], q[2], q[3]),
                   noiseS4_XYZBeforeW(sp.env, sp.g, q[0], q[1], q[2], q[3]));
    }
    CHECK_BITS(nimbrel_smooth4_continuous_base(sp.env, sp.g, 0.0, 0.0, 0.0, 0.0),
               -4.612208785142749e-57);
    CHECK_BITS(nimbrel_smooth4_continuous_base(sp.env, sp.g, nan, 0.0, 0.0, 0.0), 0.0);
    CHECK_BITS(nimbrel_smooth4_continuous(sp.env, sp.g, 0.0, -inf, 0.0, 0.0), 0.0);
    CHECK_BITS(nimbrel_smooth4_continuous_base(sp.env, sp.g, 0.0, 0.0, 6e8, 0.0), 0.0);
}
