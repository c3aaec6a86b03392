// libFuzzer targets for the noise core's functions of doubles.
//
// tools/fuzz.sh builds this file once per target, with -DFUZZ_TARGET set
// to "floor" (_fastFloor) or to a group of targets.h ("fast2" ... "smooth4",
// every evaluator of one variant and dimension).  It links the core twice:
// once instrumented (sanitizers and coverage), with the batch engine and,
// with -DFUZZ_EMULATED_AVX512, the avx512 kernels built over SIMDe; once as
// the plain -O2 build with every symbol renamed to plain_<name>.
//
// An evaluator input is one byte, whose two low bits pick one of four
// seeds, then the coordinates as little-endian doubles (missing bytes are
// zero).  Every evaluator of the group is run on the point, and
//   - gives the same bits as the plain build;
//   - gives exactly +0.0 when a lattice coordinate is outside the domain
//     (NaN, infinite, or a floor outside int32_t; for smooth 4D four times
//     the coordinate), and a finite value otherwise;
//   - as an orientation, equals the core evaluator at the point its map
//     gives, bit for bit;
//   - through its batch function, with every kernel the processor runs
//     (each selected in turn) and with the avx512 kernels emulated over
//     SIMDe (where tools/fuzz.sh builds them), gives the per-point bits at
//     every lane of a short array: the point at one lane, the others
//     derived from it, the array's length not always a multiple of the
//     kernel's lanes.  The first byte's next three bits give the point's
//     lane, its top three the number of lanes after it.
// A _fastFloor input is any number of doubles: each must give the exact
// floor inside the int32_t range and saturate outside it and for NaN.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <string>
#include <vector>

#include "batch/target.h"
#include "nimbrel.h"
#include "nimbrel_batch.h"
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

#define BATCH_ID(ID, fn, dims) {#fn, ID},
const struct {
    const char *name;
    NimbrelBatchFn id;
} batch_ids[] = {NIMBREL_BATCH_LIST(BATCH_ID)};

NimbrelBatchFn batch_id(const char *name) {
    for (const auto &b : batch_ids) {
        if (std::strcmp(b.name, name) == 0) return b.id;
    }
    std::fprintf(stderr, "%s has no batch function\n", name);
    std::abort();
}

struct Fn {
    const char *name;
    int dims;
    fuzz::Map map;
    Eval eval, plain;
    NimbrelBatchFn batch;
};

struct Group {
    const char *name;
    bool smooth;
    const Fn *fns;
    int count;
};

#define FN_ENTRY(fn, dims, map) {#fn, dims, map, at<fn>, at<plain_##fn>, batch_id(#fn)},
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
// The kernels the processor runs, by the names they are selected with.
std::vector<std::string> kernels;
const nimbrel::FlatTables *flat;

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

// Lane j's point, for the lanes around the input point p: a neighbour
// in the next cells, its mirror image, a copy with one coordinate outside
// the domain, the next doubles up, the coordinates rotated, and the
// lattice point below it.
void derive(const double *p, int dims, int j, double *q) {
    for (int i = 0; i < dims; i++) {
        switch (j % 6) {
            case 0: q[i] = p[i] + 0.375 * (i + 1); break;
            case 1: q[i] = -p[i]; break;
            case 2: q[i] = i == j % dims ? NAN : p[i]; break;
            case 3: q[i] = std::nextafter(p[i], HUGE_VAL); break;
            case 4: q[i] = p[(i + 1) % dims]; break;
            default: q[i] = std::floor(p[i]); break;
        }
    }
}

// Runs f's batch function over the n points of coords with each kernel
// and compares every lane with the per-point values `expected`.
void check_batch(const Fn &f, NimbrelEnv *env, NimbrelGradients *g,
                 const std::vector<std::vector<double>> &coords, const std::vector<double> &expected) {
    size_t n = expected.size();
    const double *c[4] = {};
    for (int d = 0; d < f.dims; d++) c[d] = coords[d].data();
    auto compare = [&](const std::string &kernel, const std::vector<double> &out) {
        for (size_t i = 0; i < n; i++) {
            if (bits(out[i]) == bits(expected[i])) continue;
            double p[4];
            for (int d = 0; d < f.dims; d++) p[d] = coords[d][i];
            std::string what = "the " + kernel + " kernel differs from the per-point function at lane " +
                               std::to_string(i) + " of " + std::to_string(n);
            fail(what.c_str(), f, p, out[i], expected[i]);
        }
    };
    for (const std::string &kernel : kernels) {
        std::vector<double> out(n);
        nimbrel_simd_select(kernel.c_str());
        nimbrel_batch(f.batch, env, g, c, out.data(), n);
        compare(kernel, out);
    }
#ifdef FUZZ_EMULATED_AVX512
    std::vector<double> out(n);
    nimbrel::Ctx ctx = {env, g, g->perm, g->permGrad2, g->permGrad3, g->permGrad4, flat};
    nimbrel::avx512_emulated_kernels::target.kernel[f.batch](ctx, c, out.data(), n);
    compare("emulated avx512", out);
#endif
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
    for (const char *name : {"scalar", "avx2", "avx512"}) {
        const char *selected = nimbrel_simd_select(name);
        if (kernels.empty() || kernels.back() != selected) kernels.push_back(selected);
    }
    flat = nimbrel::nimbrel_flat();
    if (!flat) {
        std::fprintf(stderr, "the batch kernels' tables could not be built\n");
        std::exit(2);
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

    int lane = (data[0] >> 2) & 7;
    size_t lanes = (size_t)lane + 1 + ((data[0] >> 5) & 7);
    std::vector<std::vector<double>> coords(base.dims, std::vector<double>(lanes));
    for (size_t j = 0; j < lanes; j++) {
        double q[4];
        if ((int)j == lane) {
            std::memcpy(q, p, sizeof q);
        } else {
            derive(p, base.dims, (int)j, q);
        }
        for (int d = 0; d < base.dims; d++) coords[d][j] = q[d];
    }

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

        std::vector<double> expected(lanes);
        for (size_t j = 0; j < lanes; j++) {
            double q[4];
            for (int d = 0; d < f.dims; d++) q[d] = coords[d][j];
            expected[j] = (int)j == lane ? v : f.eval(env, g, q);
        }
        check_batch(f, env, g, coords, expected);
    }
    return 0;
}
