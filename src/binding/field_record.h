// The description of a noise field as the R functions hand it over: one
// record, read and checked here, for open spaces and one-call grids alike.
#ifndef NIMBREL2_FIELD_RECORD_H
#define NIMBREL2_FIELD_RECORD_H

#include <cstdint>

#include <cpp11/R.hpp>

#include "../noise/nimbrel_field.h"

namespace nimbrel2 {

enum class Variant { fast, smooth };

// What fixes a field: variant, dimension count, field seed (the seed of
// its tables) and whether the smooth variant sums every lattice point
// within reach; and what a call asks of it, the plain noise
// (octaves.count 0) or a fractal sum.
struct FieldRecord {
    Variant variant;
    int dimensions;
    int64_t field_seed;
    bool continuous;
    NimbrelOctaves octaves;
};

// Reads a record: a named list with `variant` ("fast" or "smooth"),
// `dimensions` (2 to 4), `field_seed` (a whole number from 0 to 2^32 - 1),
// `continuous` (TRUE or FALSE) and, for a fractal sum, `octaves` (1 or
// more), `lacunarity`, `gain` and `fractal` ("fbm", "billow" or
// "ridged"), which are left out (or `octaves` NULL) for the plain noise.
// Fails, naming the entry, on anything else.
FieldRecord read_field(SEXP record);

// The variant's letter in a SimplexSpace, and back.
char letter_of(Variant v);
Variant variant_of_letter(char letter);

// The evaluator of a variant for `dims` coordinates, in the standard
// orientation, in its continuous form if asked; the one a record asks for.
NimbrelBatchFn standard_evaluator(Variant variant, bool continuous, int dims);
NimbrelBatchFn evaluator(const FieldRecord &field, int dims);

// The largest coordinate magnitude at which the variant's noise of `dims`
// coordinates evaluates every point (beyond it, some give 0).
double reach_limit_of(Variant v, int dims);

// The routine reach_limit(variant, dimensions), that limit for R, is
// declared in routines.h.

}  // namespace nimbrel2

#endif
