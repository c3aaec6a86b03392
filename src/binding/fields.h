// The routines behind the R functions' evaluation: a field's noise at
// points or on a grid, plain or as a fractal sum, with its derivatives,
// curl, warping or surface normals, through the batch engine; and the
// engine's settings.
#ifndef NIMBREL2_FIELDS_H
#define NIMBREL2_FIELDS_H

#include <string>

#include <cpp11/sexp.hpp>

namespace nimbrel2 {

// A handle to a new space with the tables of a field record (see
// field_record.h; its fractal entries are not used).  R's generator is not
// touched.
SEXP space_open(SEXP record);

// The field `record` describes, of the space whose handle is `ptr`, at
// points given as a list of one double vector per coordinate, each of the
// common length n or of length 1 (recycled).  `output` is
//   "value"     a vector of n values;
//   "gradient"  a matrix of n rows and columns value, dx, dy (dz, dw): the
//               value and its derivatives by each coordinate;
//   "curl"      a matrix with columns x, y (z): the curl, with `params`
//               list(shifts = a 3 x 3 double matrix) in 3D, the
//               potentials' shifts by row;
//   "warp"      a vector of the warped values, with `params`
//               list(amount, frequency, offsets = a 4 x 4 double matrix,
//               row k the shifts of axis k's displacement).
// NA where a coordinate (of a point or where it is warped to) is NA, NaN
// or infinite.  When points whose coordinates reach beyond `reach` could
// not be evaluated (they give 0), the result carries their number, in the
// octave or field with the most, as the attribute "far".
cpp11::sexp sample_points(SEXP ptr, SEXP record, SEXP coords, std::string output, double reach,
                          SEXP params);

// The same on a grid (see grid_layout.h), of the space whose handle is
// `ptr`, or, when `ptr` is NULL, of the record's field, whose seeded tables
// are built for this call alone (those that depend on no seed are built
// once per process).  "value" and "warp" give an array with the grid's sizes as
// its "dim" and no other attribute; "gradient" and "curl" a list of such
// arrays, one per column above; "normals", for a 2D grid, the list
// heightmap, x, y, z, slope, aspect of nimbrel_field_normals, with
// `params` list(factor = frequency / zscale), and the normals' borders
// repeating their neighbours.
cpp11::sexp sample_grid(SEXP ptr, SEXP record, SEXP layout, std::string output, SEXP params);

// The coordinates a grid samples along each axis, as a list of double
// vectors.
cpp11::sexp grid_axes(SEXP layout);

// Gets (n NULL) or sets the number of threads, returning the count before.
int noise_threads_(SEXP n);

// Gets (name NULL) or selects the batch kernel, returning its name.
cpp11::sexp noise_simd_(SEXP name);

}  // namespace nimbrel2

#endif
