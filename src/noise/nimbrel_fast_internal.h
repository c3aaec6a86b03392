/* nimbrel_fast_internal.h - the fast 4D walk's start table, and a view
 * into the walk for the tests
 *
 * nimbrel_start4[row] tells how the walk starts when the pair score of
 * that row wins (rows 0, 2, 4: p0, p1, p2 above zero; rows 1, 3, 5: at or
 * below it): the pair's vertex code, the axes e (the later) and f left out
 * of the pair (0 x .. 3 w), and the codes that add e's or f's axis to the
 * pair.  The batch kernels read it too.
 *
 * nimbrel_fast_noise4_walk(env, grads, xs, ys, zs, ws, walk) is
 * _noise4_Base with a record of the walk: it returns the same value and,
 * for a point inside the domain, fills *walk with the five vertex codes
 * visited (0-15: bit 0 x, bit 1 y, bit 2 z, bit 3 w) and the relative
 * coordinates the walk starts from.  Outside the domain it returns 0.0 and
 * leaves *walk untouched.  Not part of the public interface.
 */
#ifndef NIMBREL_FAST_INTERNAL_H
#define NIMBREL_FAST_INTERNAL_H

#include "nimbrel_core.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct NimbrelStart4 {
    int pair, e, f, extE, extF;
} NimbrelStart4;

extern const NimbrelStart4 nimbrel_start4[6];

typedef struct Noise4Walk {
    int codes[5];
    double r[4];
} Noise4Walk;

double nimbrel_fast_noise4_walk(NimbrelEnv *env, NimbrelGradients *grads, double xs, double ys,
                                double zs, double ws, Noise4Walk *walk);

#ifdef __cplusplus
}
#endif

#endif
