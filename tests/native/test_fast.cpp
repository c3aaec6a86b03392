// Native tests of the fast variant: lattice tables, evaluators and
// orientations (seed 0), the 4D walk, hashing of negative and extreme
// cells, the free functions and the out-of-domain policy.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "check.h"
#include "nimbrel_fast_internal.h"

namespace {

typedef double (*Fn2)(NimbrelEnv *, NimbrelGradients *, double, double);
typedef double (*Fn3)(NimbrelEnv *, NimbrelGradients *, double, double, double);
typedef double (*Fn4)(NimbrelEnv *, NimbrelGradients *, double, double, double, double);

struct Fn2Case {
    Fn2 fn;
    double x, y, expected;
};
struct Fn3Case {
    Fn3 fn;
    double x, y, z, expected;
};
struct Fn4Case {
    Fn4 fn;
    double x, y, z, w, expected;
};

const Fn2Case seed0_2d[] = {
    {noise2, 0.5, 0.25, -0.4323236796458416},
    {noise2, 1.3, -2.7, -0.840023164548033},
    {noise2, -100.5, 33.25, -0.8266328643223325},
    {noise2, 10.1, 20.2, 0.869852771192578},
    {noise2_XBeforeY, 0.5, 0.25, 0.824308004544868},
    {noise2_XBeforeY, 1.3, -2.7, -0.4317629085414873},
    {_noise2_Base, 0.5, 0.25, -0.6685060461994631},
    {_noise2_Base, -0.25, 0.75, -0.7191852274173763},
};

const Fn3Case seed0_3d[] = {
    {noise3_Classic, 0.5, 0.25, 0.125, -0.30083198543518835},
    {noise3_Classic, 1.3, -2.7, 0.4, 0.49702263416652176},
    {noise3_Classic, 10.1, 20.2, 30.3, 0.2353120539358484},
    {noise3_Classic, 0.1, 0.1, 0.1, 0.1600519230833472},
    {noise3_XYBeforeZ, 0.5, 0.25, 0.125, -0.19465851753364397},
    {noise3_XYBeforeZ, -0.25, 0.75, -3.5, -0.7144064499936958},
    {noise3_XZBeforeY, 0.5, 0.25, 0.125, 0.22711727101785453},
    {noise3_XZBeforeY, 1.3, -2.7, 0.4, -0.7098997369768054},
    {_noise3_BCC, 0.5, 0.25, 0.125, -0.24838312470130086},
    {_noise3_BCC, 0.1, 0.1, 0.1, 0.1600519230833472},
};

const Fn4Case seed0_4d[] = {
    {noise4_Classic, 0.5, 0.25, 0.125, 0.0625, -0.01300537257941039},
    {noise4_Classic, 1.3, -2.7, 0.4, 2.2, 0.18863450973434545},
    {noise4_Classic, 10.1, 20.2, 30.3, 40.4, -0.019950018344837187},
    {noise4_XYBeforeZW, 1.3, -2.7, 0.4, 2.2, -0.25557927010612214},
    {noise4_XZBeforeYW, 1.3, -2.7, 0.4, 2.2, 0.25735941677702767},
    {noise4_XYZBeforeW, 1.3, -2.7, 0.4, 2.2, 0.05768648977574653},
    {_noise4_Base, 0.5, 0.25, 0.125, 0.0625, -0.08532658565343113},
    {_noise4_Base, 10.1, 20.2, 30.3, 40.4, -0.7539921672875852},
};

// Every public orientation, for the tests that sweep them all.
const Fn2 all2[] = {noise2, noise2_XBeforeY, _noise2_Base};
const Fn3 all3[] = {noise3_Classic, noise3_XYBeforeZ, noise3_XZBeforeY, _noise3_BCC};
const Fn4 all4[] = {noise4_Classic, noise4_XYBeforeZW, noise4_XZBeforeYW, noise4_XYZBeforeW,
                    _noise4_Base};

}  // namespace

TEST(fast_seed0_values) {
    check::Space sp(false, 0);
    for (const Fn2Case &c : seed0_2d) CHECK_BITS(c.fn(sp.env, sp.g, c.x, c.y), c.expected);
    for (const Fn3Case &c : seed0_3d) CHECK_BITS(c.fn(sp.env, sp.g, c.x, c.y, c.z), c.expected);
    for (const Fn4Case &c : seed0_4d)
        CHECK_BITS(c.fn(sp.env, sp.g, c.x, c.y, c.z, c.w), c.expected);
}

