// Every .Call routine of the package: the entry points init.cpp registers
// and R/routines.R calls.
//
// The eleven routines of the noise-space interface (simplex_space_,
// simplex_sample_space_2d, noise2d_, ...) keep their names, argument
// conversions and messages; routines.cpp writes their wrappers out.
//
// Every other routine follows one rule: the routine `_nimbrel2_<name>`
// with `n` arguments calls the C++ function `nimbrel2::<name>`, which
// takes and returns SEXPs and converts its own arguments, and R calls it
// only through the function `<name>()` of R/routines.R.  Adding a routine
// is a line here, the function, and its R wrapper.
#ifndef NIMBREL2_ROUTINES_H
#define NIMBREL2_ROUTINES_H

#include <cpp11/R.hpp>

// X(name, number of arguments), in the order of the routine table.
#define NIMBREL2_ROUTINES(X)  \
    X(space_open, 1)          \
    X(space_count, 0)         \
    X(sample_points, 6)       \
    X(sample_grid, 6)         \
    X(sample_sphere, 6)       \
    X(sample_grid_start, 5)   \
    X(sample_grid_collect, 1) \
    X(sample_grid_stop, 1)    \
    X(grid_axes, 1)           \
    X(grid_extent, 1)         \
    X(reach_limit, 2)         \
    X(circle, 2)              \
    X(field_seed, 1)          \
    X(thread_count, 1)        \
    X(simd_kernel, 1)

#define NIMBREL2_PARAMS_0 void
#define NIMBREL2_PARAMS_1 SEXP a1
#define NIMBREL2_PARAMS_2 NIMBREL2_PARAMS_1, SEXP a2
#define NIMBREL2_PARAMS_3 NIMBREL2_PARAMS_2, SEXP a3
#define NIMBREL2_PARAMS_4 NIMBREL2_PARAMS_3, SEXP a4
#define NIMBREL2_PARAMS_5 NIMBREL2_PARAMS_4, SEXP a5
#define NIMBREL2_PARAMS_6 NIMBREL2_PARAMS_5, SEXP a6
#define NIMBREL2_ARGS_0
#define NIMBREL2_ARGS_1 a1
#define NIMBREL2_ARGS_2 NIMBREL2_ARGS_1, a2
#define NIMBREL2_ARGS_3 NIMBREL2_ARGS_2, a3
#define NIMBREL2_ARGS_4 NIMBREL2_ARGS_3, a4
#define NIMBREL2_ARGS_5 NIMBREL2_ARGS_4, a5
#define NIMBREL2_ARGS_6 NIMBREL2_ARGS_5, a6

namespace nimbrel2 {
#define NIMBREL2_DECLARE(name, n) SEXP name(NIMBREL2_PARAMS_##n);
NIMBREL2_ROUTINES(NIMBREL2_DECLARE)
#undef NIMBREL2_DECLARE
}  // namespace nimbrel2

extern "C" {
SEXP _nimbrel2_noise2dS_(SEXP nx, SEXP ny, SEXP freq);
SEXP _nimbrel2_noise2d_(SEXP nx, SEXP ny, SEXP freq);
SEXP _nimbrel2_noise3dS_(SEXP nx, SEXP ny, SEXP nz, SEXP freq);
SEXP _nimbrel2_noise3d_(SEXP nx, SEXP ny, SEXP nz, SEXP freq);
SEXP _nimbrel2_noise4dS_(SEXP nx, SEXP ny, SEXP nz, SEXP nw, SEXP freq);
SEXP _nimbrel2_noise4d_(SEXP nx, SEXP ny, SEXP nz, SEXP nw, SEXP freq);
SEXP _nimbrel2_simplex_sample_close(SEXP ptr);
SEXP _nimbrel2_simplex_sample_space_2d(SEXP ptr, SEXP x, SEXP y);
SEXP _nimbrel2_simplex_sample_space_3d(SEXP ptr, SEXP x, SEXP y, SEXP z);
SEXP _nimbrel2_simplex_sample_space_4d(SEXP ptr, SEXP x, SEXP y, SEXP z, SEXP w);
SEXP _nimbrel2_simplex_space_(SEXP type, SEXP dimensions);

#define NIMBREL2_DECLARE(name, n) SEXP _nimbrel2_##name(NIMBREL2_PARAMS_##n);
NIMBREL2_ROUTINES(NIMBREL2_DECLARE)
#undef NIMBREL2_DECLARE
}

#endif
