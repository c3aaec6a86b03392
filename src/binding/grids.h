// Grid generators: a whole matrix or array of noise from a fresh space.
#ifndef NIMBREL2_GRIDS_H
#define NIMBREL2_GRIDS_H

#include <cpp11/matrix.hpp>
#include <cpp11/doubles.hpp>
#include <cpp11/sexp.hpp>

namespace nimbrel2 {

cpp11::writable::doubles_matrix<> noise2d_(int nx, int ny, double freq);
cpp11::writable::doubles_matrix<> noise2dS_(int nx, int ny, double freq);
cpp11::sexp noise3d_(int nx, int ny, int nz, double freq);
cpp11::sexp noise3dS_(int nx, int ny, int nz, double freq);
cpp11::sexp noise4d_(int nx, int ny, int nz, int nw, double freq);
cpp11::sexp noise4dS_(int nx, int ny, int nz, int nw, double freq);

}  // namespace nimbrel2

#endif
