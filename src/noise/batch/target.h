// target.h - what each kernel target provides to the dispatch
#ifndef NIMBREL_BATCH_TARGET_H
#define NIMBREL_BATCH_TARGET_H

#include <stddef.h>

#include "../nimbrel_batch.h"
#include "flat.h"

namespace nimbrel {

// What a kernel reads: the environment and seeded gradients of one space
// (the permutation and per-slot gradients at hand), and the flat tables.
struct Ctx {
    NimbrelEnv *env;
    NimbrelGradients *grads;
    const int16_t *perm;
    const Grad2 *g2;
    const Grad3 *g3;
    const Grad4 *g4;
    const FlatTables *t;
};

using BatchKernel = void (*)(const Ctx &c, const double *const *coords, double *out, size_t n);
using DerivativesKernel = void (*)(const Ctx &c, const double *const *coords, double *out,
                                   double *const *deriv, size_t n);

// Fractal sums, of the value alone when deriv is NULL.
using FractalKernel = void (*)(const Ctx &c, const NimbrelOctaves &o, const NimbrelZeros &z,
                               const double *const *coords, double *out, double *const *deriv,
                               size_t n);

// The arctangents over arrays (see nimbrel_batch_atan()).
using AtanKernel = void (*)(const double *t, double *out, size_t n);
using Atan2Kernel = void (*)(const double *y, const double *x, double *out, size_t n);

// Three kernels per function of NIMBREL_BATCH_LIST, in its order: one for
// the value, one for the value and its derivatives, one for fractal sums;
// and the arctangents.
struct BatchTarget {
    const char *name;
    BatchKernel kernel[NIMBREL_BATCH_COUNT];
    DerivativesKernel derivatives[NIMBREL_BATCH_COUNT];
    FractalKernel fractal[NIMBREL_BATCH_COUNT];
    AtanKernel atan;
    Atan2Kernel atan2;
};

// Each kernels_<target>.cpp defines its target in a namespace of its own,
// so the functions that the kernels of different targets share in name
// stay apart.
namespace scalar_kernels {
extern const BatchTarget target;
// The per-point functions alone, with NaN for every derivative: what is
// left in a process that cannot build the flat tables (Ctx::t NULL).
extern const BatchTarget per_point;
}  // namespace scalar_kernels
#if defined(__x86_64__) && !defined(_WIN32)
#define NIMBREL_X86_KERNELS 1
namespace avx2_kernels {
extern const BatchTarget target;
}
namespace avx512_kernels {
extern const BatchTarget target;
}
#endif
// The kernels of this build, from the slowest, as dispatch.cpp orders
// them: their number, and kernel k, or NULL where the processor lacks it.
int target_count();
const BatchTarget *target_at(int k);

// Sets aside the kernels of `mask`, bit k for target_at(k), in place of
// those set aside before: no selection picks them from now on (see
// nimbrel_simd_select()).  Not to be called while batch calls are running.
void set_aside(unsigned mask);

// Whether every kernel of t gives the known answers (self_test.cpp).
bool target_agrees(const BatchTarget &t);

// The same kernels over portable intrinsics, built only by the native
// tests and the fuzz targets (kernels_avx512.cpp with
// NIMBREL_EMULATE_AVX512), to run where AVX-512 is missing.
namespace avx512_emulated_kernels {
extern const BatchTarget target;
}

}  // namespace nimbrel

#endif
