/* nimbrel_batch.h - many points at once
 *
 * Every evaluator of nimbrel_fast.h and nimbrel_smooth.h (the smooth
 * variant's continuous forms included) has a batch form, which evaluates
 * n points given as coordinate arrays into out[0 .. n-1].  The list below
 * names each evaluator in snake case after its variant, dimension count
 * and orientation (fast2 for noise2, smooth3_xy_before_z for
 * noiseS3_XYBeforeZ, smooth4_continuous for nimbrel_smooth4_continuous);
 * its batch form is nimbrel_<name>_batch:
 *
 *   nimbrel_fast2_batch(env, g, x, y, out, n);
 *   nimbrel_smooth4_xyz_before_w_batch(env, g, x, y, z, w, out, n);
 *
 * out[i] holds exactly the bits the per-point function gives for point i,
 * whatever the kernel in use; the arrays are read and written only within
 * their first n elements, and out must not overlap the coordinates.  The
 * functions keep no state and only read env and g, so any number of
 * threads may call them at once, on disjoint outputs.
 *
 * Kernels.  The points go through one of several kernels, which differ in
 * speed only: "scalar", portable to every processor, and on x86-64
 * "avx2" and "avx512", evaluating 4 and 8 points per instruction.  The
 * first batch call, or nimbrel_simd_select(), picks the best one the
 * processor supports.
 *
 *   const char *nimbrel_simd_select(const char *name)
 *       Selects the kernel "scalar", "avx2" or "avx512", or the best one
 *       the processor supports for "auto" or NULL; a kernel the processor
 *       does not support, or one the self-test set aside (below), falls
 *       back to the best one below it.  Returns the
 *       name of the kernel selected, or NULL, selecting nothing, for an
 *       unknown name.  Not to be called while batch calls are running.
 *   const char *nimbrel_simd_name(void)
 *       The name of the kernel in use.
 *
 * nimbrel_batch(fn, env, g, coords, out, n) is the same for a function
 * chosen at run time: coords holds the function's 2, 3 or 4 coordinate
 * arrays in order.
 *
 * Self-test.  A build whose compiler fused multiply-adds, or took any
 * other liberty with the arithmetic, gives other bits; so does a kernel
 * miscompiled.  nimbrel_self_test(fast, smooth, perturb), given the
 * environments of both variants (initNimbrel(), initNimbrelS(); only
 * read), evaluates a small table of
 * inputs whose bits a sound build gave (the value and derivatives of each
 * variant and dimension count, the continuous walks, a fractal sum, the
 * arctangents and the sine and cosine of degrees) through the per-point
 * functions and through every kernel the processor has, and compares
 * every bit.  A kernel that disagrees is set aside: no selection picks it
 * from then on, "auto" and a name alike falling back to the best kernel
 * below that agrees (the slowest above, if none below does; "scalar" if
 * none agrees at all).  Each call decides afresh.  Returns 1 when the
 * per-point functions themselves disagree, 0 when they agree (or when the
 * heap is too short for the test, which then sets nothing aside).
 * perturb is NULL, or, for tests, the name of a kernel ("scalar", "avx2",
 * "avx512") or "per point" whose first result is changed in its last bit
 * before it is compared.  Not to be called while batch calls are running.
 *
 *   const char *nimbrel_simd_set_aside(int k)
 *       The name of the k-th kernel set aside (from 0, slowest first), or
 *       NULL past the last.
 *
 * Derivatives.  Each batch function has a form with "_derivatives_batch"
 * in place of "_batch", which also gives the partial derivatives of the
 * function with respect to each of its coordinates, one array each:
 *
 *   nimbrel_fast2_derivatives_batch(env, g, x, y, out, dx, dy, n);
 *   nimbrel_smooth4_xyz_before_w_derivatives_batch(env, g, x, y, z, w, out,
 *                                                  dx, dy, dz, dw, n);
 *
 * out[i] holds the bits the _batch function gives; dx[i] .. the exact
 * derivatives of the sum of terms that makes that value, computed from the
 * same terms, and they too are the same bits whatever the kernel.  A point
 * outside the domain gets +0.0 for the value and every derivative.  The
 * contract is the _batch functions': only the first n elements are read or
 * written, and no output may overlap the coordinates or another output.
 *
 * nimbrel_batch_derivatives(fn, env, g, coords, out, deriv, n) is the same
 * for a function chosen at run time, deriv holding its 2, 3 or 4
 * derivative arrays in the order of the coordinates.  In a process out of memory
 * before the first batch call could build the kernels' tables, the values
 * still come from the per-point functions and every derivative is NaN.
 *
 * Fractal sums.  nimbrel_batch_fractal(fn, env, g, octaves, zeros, coords,
 * out, deriv, n) gives at each point the sum of octaves->count octaves of
 * function fn, shaped and weighted as nimbrel_field.h describes, in the
 * order of operations given there, or the noise itself for a count of 0;
 * with deriv not NULL, also its derivatives (NULL: the value alone).  Each
 * point's octaves are summed in one go, its coordinates and sums held in
 * the kernel's registers.  Where an octave's noise is exactly 0, zeros says
 * what to do: a point with a coordinate (times the octave's scale) NaN or
 * infinite takes zeros->missing there in place of the noise and of every
 * derivative, and when zeros->far is not NULL, far[i] counts the other
 * points whose largest coordinate in magnitude exceeds zeros->reach, for
 * octave i (or the noise).  The same bits on every kernel; the contract is
 * nimbrel_batch_derivatives's.
 *
 * Arctangents.  nimbrel_batch_atan(t, out, n) gives out[i] =
 * nimbrel_atan(t[i]), and nimbrel_batch_atan2(y, x, out, n) out[i] =
 * nimbrel_atan2(y[i], x[i]) (nimbrel_angles.h), to the bit on every
 * kernel, with no table.  out may be the first argument's array itself,
 * but must not overlap the arrays otherwise.
 */
