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
//     lane, its top three the number of lanes after it;
//   - through its batch function with derivatives, with every kernel, gives
//     the same value bits at every lane, and derivatives that are the same
//     bits with every kernel, +0.0 outside the domain and finite inside;
//   - in fractal sums of three ridged octaves (nimbrel_batch_fractal), with
//     every kernel, gives at every lane the sum written out from the
//     per-point function, the missing value taking the place of the noise
//     where a coordinate is not finite, and derivatives that are the same
//     bits with every kernel.
// A _fastFloor input is any number of doubles: each must give the exact
// floor inside the int32_t range and saturate outside it and for NaN.
// An "angles" input is any number of doubles, taken in pairs (y, x):
// nimbrel_atan() of each and nimbrel_atan2() of each pair give the plain
// build's bits, within [-pi, pi] (or NaN for a NaN), and through
// nimbrel_batch_atan() and nimbrel_batch_atan2() with every kernel (and
// the emulated avx512 one) the per-point bits at every lane, NaN for NaN.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <string>
#include <vector>

#include "batch/target.h"
#include "nimbrel.h"
#include "nimbrel_angles.h"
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
decltype(nimbrel_atan) plain_nimbrel_atan;
decltype(nimbrel_atan2) plain_nimbrel_atan2;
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

#define BATCH_ID(ID, fn, name, dims) {#fn, ID},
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
        std::fprintf(stderr, "%s%a [%016llx]", i ? ", " : "", p[i], (unsigned long long)bits(p[i]));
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
            case 0:
                q[i] = p[i] + 0.375 * (i + 1);
                break;
            case 1:
                q[i] = -p[i];
                break;
            case 2:
                q[i] = i == j % dims ? NAN : p[i];
                break;
            case 3:
                q[i] = std::nextafter(p[i], HUGE_VAL);
                break;
            case 4:
                q[i] = p[(i + 1) % dims];
                break;
            default:
                q[i] = std::floor(p[i]);
                break;
        }
    }
}

// One kernel's results at n points: the batch function's values, and the
// values and derivatives d[0 ..] of its form with derivatives.
struct Batch {
    std::vector<double> out, value;
    std::vector<std::vector<double>> deriv;
    double *d[4] = {};
    Batch(int dims, size_t n) : out(n), value(n), deriv(dims, std::vector<double>(n)) {
        for (int k = 0; k < dims; k++) d[k] = deriv[k].data();
    }
};

// The fractal sums that check_batch asks for.
const NimbrelOctaves octaves = {3, 2.0, 0.5, NIMBREL_RIDGED};
const NimbrelZeros zeros = {-7.5, 1e6, nullptr};

// The fractal sum of f at p, written out from the per-point function.
double fractal_sum(const Fn &f, NimbrelEnv *env, NimbrelGradients *g, const double *p) {
    double total = 0.0, weight = 0.0, scale = 1.0, amplitude = 1.0;
    for (int i = 0; i < octaves.count; i++) {
        double q[4];
        bool finite = true;
        for (int d = 0; d < f.dims; d++) {
            q[d] = p[d] * scale;
            finite = finite && std::isfinite(q[d]);
        }
        double n = f.eval(env, g, q);
        if (n == 0.0 && !finite) n = zeros.missing;
        double r = 1.0 - std::fabs(n);
        total = total + amplitude * (2.0 * (r * r) - 1.0);
        weight = weight + amplitude;
        scale = scale * octaves.lacunarity;
        amplitude = amplitude * octaves.gain;
    }
    return total / weight;
}

