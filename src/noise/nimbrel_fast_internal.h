/* nimbrel_fast_internal.h - a view into the fast 4D walk, for the tests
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
