// SimplexSpace: one seeded noise space of one variant.
#ifndef NIMBREL2_SIMPLEX_SPACE_H
#define NIMBREL2_SIMPLEX_SPACE_H

#include "../noise/nimbrel.h"

class SimplexSpace {
   public:
    // Validates the dimension count (2 to 4), takes one uniform draw from
    // R's generator as the seed and builds the variant's tables: 'S' for
    // the smooth variant, any other letter for the fast one.
    SimplexSpace(char type, int dimensions);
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

   private:
    char type;
    int dimensions;
    NimbrelEnv *env;
    NimbrelGradients *gradients;
};

#endif
