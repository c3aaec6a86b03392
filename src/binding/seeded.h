// Noise spaces built from a seed the caller gives, and the count of the
// spaces alive.
#ifndef NIMBREL2_SEEDED_H
#define NIMBREL2_SEEDED_H

#include <cstdint>
#include <string>

#include <cpp11/sexp.hpp>

namespace nimbrel2 {

// A handle to a new space of the given variant and dimension count whose
// tables are seeded with `seed`, a whole number from 0 to 2^32 - 1 held in
// a double.  R's generator is not touched.
SEXP simplex_space_seeded_(std::string type, int dimensions, double seed);

// `seed` as the seed of a space's tables; fails unless it is a whole number
// from 0 to 2^32 - 1.
int64_t checked_seed(double seed);

// The number of spaces built and not yet freed, through any routine.
int simplex_space_count_();

}  // namespace nimbrel2

#endif
