#include "../noise/fp_strict.h"
// The routine field_seed(seed): the field seed for a seed given in R,
// trunc(runif(1) * 4294967296) after set.seed(seed, kind =
// "Mersenne-Twister", normal.kind = "Inversion", sample.kind =
// "Rejection"), a whole number from 0 to 2^32 - 1, reproduced from R's
// seeding and generator: the session's generator is neither read nor
// written.  seed is any int but NA_integer_, which fails as set.seed()
// does.

#include <cmath>
#include <cstdint>

#include <cpp11/protect.hpp>

#include <R_ext/Arith.h>

#include "convert.h"
#include "routines.h"
#include "seed_draw.h"

namespace nimbrel2 {

namespace {

// The Mersenne-Twister's sizes and constants, as R's generator has them.
const int MT_N = 624, MT_M = 397;
const uint32_t MATRIX_A = 0x9908b0dfu, UPPER_MASK = 0x80000000u, LOWER_MASK = 0x7fffffffu;
const uint32_t TEMPERING_MASK_B = 0x9d2c5680u, TEMPERING_MASK_C = 0xefc60000u;

// One step of the congruential generator that R seeds with.
uint32_t lcg(uint32_t x) { return 69069u * x + 1u; }

// The first 32-bit output of R's Mersenne-Twister after set.seed(seed).
uint32_t first_output(int seed) {
    // set.seed() takes the seed as an unsigned 32-bit number, scrambles it
    // with 50 steps and fills the 625 words of the state with the steps
    // after; the first word is the position in the other 624, which it
    // then sets to 624 (all used), so the first draw twists them.
    uint32_t x = (uint32_t)seed;
    for (int j = 0; j < 50; j++) x = lcg(x);
    uint32_t state[1 + MT_N];
    for (int j = 0; j < 1 + MT_N; j++) {
        x = lcg(x);
        state[j] = x;
    }
    const uint32_t *mt = state + 1;
    // The first output reads only the first word of the twisted state.
    uint32_t y = (mt[0] & UPPER_MASK) | (mt[1] & LOWER_MASK);
    y = mt[MT_M] ^ (y >> 1) ^ ((y & 1u) ? MATRIX_A : 0u);
    // Tempering.
    y ^= y >> 11;
    y ^= (y << 7) & TEMPERING_MASK_B;
    y ^= (y << 15) & TEMPERING_MASK_C;
    y ^= y >> 18;
    return y;
}

}  // namespace

double field_seed_of(int seed) {
    // unif_rand(): the output over 2^32, kept off 0 as R keeps it (and
    // off 1, which an output below 2^32 never reaches).
    double u = (double)first_output(seed) * 2.3283064365386963e-10;
    if (u <= 0.0) u = 0.5 * 2.328306437080797e-10;  // half of 1 / (2^32 - 1)
    // runif(1) is that draw, scaled to 32 bits as a space's own draw is.
    return std::trunc(u * 4294967296.0);
}

SEXP field_seed(SEXP seed_of) {
    int seed = as_int(seed_of);
    if (seed == NA_INTEGER) cpp11::stop("supplied seed is not a valid integer");
    return cpp11::safe[Rf_ScalarReal](field_seed_of(seed));
}

}  // namespace nimbrel2