#ifndef NIMBREL_BATCH_H
#define NIMBREL_BATCH_H

#include <stddef.h>

#include "nimbrel_core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* X(ID, per-point function, name, dimensions) for every evaluator, in the
 * order of NimbrelBatchFn.  The batch forms of the function are named
 * nimbrel_<name>_batch and nimbrel_<name>_derivatives_batch. */
#define NIMBREL_BATCH_LIST(X)                                                                    \
    X(NIMBREL_FAST2, noise2, fast2, 2)                                                           \
    X(NIMBREL_FAST2_X_BEFORE_Y, noise2_XBeforeY, fast2_x_before_y, 2)                            \
    X(NIMBREL_FAST2_BASE, _noise2_Base, fast2_base, 2)                                           \
    X(NIMBREL_FAST3, noise3_Classic, fast3, 3)                                                   \
    X(NIMBREL_FAST3_XY_BEFORE_Z, noise3_XYBeforeZ, fast3_xy_before_z, 3)                         \
    X(NIMBREL_FAST3_XZ_BEFORE_Y, noise3_XZBeforeY, fast3_xz_before_y, 3)                         \
    X(NIMBREL_FAST3_BCC, _noise3_BCC, fast3_bcc, 3)                                              \
    X(NIMBREL_FAST4, noise4_Classic, fast4, 4)                                                   \
    X(NIMBREL_FAST4_XY_BEFORE_ZW, noise4_XYBeforeZW, fast4_xy_before_zw, 4)                      \
    X(NIMBREL_FAST4_XZ_BEFORE_YW, noise4_XZBeforeYW, fast4_xz_before_yw, 4)                      \
    X(NIMBREL_FAST4_XYZ_BEFORE_W, noise4_XYZBeforeW, fast4_xyz_before_w, 4)                      \
    X(NIMBREL_FAST4_BASE, _noise4_Base, fast4_base, 4)                                           \
    X(NIMBREL_SMOOTH2, noiseS2, smooth2, 2)                                                      \
    X(NIMBREL_SMOOTH2_X_BEFORE_Y, noiseS2_XBeforeY, smooth2_x_before_y, 2)                       \
    X(NIMBREL_SMOOTH2_BASE, _noiseS2_Base, smooth2_base, 2)                                      \
    X(NIMBREL_SMOOTH3, noiseS3_Classic, smooth3, 3)                                              \
    X(NIMBREL_SMOOTH3_XY_BEFORE_Z, noiseS3_XYBeforeZ, smooth3_xy_before_z, 3)                    \
    X(NIMBREL_SMOOTH3_XZ_BEFORE_Y, noiseS3_XZBeforeY, smooth3_xz_before_y, 3)                    \
    X(NIMBREL_SMOOTH3_BCC, _noiseS3_BCC, smooth3_bcc, 3)                                         \
    X(NIMBREL_SMOOTH4, noiseS4_Classic, smooth4, 4)                                              \
    X(NIMBREL_SMOOTH4_XY_BEFORE_ZW, noiseS4_XYBeforeZW, smooth4_xy_before_zw, 4)                 \
    X(NIMBREL_SMOOTH4_XZ_BEFORE_YW, noiseS4_XZBeforeYW, smooth4_xz_before_yw, 4)                 \
    X(NIMBREL_SMOOTH4_XYZ_BEFORE_W, noiseS4_XYZBeforeW, smooth4_xyz_before_w, 4)                 \
    X(NIMBREL_SMOOTH4_BASE, _noiseS4_Base, smooth4_base, 4)                                      \
    X(NIMBREL_SMOOTH3_CONTINUOUS, nimbrel_smooth3_continuous, smooth3_continuous, 3)             \
    X(NIMBREL_SMOOTH3_CONTINUOUS_XY_BEFORE_Z, nimbrel_smooth3_continuous_xy_before_z,            \
      smooth3_continuous_xy_before_z, 3)                                                         \
    X(NIMBREL_SMOOTH3_CONTINUOUS_XZ_BEFORE_Y, nimbrel_smooth3_continuous_xz_before_y,            \
      smooth3_continuous_xz_before_y, 3)                                                         \
    X(NIMBREL_SMOOTH3_CONTINUOUS_BCC, nimbrel_smooth3_continuous_bcc, smooth3_continuous_bcc, 3) \
    X(NIMBREL_SMOOTH4_CONTINUOUS, nimbrel_smooth4_continuous, smooth4_continuous, 4)             \
    X(NIMBREL_SMOOTH4_CONTINUOUS_XY_BEFORE_ZW, nimbrel_smooth4_continuous_xy_before_zw,          \
      smooth4_continuous_xy_before_zw, 4)                                                        \
    X(NIMBREL_SMOOTH4_CONTINUOUS_XZ_BEFORE_YW, nimbrel_smooth4_continuous_xz_before_yw,          \
      smooth4_continuous_xz_before_yw, 4)                                                        \
    X(NIMBREL_SMOOTH4_CONTINUOUS_XYZ_BEFORE_W, nimbrel_smooth4_continuous_xyz_before_w,          \
      smooth4_continuous_xyz_before_w, 4)                                                        \
    X(NIMBREL_SMOOTH4_CONTINUOUS_BASE, nimbrel_smooth4_continuous_base, smooth4_continuous_base, 4)

