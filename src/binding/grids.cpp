#include "../noise/fp_strict.h"
#include "grids.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <cpp11/integers.hpp>
#include <cpp11/protect.hpp>

#include "engine.h"
#include "field_record.h"
#include "simplex_space.h"

namespace nimbrel2 {

namespace {

// The sizes as the integer vector R keeps in a "dim" attribute.
cpp11::writable::integers dim_vector(std::initializer_list<int> sizes) {
    cpp11::writable::integers dims(sizes.size());
    R_xlen_t i = 0;
    for (int n : sizes) dims[i++] = n;
    return dims;
}

// The number of elements of a grid with these sizes.  A negative or NA
// size ends in R's own error for such a "dim" attribute, raised on an empty
// vector so nothing large is allocated first; a grid of more than
// 2147483647 elements, which int indices cannot address, is refused.
R_xlen_t element_count(std::initializer_list<int> sizes) {
    for (int n : sizes) {
        if (n < 0) {
            cpp11::sexp empty = cpp11::safe[Rf_allocVector](REALSXP, 0);
            cpp11::safe[Rf_setAttrib](empty, R_DimSymbol, dim_vector(sizes));
        }
    }
    for (int n : sizes) {
        if (n == 0) return 0;
    }
    uint64_t count = 1;
    for (int n : sizes) {
        count *= (uint64_t)n;
        if (count > 2147483647u) {
            cpp11::stop("Grid too large: the product of the sizes exceeds 2147483647 elements");
        }
    }
    return (R_xlen_t)count;
}

// Sample coordinates along one axis: offsets from -n/2 scaled by freq / n,
// with the product taken before the division.
std::vector<double> axis(int n, double freq) {
    std::vector<double> coords(n);
    int half = n / 2;
    for (int k = 0; k < n; k++) coords[k] = ((double)(k - half) * freq) / (double)n;
    return coords;
}

// Fills out, x fastest, with the noise of the space's variant, in its
// standard orientation, at every point of the grid of the sizes given,
// through the engine; every element is written once.
void fill_grid(const SimplexSpace &space, std::initializer_list<int> sizes, double freq,
               R_xlen_t count, double *out) {
    if (count == 0) return;
    int dims = (int)sizes.size();
    NimbrelBatchFn fn = standard_evaluator(variant_of_letter(space.get_type()), false, dims);
    NimbrelField f = field_of(fn, space.getEnv(), space.getGradients(), dims, 0.0);
    std::vector<double> tables[4];
    f.axes = dims;
    int a = 0;
    for (int n : sizes) {
        tables[a] = axis(n, freq);
        f.size[a] = (size_t)n;
        f.axis_of[a] = a;
        f.coord[a] = tables[a].data();
        a++;
    }
    Task task{Output::value, &f, nullptr, 0.0};
    double *to[1] = {out};
    fill_field(task, (size_t)count, to, NAN, nullptr, R_NilValue);
}

// A double vector with "dim" and then class "array", as R sees an array.
cpp11::sexp new_array(R_xlen_t count, std::initializer_list<int> sizes) {
    cpp11::sexp result = cpp11::safe[Rf_allocVector](REALSXP, count);
    cpp11::safe[Rf_setAttrib](result, R_DimSymbol, dim_vector(sizes));
    cpp11::sexp cls = cpp11::safe[Rf_mkString]("array");
    cpp11::safe[Rf_setAttrib](result, R_ClassSymbol, cls);
    return result;
}

cpp11::writable::doubles_matrix<> grid2(char type, int nx, int ny, double freq) {
    SimplexSpace space(type, 2);
    R_xlen_t count = element_count({nx, ny});
    cpp11::writable::doubles_matrix<> result(nx, ny);
    fill_grid(space, {nx, ny}, freq, count, REAL(static_cast<SEXP>(result)));
    return result;
}

cpp11::sexp grid3(char type, int nx, int ny, int nz, double freq) {
    SimplexSpace space(type, 3);
    R_xlen_t count = element_count({nx, ny, nz});
    cpp11::sexp result = new_array(count, {nx, ny, nz});
    fill_grid(space, {nx, ny, nz}, freq, count, REAL(result));
    return result;
}

cpp11::sexp grid4(char type, int nx, int ny, int nz, int nw, double freq) {
    SimplexSpace space(type, 4);
    R_xlen_t count = element_count({nx, ny, nz, nw});
    cpp11::sexp result = new_array(count, {nx, ny, nz, nw});
    fill_grid(space, {nx, ny, nz, nw}, freq, count, REAL(result));
    return result;
}

}  // namespace

cpp11::writable::doubles_matrix<> noise2d_(int nx, int ny, double freq) {
    return grid2('F', nx, ny, freq);
}

cpp11::writable::doubles_matrix<> noise2dS_(int nx, int ny, double freq) {
    return grid2('S', nx, ny, freq);
}

cpp11::sexp noise3d_(int nx, int ny, int nz, double freq) { return grid3('F', nx, ny, nz, freq); }

cpp11::sexp noise3dS_(int nx, int ny, int nz, double freq) { return grid3('S', nx, ny, nz, freq); }

cpp11::sexp noise4d_(int nx, int ny, int nz, int nw, double freq) {
    return grid4('F', nx, ny, nz, nw, freq);
}

cpp11::sexp noise4dS_(int nx, int ny, int nz, int nw, double freq) {
    return grid4('S', nx, ny, nz, nw, freq);
}

}  // namespace nimbrel2
