/* nimbrel_batch.h - many points at once
 *
 * Every evaluator of nimbrel_fast.h and nimbrel_smooth.h (the smooth
 * variant's complete forms included) has a batch form with "_batch"
 * appended to its name, which evaluates n points given as coordinate
 * arrays into out[0 .. n-1]:
 *
 *   noise2_batch(env, g, x, y, out, n);
 *   noiseS4_XYZBeforeW_batch(env, g, x, y, z, w, out, n);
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
 *       does not support falls back to the best one below it.  Returns the
 *       name of the kernel selected, or NULL, selecting nothing, for an
 *       unknown name.  Not to be called while batch calls are running.
 *   const char *nimbrel_simd_name(void)
 *       The name of the kernel in use.
 *
 * nimbrel_batch(fn, env, g, coords, out, n) is the same for a function
 * chosen at run time: coords holds the function's 2, 3 or 4 coordinate
 * arrays in order.
 *
 * Derivatives.  Each batch function has a form with "_grad_batch" in
 * place of "_batch", which also gives the partial derivatives of the
 * function with respect to each of its coordinates, one array each:
 *
 *   noise2_grad_batch(env, g, x, y, out, dx, dy, n);
 *   noiseS4_XYZBeforeW_grad_batch(env, g, x, y, z, w, out, dx, dy, dz, dw, n);
 *
 * out[i] holds the bits the _batch function gives; dx[i] .. the exact
 * derivatives of the sum of terms that makes that value, computed from the
 * same terms, and they too are the same bits whatever the kernel.  A point
 * outside the domain gets +0.0 for the value and every derivative.  The
 * contract is the _batch functions': only the first n elements are read or
 * written, and no output may overlap the coordinates or another output.
 *
 * nimbrel_batch_grad(fn, env, g, coords, out, grad, n) is the same for a
 * function chosen at run time, grad holding its 2, 3 or 4 derivative
 * arrays in the order of the coordinates.  In a process out of memory
 * before the first batch call could build the kernels' tables, the values
 * still come from the per-point functions and every derivative is NaN.
 *
 * Fractal sums.  nimbrel_batch_fractal(fn, env, g, octaves, zeros, coords,
 * out, grad, n) gives at each point the sum of octaves->count octaves of
 * function fn, shaped and weighted as nimbrel_field.h describes, in the
 * order of operations given there, or the noise itself for a count of 0;
 * with grad not NULL, also its derivatives (NULL: the value alone).  Each
 * point's octaves are summed in one go, its coordinates and sums held in
 * the kernel's registers.  Where an octave's noise is exactly 0, zeros says
 * what to do: a point with a coordinate (times the octave's scale) NaN or
 * infinite takes zeros->missing there in place of the noise and of every
 * derivative, and when zeros->far is not NULL, far[i] counts the other
 * points whose largest coordinate in magnitude exceeds zeros->reach, for
 * octave i (or the noise).  The same bits on every kernel; the contract is
 * nimbrel_batch_grad's.
 */
#ifndef NIMBREL_BATCH_H
#define NIMBREL_BATCH_H

#include <stddef.h>

#include "nimbrel_core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* X(ID, function, dimensions) for every evaluator, in the order of
 * NimbrelBatchFn. */