// The vertex at an integer point has a zero offset and the others are out
// of reach, for every seed.
TEST(fast_integer_points_are_zero) {
    const double pts[][4] = {{0, 0, 0, 0}, {1, 2, 3, 4}, {-7, 5, -1, 0}, {-2048, 4095, 9, -3}};
    for (int64_t seed : {0LL, 1LL, -1LL, 123456789LL}) {
        check::Space sp(false, seed);
        for (const auto &p : pts) {
            CHECK_BITS(_noise2_Base(sp.env, sp.g, p[0], p[1]), 0.0);
            CHECK_BITS(_noise3_BCC(sp.env, sp.g, p[0], p[1], p[2]), 0.0);
            CHECK_BITS(_noise4_Base(sp.env, sp.g, p[0], p[1], p[2], p[3]), 0.0);
        }
        CHECK_BITS(noise2(sp.env, sp.g, 0.0, 0.0), 0.0);
        CHECK_BITS(noise3_Classic(sp.env, sp.g, 0.0, 0.0, 0.0), 0.0);
        CHECK_BITS(noise4_Classic(sp.env, sp.g, 0.0, 0.0, 0.0, 0.0), 0.0);
    }
}

TEST(fast_lookup2D_table) {
    check::Space sp(false, 0);
    LatticePoint2D **t = (LatticePoint2D **)sp.env->lookup2D;
    const struct {
        int cx, cy;
        double dx, dy;
    } want[4] = {
        {1, 0, -0.788675134594813, 0.211324865405187},
        {0, 0, 0.0, 0.0},
        {1, 1, -0.577350269189626, -0.577350269189626},
        {0, 1, 0.211324865405187, -0.788675134594813},
    };
    for (int i = 0; i < 4; i++) {
        CHECK_INT(t[i]->cx, want[i].cx);
        CHECK_INT(t[i]->cy, want[i].cy);
        CHECK_BITS(t[i]->dx, want[i].dx);
        CHECK_BITS(t[i]->dy, want[i].dy);
    }
}

// The nodes of the eight chains, in order c0..c7: P for the integer
// lattice, Q for the cell-centre lattice, at (x, y, z) - h with h = 0 or 0.5.
#define P(x, y, z) \
    { x, y, z, 0 }
#define Q(x, y, z) \
    { x, y, z, 1 }
// clang-format off
const int chains3D[8][8][4] = {
    {P(0, 0, 0), Q(1, 1, 1), P(1, 0, 0), P(0, 1, 0), P(0, 0, 1), Q(0, 1, 1), Q(1, 0, 1), Q(1, 1, 0)},
    {P(1, 0, 0), Q(1, 1, 1), P(0, 0, 0), P(1, 1, 0), P(1, 0, 1), Q(2, 1, 1), Q(1, 0, 1), Q(1, 1, 0)},
    {P(0, 1, 0), Q(1, 1, 1), P(1, 1, 0), P(0, 0, 0), P(0, 1, 1), Q(0, 1, 1), Q(1, 2, 1), Q(1, 1, 0)},
    {P(1, 1, 0), Q(1, 1, 1), P(0, 1, 0), P(1, 0, 0), P(1, 1, 1), Q(2, 1, 1), Q(1, 2, 1), Q(1, 1, 0)},
    {P(0, 0, 1), Q(1, 1, 1), P(1, 0, 1), P(0, 1, 1), P(0, 0, 0), Q(0, 1, 1), Q(1, 0, 1), Q(1, 1, 2)},
    {P(1, 0, 1), Q(1, 1, 1), P(0, 0, 1), P(1, 1, 1), P(1, 0, 0), Q(2, 1, 1), Q(1, 0, 1), Q(1, 1, 2)},
    {P(0, 1, 1), Q(1, 1, 1), P(1, 1, 1), P(0, 0, 1), P(0, 1, 0), Q(0, 1, 1), Q(1, 2, 1), Q(1, 1, 2)},
    {P(1, 1, 1), Q(1, 1, 1), P(0, 1, 1), P(1, 0, 1), P(1, 1, 0), Q(2, 1, 1), Q(1, 2, 1), Q(1, 1, 2)},
};
// clang-format on
#undef P
#undef Q

