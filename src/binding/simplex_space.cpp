/*
 * Builds and frees the tables of a noise space and keeps a set of the addresses of live spaces. A
 * space enters the set only once its tables exist and leaves it before they are freed.
 */
#include "../noise/fp_strict.h"
#include "simplex_space.h"

#include <cstdint>
#include <new>
#include <unordered_set>

#include <cpp11/protect.hpp>
#include <R_ext/Random.h>

namespace nimbrel2 {

namespace {

// Holds addresses only, so is_live() can test a foreign pointer without reading through it.
std::unordered_set<const void *> &live_spaces() {
    static std::unordered_set<const void *> spaces;
    return spaces;
}

void free_tables(char type, NimbrelEnv *env, NimbrelGradients *gradients) {
    freeNimbrelGradients(gradients);
    if (type == 'F') {
        freeNimbrel(env);
    } else {
        freeNimbrelS(env);
    }
}

void check_dimensions(int dims) {
    // The unsigned subtraction makes one test of two: 2, 3 and 4 give 0, 1 and 2, while 1 wraps to
    // 4294967295 and is refused.
    if ((uint32_t)dims - 2u > 2u) cpp11::stop("Dimensions out of range!");
}

// One uniform draw from R's generator, scaled to a 32-bit seed; the
// dimension count is checked first so that a refused space takes no draw.
int64_t draw_seed(int dims) {
    check_dimensions(dims);
    double u = 0.0;
    cpp11::unwind_protect([&] {
        GetRNGstate();
        u = unif_rand();
        PutRNGstate();
    });
    // The draw is below 1, so the seed stays below 2^32; 0.5 gives 2147483648.
    return (int64_t)(u * 4294967296.0);
}

}  // namespace

SimplexSpace::SimplexSpace(char type_letter, int dims)
    : SimplexSpace(type_letter, dims, draw_seed(dims)) {}

SimplexSpace::SimplexSpace(char type_letter, int dims, int64_t seed) {
    check_dimensions(dims);
    dimensions = dims;
    type = type_letter == 'S' ? 'S' : 'F';

    if (type == 'F') {
        env = initNimbrel();
        gradients = env ? newNimbrelGradients(env, seed) : nullptr;
    } else {
        env = initNimbrelS();
        gradients = env ? newNimbrelSGradients(env, seed) : nullptr;
    }
    try {
        if (!env || !gradients) throw std::bad_alloc();
        live_spaces().insert(this);
    } catch (const std::bad_alloc &) {
        // A constructor that throws gets no destructor call, so the tables are freed here, also
        // when the insert fails.
        free_tables(type, env, gradients);
        cpp11::stop("Cannot allocate the tables of a noise space");
    }
}

SimplexSpace::~SimplexSpace() {
    live_spaces().erase(this);
    free_tables(type, env, gradients);
}

bool SimplexSpace::is_live(const void *addr) {
    return addr != nullptr && live_spaces().count(addr) > 0;
}

std::size_t SimplexSpace::live_count() { return live_spaces().size(); }

}  // namespace nimbrel2