#define NIMBREL_BATCH_LIST(X)                         \
    X(NIMBREL_NOISE2, noise2, 2)                      \
    X(NIMBREL_NOISE2_XBEFOREY, noise2_XBeforeY, 2)    \
    X(NIMBREL_NOISE2_BASE, _noise2_Base, 2)           \
    X(NIMBREL_NOISE3_CLASSIC, noise3_Classic, 3)      \
    X(NIMBREL_NOISE3_XYBEFOREZ, noise3_XYBeforeZ, 3)  \
    X(NIMBREL_NOISE3_XZBEFOREY, noise3_XZBeforeY, 3)  \
    X(NIMBREL_NOISE3_BCC, _noise3_BCC, 3)             \
    X(NIMBREL_NOISE4_CLASSIC, noise4_Classic, 4)      \
    X(NIMBREL_NOISE4_XYBEFOREZW, noise4_XYBeforeZW, 4) \
    X(NIMBREL_NOISE4_XZBEFOREYW, noise4_XZBeforeYW, 4) \
    X(NIMBREL_NOISE4_XYZBEFOREW, noise4_XYZBeforeW, 4) \
    X(NIMBREL_NOISE4_BASE, _noise4_Base, 4)           \
    X(NIMBREL_NOISES2, noiseS2, 2)                    \
    X(NIMBREL_NOISES2_XBEFOREY, noiseS2_XBeforeY, 2)  \
    X(NIMBREL_NOISES2_BASE, _noiseS2_Base, 2)         \
    X(NIMBREL_NOISES3_CLASSIC, noiseS3_Classic, 3)    \
    X(NIMBREL_NOISES3_XYBEFOREZ, noiseS3_XYBeforeZ, 3) \
    X(NIMBREL_NOISES3_XZBEFOREY, noiseS3_XZBeforeY, 3) \
    X(NIMBREL_NOISES3_BCC, _noiseS3_BCC, 3)           \
    X(NIMBREL_NOISES4_CLASSIC, noiseS4_Classic, 4)    \
    X(NIMBREL_NOISES4_XYBEFOREZW, noiseS4_XYBeforeZW, 4) \
    X(NIMBREL_NOISES4_XZBEFOREYW, noiseS4_XZBeforeYW, 4) \
    X(NIMBREL_NOISES4_XYZBEFOREW, noiseS4_XYZBeforeW, 4) \
    X(NIMBREL_NOISES4_BASE, _noiseS4_Base, 4)          \
    X(NIMBREL_NOISES3COMPLETE_CLASSIC, noiseS3Complete_Classic, 3) \
    X(NIMBREL_NOISES3COMPLETE_XYBEFOREZ, noiseS3Complete_XYBeforeZ, 3) \
    X(NIMBREL_NOISES3COMPLETE_XZBEFOREY, noiseS3Complete_XZBeforeY, 3) \
    X(NIMBREL_NOISES3COMPLETE_BCC, _noiseS3Complete_BCC, 3) \
    X(NIMBREL_NOISES4COMPLETE_CLASSIC, noiseS4Complete_Classic, 4) \
    X(NIMBREL_NOISES4COMPLETE_XYBEFOREZW, noiseS4Complete_XYBeforeZW, 4) \
    X(NIMBREL_NOISES4COMPLETE_XZBEFOREYW, noiseS4Complete_XZBeforeYW, 4) \
    X(NIMBREL_NOISES4COMPLETE_XYZBEFOREW, noiseS4Complete_XYZBeforeW, 4) \
    X(NIMBREL_NOISES4COMPLETE_BASE, _noiseS4Complete_Base, 4)

#define NIMBREL_BATCH_ENUM(ID, fn, dims) ID,
typedef enum NimbrelBatchFn { NIMBREL_BATCH_LIST(NIMBREL_BATCH_ENUM) NIMBREL_BATCH_COUNT } NimbrelBatchFn;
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
void nimbrel_batch_grad(NimbrelBatchFn fn, NimbrelEnv *env, NimbrelGradients *grads,
                        const double *const *coords, double *out, double *const *grad, size_t n);
void nimbrel_batch_fractal(NimbrelBatchFn fn, NimbrelEnv *env, NimbrelGradients *grads,
                           const NimbrelOctaves *octaves, const NimbrelZeros *zeros,
                           const double *const *coords, double *out, double *const *grad,
                           size_t n);

const char *nimbrel_simd_select(const char *name);
const char *nimbrel_simd_name(void);

/* Fast variant */
void noise2_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x, const double *y,
                  double *out, size_t n);
void noise2_XBeforeY_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                           const double *y, double *out, size_t n);
void _noise2_Base_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *xs,
                        const double *ys, double *out, size_t n);
void noise3_Classic_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                          const double *y, const double *z, double *out, size_t n);
void noise3_XYBeforeZ_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                            const double *y, const double *z, double *out, size_t n);
void noise3_XZBeforeY_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                            const double *y, const double *z, double *out, size_t n);
void _noise3_BCC_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *xr,
                       const double *yr, const double *zr, double *out, size_t n);
