#include "fields.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <cpp11/integers.hpp>
#include <cpp11/protect.hpp>

#include "engine.h"
#include "seeded.h"
#include "threads.h"

namespace nimbrel2 {

namespace {

// The evaluator sampling and grids use, by variant and coordinate count.
NimbrelBatchFn evaluator(const SimplexSpace *space, int dims) {
    bool smooth = space->get_type() != 'F';
    switch (dims) {
        case 2:
            return smooth ? NIMBREL_NOISES2 : NIMBREL_NOISE2;
        case 3:
            return smooth ? NIMBREL_NOISES3_CLASSIC : NIMBREL_NOISE3_CLASSIC;
        default:
            return smooth ? NIMBREL_NOISES4_CLASSIC : NIMBREL_NOISE4_CLASSIC;
    }
}

// A list of 2 to 4 double vectors.
int coordinate_count(SEXP list, const char *what) {
    R_xlen_t k = TYPEOF(list) == VECSXP ? Rf_xlength(list) : 0;
    if (k < 2 || k > 4) cpp11::stop("%s must be a list of 2 to 4 double vectors", what);
    for (R_xlen_t d = 0; d < k; d++) {
        if (TYPEOF(VECTOR_ELT(list, d)) != REALSXP) {
            cpp11::stop("%s must be a list of 2 to 4 double vectors", what);
        }
    }
    return (int)k;
}

// Reads a vector's data pointer, materialising an alternative
// representation (such as the compact sequence behind as.double(1:10))
// first, on the main thread.
const double *data(SEXP v) { return REAL(v); }

NimbrelOctaves octaves_of(SEXP spec) {
    NimbrelOctaves o = {0, 1.0, 1.0, NIMBREL_FBM};
    if (spec == R_NilValue) return o;
    if (TYPEOF(spec) != VECSXP || Rf_xlength(spec) != 4) {
        cpp11::stop("octaves must be NULL or a list (count, lacunarity, gain, shape)");
    }
    SEXP count = VECTOR_ELT(spec, 0), shape = VECTOR_ELT(spec, 3);
    double lac = Rf_asReal(VECTOR_ELT(spec, 1)), gain = Rf_asReal(VECTOR_ELT(spec, 2));
    int n = Rf_asInteger(count);
    if (n == NA_INTEGER || n < 1 || !std::isfinite(lac) || !std::isfinite(gain) ||
        TYPEOF(shape) != STRSXP || Rf_xlength(shape) != 1) {
        cpp11::stop("octaves must be NULL or a list (count, lacunarity, gain, shape)");
    }
    const char *name = CHAR(STRING_ELT(shape, 0));
    o.count = n;
    o.lacunarity = lac;
    o.gain = gain;
    if (std::strcmp(name, "fbm") == 0) {
        o.shape = NIMBREL_FBM;
    } else if (std::strcmp(name, "billow") == 0) {
        o.shape = NIMBREL_BILLOW;
    } else if (std::strcmp(name, "ridged") == 0) {
        o.shape = NIMBREL_RIDGED;
    } else {
        cpp11::stop("octaves must be NULL or a list (count, lacunarity, gain, shape)");
    }
    return o;
}

// A result of n doubles.  A large one is marked for huge pages where the
// system offers them on request: the threads filling it then fault in a
// few large pages instead of thousands of small ones, which they would
// take turns for.
SEXP new_result(R_xlen_t n) {
    SEXP result = cpp11::safe[Rf_allocVector](REALSXP, n);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const uintptr_t huge = (uintptr_t)1 << 21;
    if ((uintptr_t)n * sizeof(double) >= 4 * huge) {
        uintptr_t first = ((uintptr_t)REAL(result) + huge - 1) & ~(huge - 1);
        uintptr_t last = ((uintptr_t)(REAL(result) + n)) & ~(huge - 1);
        if (last > first) madvise((void *)first, last - first, MADV_HUGEPAGE);
    }
#endif
    return result;
}

NimbrelField field_of(const SimplexSpace *space, int dims, SEXP octaves) {
    NimbrelField f;
    std::memset(&f, 0, sizeof f);
    f.fn = evaluator(space, dims);
    f.env = space->getEnv();
    f.grads = space->getGradients();
    f.dims = dims;
    f.octaves = octaves_of(octaves);
    f.missing = NA_REAL;
    return f;
}

// The number of points of a list of coordinates, each of the common
// length or of length 1.
R_xlen_t point_count(SEXP coords, int dims) {
    R_xlen_t n = 0;
    for (int d = 0; d < dims; d++) n = std::max(n, Rf_xlength(VECTOR_ELT(coords, d)));
    for (int d = 0; d < dims; d++) {
        R_xlen_t len = Rf_xlength(VECTOR_ELT(coords, d));
        if (len == 0) n = 0;
        if (len != n && len != 1 && len != 0) {
            cpp11::stop("All dimension args should have same length");
        }
    }
    return n;
}

// The noise at points, as field_points() and gradient_points() give it.
cpp11::sexp points(const handle &ptr, SEXP coords, SEXP octaves, double reach, bool gradient) {
    SimplexSpace *space = open_space(ptr);
    int dims = coordinate_count(coords, "coords");
    NimbrelField f = field_of(space, dims, octaves);
    R_xlen_t n = point_count(coords, dims);
    // With derivatives, one column for the value and one per coordinate.
    int columns = gradient ? dims + 1 : 1;
    if (gradient && n > INT_MAX) cpp11::stop("Too many points for one matrix");
    cpp11::sexp result = new_result(n * columns);
    if (gradient) {
        cpp11::writable::integers dim(2);
        dim[0] = (int)n;
        dim[1] = columns;
        cpp11::safe[Rf_setAttrib](result, R_DimSymbol, dim);
    }
    if (n == 0) return result;
    for (int d = 0; d < dims; d++) {
        SEXP v = VECTOR_ELT(coords, d);
        f.coord[d] = data(v);
        f.length[d] = (size_t)Rf_xlength(v);
    }
    double *grad[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int d = 0; gradient && d < dims; d++) grad[d] = REAL(result) + (d + 1) * n;
    bool count_far = !ISNAN(reach);
    std::vector<size_t> far;
    fill_field(f, (size_t)n, REAL(result), gradient ? grad : nullptr, reach,
               count_far ? &far : nullptr);
    size_t worst = 0;
    for (size_t k : far) worst = std::max(worst, k);
    if (worst > 0) {
        cpp11::sexp count = cpp11::safe[Rf_ScalarReal]((double)worst);
        cpp11::safe[Rf_setAttrib](result, cpp11::safe[Rf_install]("far"), count);
    }
    return result;
}

// The noise on a grid, as field_grid() and gradient_grid() give it.
cpp11::sexp grid(std::string type, int dimensions, double seed, SEXP tables, SEXP axis_of,
                 SEXP octaves, bool gradient) {
    int dims = coordinate_count(tables, "tables");
    // The space lives for this call only, on the stack: freed on every
    // path out, an interrupt included.
    SimplexSpace scratch(type == "S" ? 'S' : 'F', dimensions, checked_seed(seed));
    SimplexSpace *space = &scratch;
    NimbrelField f = field_of(space, dims, octaves);
    if (TYPEOF(axis_of) != INTSXP || Rf_xlength(axis_of) != dims) {
        cpp11::stop("axis_of must be an integer vector with one axis per table");
    }
    // The axes must be numbered from 1 without a gap, and the tables of
    // one axis be equally long.
    int axes = 0;
    for (int d = 0; d < dims; d++) {
        int a = INTEGER(axis_of)[d];
        if (a < 1 || a > dims) cpp11::stop("axis_of must number the axes from 1");
        axes = std::max(axes, a);
    }
    uint64_t count = 1;
    cpp11::writable::integers dim(axes);
    for (int a = 0; a < axes; a++) {
        R_xlen_t size = -1;
        for (int d = 0; d < dims; d++) {
            if (INTEGER(axis_of)[d] != a + 1) continue;
            R_xlen_t len = Rf_xlength(VECTOR_ELT(tables, d));
            if (size >= 0 && len != size) cpp11::stop("The tables of one axis must be equally long");
            size = len;
        }
        if (size < 0) cpp11::stop("axis_of must number the axes from 1");
        // Checked before multiplying, so the count cannot wrap.
        if (size > INT_MAX || (size > 0 && count > (uint64_t)R_XLEN_T_MAX / (uint64_t)size)) {
            cpp11::stop("Grid too large: the product of the sizes exceeds what R can hold");
        }
        f.size[a] = (size_t)size;
        dim[a] = (int)size;
        count *= (uint64_t)size;
    }
    f.axes = axes;
    // With derivatives, a list of arrays: the value, then one per coordinate.
    cpp11::sexp values = new_result((R_xlen_t)count);
    cpp11::safe[Rf_setAttrib](values, R_DimSymbol, dim);
    cpp11::sexp result = values;
    double *grad[4] = {nullptr, nullptr, nullptr, nullptr};
    if (gradient) {
        result = cpp11::safe[Rf_allocVector](VECSXP, dims + 1);
        SET_VECTOR_ELT(result, 0, values);
        for (int d = 0; d < dims; d++) {
            SEXP g = new_result((R_xlen_t)count);
            SET_VECTOR_ELT(result, d + 1, g);
            cpp11::safe[Rf_setAttrib](g, R_DimSymbol, dim);
            grad[d] = REAL(g);
        }
    }
    if (count == 0) return result;
    for (int d = 0; d < dims; d++) {
        f.coord[d] = data(VECTOR_ELT(tables, d));
        f.axis_of[d] = INTEGER(axis_of)[d] - 1;
    }
    fill_field(f, (size_t)count, REAL(values), gradient ? grad : nullptr, NAN, nullptr);
    return result;
}

}  // namespace

cpp11::sexp field_points(const handle &ptr, SEXP coords, SEXP octaves, double reach) {
    return points(ptr, coords, octaves, reach, false);
}

cpp11::sexp gradient_points(const handle &ptr, SEXP coords, SEXP octaves, double reach) {
    return points(ptr, coords, octaves, reach, true);
}

cpp11::sexp field_grid(std::string type, int dimensions, double seed, SEXP tables, SEXP axis_of,
                       SEXP octaves) {
    return grid(type, dimensions, seed, tables, axis_of, octaves, false);
}

cpp11::sexp gradient_grid(std::string type, int dimensions, double seed, SEXP tables,
                          SEXP axis_of, SEXP octaves) {
    return grid(type, dimensions, seed, tables, axis_of, octaves, true);
}

cpp11::sexp grid_axes(SEXP dim, double frequency, SEXP origin) {
    R_xlen_t axes = Rf_xlength(dim);
    if (TYPEOF(dim) != INTSXP || TYPEOF(origin) != REALSXP || Rf_xlength(origin) != axes) {
        cpp11::stop("dim must be integers and origin doubles, one per axis");
    }
    cpp11::sexp result = cpp11::safe[Rf_allocVector](VECSXP, axes);
    double reach = 0.0;
    for (R_xlen_t a = 0; a < axes; a++) {
        int n = INTEGER(dim)[a];
        if (n < 0) n = 0;
        double first = std::floor((REAL(origin)[a] / frequency - (double)(n - 1) / 2.0) + 0.25);
        SEXP axis = cpp11::safe[Rf_allocVector](REALSXP, n);
        SET_VECTOR_ELT(result, a, axis);
        double *at = REAL(axis);
        for (int k = 0; k < n; k++) {
            at[k] = ((first + (double)k) + 0.25) * frequency;
            reach = std::max(reach, std::fabs(at[k]));
        }
    }
    cpp11::safe[Rf_setAttrib](result, cpp11::safe[Rf_install]("reach"),
                              cpp11::safe[Rf_ScalarReal](reach));
    return result;
}

int noise_threads_(SEXP n) {
    if (n == R_NilValue) return threads();
    int k = Rf_asInteger(n);
    if (Rf_xlength(n) != 1 || k == NA_INTEGER || k < 0) {
        cpp11::stop("n must be NULL or a single whole number, 0 or more");
    }
    return set_threads(k);
}

cpp11::sexp noise_simd_(SEXP name) {
    if (name == R_NilValue) return cpp11::safe[Rf_mkString](nimbrel_simd_name());
    if (TYPEOF(name) != STRSXP || Rf_xlength(name) != 1 || STRING_ELT(name, 0) == NA_STRING) {
        cpp11::stop("name must be NULL or one string");
    }
    const char *selected = nimbrel_simd_select(CHAR(STRING_ELT(name, 0)));
    if (!selected) cpp11::stop("Unknown kernel: \"%s\"", CHAR(STRING_ELT(name, 0)));
    return cpp11::safe[Rf_mkString](selected);
}

}  // namespace nimbrel2