// Each chain is eight distinct records threaded c0..c7 by the failure
// links, with success links c0->c1, c1->c2, c2->c6, c3->c5, c4->c5 and
// none from c5..c7.  A node's offsets are minus its position, and its hash
// coordinates carry 1024 on the centre lattice.
TEST(fast_lookup3D_chains) {
    check::Space sp(false, 0);
    LatticePoint3D **heads = (LatticePoint3D **)sp.env->lookup3D;
    const int success[8] = {1, 2, 6, 5, 5, -1, -1, -1};
    LatticePoint3D *seen[64];
    int nseen = 0;
    for (int i = 0; i < 8; i++) {
        LatticePoint3D *c[8];
        LatticePoint3D *p = heads[i];
        int n = 0;
        for (; p && n < 8; p = p->nextOnFailure) c[n++] = p;
        CHECK_INT(n, 8);
        CHECK(p == nullptr);
        if (n != 8) continue;
        for (int k = 0; k < 8; k++) {
            CHECK(c[k]->nextOnSuccess == (success[k] < 0 ? nullptr : c[success[k]]));
            for (int j = 0; j < nseen; j++) CHECK(seen[j] != c[k]);
            seen[nseen++] = c[k];

            const int *v = chains3D[i][k];
            double h = v[3] ? 0.5 : 0.0;
            CHECK_BITS(c[k]->dx, h - v[0]);
            CHECK_BITS(c[k]->dy, h - v[1]);
            CHECK_BITS(c[k]->dz, h - v[2]);
            CHECK_INT(c[k]->cx, v[0] + 1024 * v[3]);
            CHECK_INT(c[k]->cy, v[1] + 1024 * v[3]);
            CHECK_INT(c[k]->cz, v[2] + 1024 * v[3]);
        }
    }
    // Chain 1's c5 is the centre-lattice vertex Q(2, 1, 1).
    LatticePoint3D *c5 = heads[1];
    for (int k = 0; k < 5; k++) c5 = c5->nextOnFailure;
    CHECK_BITS(c5->dx, -1.5);
    CHECK_BITS(c5->dy, -0.5);
    CHECK_BITS(c5->dz, -0.5);
    CHECK_INT(c5->cx, 1026);
    CHECK_INT(c5->cy, 1025);
    CHECK_INT(c5->cz, 1025);
}

TEST(fast_vertices4D_table) {
    check::Space sp(false, 0);
    LatticePoint4D **v = (LatticePoint4D **)sp.env->vertices4D;
    const struct {
        int code;
        int c[4];
        double d[4], step[4], unskew;
    } want[] = {
        {0, {409, 409, 409, 409}, {0.0, 0.0, 0.0, 0.0}, {0.2, 0.2, 0.2, 0.2}, 0.2472135954999576},
        {1,
         {410, 409, 409, 409},
         {-1.309016994374947, -0.309016994374947, -0.309016994374947, -0.309016994374947},
         {-0.8, 0.2, 0.2, 0.2},
         -0.06180339887498939},
        {5,
         {410, 409, 410, 409},
         {-1.618033988749894, -0.618033988749894, -1.618033988749894, -0.618033988749894},
         {-0.8, 0.2, -0.8, 0.2},
         -0.3708203932499364},
        {15,
         {410, 410, 410, 410},
         {-2.236067977499788, -2.236067977499788, -2.236067977499788, -2.236067977499788},
         {-0.8, -0.8, -0.8, -0.8},
         -0.9888543819998304},
    };
    for (const auto &w : want) {
        const LatticePoint4D *p = v[w.code];
        const int c[4] = {p->cx, p->cy, p->cz, p->cw};
        const double d[4] = {p->dx, p->dy, p->dz, p->dw};
        const double step[4] = {p->stepX, p->stepY, p->stepZ, p->stepW};
        for (int k = 0; k < 4; k++) {
            CHECK_INT(c[k], w.c[k]);
            CHECK_BITS(d[k], w.d[k]);
            CHECK_BITS(step[k], w.step[k]);
        }
        CHECK_BITS(p->stepUnskew, w.unskew);
    }
}