// Runs f's batch functions over the n points of coords with each kernel
// and compares every lane's values with the per-point values `expected`
// and its derivatives with the first kernel's; inside[i] tells whether
// point i is inside the domain.
void check_batch(const Fn &f, NimbrelEnv *env, NimbrelGradients *g,
                 const std::vector<std::vector<double>> &coords,
                 const std::vector<double> &expected, const std::vector<bool> &inside) {
    size_t n = expected.size();
    const double *c[4] = {};
    for (int d = 0; d < f.dims; d++) c[d] = coords[d].data();
    std::vector<std::vector<double>> first;
    auto compare = [&](const std::string &kernel, const Batch &b) {
        if (first.empty()) first = b.deriv;
        for (size_t i = 0; i < n; i++) {
            double p[4];
            for (int d = 0; d < f.dims; d++) p[d] = coords[d][i];
            auto lane_fail = [&](const std::string &what, double got, double want) {
                std::string at = " at lane " + std::to_string(i) + " of " + std::to_string(n);
                fail(("the " + kernel + " kernel's " + what + at).c_str(), f, p, got, want);
            };
            if (bits(b.out[i]) != bits(expected[i]))
                lane_fail("value differs from the per-point function's", b.out[i], expected[i]);
            if (bits(b.value[i]) != bits(expected[i]))
                lane_fail("value with derivatives differs", b.value[i], expected[i]);
            for (int d = 0; d < f.dims; d++) {
                double got = b.deriv[d][i];
                std::string axis = "derivative " + std::to_string(d);
                if (bits(got) != bits(first[d][i])) lane_fail(axis + " differs", got, first[d][i]);
                if (!inside[i] && bits(got) != bits(0.0))
                    lane_fail(axis + " outside the domain is not 0.0", got, 0.0);
                if (inside[i] && !std::isfinite(got))
                    lane_fail(axis + " inside the domain is not finite", got, 0.0);
            }
        }
    };
    std::vector<double> sums(n);
    for (size_t i = 0; i < n; i++) {
        double p[4];
        for (int d = 0; d < f.dims; d++) p[d] = coords[d][i];
        sums[i] = fractal_sum(f, env, g, p);
    }
    std::vector<std::vector<double>> first_sums;
    auto compare_sums = [&](const std::string &kernel, const Batch &b) {
        if (first_sums.empty()) first_sums = b.deriv;
        for (size_t i = 0; i < n; i++) {
            double p[4];
            for (int d = 0; d < f.dims; d++) p[d] = coords[d][i];
            std::string at = " at lane " + std::to_string(i) + " of " + std::to_string(n);
            std::string what = "the " + kernel + " kernel's fractal sum";
            if (bits(b.out[i]) != bits(sums[i])) fail((what + at).c_str(), f, p, b.out[i], sums[i]);
            if (bits(b.value[i]) != bits(sums[i]))
                fail((what + " with derivatives" + at).c_str(), f, p, b.value[i], sums[i]);
            for (int d = 0; d < f.dims; d++) {
                if (bits(b.deriv[d][i]) != bits(first_sums[d][i]))
                    fail((what + "'s derivative " + std::to_string(d) + " differs" + at).c_str(), f,
                         p, b.deriv[d][i], first_sums[d][i]);
            }
        }
    };
    for (const std::string &kernel : kernels) {
        Batch b(f.dims, n), s(f.dims, n);
        nimbrel_simd_select(kernel.c_str());
        nimbrel_batch(f.batch, env, g, c, b.out.data(), n);
        nimbrel_batch_derivatives(f.batch, env, g, c, b.value.data(), b.d, n);
        compare(kernel, b);
        nimbrel_batch_fractal(f.batch, env, g, &octaves, &zeros, c, s.out.data(), nullptr, n);
        nimbrel_batch_fractal(f.batch, env, g, &octaves, &zeros, c, s.value.data(), s.d, n);
        compare_sums(kernel, s);
    }
#ifdef FUZZ_EMULATED_AVX512
    Batch b(f.dims, n), s(f.dims, n);
    nimbrel::Ctx ctx = {env, g, g->perm, g->permGrad2, g->permGrad3, g->permGrad4, flat};
    const nimbrel::BatchTarget &emulated = nimbrel::avx512_emulated_kernels::target;
    emulated.kernel[f.batch](ctx, c, b.out.data(), n);
    emulated.derivatives[f.batch](ctx, c, b.value.data(), b.d, n);
    compare("emulated avx512", b);
    emulated.fractal[f.batch](ctx, octaves, zeros, c, s.out.data(), nullptr, n);
    emulated.fractal[f.batch](ctx, octaves, zeros, c, s.value.data(), s.d, n);
    compare_sums("emulated avx512", s);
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
            std::fprintf(stderr, "_fastFloor(%a [%016llx]) = %d (plain build %d), expected %d\n", x,
                         (unsigned long long)bits(x), got, got_plain, expected);
            std::abort();
        }
    }
    return 0;
}

// The same bits, or NaN where the per-point value is NaN (whose payload is
// the platform's).
bool same_angle(double a, double b) { return bits(a) == bits(b) || (a != a && b != b); }

