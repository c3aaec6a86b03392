// SimplexSpace: one seeded noise space of one variant.
#ifndef NIMBREL2_SIMPLEX_SPACE_H
#define NIMBREL2_SIMPLEX_SPACE_H

#include <cstddef>
#include <cstdint>

#include "../noise/nimbrel.h"

namespace nimbrel2 {

class SimplexSpace {
   public:
    // Validates the dimension count (2 to 4), takes one uniform draw from
    // R's generator as the seed and builds the variant's tables: 'S' for
    // the smooth variant, any other letter for the fast one.
    SimplexSpace(char type, int dimensions);
    // The same space from a seed given by the caller, without touching R's
    // generator: the R functions draw the seed themselves and record it,
    // so that a space can be rebuilt in another session.
    SimplexSpace(char type, int dimensions, int64_t seed);
    ~SimplexSpace();

    SimplexSpace(const SimplexSpace &) = delete;
    SimplexSpace &operator=(const SimplexSpace &) = delete;

    char get_type() const { return type; }
    int get_dimensions() const { return dimensions; }
    NimbrelEnv *getEnv() const { return env; }
    NimbrelGradients *getGradients() const { return gradients; }

    // True while addr is a space built here and not yet destroyed; lets
    // the handle routines refuse external pointers made by other code.
    static bool is_live(const void *addr);

    // The number of spaces built and not yet destroyed.
    static std::size_t live_count();

   private:
    char type;
    int dimensions;
    NimbrelEnv *env;
    NimbrelGradients *gradients;
};

}  // namespace nimbrel2

#endif