TEST(fast_noise4_walk) {
    check::Space sp(false, 0);
    const struct {
        double p[4];
        int codes[5];
    } cases[] = {
        {{0.0, 0.0, 0.0, 0.0}, {0, 1, 2, 4, 8}},
        {{0.5, 0.5, 0.5, 0.5}, {6, 1, 8, 0, 2}},
        {{0.5, 0.25, 0.125, 0.0625}, {1, 2, 4, 8, 0}},
        {{0.25, 0.25, 0.75, 0.75}, {12, 1, 2, 0, 4}},
        {{0.6, 0.6, 0.6, 0.2}, {6, 1, 8, 0, 1}},
        // A later copy's largest coordinate equals its threshold (and differs
        // from 1 minus the coordinate sum): equal counts as reaching it.
        {{0.0, 0.0, 0.3125, 0.375}, {8, 4, 0, 1, 2}},
    };
    for (const auto &c : cases) {
        Noise4Walk walk;
        double v = nimbrel_fast_noise4_walk(sp.env, sp.g, c.p[0], c.p[1], c.p[2], c.p[3], &walk);
        CHECK_BITS(v, _noise4_Base(sp.env, sp.g, c.p[0], c.p[1], c.p[2], c.p[3]));
        for (int k = 0; k < 5; k++) CHECK_INT(walk.codes[k], c.codes[k]);
    }
    // The starting corner for every row of pair scores, both orders of the
    // two remaining coordinates, and the ties at each comparison.
    // clang-format off
    const struct { double p[4]; int code; } starts[] = {
        {{0.875, 0.875, 0.5, 0.75}, 11}, {{0.875, 0.875, 0.75, 0.5}, 7},    // x, y
        {{0.5, 0.75, 0.875, 0.875}, 14}, {{0.75, 0.5, 0.875, 0.875}, 13},   // z, w
        {{0.875, 0.5, 0.875, 0.75}, 13}, {{0.875, 0.75, 0.875, 0.5}, 7},    // x, z
        {{0.5, 0.875, 0.75, 0.875}, 14}, {{0.75, 0.875, 0.5, 0.875}, 11},   // y, w
        {{0.875, 0.5, 0.75, 0.875}, 13}, {{0.875, 0.75, 0.5, 0.875}, 11},   // x, w
        {{0.5, 0.875, 0.875, 0.75}, 14}, {{0.75, 0.875, 0.875, 0.5}, 7},    // y, z
        {{0.875, 0.875, 0.875, 0.75}, 15},   // three-way score tie, far corner
        {{0.875, 0.875, 0.625, 0.625}, 7},   // e == f takes the second ext code
        {{0.75, 0.75, 0.5, 0.5}, 3},         // big + t == 3 keeps the pair
        {{0.125, 0.125, 0.25, 0.5}, 8},      // lower half: 7 mirrored
    };
    // clang-format on
    for (const auto &c : starts) {
        Noise4Walk walk;
        nimbrel_fast_noise4_walk(sp.env, sp.g, c.p[0], c.p[1], c.p[2], c.p[3], &walk);
        CHECK_INT(walk.codes[0], c.code);
    }

    // In the lower half the walk uses the twice-flipped coordinates.
    Noise4Walk walk;
    nimbrel_fast_noise4_walk(sp.env, sp.g, 0.1, 0.1, 0.1, 0.1, &walk);
    for (int k = 0; k < 4; k++) CHECK_BITS(walk.r[k], 0.09999999999999998);
}

