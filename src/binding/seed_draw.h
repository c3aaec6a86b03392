// The seed of a space's tables for a seed given in R, drawn as R would
// draw it, without R's generator.
#ifndef NIMBREL2_SEED_DRAW_H
#define NIMBREL2_SEED_DRAW_H

namespace nimbrel2 {

// trunc(runif(1) * 4294967296) after set.seed(seed, kind =
// "Mersenne-Twister", normal.kind = "Inversion", sample.kind =
// "Rejection"), a whole number from 0 to 2^32 - 1, reproduced from R's
// seeding and generator: the session's generator is neither read nor
// written.  seed is any int but NA_integer_, which fails as set.seed()
// does.
double field_seed_(int seed);

}  // namespace nimbrel2

#endif