#define NIMBREL_BATCH_ENUM(ID, fn, name, dims) ID,
typedef enum NimbrelBatchFn {
    NIMBREL_BATCH_LIST(NIMBREL_BATCH_ENUM) NIMBREL_BATCH_COUNT
} NimbrelBatchFn;
#undef NIMBREL_BATCH_ENUM

/* The number of coordinates function fn takes. */
int nimbrel_batch_dims(NimbrelBatchFn fn);

/* How the octaves of a fractal sum are shaped: n (fractional Brownian
 * motion), 2 |n| - 1 (billow) or 2 (1 - |n|)^2 - 1 (ridged). */
typedef enum NimbrelShape { NIMBREL_FBM, NIMBREL_BILLOW, NIMBREL_RIDGED } NimbrelShape;

typedef struct NimbrelOctaves {
    int count; /* 0: the plain noise */
    double lacunarity, gain;
    NimbrelShape shape;
} NimbrelOctaves;

typedef struct NimbrelZeros {
    double missing; /* in place of the noise where a coordinate is not finite */
    double reach;   /* beyond which a finite point's zero counts as far */
    size_t *far;    /* one count per octave, or NULL for none */
} NimbrelZeros;

void nimbrel_batch(NimbrelBatchFn fn, NimbrelEnv *env, NimbrelGradients *grads,
                   const double *const *coords, double *out, size_t n);
void nimbrel_batch_derivatives(NimbrelBatchFn fn, NimbrelEnv *env, NimbrelGradients *grads,
                               const double *const *coords, double *out, double *const *deriv,
                               size_t n);
void nimbrel_batch_fractal(NimbrelBatchFn fn, NimbrelEnv *env, NimbrelGradients *grads,
                           const NimbrelOctaves *octaves, const NimbrelZeros *zeros,
                           const double *const *coords, double *out, double *const *deriv,
                           size_t n);

void nimbrel_batch_atan(const double *t, double *out, size_t n);
void nimbrel_batch_atan2(const double *y, const double *x, double *out, size_t n);

const char *nimbrel_simd_select(const char *name);
const char *nimbrel_simd_name(void);
int nimbrel_self_test(NimbrelEnv *fast, NimbrelEnv *smooth, const char *perturb);
const char *nimbrel_simd_set_aside(int k);

/* The batch form of each function of the list, and its form with
 * derivatives. */
#define NIMBREL_BATCH_2(name)                                                              \
    void nimbrel_##name##_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x, \
                                const double *y, double *out, size_t n);                   \
    void nimbrel_##name##_derivatives_batch(NimbrelEnv *env, NimbrelGradients *grads,      \
                                            const double *x, const double *y, double *out, \
                                            double *dx, double *dy, size_t n);
#define NIMBREL_BATCH_3(name)                                                              \
    void nimbrel_##name##_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x, \
                                const double *y, const double *z, double *out, size_t n);  \
    void nimbrel_##name##_derivatives_batch(                                               \
        NimbrelEnv *env, NimbrelGradients *grads, const double *x, const double *y,        \
        const double *z, double *out, double *dx, double *dy, double *dz, size_t n);
#define NIMBREL_BATCH_4(name)                                                                     \
    void nimbrel_##name##_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,        \
                                const double *y, const double *z, const double *w, double *out,   \
                                size_t n);                                                        \
    void nimbrel_##name##_derivatives_batch(NimbrelEnv *env, NimbrelGradients *grads,             \
                                            const double *x, const double *y, const double *z,    \
                                            const double *w, double *out, double *dx, double *dy, \
                                            double *dz, double *dw, size_t n);
#define NIMBREL_BATCH_DECLARE(ID, fn, name, dims) NIMBREL_BATCH_##dims(name)
NIMBREL_BATCH_LIST(NIMBREL_BATCH_DECLARE)
#undef NIMBREL_BATCH_DECLARE
#undef NIMBREL_BATCH_2
#undef NIMBREL_BATCH_3
#undef NIMBREL_BATCH_4

#ifdef __cplusplus
}
#endif

#endif