// Lattice coordinates enter the hash only through & 2047 on their
// two's-complement value, so shifting a point by a multiple of 2048 cells,
// into negative cells or to the ends of the int32 range, cannot change its
// value.  The shifts below are exact in double, so the relative position is
// unchanged.
TEST(fast_hash_wraps_negative_and_extreme_cells) {
    const double shifts[] = {-2048.0, -4096.0, 2048.0, -2147483648.0, 2147481600.0};
    for (int64_t seed : {0LL, 7LL}) {
        check::Space sp(false, seed);
        const double p[4] = {0.3125, 0.6875, 0.453125, 0.90625};
        double v2 = _noise2_Base(sp.env, sp.g, p[0], p[1]);
        double v3 = _noise3_BCC(sp.env, sp.g, p[0], p[1], p[2]);
        double v4 = _noise4_Base(sp.env, sp.g, p[0], p[1], p[2], p[3]);
        CHECK(v2 != 0.0 && v3 != 0.0 && v4 != 0.0);
        for (double s : shifts) {
            CHECK_BITS(_noise2_Base(sp.env, sp.g, p[0] + s, p[1]), v2);
            CHECK_BITS(_noise2_Base(sp.env, sp.g, p[0], p[1] + s), v2);
            CHECK_BITS(_noise3_BCC(sp.env, sp.g, p[0] + s, p[1] + s, p[2] + s), v3);
            CHECK_BITS(_noise4_Base(sp.env, sp.g, p[0] + s, p[1], p[2] + s, p[3] + s), v4);
        }
        // A point in cell -1 hashes like one in cell 2047: perm[2047] is read
        // for the vertex with cx = 0.
        CHECK_BITS(_noise2_Base(sp.env, sp.g, -0.75, 0.25),
                   _noise2_Base(sp.env, sp.g, 2047.25, 0.25));
    }
}

// The builders' records come from the heap one by one; the free functions
// take NULL arrays and non-positive counts (valgrind shows no leak).
TEST(fast_builders_and_free_functions) {
    freeLatticePoint2DArray(nullptr, 4);
    freeLatticePoint4DArray(nullptr, 16);
    freeLatticePoint3DArray(nullptr);
    freeLatticePoint(nullptr);

    const int32_t counts[] = {0, -1, -2147483647 - 1};
    for (int32_t n : counts) {
        freeLatticePoint2DArray((LatticePoint2D **)std::malloc(4 * sizeof(LatticePoint2D *)), n);
        freeLatticePoint4DArray((LatticePoint4D **)std::malloc(16 * sizeof(LatticePoint4D *)), n);
    }

    LatticePoint2D **t2 = _newLatticePoint2DConstArray();
    LatticePoint3D **t3 = _newLatticePoint3DConstArray();
    LatticePoint4D **t4 = _newLatticePoint4DConstArray();
    CHECK(t2 && t3 && t4);
    freeLatticePoint2DArray(t2, 4);
    freeLatticePoint3DArray(t3);
    freeLatticePoint4DArray(t4, 16);

    // A single chain head frees its whole chain.
    t3 = _newLatticePoint3DConstArray();
    for (int i = 0; i < 8; i++) freeLatticePoint(t3[i]);
    std::free(t3);

    LatticePoint3D *q = _newLatticePoint3D(2, 1, 1, 1);
    CHECK(q->nextOnFailure == nullptr && q->nextOnSuccess == nullptr);
    freeLatticePoint(q);

    // Extreme arguments are well defined: no signed overflow.
    LatticePoint2D *p2 = _newLatticePoint2D(INT32_MIN, INT32_MAX);
    CHECK_INT(p2->cx, INT32_MIN);
    std::free(p2);
    LatticePoint4D *p4 = _newLatticePoint4D(INT32_MAX, 0, 0, 0);
    CHECK_INT(p4->cx, INT32_MIN + 408);
    std::free(p4);
}

