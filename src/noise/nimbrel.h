/* nimbrel.h - the whole noise core in one include.
 *
 * nimbrel_core.h   gradient tables, environments, seeding, _fastFloor
 * nimbrel_fast.h   the fast variant's evaluators (noise2, noise3_*, noise4_*)
 * nimbrel_smooth.h the smooth variant's evaluators (noiseS2, noiseS3_*, noiseS4_*)
 * nimbrel_turns.h  sine and cosine of whole fractions of a turn
 * nimbrel_angles.h arctangents with the same bits on every platform
 */
#ifndef NIMBREL_H
#define NIMBREL_H

#include "nimbrel_core.h"
#include "nimbrel_fast.h"
#include "nimbrel_smooth.h"
#include "nimbrel_turns.h"
#include "nimbrel_angles.h"

#endif
