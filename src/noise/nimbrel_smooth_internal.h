/* nimbrel_smooth_internal.h - a table of the smooth variant that the batch
 * kernels share with the per-point code
 *
 * nimbrel_smooth3_continuous_on_success[k] is where the continuous 3D walk goes after a
 * success at node k of a chain (nodes numbered from 0 in chain order; 14
 * ends the walk); a failure always goes on to node k + 1.  Not part of the
 * public interface.
 */
#ifndef NIMBREL_SMOOTH_INTERNAL_H
#define NIMBREL_SMOOTH_INTERNAL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

extern const uint8_t nimbrel_smooth3_continuous_on_success[14];

#ifdef __cplusplus
}
#endif

#endif
