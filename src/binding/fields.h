// The routines behind the R functions' evaluation: points and grids of a
// space, plain or as a fractal sum, through the batch engine; and the
// engine's settings.
#ifndef NIMBREL2_FIELDS_H
#define NIMBREL2_FIELDS_H

#include <string>

#include <cpp11/sexp.hpp>

#include "handles.h"

namespace nimbrel2 {

// The noise of the space at points given as a list of 2 to 4 double
// vectors, each of the common length n or of length 1 (recycled); NA where
// a coordinate is NA, NaN or infinite.  `octaves` is NULL for the plain
// noise, or a list (count, lacunarity, gain, shape: "fbm", "billow" or
// "ridged") for a fractal sum.  When points whose coordinates reach beyond
// `reach` could not be evaluated (they give 0), the result carries their
// number, in the octave with the most, as the attribute "far".
cpp11::sexp field_points(const handle &ptr, SEXP coords, SEXP octaves, double reach);

// The noise on a grid of a space built for this call alone, of variant
// `type` ("S" smooth, else fast) and `dimensions`, seeded with `seed` (a
// whole number from 0 to 2^32 - 1): `tables` a list of 2 to 4 double
// vectors, one per coordinate, and `axis_of` the grid axis (from 1) each
// follows; the axes' sizes are the lengths of their tables.  Returns an
// array with those sizes as its "dim" and no other attribute.  `octaves`
// as for field_points.
cpp11::sexp field_grid(std::string type, int dimensions, double seed, SEXP tables, SEXP axis_of,
                       SEXP octaves);

// The same with the partial derivatives: a matrix of one row per point
// and columns for the value and its derivative with respect to each
// coordinate (named value, dx, dy, dz, dw), NA in every column where a coordinate is NA, NaN or
// infinite.
cpp11::sexp gradient_points(const handle &ptr, SEXP coords, SEXP octaves, double reach);

// The same with the partial derivatives: a list of arrays, the value and
// its derivative with respect to each coordinate.
cpp11::sexp gradient_grid(std::string type, int dimensions, double seed, SEXP tables,
                          SEXP axis_of, SEXP octaves);

// The curl of the noise at 2 or 3 coordinates: a matrix with a column per
// component (named x, y, z; NA where a derivative is).  In 2D the noise is the stream
// function and `shifts` is not used; in 3D the potential's component k is
// the noise at the points shifted by row k of `shifts`, a 3 x 3 double
// matrix.  "far" counts the points beyond reach in the field and octave
// with the most.
cpp11::sexp curl_points(const handle &ptr, SEXP coords, SEXP octaves, double reach,
                        SEXP shifts);

// The same on a grid: a list of arrays, one per component.
cpp11::sexp curl_grid(std::string type, int dimensions, double seed, SEXP tables, SEXP axis_of,
                      SEXP octaves, SEXP shifts);

// The coordinates a grid samples along each axis: for an axis of n
// elements, element k (from 0) at ((j + k) + 0.25) * frequency with
// j = floor((origin / frequency - (n - 1) / 2) + 0.25).  `dim` holds the
// sizes (integers), `origin` one coordinate per axis.  A list of double
// vectors, with the largest coordinate in magnitude as attribute "reach".
cpp11::sexp grid_axes(SEXP dim, double frequency, SEXP origin);

// Gets (n NULL) or sets the number of threads, returning the count before.
int noise_threads_(SEXP n);

// Gets (name NULL) or selects the batch kernel, returning its name.
cpp11::sexp noise_simd_(SEXP name);

}  // namespace nimbrel2

#endif
