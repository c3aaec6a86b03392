// Smooth variant: evaluators, lattice tables, walk and domain edges.
#include "fp_strict.h"  // the kernel arithmetic below must round like the core's
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "check.h"

namespace {

// Every evaluator behind one signature, so tables of cases can name them.
typedef double (*Eval)(NimbrelEnv *, NimbrelGradients *, const double *);

struct Fn {
    const char *name;
    int dims;
    bool core;  // takes lattice coordinates directly
    Eval f;
};

// clang-format off
const Fn kFns[] = {
    {"_noiseS2_Base", 2, true,
     [](NimbrelEnv *e, NimbrelGradients *g, const double *c) { return _noiseS2_Base(e, g, c[0], c[1]); }},
    {"noiseS2", 2, false,
     [](NimbrelEnv *e, NimbrelGradients *g, const double *c) { return noiseS2(e, g, c[0], c[1]); }},
    {"noiseS2_XBeforeY", 2, false,
     [](NimbrelEnv *e, NimbrelGradients *g, const double *c) { return noiseS2_XBeforeY(e, g, c[0], c[1]); }},
    {"_noiseS3_BCC", 3, true,
     [](NimbrelEnv *e, NimbrelGradients *g, const double *c) { return _noiseS3_BCC(e, g, c[0], c[1], c[2]); }},
    {"noiseS3_Classic", 3, false,
     [](NimbrelEnv *e, NimbrelGradients *g, const double *c) { return noiseS3_Classic(e, g, c[0], c[1], c[2]); }},
    {"noiseS3_XYBeforeZ", 3, false,
     [](NimbrelEnv *e, NimbrelGradients *g, const double *c) { return noiseS3_XYBeforeZ(e, g, c[0], c[1], c[2]); }},
    {"noiseS3_XZBeforeY", 3, false,
     [](NimbrelEnv *e, NimbrelGradients *g, const double *c) { return noiseS3_XZBeforeY(e, g, c[0], c[1], c[2]); }},
    {"_noiseS4_Base", 4, true,
     [](NimbrelEnv *e, NimbrelGradients *g, const double *c) { return _noiseS4_Base(e, g, c[0], c[1], c[2], c[3]); }},
    {"noiseS4_Classic", 4, false,
     [](NimbrelEnv *e, NimbrelGradients *g, const double *c) { return noiseS4_Classic(e, g, c[0], c[1], c[2], c[3]); }},
    {"noiseS4_XYBeforeZW", 4, false,
     [](NimbrelEnv *e, NimbrelGradients *g, const double *c) { return noiseS4_XYBeforeZW(e, g, c[0], c[1], c[2], c[3]); }},
    {"noiseS4_XZBeforeYW", 4, false,
     [](NimbrelEnv *e, NimbrelGradients *g, const double *c) { return noiseS4_XZBeforeYW(e, g, c[0], c[1], c[2], c[3]); }},
    {"noiseS4_XYZBeforeW", 4, false,
     [](NimbrelEnv *e, NimbrelGradients *g, const double *c) { return noiseS4_XYZBeforeW(e, g, c[0], c[1], c[2], c[3]); }},
};
// clang-format on

const Fn &fn(const char *name) {
    for (const Fn &f : kFns)
        if (std::strcmp(f.name, name) == 0) return f;
    std::printf("no evaluator %s\n", name);
    std::abort();
}

std::string describe(const char *name, const double *c, int dims) {
    std::string s = std::string(name) + "(";
    char buf[40];
    for (int i = 0; i < dims; i++) {
        std::snprintf(buf, sizeof buf, i ? ", %.17g" : "%.17g", c[i]);
        s += buf;
    }
    return s + ")";
}

// CHECK_BITS for a table row: names the row instead of the expression.
void expectBits(const std::string &what, double actual, double expected) {
    if (check::bits(actual) != check::bits(expected))
        check::fail_bits(__FILE__, __LINE__, what.c_str(), actual, expected);
}

double fromBits(uint64_t u) {
    double x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

struct Row {
    const char *fn;
    double c[4];
    double expected;
};

}  // namespace

TEST(smooth_seed0_values) {
    static const Row rows[] = {
        {"noiseS2", {0.5, 0.25}, -0.3445626016033956},
        {"noiseS2", {1.3, -2.7}, -0.5516370392502808},
        {"noiseS2", {-100.5, 33.25}, -0.5579397942438554},
        {"noiseS2", {10.1, 20.2}, 0.6195775184810776},
        {"noiseS2_XBeforeY", {0.5, 0.25}, 0.4659245793884079},
        {"noiseS2_XBeforeY", {1.3, -2.7}, -0.3139241950732023},
        {"_noiseS2_Base", {0.5, 0.25}, -0.5052913099140308},
        {"_noiseS2_Base", {-0.25, 0.75}, -0.4808487479179148},
        {"_noiseS2_Base", {0.3, 0.1}, -0.500091568645217},
        {"noiseS3_Classic", {0.5, 0.25, 0.125}, -0.3644280853161566},
        {"noiseS3_Classic", {1.3, -2.7, 0.6}, 0.5009260500710316},
        {"noiseS3_Classic", {-100.5, 33.25, 7.75}, -0.17772404518017837},
        {"noiseS3_Classic", {10.1, 20.2, 30.3}, 0.3646976716568693},
        {"noiseS3_XYBeforeZ", {0.5, 0.25, 0.125}, -0.6239326263420313},
        {"noiseS3_XYBeforeZ", {1.3, -2.7, 0.6}, -0.1968318010562905},
        {"noiseS3_XZBeforeY", {0.5, 0.25, 0.125}, 0.32237137467586163},
        {"noiseS3_XZBeforeY", {1.3, -2.7, 0.6}, -0.4062334649575268},
        {"_noiseS3_BCC", {0.5, 0.25, 0.125}, -0.18507407757270086},
        {"_noiseS3_BCC", {0.25, 0.75, 0.5}, -0.1374617442251287},
        {"_noiseS3_BCC", {0.3, 0.35, 0.35}, -0.6209904629235105},
        {"noiseS4_Classic", {0.5, 0.25, 0.125, 0.0625}, -0.22349007824967487},
        {"noiseS4_Classic", {1.3, -2.7, 0.4, 2.2}, 0.3989479345219115},
        {"noiseS4_Classic", {10.1, 20.2, 30.3, 40.4}, 0.2815569539992099},
        {"noiseS4_XYBeforeZW", {1.3, -2.7, 0.4, 2.2}, -0.33668488564433063},
        {"noiseS4_XZBeforeYW", {1.3, -2.7, 0.4, 2.2}, 0.2423648613996484},
        {"noiseS4_XYZBeforeW", {1.3, -2.7, 0.4, 2.2}, 0.1575855109157917},
        {"_noiseS4_Base", {0.5, 0.25, 0.125, 0.0625}, -0.1635359740383041},
        {"_noiseS4_Base", {10.1, 20.2, 30.3, 40.4}, -0.3760350339247654},
    };
    check::Space sp(true, 0);
    for (const Row &r : rows) {
        const Fn &f = fn(r.fn);
        expectBits(describe(r.fn, r.c, f.dims), f.f(sp.env, sp.g, r.c), r.expected);
    }
}

// Skewed lattice points give exactly 0.0 in 2D and 3D (the only positive
// kernel is the point's own, at zero offset); in 4D rounding at the kernel
// edge leaves a tiny value.
TEST(smooth_integer_points) {
    static const Row rows[] = {
        {"_noiseS2_Base", {0.0, 0.0}, 0.0},
        {"_noiseS2_Base", {3.0, -5.0}, 0.0},
        {"_noiseS2_Base", {-1.0, 2047.0}, 0.0},
        {"_noiseS2_Base", {1000000.0, -1000000.0}, 0.0},
        {"noiseS2", {0.0, 0.0}, 0.0},
        {"_noiseS3_BCC", {0.0, 0.0, 0.0}, 0.0},
        {"_noiseS3_BCC", {-7.0, 12.0, 2048.0}, 0.0},
        {"_noiseS3_BCC", {0.5, 0.5, 0.5}, 0.0},  // the cube's centre, on the other half-lattice
        {"noiseS3_Classic", {0.0, 0.0, 0.0}, 0.0},
        {"_noiseS4_Base", {0.0, 0.0, 0.0, 0.0}, -4.612208785142749e-57},
        {"noiseS4_Classic", {0.0, 0.0, 0.0, 0.0}, -4.612208785142749e-57},
        // A fraction that rounds to exactly 1.0: xs = -1e-20 lies in cell -1
        // at relative 1.0; in 2D s is then 2 and the region is 2.
        {"_noiseS2_Base", {-1e-20, -1e-20}, 0.0},
        {"_noiseS3_BCC", {-1e-20, -1e-20, -1e-20}, 0.0},
    };
    check::Space sp(true, 0);
    for (const Row &r : rows) {
        const Fn &f = fn(r.fn);
        expectBits(describe(r.fn, r.c, f.dims), f.f(sp.env, sp.g, r.c), r.expected);
    }
}

// With a fraction of exactly 1.0 the point is evaluated from the cell below;
// the sum runs over other entries in another order but must agree with the
// same point taken from its own cell.
TEST(smooth_fraction_exactly_one) {
    check::Space sp(true, 0);
    for (const Fn &f : kFns) {
        if (!f.core) continue;
        for (int axis = 0; axis < f.dims; axis++) {
            double below[4] = {0.3, 0.6, 0.1, 0.85}, at[4] = {0.3, 0.6, 0.1, 0.85};
            below[axis] = -1e-20;
            at[axis] = 0.0;
            double a = f.f(sp.env, sp.g, below), b = f.f(sp.env, sp.g, at);
            if (!(std::fabs(a - b) <= 1e-15 && b != 0.0))
                check::fail_bits(__FILE__, __LINE__, describe(f.name, below, f.dims).c_str(), a, b);
        }
    }
}

TEST(smooth2_lookup_table) {
    // (cx, cy) of the four entries of each region.
    static const int regions[8][4][2] = {
        {{0, 0}, {1, 1}, {-1, 0}, {0, -1}}, {{0, 0}, {1, 1}, {0, 1}, {1, 0}},
        {{0, 0}, {1, 1}, {1, 0}, {0, -1}},  {{0, 0}, {1, 1}, {2, 1}, {1, 0}},
        {{0, 0}, {1, 1}, {-1, 0}, {0, 1}},  {{0, 0}, {1, 1}, {0, 1}, {1, 2}},
        {{0, 0}, {1, 1}, {1, 0}, {0, 1}},   {{0, 0}, {1, 1}, {2, 1}, {1, 2}},
    };
    struct Vertex {
        int cx, cy;
        double dx, dy;
    };
    static const Vertex vertices[] = {
        {0, 0, 0.0, 0.0},
        {1, 1, -0.577350269189626, -0.577350269189626},
        {1, 0, -0.788675134594813, 0.211324865405187},
        {0, 1, 0.211324865405187, -0.788675134594813},
        {-1, 0, 0.788675134594813, -0.211324865405187},
        {0, -1, -0.211324865405187, 0.788675134594813},
        {2, 1, -1.366025403784439, -0.36602540378443904},
        {1, 2, -0.36602540378443904, -1.366025403784439},
    };
    check::Space sp(true, 0);
    SLatticePoint2D **lookup = (SLatticePoint2D **)sp.env->lookup2D;
    for (int i = 0; i < 32; i++) {
        const SLatticePoint2D *p = lookup[i];
        CHECK_INT(p->cx, regions[i / 4][i % 4][0]);
        CHECK_INT(p->cy, regions[i / 4][i % 4][1]);
        for (int j = 0; j < i; j++) CHECK(lookup[j] != p);  // no shared records
        for (const Vertex &v : vertices) {
            if (v.cx != p->cx || v.cy != p->cy) continue;
            CHECK_BITS(p->dx, v.dx);
            CHECK_BITS(p->dy, v.dy);
        }
    }
}

namespace {

// A copy of the environment whose 2D lookup keeps only region `keep`; every
// other entry is a vertex too far away to contribute.  A point gives its
// real value under it only if its region is `keep`.
struct Probe2D {
    NimbrelEnv env;
    SLatticePoint2D far;
    SLatticePoint2D *lookup[32];
    Probe2D(const NimbrelEnv &real, int keep) : env(real) {
        far.cx = far.cy = 0;
        far.dx = far.dy = 100.0;
        SLatticePoint2D **r = (SLatticePoint2D **)real.lookup2D;
        for (int i = 0; i < 32; i++) lookup[i] = i / 4 == keep ? r[i] : &far;
        env.lookup2D = lookup;
    }
};

// The same for the 4D regions: all lists but region `keep` are empty.
struct Probe4D {
    NimbrelEnv env;
    Vect table[256];
    Probe4D(const NimbrelEnv &real, int keep) : env(real) {
        for (int r = 0; r < 256; r++)
            table[r] = r == keep ? real.lookup4D[r] : _newVect(0, nullptr);
        env.lookup4D = table;
    }
};

}  // namespace

TEST(smooth_region_selection) {
    struct Case {
        int dims;
        double c[4];
        int region;
    };
    static const Case cases[] = {
        {2, {0.5, 0.5}, 1},
        {2, {0.3, 0.1}, 2},
        // ysi is the double just below 1 and xsi is 0: rounding drives the
        // third test to 2, which must still pick region 4.
        {2, {0.0, 0.99999999999999989}, 4},
        {4, {0.3, 0.55, 0.0, 0.99}, 201},
        {4, {-0.1, 0.0, 0.0, 0.0}, 3},
        {4, {0.5, 0.25, 0.125, 0.0625}, 2 + 1 * 4 + 0 * 16 + 0 * 64},
    };
    check::Space sp(true, 0);
    for (const Case &k : cases) {
        const Fn &f = fn(k.dims == 2 ? "_noiseS2_Base" : "_noiseS4_Base");
        std::string what = describe(f.name, k.c, k.dims) + " region " + std::to_string(k.region);
        double real = f.f(sp.env, sp.g, k.c);
        CHECK(real != 0.0);
        if (k.dims == 2) {
            Probe2D probe(*sp.env, k.region);
            expectBits(what, f.f(&probe.env, sp.g, k.c), real);
        } else {
            Probe4D probe(*sp.env, k.region);
            expectBits(what, f.f(&probe.env, sp.g, k.c), real);
        }
    }
}

namespace {

// (i, j, k) of chain nodes 1 to 14 for each octant, as written out in the
// design notes; nodes 2, 5, 6, 9, 10, 13 and 14 are on the shifted
// half-lattice.
const char *const kChains3D[8] = {
    "000 111 100 011 011 100 010 101 101 010 001 110 110 001",
    "100 111 000 111 211 100 110 001 101 210 101 010 110 201",
    "010 111 110 001 011 120 000 111 121 010 011 100 110 021",
    "110 111 010 101 211 120 100 011 121 210 111 000 110 221",
    "001 111 101 010 011 102 011 100 101 012 000 111 112 001",
    "101 111 001 110 211 102 111 000 101 212 100 011 112 201",
    "011 111 111 000 011 122 001 110 121 012 010 101 112 021",
    "111 111 011 100 211 122 101 010 121 212 110 001 112 221",
};
const bool kShifted3D[14] = {false, true, false, false, true,  true, false,
                             false, true, true,  false, false, true, true};

// The fourteen records of an octant's chain in node order (the failure
// links pass through all of them).
std::vector<const SLatticePoint3D *> chainNodes(const NimbrelEnv *env, int octant) {
    std::vector<const SLatticePoint3D *> nodes;
    for (const SLatticePoint3D *c = ((SLatticePoint3D **)env->lookup3D)[octant]; c;
         c = c->nextOnFailure)
        nodes.push_back(c);
    return nodes;
}

double attn3(const SLatticePoint3D *c, double xri, double yri, double zri) {
    double dxr = c->dx + xri, dyr = c->dy + yri, dzr = c->dz + zri;
    return ((0.75 - dxr * dxr) - dyr * dyr) - dzr * dzr;
}

struct Visit {
    int node;  // 1..14
    double attn;
};

// Follows the chain links the way the kernel tests direct them, for a
// point inside cube (0, 0, 0).
std::vector<Visit> walk3(const NimbrelEnv *env, double xr, double yr, double zr) {
    int octant = (int)(xr + 0.5) | ((int)(yr + 0.5) << 1) | ((int)(zr + 0.5) << 2);
    std::vector<const SLatticePoint3D *> nodes = chainNodes(env, octant);
    std::vector<Visit> visits;
    for (const SLatticePoint3D *c = nodes[0]; c;) {
        int n = 1;
        while (nodes[n - 1] != c) n++;
        double a = attn3(c, xr, yr, zr);
        visits.push_back(Visit{n, a});
        c = a < 0 ? c->nextOnFailure : c->nextOnSuccess;
    }
    return visits;
}

}  // namespace

TEST(smooth3_chains) {
    check::Space sp(true, 0);
    for (int octant = 0; octant < 8; octant++) {
        std::vector<const SLatticePoint3D *> nodes = chainNodes(sp.env, octant);
        CHECK_INT(nodes.size(), 14);
        for (size_t n = 0; n < nodes.size() && n < 14; n++) {
            const char *ijk = kChains3D[octant] + 4 * n;
            int h = kShifted3D[n] ? 1 : 0;
            int i = ijk[0] - '0', j = ijk[1] - '0', k = ijk[2] - '0';
            CHECK_INT(nodes[n]->cx, i + 1024 * h);
            CHECK_INT(nodes[n]->cy, j + 1024 * h);
            CHECK_INT(nodes[n]->cz, k + 1024 * h);
            CHECK_BITS(nodes[n]->dx, -i + 0.5 * h);
            CHECK_BITS(nodes[n]->dy, -j + 0.5 * h);
            CHECK_BITS(nodes[n]->dz, -k + 0.5 * h);
        }
    }
}

TEST(smooth3_walks) {
    struct Case {
        double c[3];
        std::vector<int> visited;
        std::vector<int> contributing;
    };
    const Case cases[] = {
        {{0.3, 0.35, 0.35}, {1, 2, 3, 6, 7, 10, 11, 14}, {1, 2, 3, 7, 11}},
        {{0.25, 0.75, 0.5}, {1, 2, 3, 4, 5, 7, 8, 9, 11, 14}, {1, 2, 5, 9, 11}},
        {{0.5, 0.5, 0.5}, {1, 2, 3, 6, 7, 10, 11, 14}, {1, 2, 3, 7, 11}},
        // Nodes 2, 5, 9 and 13 sit exactly on the kernel's edge and count.
        {{0.0, 0.0, 0.0}, {1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 13}, {1, 2, 5, 9, 13}},
    };
    check::Space sp(true, 0);
    for (const Case &k : cases) {
        std::vector<int> visited, contributing;
        for (const Visit &v : walk3(sp.env, k.c[0], k.c[1], k.c[2])) {
            visited.push_back(v.node);
            if (v.attn >= 0) contributing.push_back(v.node);
        }
        std::string what = describe("walk", k.c, 3);
        if (visited != k.visited) check::fail(__FILE__, __LINE__, (what + " visits").c_str());
        if (contributing != k.contributing)
            check::fail(__FILE__, __LINE__, (what + " contributors").c_str());
    }
}

// A kernel value of exactly 0 is a success.  At the origin node 2 of octant
// 0 has attn 0; in a copy of that chain its failure link leads to a decoy
// that would change the sum, so only a walk that fails there sees it.
TEST(smooth3_tie_is_success) {
    check::Space sp(true, 0);
    std::vector<const SLatticePoint3D *> nodes = chainNodes(sp.env, 0);
    SLatticePoint3D copy[15];
    auto copyOf = [&](const SLatticePoint3D *p) -> SLatticePoint3D * {
        return p ? &copy[std::find(nodes.begin(), nodes.end(), p) - nodes.begin()] : nullptr;
    };
    for (int n = 0; n < 14; n++) {
        copy[n] = *nodes[n];
        copy[n].nextOnFailure = copyOf(nodes[n]->nextOnFailure);
        copy[n].nextOnSuccess = copyOf(nodes[n]->nextOnSuccess);
    }
    SLatticePoint3D &decoy = copy[14];
    decoy = *nodes[0];
    decoy.dx = decoy.dy = decoy.dz = 0.25;
    decoy.nextOnFailure = decoy.nextOnSuccess = nullptr;
    copy[1].nextOnFailure = &decoy;

    SLatticePoint3D *heads[8];
    std::memcpy(heads, sp.env->lookup3D, sizeof heads);
    NimbrelEnv probe = *sp.env;
    probe.lookup3D = heads;
    heads[0] = &decoy;
    CHECK(_noiseS3_BCC(&probe, sp.g, 0.0, 0.0, 0.0) != 0.0);
    heads[0] = &copy[0];
    CHECK_BITS(attn3(&copy[1], 0.0, 0.0, 0.0), 0.0);
    CHECK_BITS(_noiseS3_BCC(&probe, sp.g, 0.0, 0.0, 0.0), 0.0);
}

// At (0.3, 0.35, 0.35) node 5 has a positive kernel but the walk passes it
// over (node 3 succeeded and leads to node 6); it must not be in the sum.
TEST(smooth3_candidate_passed_over) {
    check::Space sp(true, 0);
    std::vector<Visit> visits = walk3(sp.env, 0.3, 0.35, 0.35);
    static const double attns[] = {0.4150000000000001, 0.665, 0.015000000000000083, 0.115,
                                   0.11500000000000005};
    int next = 0;
    for (const Visit &v : visits)
        if (v.attn >= 0 && next < 5) CHECK_BITS(v.attn, attns[next++]);
    CHECK_INT(next, 5);

    const SLatticePoint3D *node5 = chainNodes(sp.env, 0)[4];
    CHECK_INT(node5->cx, 1024);
    CHECK_INT(node5->cy, 1025);
    CHECK_INT(node5->cz, 1025);
    double a = attn3(node5, 0.3, 0.35, 0.35);
    CHECK_BITS(a, 0.06499999999999986);

    // What node 5 would add: large enough that the exact result below
    // cannot hide it.
    const int16_t *perm = sp.g->perm;
    Grad3 g =
        sp.g->permGrad3[perm[perm[node5->cx & 2047] ^ (node5->cy & 2047)] ^ (node5->cz & 2047)];
    double dx = node5->dx + 0.3, dy = node5->dy + 0.35, dz = node5->dz + 0.35;
    double extra = ((dx * g.x + dy * g.y) + dz * g.z) * (a * a) * (a * a);
    CHECK(extra > 5.0e-5 && extra < 5.3e-5);
    CHECK_BITS(_noiseS3_BCC(sp.env, sp.g, 0.3, 0.35, 0.35), -0.6209904629235105);
}

// Lattice coordinates repeat every 2048 cells, up to the edges of the int32
// range (where the hashing sums wrap).
TEST(smooth_wrap_2048) {
    struct Case {
        const char *fn;
        double a[4], b[4];
    };
    static const Case cases[] = {
        {"_noiseS2_Base", {0.25, 0.625}, {2048.25, 0.625}},
        {"_noiseS2_Base", {0.25, 0.625}, {0.25, -2047.375}},
        {"_noiseS2_Base", {2047.25, 0.625}, {2147483647.25, 0.625}},
        {"_noiseS2_Base", {0.625, 0.25}, {0.625, -2147483647.75}},
        {"_noiseS2_Base", {0.0, 0.625}, {-2147483648.0, 0.625}},
        {"_noiseS3_BCC", {0.25, 0.625, 0.875}, {2048.25, 0.625, 0.875}},
        {"_noiseS3_BCC", {0.25, 0.625, 0.875}, {0.25, -2047.375, 0.875}},
        {"_noiseS3_BCC", {0.25, 0.625, 0.875}, {0.25, 0.625, 4096.875}},
        {"_noiseS3_BCC", {2047.25, 0.625, 0.875}, {2147483647.25, 0.625, 0.875}},
        {"_noiseS3_BCC", {0.25, 2047.625, 0.875}, {0.25, 2147483647.625, 0.875}},
        {"_noiseS3_BCC", {0.25, 0.625, 0.75}, {0.25, 0.625, -2147483647.25}},
        {"_noiseS4_Base", {0.25, 0.625, 0.875, 0.125}, {2048.25, 0.625, 0.875, 0.125}},
        {"_noiseS4_Base", {0.25, 0.625, 0.875, 0.125}, {0.25, 0.625, 0.875, -4095.875}},
        {"_noiseS4_Base", {2047.75, 0.625, 0.875, 0.125}, {536870911.75, 0.625, 0.875, 0.125}},
        {"_noiseS4_Base", {0.25, 0.5, 0.875, 0.125}, {0.25, -536870911.5, 0.875, 0.125}},
        {"_noiseS4_Base", {0.25, 0.625, 0.0, 0.125}, {0.25, 0.625, -536870912.0, 0.125}},
    };
    check::Space sp(true, 0);
    for (const Case &k : cases) {
        const Fn &f = fn(k.fn);
        double a = f.f(sp.env, sp.g, k.a);
        CHECK(a != 0.0);
        expectBits(describe(k.fn, k.b, f.dims), f.f(sp.env, sp.g, k.b), a);
    }
}

// Outside the domain every evaluator gives +0.0; the edges themselves are
// checked on the core evaluators, which see the lattice coordinates.
TEST(smooth_out_of_domain) {
    const double bad[] = {
        NAN,
        fromBits(0x7ff8000000000123ULL),  // quiet NaN with payload
        fromBits(0xfff8000000000000ULL),  // negative NaN
        fromBits(0x7ff0000000000001ULL),  // signalling NaN
        INFINITY,
        -INFINITY,
        DBL_MAX,
        -DBL_MAX,
        1e300,
        -1e300,
    };
    check::Space sp(true, 0);
    for (const Fn &f : kFns)
        for (double v : bad)
            for (int axis = 0; axis < f.dims; axis++) {
                double c[4] = {0.3, 0.35, 0.45, 0.6};
                c[axis] = v;
                expectBits(describe(f.name, c, f.dims), f.f(sp.env, sp.g, c), 0.0);
            }

    const double below2D = std::nextafter(-2147483648.0, -INFINITY);
    const double below4D = std::nextafter(-536870912.0, -INFINITY);
    struct Edge {
        int dims;
        double value;
        bool inside;
    };
    // clang-format off
    static const Edge edges[] = {
        {2, 2147483647.9999998, true}, {2, 2147483648.0, false},
        {2, -2147483648.0, true},      {2, below2D, false},
        {4, 536870911.99999994, true}, {4, 536870912.0, false},
        {4, -536870912.0, true},       {4, below4D, false},
    };
    // clang-format on
    for (const Fn &f : kFns) {
        if (!f.core) continue;
        for (const Edge &e : edges) {
            if ((e.dims == 4) != (f.dims == 4)) continue;
            for (int axis = 0; axis < f.dims; axis++) {
                double c[4] = {0.3, 0.35, 0.45, 0.6};
                c[axis] = e.value;
                double v = f.f(sp.env, sp.g, c);
                std::string what = describe(f.name, c, f.dims);
                if (e.inside && !(std::isfinite(v) && v != 0.0))
                    check::fail(__FILE__, __LINE__, (what + " inside").c_str());
                if (!e.inside) expectBits(what, v, 0.0);
            }
        }
    }

    // Plain coordinates: well inside and well outside after each map.
    for (const Fn &f : kFns) {
        if (f.core) continue;
        double inside = f.dims == 4 ? 268435456.3 : 1073741824.3;
        double outside = f.dims == 4 ? 4294967296.0 : 8589934592.0;
        for (int axis = 0; axis < f.dims; axis++) {
            for (int sign = -1; sign <= 1; sign += 2) {
                double c[4] = {0.3, 0.35, 0.45, 0.6};
                c[axis] = sign * inside;
                double v = f.f(sp.env, sp.g, c);
                if (!(std::isfinite(v) && v != 0.0))
                    check::fail(__FILE__, __LINE__,
                                (describe(f.name, c, f.dims) + " inside").c_str());
                c[axis] = sign * outside;
                expectBits(describe(f.name, c, f.dims), f.f(sp.env, sp.g, c), 0.0);
            }
        }
    }
}

// -0.0 and subnormals are ordinary input: zeros land on the origin.
TEST(smooth_signed_zero_and_subnormals) {
    const double tiny[] = {-0.0, 4.9406564584124654e-324, -4.9406564584124654e-324,
                           2.2250738585072009e-308};
    check::Space sp(true, 0);
    for (const Fn &f : kFns) {
        double zeros[4] = {-0.0, -0.0, -0.0, -0.0};
        expectBits(describe(f.name, zeros, f.dims), f.f(sp.env, sp.g, zeros),
                   f.dims == 4 ? -4.612208785142749e-57 : 0.0);
        for (double t : tiny)
            for (int axis = 0; axis < f.dims; axis++) {
                double c[4] = {0.3, 0.35, 0.45, 0.6};
                c[axis] = t;
                CHECK(std::isfinite(f.f(sp.env, sp.g, c)));
            }
    }
}
