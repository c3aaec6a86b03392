// The field seed of a seed given in R, computed without R.
#ifndef NIMBREL2_SEED_DRAW_H
#define NIMBREL2_SEED_DRAW_H

namespace nimbrel2 {

// trunc(runif(1) * 4294967296) after set.seed(seed) under R's default
// generators, as seed_draw.cpp describes: a whole number from 0 to
// 2^32 - 1.  For any int but NA_integer_ (INT_MIN), which set.seed()
// refuses.  Calls no R API, so any thread may call it.
double field_seed_of(int seed);

}  // namespace nimbrel2

#endif
