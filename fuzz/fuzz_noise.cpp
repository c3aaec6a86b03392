// libFuzzer targets for the noise core's functions of doubles.
//
// tools/fuzz.sh builds this file once per target, with -DFUZZ_TARGET set
// to "floor" (_fastFloor) or to a group of targets.h ("fast2" ... "smooth4",
// every evaluator of one variant and dimension).  It links the core twice:
// once instrumented (sanitizers and coverage), once as the plain -O2 build
// with every symbol renamed to plain_<name>.
//
// An evaluator input is one byte, which picks one of four seeds, then the
// coordinates as little-endian doubles (missing bytes are zero).  Every
// evaluator of the group is run on the point, and
//   - gives the same bits as the plain build;
//   - gives exactly +0.0 when a lattice coordinate is outside the domain
//     (NaN, infinite, or a floor outside int32_t; for smooth 4D four times
//     the coordinate), and a finite value otherwise;
//   - as an orientation, equals the core evaluator at the point its map
//     gives, bit for bit.
// A _fastFloor input is any number of doubles: each must give the exact
// floor inside the int32_t range and saturate outside it and for NaN.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "nimbrel.h"
#include "targets.h"

#ifndef FUZZ_TARGET
#error "define FUZZ_TARGET"
#endif

extern "C" {
#define DECLARE_PLAIN(fn, dims, map) decltype(fn) plain_##fn;
#define DECLARE_GROUP(group, smooth, LIST) LIST(DECLARE_PLAIN)
FUZZ_GROUPS(DECLARE_GROUP)
decltype(_fastFloor) plain__fastFloor;
decltype(initNimbrel) plain_initNimbrel;
decltype(initNimbrelS) plain_initNimbrelS;
decltype(newNimbrelGradients) plain_newNimbrelGradients;
decltype(newNimbrelSGradients) plain_newNimbrelSGradients;
}

namespace {

using Eval = double (*)(NimbrelEnv *, NimbrelGradients *, const double *);

template <double (*F)(NimbrelEnv *, NimbrelGradients *, double, double)>
double at(NimbrelEnv *e, NimbrelGradients *g, const double *p) {
    return F(e, g, p[0], p[1]);
}
template <double (*F)(NimbrelEnv *, NimbrelGradients *, double, double, double)>
double at(NimbrelEnv *e, NimbrelGradients *g, const double *p) {
    return F(e, g, p[0], p[1], p[2]);
}
template <double (*F)(NimbrelEnv *, NimbrelGradients *, double, double, double, double)>
double at(NimbrelEnv *e, NimbrelGradients *g, const double *p) {
    return F(e, g, p[0], p[1], p[2], p[3]);
}

struct Fn {
    const char *name;
    int dims;
    fuzz::Map map;
    Eval eval, plain;
};

struct Group {
    const char *name;
    bool smooth;
    const Fn *fns;
    int count;
};

#define FN_ENTRY(fn, dims, map) {#fn, dims, map, at<fn>, at<plain_##fn>},
#define GROUP_FNS(group, smooth, LIST) const Fn group##_fns[] = {LIST(FN_ENTRY)};
FUZZ_GROUPS(GROUP_FNS)
#define GROUP_ENTRY(group, smooth, LIST) \
    {#group, smooth, group##_fns, (int)(sizeof group##_fns / sizeof group##_fns[0])},
const Group groups[] = {FUZZ_GROUPS(GROUP_ENTRY)};

const int64_t seeds[4] = {0, 1, 4294967296, INT64_MIN};

struct Tables {
    NimbrelEnv *env;
    NimbrelGradients *g[4];
};

const Group *group;
Tables fuzzed, plain;

uint64_t bits(double x) {
    uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

bool floor_fits(double v) { return v >= -2147483648.0 && v < 2147483648.0; }

[[noreturn]] void fail(const char *what, const Fn &f, const double *p, double got,
                       double expected) {
    std::fprintf(stderr, "%s: %s at (", f.name, what);
    for (int i = 0; i < f.dims; i++) {
        std::fprintf(stderr, "%s%a [%016llx]", i ? ", " : "", p[i],
                     (unsigned long long)bits(p[i]));
    }
    std::fprintf(stderr, "): %a [%016llx], expected %a [%016llx]\n", got,
                 (unsigned long long)bits(got), expected, (unsigned long long)bits(expected));
    std::abort();
}

int check_floor(const uint8_t *data, size_t size) {
    for (size_t at = 0; at + 8 <= size; at += 8) {
        double x;
        std::memcpy(&x, data + at, 8);
        int32_t expected;
        if (!(x >= -2147483648.0)) {
            expected = INT32_MIN;
        } else if (x >= 2147483648.0) {
            expected = INT32_MAX;
        } else {
            expected = (int32_t)std::floor(x);
        }
        int32_t got = _fastFloor(x), got_plain = plain__fastFloor(x);
        if (got != expected || got_plain != expected) {
            std::fprintf(stderr, "_fastFloor(%a [%016llx]) = %d (plain build %d), expected %d\n",
                         x, (unsigned long long)bits(x), got, got_plain, expected);
            std::abort();
        }
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (std::strcmp(FUZZ_TARGET, "floor") == 0) return 0;
    for (const Group &g : groups) {
        if (std::strcmp(g.name, FUZZ_TARGET) == 0) group = &g;
    }
    if (!group) {
        std::fprintf(stderr, "unknown target %s\n", FUZZ_TARGET);
        std::exit(2);
    }
    fuzzed.env = group->smooth ? initNimbrelS() : initNimbrel();
    plain.env = group->smooth ? plain_initNimbrelS() : plain_initNimbrel();
    for (int i = 0; i < 4; i++) {
        fuzzed.g[i] = group->smooth ? newNimbrelSGradients(fuzzed.env, seeds[i])
                                    : newNimbrelGradients(fuzzed.env, seeds[i]);
        plain.g[i] = group->smooth ? plain_newNimbrelSGradients(plain.env, seeds[i])
                                   : plain_newNimbrelGradients(plain.env, seeds[i]);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!group) return check_floor(data, size);
    if (size == 0) return 0;
    int seed = data[0] & 3;
    NimbrelEnv *env = fuzzed.env;
    NimbrelGradients *g = fuzzed.g[seed];

    const Fn &base = group->fns[0];
    double p[4] = {0.0, 0.0, 0.0, 0.0};
    size_t n = size - 1 < sizeof(double) * base.dims ? size - 1 : sizeof(double) * base.dims;
    std::memcpy(p, data + 1, n);
    // Smooth 4D floors four times each lattice coordinate.
    double scale = group->smooth && base.dims == 4 ? 4.0 : 1.0;

    for (int k = 0; k < group->count; k++) {
        const Fn &f = group->fns[k];
        double m[4];
        f.map(p, m);
        bool inside = true;
        for (int i = 0; i < f.dims; i++) inside = inside && floor_fits(m[i] * scale);

        double v = f.eval(env, g, p);
        double w = f.plain(plain.env, plain.g[seed], p);
        if (bits(v) != bits(w)) fail("differs from the plain build", f, p, v, w);
        if (!inside && bits(v) != bits(0.0)) fail("outside the domain, not 0.0", f, p, v, 0.0);
        if (inside && !std::isfinite(v)) fail("inside the domain, not finite", f, p, v, 0.0);
        if (k > 0) {
            double b = base.eval(env, g, m);
            if (bits(v) != bits(b)) fail("differs from its map and core evaluator", f, p, v, b);
        }
    }
    return 0;
}