void noise4_Classic_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                          const double *y, const double *z, const double *w, double *out,
                          size_t n);
void noise4_XYBeforeZW_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                             const double *y, const double *z, const double *w, double *out,
                             size_t n);
void noise4_XZBeforeYW_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                             const double *y, const double *z, const double *w, double *out,
                             size_t n);
void noise4_XYZBeforeW_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                             const double *y, const double *z, const double *w, double *out,
                             size_t n);
void _noise4_Base_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *xs,
                        const double *ys, const double *zs, const double *ws, double *out,
                        size_t n);

/* Smooth variant */
void noiseS2_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x, const double *y,
                   double *out, size_t n);
void noiseS2_XBeforeY_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                            const double *y, double *out, size_t n);
void _noiseS2_Base_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *xs,
                         const double *ys, double *out, size_t n);
void noiseS3_Classic_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                           const double *y, const double *z, double *out, size_t n);
void noiseS3_XYBeforeZ_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                             const double *y, const double *z, double *out, size_t n);
void noiseS3_XZBeforeY_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                             const double *y, const double *z, double *out, size_t n);
void _noiseS3_BCC_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *xr,
                        const double *yr, const double *zr, double *out, size_t n);
void noiseS4_Classic_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                           const double *y, const double *z, const double *w, double *out,
                           size_t n);
void noiseS4_XYBeforeZW_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                              const double *y, const double *z, const double *w, double *out,
                              size_t n);
void noiseS4_XZBeforeYW_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                              const double *y, const double *z, const double *w, double *out,
                              size_t n);
void noiseS4_XYZBeforeW_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                              const double *y, const double *z, const double *w, double *out,
                              size_t n);
void _noiseS4_Base_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *xs,
                         const double *ys, const double *zs, const double *ws, double *out,
                         size_t n);

/* The complete forms of the smooth variant (see nimbrel_smooth.h) */
void noiseS3Complete_Classic_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                                   const double *y, const double *z, double *out, size_t n);
void noiseS3Complete_XYBeforeZ_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                                     const double *y, const double *z, double *out, size_t n);
void noiseS3Complete_XZBeforeY_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                                     const double *y, const double *z, double *out, size_t n);
void _noiseS3Complete_BCC_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *xr,
                                const double *yr, const double *zr, double *out, size_t n);
void noiseS4Complete_Classic_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                                   const double *y, const double *z, const double *w,
                                   double *out, size_t n);
void noiseS4Complete_XYBeforeZW_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                                      const double *y, const double *z, const double *w,
                                      double *out, size_t n);
void noiseS4Complete_XZBeforeYW_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                                      const double *y, const double *z, const double *w,
                                      double *out, size_t n);
void noiseS4Complete_XYZBeforeW_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,
                                      const double *y, const double *z, const double *w,
                                      double *out, size_t n);
void _noiseS4Complete_Base_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *xs,
                                 const double *ys, const double *zs, const double *ws,
                                 double *out, size_t n);

/* The forms with derivatives, f_grad_batch for every function f above. */
#define NIMBREL_GRAD_BATCH_2(f)                                                          \
    void f##_grad_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,       \
                        const double *y, double *out, double *dx, double *dy, size_t n);
#define NIMBREL_GRAD_BATCH_3(f)                                                          \
    void f##_grad_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,       \
                        const double *y, const double *z, double *out, double *dx,       \
                        double *dy, double *dz, size_t n);
#define NIMBREL_GRAD_BATCH_4(f)                                                          \
    void f##_grad_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,       \
                        const double *y, const double *z, const double *w, double *out,  \
                        double *dx, double *dy, double *dz, double *dw, size_t n);
#define NIMBREL_GRAD_BATCH_DECLARE(ID, f, dims) NIMBREL_GRAD_BATCH_##dims(f)
NIMBREL_BATCH_LIST(NIMBREL_GRAD_BATCH_DECLARE)
#undef NIMBREL_GRAD_BATCH_DECLARE
#undef NIMBREL_GRAD_BATCH_2
#undef NIMBREL_GRAD_BATCH_3
#undef NIMBREL_GRAD_BATCH_4

#ifdef __cplusplus
}
#endif

#endif