// Outside the domain (a NaN or infinite coordinate, or a mapped coordinate
// whose floor leaves int32) every function returns exactly 0.0.
TEST(fast_out_of_domain_is_zero) {
    check::Space sp(false, 0);
    double payload_nan;
    const uint64_t nan_bits = 0x7ff80000deadbeefULL;
    std::memcpy(&payload_nan, &nan_bits, sizeof payload_nan);
    const double inf = std::numeric_limits<double>::infinity();
    const double bad[] = {std::nan(""), -std::nan(""), payload_nan, inf,  -inf, DBL_MAX,
                          -DBL_MAX,     1e300,         -1e300,      1e12, -1e12};
    for (double b : bad) {
        for (int k = 0; k < 2; k++) {
            double a[2] = {0.3, 0.6};
            a[k] = b;
            for (Fn2 f : all2) CHECK_BITS(f(sp.env, sp.g, a[0], a[1]), 0.0);
        }
        for (int k = 0; k < 3; k++) {
            double a[3] = {0.3, 0.6, 0.2};
            a[k] = b;
            for (Fn3 f : all3) CHECK_BITS(f(sp.env, sp.g, a[0], a[1], a[2]), 0.0);
        }
        for (int k = 0; k < 4; k++) {
            double a[4] = {0.3, 0.6, 0.2, 0.8};
            a[k] = b;
            for (Fn4 f : all4) CHECK_BITS(f(sp.env, sp.g, a[0], a[1], a[2], a[3]), 0.0);
        }
    }

    // The core evaluators' bounds: floor must lie in [-2^31, 2^31).
    const double lo = -2147483648.0, hi = 2147483648.0;
    const double outside[] = {hi, std::nextafter(hi, inf), std::nextafter(lo, -inf), lo - 0.5};
    for (double b : outside) {
        CHECK_BITS(_noise2_Base(sp.env, sp.g, 0.3, b), 0.0);
        CHECK_BITS(_noise3_BCC(sp.env, sp.g, 0.3, 0.6, b), 0.0);
        CHECK_BITS(_noise4_Base(sp.env, sp.g, b, 0.3, 0.6, 0.2), 0.0);
    }
    // Just inside, the value is that of the same relative position in a cell
    // congruent modulo 2048 near the origin.
    const struct {
        double edge, near0;
    } inside[] = {
        {lo, 0.0}, {lo + 0.25, 0.25}, {hi - 0.75, -0.75}, {std::nextafter(hi, 0.0), -0x1p-22}};
    for (const auto &c : inside) {
        CHECK_BITS(_noise2_Base(sp.env, sp.g, 0.3, c.edge),
                   _noise2_Base(sp.env, sp.g, 0.3, c.near0));
        CHECK_BITS(_noise3_BCC(sp.env, sp.g, 0.3, 0.6, c.edge),
                   _noise3_BCC(sp.env, sp.g, 0.3, 0.6, c.near0));
        CHECK_BITS(_noise4_Base(sp.env, sp.g, c.edge, 0.3, 0.6, 0.2),
                   _noise4_Base(sp.env, sp.g, c.near0, 0.3, 0.6, 0.2));
    }
}

// -0.0 and subnormals are inside the domain: -0.0 lies in cell 0, a
// negative subnormal in cell -1 with a relative coordinate rounding to 1.0,
// the far edge of that cell, where the value meets that of 0.0.
TEST(fast_signed_zero_and_subnormals) {
    check::Space sp(false, 0);
    const double denorm = std::numeric_limits<double>::denorm_min();
    const double tiny[] = {-0.0, denorm, -denorm, DBL_MIN / 2, -DBL_MIN / 2};
    for (double t : tiny) {
        double v2 = _noise2_Base(sp.env, sp.g, t, 0.25);
        double v3 = _noise3_BCC(sp.env, sp.g, t, 0.4, t);
        double v4 = _noise4_Base(sp.env, sp.g, t, t, 0.4, t);
        CHECK(std::fabs(v2 - _noise2_Base(sp.env, sp.g, 0.0, 0.25)) < 1e-12);
        CHECK(std::fabs(v3 - _noise3_BCC(sp.env, sp.g, 0.0, 0.4, 0.0)) < 1e-12);
        CHECK(std::fabs(v4 - _noise4_Base(sp.env, sp.g, 0.0, 0.0, 0.4, 0.0)) < 1e-12);
        for (Fn2 f : all2) CHECK(std::isfinite(f(sp.env, sp.g, t, t)));
        for (Fn3 f : all3) CHECK(std::isfinite(f(sp.env, sp.g, t, 0.4, t)));
        for (Fn4 f : all4) CHECK(std::isfinite(f(sp.env, sp.g, t, t, 0.4, t)));
    }
    CHECK_BITS(_noise2_Base(sp.env, sp.g, -0.0, 0.25), _noise2_Base(sp.env, sp.g, 0.0, 0.25));
    CHECK_BITS(_noise3_BCC(sp.env, sp.g, -0.0, -0.0, -0.0), 0.0);
    CHECK_BITS(_noise4_Base(sp.env, sp.g, -0.0, 0.0, -0.0, 0.0), 0.0);
}