void angle_failure(const char *what, const std::string &kernel, double y, double x, double got,
                   double expected) {
    std::fprintf(stderr, "%s (%s) at %a, %a: %a [%016llx], expected %a [%016llx]\n", what,
                 kernel.c_str(), y, x, got, (unsigned long long)bits(got), expected,
                 (unsigned long long)bits(expected));
    std::abort();
}

int check_angles(const uint8_t *data, size_t size) {
    size_t n = size / 8;
    if (n == 0) return 0;
    std::vector<double> t(n), y(n), x(n), per_point(n), per_pair(n), out(n);
    for (size_t i = 0; i < n; i++) std::memcpy(&t[i], data + 8 * i, 8);
    for (size_t i = 0; i < n; i++) {
        y[i] = t[i];
        x[i] = t[(i + 1) % n];
        per_point[i] = nimbrel_atan(t[i]);
        per_pair[i] = nimbrel_atan2(y[i], x[i]);
        double plain_t = plain_nimbrel_atan(t[i]), plain_pair = plain_nimbrel_atan2(y[i], x[i]);
        if (!same_angle(per_point[i], plain_t)) {
            angle_failure("atan differs from the plain build", "", t[i], 0.0, per_point[i],
                          plain_t);
        }
        if (!same_angle(per_pair[i], plain_pair)) {
            angle_failure("atan2 differs from the plain build", "", y[i], x[i], per_pair[i],
                          plain_pair);
        }
        // NaN in, or two infinities, whose angle is NaN by definition.
        bool no_angle = t[i] != t[i] || x[i] != x[i] || (std::isinf(y[i]) && std::isinf(x[i]));
        if (!no_angle && !(std::fabs(per_pair[i]) <= 3.1415926535897936)) {
            angle_failure("atan2 outside [-pi, pi]", "", y[i], x[i], per_pair[i], 0.0);
        }
        if ((t[i] != t[i]) != (per_point[i] != per_point[i])) {
            angle_failure("atan NaN where its argument is not, or not NaN where it is", "", t[i],
                          0.0, per_point[i], 0.0);
        }
    }
    auto compare = [&](const std::string &kernel, void (*atan_of)(const double *, double *, size_t),
                       void (*atan2_of)(const double *, const double *, double *, size_t)) {
        atan_of(t.data(), out.data(), n);
        for (size_t i = 0; i < n; i++) {
            if (!same_angle(out[i], per_point[i])) {
                angle_failure("batch atan differs", kernel, t[i], 0.0, out[i], per_point[i]);
            }
        }
        atan2_of(y.data(), x.data(), out.data(), n);
        for (size_t i = 0; i < n; i++) {
            if (!same_angle(out[i], per_pair[i])) {
                angle_failure("batch atan2 differs", kernel, y[i], x[i], out[i], per_pair[i]);
            }
        }
    };
    for (const std::string &kernel : kernels) {
        nimbrel_simd_select(kernel.c_str());
        compare(kernel, nimbrel_batch_atan, nimbrel_batch_atan2);
    }
#ifdef FUZZ_EMULATED_AVX512
    const nimbrel::BatchTarget &emulated = nimbrel::avx512_emulated_kernels::target;
    compare("emulated avx512", emulated.atan, emulated.atan2);
#endif
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (std::strcmp(FUZZ_TARGET, "floor") == 0) return 0;
    if (std::strcmp(FUZZ_TARGET, "angles") == 0) {
        for (const char *name : {"scalar", "avx2", "avx512"}) {
            const char *selected = nimbrel_simd_select(name);
            if (kernels.empty() || kernels.back() != selected) kernels.push_back(selected);
        }
        return 0;
    }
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
    if (std::strcmp(FUZZ_TARGET, "angles") == 0) return check_angles(data, size);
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
        auto in_domain = [&](const double *q) {
            double m[4];
            f.map(q, m);
            bool in = true;
            for (int i = 0; i < f.dims; i++) in = in && floor_fits(m[i] * scale);
            return in;
        };
        double m[4];
        f.map(p, m);
        bool inside = in_domain(p);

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
        std::vector<bool> lane_inside(lanes);
        for (size_t j = 0; j < lanes; j++) {
            double q[4];
            for (int d = 0; d < f.dims; d++) q[d] = coords[d][j];
            expected[j] = (int)j == lane ? v : f.eval(env, g, q);
            lane_inside[j] = in_domain(q);
        }
        check_batch(f, env, g, coords, expected, lane_inside);
    }
    return 0;
}
