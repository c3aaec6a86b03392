#include "grids.h"

#include <cstdint>
#include <vector>

#include <cpp11/integers.hpp>
#include <cpp11/protect.hpp>

#include "simplex_space.h"

namespace nimbrel2 {

namespace {

using Eval2 = double (*)(NimbrelEnv *, NimbrelGradients *, double, double);
using Eval3 = double (*)(NimbrelEnv *, NimbrelGradients *, double, double, double);
using Eval4 = double (*)(NimbrelEnv *, NimbrelGradients *, double, double, double, double);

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

// The evaluator is a template argument, so each point costs one direct call.
template <Eval2 eval>
cpp11::writable::doubles_matrix<> grid2(char type, int nx, int ny, double freq) {
    SimplexSpace space(type, 2);
    R_xlen_t count = element_count({nx, ny});
    cpp11::writable::doubles_matrix<> result(nx, ny);
    if (count > 0) {
        std::vector<double> xs = axis(nx, freq), ys = axis(ny, freq);
        double *out = REAL(static_cast<SEXP>(result));
        NimbrelEnv *env = space.getEnv();
        NimbrelGradients *grads = space.getGradients();
        for (int b = 0; b < ny; b++) {
            for (int a = 0; a < nx; a++) *out++ = eval(env, grads, xs[a], ys[b]);
        }
    }
    return result;
}

// A double vector with "dim" and then class "array", as R sees an array.
cpp11::sexp new_array(R_xlen_t count, std::initializer_list<int> sizes) {
    cpp11::sexp result = cpp11::safe[Rf_allocVector](REALSXP, count);
    cpp11::safe[Rf_setAttrib](result, R_DimSymbol, dim_vector(sizes));
    cpp11::sexp cls = cpp11::safe[Rf_mkString]("array");
    cpp11::safe[Rf_setAttrib](result, R_ClassSymbol, cls);
    return result;
}

template <Eval3 eval>
cpp11::sexp grid3(char type, int nx, int ny, int nz, double freq) {
    SimplexSpace space(type, 3);
    R_xlen_t count = element_count({nx, ny, nz});
    cpp11::sexp result = new_array(count, {nx, ny, nz});
    if (count > 0) {
        std::vector<double> xs = axis(nx, freq), ys = axis(ny, freq), zs = axis(nz, freq);
        double *out = REAL(result);
        NimbrelEnv *env = space.getEnv();
        NimbrelGradients *grads = space.getGradients();
        for (int c = 0; c < nz; c++) {
            for (int b = 0; b < ny; b++) {
                for (int a = 0; a < nx; a++) *out++ = eval(env, grads, xs[a], ys[b], zs[c]);
            }
        }
    }
    return result;
}

template <Eval4 eval>
cpp11::sexp grid4(char type, int nx, int ny, int nz, int nw, double freq) {
    SimplexSpace space(type, 4);
    R_xlen_t count = element_count({nx, ny, nz, nw});
    cpp11::sexp result = new_array(count, {nx, ny, nz, nw});
    if (count > 0) {
        std::vector<double> xs = axis(nx, freq), ys = axis(ny, freq), zs = axis(nz, freq),
                            ws = axis(nw, freq);
        double *out = REAL(result);
        NimbrelEnv *env = space.getEnv();
        NimbrelGradients *grads = space.getGradients();
        for (int e = 0; e < nw; e++) {
            for (int c = 0; c < nz; c++) {
                for (int b = 0; b < ny; b++) {
                    for (int a = 0; a < nx; a++)
                        *out++ = eval(env, grads, xs[a], ys[b], zs[c], ws[e]);
                }
            }
        }
    }
    return result;
}

}  // namespace

cpp11::writable::doubles_matrix<> noise2d_(int nx, int ny, double freq) {
    return grid2<noise2>('F', nx, ny, freq);
}

cpp11::writable::doubles_matrix<> noise2dS_(int nx, int ny, double freq) {
    return grid2<noiseS2>('S', nx, ny, freq);
}

cpp11::sexp noise3d_(int nx, int ny, int nz, double freq) {
    return grid3<noise3_Classic>('F', nx, ny, nz, freq);
}

cpp11::sexp noise3dS_(int nx, int ny, int nz, double freq) {
    return grid3<noiseS3_Classic>('S', nx, ny, nz, freq);
}

cpp11::sexp noise4d_(int nx, int ny, int nz, int nw, double freq) {
    return grid4<noise4_Classic>('F', nx, ny, nz, nw, freq);
}

cpp11::sexp noise4dS_(int nx, int ny, int nz, int nw, double freq) {
    return grid4<noiseS4_Classic>('S', nx, ny, nz, nw, freq);
}

}  // namespace nimbrel2
