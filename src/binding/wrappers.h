// The .Call wrappers registered by init.cpp.
#ifndef NIMBREL2_WRAPPERS_H
#define NIMBREL2_WRAPPERS_H

#include <cpp11/R.hpp>

extern "C" {
// The parameters are all SEXPs, so the compiler cannot catch swapped arguments: the sizes come
// first, in axis order, and freq last.
SEXP _nimbrel2_noise2dS_(SEXP nx, SEXP ny, SEXP freq);
SEXP _nimbrel2_noise2d_(SEXP nx, SEXP ny, SEXP freq);
SEXP _nimbrel2_noise3dS_(SEXP nx, SEXP ny, SEXP nz, SEXP freq);
SEXP _nimbrel2_noise3d_(SEXP nx, SEXP ny, SEXP nz, SEXP freq);
SEXP _nimbrel2_noise4dS_(SEXP nx, SEXP ny, SEXP nz, SEXP nw, SEXP freq);
SEXP _nimbrel2_noise4d_(SEXP nx, SEXP ny, SEXP nz, SEXP nw, SEXP freq);
SEXP _nimbrel2_simplex_sample_close(SEXP ptr);
// The coordinates must be double vectors of one length; the wrapper refuses other types, and the
// sampling code unequal lengths.
SEXP _nimbrel2_simplex_sample_space_2d(SEXP ptr, SEXP x, SEXP y);
SEXP _nimbrel2_simplex_sample_space_3d(SEXP ptr, SEXP x, SEXP y, SEXP z);
SEXP _nimbrel2_simplex_sample_space_4d(SEXP ptr, SEXP x, SEXP y, SEXP z, SEXP w);
// The wrapper reads type as one string and dimensions as an int, dimensions first.
SEXP _nimbrel2_simplex_space_(SEXP type, SEXP dimensions);
// In C++ the empty parentheses mean no arguments.
SEXP _nimbrel2_simplex_space_count_();
SEXP _nimbrel2_space_open_(SEXP record);
SEXP _nimbrel2_sample_points_(SEXP ptr, SEXP record, SEXP coords, SEXP output, SEXP reach,
                              SEXP params);
SEXP _nimbrel2_sample_grid_(SEXP ptr, SEXP record, SEXP layout, SEXP output, SEXP params);
SEXP _nimbrel2_noise_threads_(SEXP n);
SEXP _nimbrel2_noise_simd_(SEXP name);
SEXP _nimbrel2_grid_axes_(SEXP layout);
SEXP _nimbrel2_circle_(SEXP n, SEXP radius);
SEXP _nimbrel2_field_seed_(SEXP seed);
}

#endif
