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
#include <cpp11/list.hpp>
#include <cpp11/strings.hpp>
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

// The number of result arrays: the value; the value and one derivative per
// coordinate; or one curl component per coordinate.
int arrays(Output what, int dims) {
    return what == Output::value ? 1 : what == Output::gradient ? dims + 1 : dims;
}

// The fields a fill of f evaluates: f itself, or for a 3D curl the three
// copies of f shifted by the rows of `shifts`, a 3 x 3 double matrix.
std::vector<NimbrelField> fields_of(const NimbrelField &f, Output what, SEXP shifts) {
    if (what != Output::curl) return {f};
    if (f.dims != 2 && f.dims != 3) cpp11::stop("A curl needs 2 or 3 coordinates");
    if (f.dims == 2) return {f};
    if (TYPEOF(shifts) != REALSXP || Rf_xlength(shifts) != 9) {
        cpp11::stop("shifts must be a 3 x 3 double matrix");
    }
    std::vector<NimbrelField> fields(3, f);
    for (int k = 0; k < 3; k++) {
        for (int d = 0; d < 3; d++) fields[k].shift[d] = REAL(shifts)[k + 3 * d];
    }
    return fields;
}

// The noise at points, as field_points(), gradient_points() and
// curl_points() give it.
cpp11::sexp points(const handle &ptr, SEXP coords, SEXP octaves, double reach, Output what,
                   SEXP shifts) {
    SimplexSpace *space = open_space(ptr);
    int dims = coordinate_count(coords, "coords");
    NimbrelField f = field_of(space, dims, octaves);
    R_xlen_t n = point_count(coords, dims);
    for (int d = 0; d < dims; d++) {
        SEXP v = VECTOR_ELT(coords, d);
        f.coord[d] = data(v);
        f.length[d] = (size_t)Rf_xlength(v);
    }
    std::vector<NimbrelField> fields = fields_of(f, what, shifts);
    // Anything beyond the value is a matrix with a column per array.
    bool matrix = what != Output::value;
    int columns = arrays(what, dims);
    if (matrix && n > INT_MAX) cpp11::stop("Too many points for one matrix");
    cpp11::sexp result = new_result(n * columns);
    if (matrix) {
        cpp11::writable::integers dim(2);
        dim[0] = (int)n;
        dim[1] = columns;
        cpp11::safe[Rf_setAttrib](result, R_DimSymbol, dim);
        // Named here: naming it in R would copy the whole matrix.
        static const char *const gradient_names[] = {"value", "dx", "dy", "dz", "dw"};
        static const char *const curl_names[] = {"x", "y", "z"};
        const char *const *names = what == Output::gradient ? gradient_names : curl_names;
        cpp11::writable::strings column_names(columns);
        for (int k = 0; k < columns; k++) column_names[k] = names[k];
        cpp11::writable::list dimnames({R_NilValue, column_names});
        cpp11::safe[Rf_setAttrib](result, R_DimNamesSymbol, dimnames);
    }
    if (n == 0) return result;
    double *out[5];
    for (int k = 0; k < columns; k++) out[k] = REAL(result) + k * n;
    bool count_far = !ISNAN(reach);
    std::vector<size_t> far;
    fill_field(fields.data(), what, (size_t)n, out, reach, count_far ? &far : nullptr);
    size_t worst = 0;
    for (size_t k : far) worst = std::max(worst, k);
    if (worst > 0) {
        cpp11::sexp count = cpp11::safe[Rf_ScalarReal]((double)worst);
        cpp11::safe[Rf_setAttrib](result, cpp11::safe[Rf_install]("far"), count);
    }
    return result;
}

// The noise on a grid, as field_grid(), gradient_grid() and curl_grid()
// give it.
cpp11::sexp grid(std::string type, int dimensions, double seed, SEXP tables, SEXP axis_of,
                 SEXP octaves, Output what, SEXP shifts) {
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
    for (int d = 0; d < dims; d++) {
        f.coord[d] = data(VECTOR_ELT(tables, d));
        f.axis_of[d] = INTEGER(axis_of)[d] - 1;
    }
    std::vector<NimbrelField> fields = fields_of(f, what, shifts);
    // Anything beyond the value is a list of arrays.
    int n_arrays = arrays(what, dims);
    cpp11::sexp result = what == Output::value
                             ? R_NilValue
                             : cpp11::safe[Rf_allocVector](VECSXP, n_arrays);
    double *out[5];
    for (int k = 0; k < n_arrays; k++) {
        SEXP a = new_result((R_xlen_t)count);
        if (what == Output::value) {
            result = a;
        } else {
            SET_VECTOR_ELT(result, k, a);
        }
        cpp11::safe[Rf_setAttrib](a, R_DimSymbol, dim);
        out[k] = REAL(a);
    }
    if (count == 0) return result;
    fill_field(fields.data(), what, (size_t)count, out, NAN, nullptr);
    return result;
}

}  // namespace

cpp11::sexp field_points(const handle &ptr, SEXP coords, SEXP octaves, double reach) {
    return points(ptr, coords, octaves, reach, Output::value, R_NilValue);
}

cpp11::sexp gradient_points(const handle &ptr, SEXP coords, SEXP octaves, double reach) {
    return points(ptr, coords, octaves, reach, Output::gradient, R_NilValue);
}

cpp11::sexp curl_points(const handle &ptr, SEXP coords, SEXP octaves, double reach,
                        SEXP shifts) {
    return points(ptr, coords, octaves, reach, Output::curl, shifts);
}

cpp11::sexp field_grid(std::string type, int dimensions, double seed, SEXP tables, SEXP axis_of,
                       SEXP octaves) {
    return grid(type, dimensions, seed, tables, axis_of, octaves, Output::value, R_NilValue);
}

cpp11::sexp gradient_grid(std::string type, int dimensions, double seed, SEXP tables,
                          SEXP axis_of, SEXP octaves) {
    return grid(type, dimensions, seed, tables, axis_of, octaves, Output::gradient, R_NilValue);
}

cpp11::sexp curl_grid(std::string type, int dimensions, double seed, SEXP tables, SEXP axis_of,
                      SEXP octaves, SEXP shifts) {
    return grid(type, dimensions, seed, tables, axis_of, octaves, Output::curl, shifts);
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
