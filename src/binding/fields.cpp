#include "fields.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <cpp11/integers.hpp>
#include <cpp11/list.hpp>
#include <cpp11/strings.hpp>
#include <cpp11/protect.hpp>

#include "convert.h"
#include "engine.h"
#include "field_record.h"
#include "grid_layout.h"
#include "handles.h"
#include "threads.h"

namespace nimbrel2 {

namespace {

Output output_of(const std::string &name, bool grid) {
    if (name == "value") return Output::value;
    if (name == "gradient") return Output::gradient;
    if (name == "curl") return Output::curl;
    if (name == "warp") return Output::warp;
    if (name == "normals" && grid) return Output::normals;
    cpp11::stop("Unknown output \"%s\"", name.c_str());
}

char letter_of(Variant v) { return v == Variant::smooth ? 'S' : 'F'; }

// The open space behind a handle, which must hold the record's tables.
SimplexSpace *space_of(SEXP ptr, const FieldRecord &r) {
    handle h(ptr);
    SimplexSpace *space = open_space(h);
    if (space->get_type() != letter_of(r.variant) || space->get_dimensions() != r.dimensions) {
        cpp11::stop("The handle's tables are not those of the field described");
    }
    return space;
}

// A list of 2 to 4 double vectors.
int coordinate_count(SEXP list) {
    R_xlen_t k = TYPEOF(list) == VECSXP ? Rf_xlength(list) : 0;
    if (k < 2 || k > 4) cpp11::stop("coords must be a list of 2 to 4 double vectors");
    for (R_xlen_t d = 0; d < k; d++) {
        if (TYPEOF(VECTOR_ELT(list, d)) != REALSXP) {
            cpp11::stop("coords must be a list of 2 to 4 double vectors");
        }
    }
    return (int)k;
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

// The tables of each variant that depend on no seed, built once per
// session for the grids of fields of their own, which only read them.
// Only the main thread builds them; an R object that R finalizes at exit
// frees them.
struct SharedEnvs {
    NimbrelEnv *env[2];  // fast, smooth
};

void free_shared(SEXP ptr) {
    SharedEnvs *shared = (SharedEnvs *)R_ExternalPtrAddr(ptr);
    if (!shared) return;
    R_ClearExternalPtr(ptr);
    freeNimbrel(shared->env[0]);
    freeNimbrelS(shared->env[1]);
    delete shared;
}

NimbrelEnv *shared_env(Variant v) {
    static SharedEnvs *shared = nullptr;
    if (!shared) {
        std::unique_ptr<SharedEnvs> made(new SharedEnvs{{nullptr, nullptr}});
        SEXP ptr = cpp11::safe[R_MakeExternalPtr](made.get(), R_NilValue, R_NilValue);
        cpp11::safe[R_PreserveObject](ptr);
        cpp11::safe[R_RegisterCFinalizerEx](ptr, free_shared, TRUE);
        shared = made.release();
    }
    int k = v == Variant::smooth;
    if (!shared->env[k]) shared->env[k] = k ? initNimbrelS() : initNimbrel();
    if (!shared->env[k]) cpp11::stop("Cannot allocate the tables of a noise space");
    return shared->env[k];
}

using Gradients = std::unique_ptr<NimbrelGradients, void (*)(NimbrelGradients *)>;

// The seeded tables of a field of its own, those of its dimension count
// only, freed on every path out of the call, an interrupt included.
Gradients seeded(const FieldRecord &r, NimbrelEnv *env) {
    Gradients g(newNimbrelGradientsFor(env, r.seed, r.dimensions), freeNimbrelGradients);
    if (!g) cpp11::stop("Cannot allocate the tables of a noise space");
    return g;
}

NimbrelField field_of(const FieldRecord &r, NimbrelEnv *env, NimbrelGradients *grads, int dims) {
    NimbrelField f;
    std::memset(&f, 0, sizeof f);
    f.fn = evaluator(r, dims);
    f.env = env;
    f.grads = grads;
    f.dims = dims;
    f.octaves = r.octaves;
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

// A double matrix of `rows` x `cols` from a list entry of params.
const double *matrix_of(SEXP params, const char *name, int rows, int cols) {
    SEXP m = list_entry(params, name);
    if (TYPEOF(m) != REALSXP || Rf_xlength(m) != (R_xlen_t)rows * cols) {
        cpp11::stop("params$%s must be a %d x %d double matrix", name, rows, cols);
    }
    return REAL(m);
}

double number_of(SEXP params, const char *name) {
    SEXP x = list_entry(params, name);
    if (TYPEOF(x) != REALSXP || Rf_xlength(x) != 1 || !std::isfinite(REAL(x)[0])) {
        cpp11::stop("params$%s must be one finite number", name);
    }
    return REAL(x)[0];
}

// What a task needs beyond its field: the potentials of a 3D curl, three
// copies of the field shifted by the rows of params$shifts; the warping of
// params; the normals' factor.
struct TaskData {
    std::vector<NimbrelField> fields;
    NimbrelWarp warp;
    Task task;
};

void prepare(TaskData &t, const NimbrelField &f, Output what, SEXP params) {
    t.fields = {f};
    std::memset(&t.warp, 0, sizeof t.warp);
    t.task = Task{what, nullptr, &t.warp, 0.0};
    if (what == Output::curl) {
        if (f.dims != 2 && f.dims != 3) cpp11::stop("A curl needs 2 or 3 coordinates");
        if (f.dims == 3) {
            const double *shifts = matrix_of(params, "shifts", 3, 3);
            t.fields.assign(3, f);
            for (int k = 0; k < 3; k++) {
                for (int d = 0; d < 3; d++) t.fields[k].shift[d] = shifts[k + 3 * d];
            }
        }
    } else if (what == Output::warp) {
        const double *offsets = matrix_of(params, "offsets", 4, 4);
        t.warp.amount = number_of(params, "amount");
        t.warp.frequency = number_of(params, "frequency");
        for (int k = 0; k < 4; k++) {
            for (int d = 0; d < 4; d++) t.warp.offset[k][d] = offsets[k + 4 * d];
        }
    } else if (what == Output::normals) {
        if (f.dims != 2) cpp11::stop("Normals need a 2D grid");
        t.task.factor = number_of(params, "factor");
    }
    t.task.fields = t.fields.data();
}

// The names of the columns, or arrays, of a result.
cpp11::writable::strings names_of(Output what, int count) {
    static const char *const gradient[] = {"value", "dx", "dy", "dz", "dw"};
    static const char *const curl[] = {"x", "y", "z"};
    static const char *const normals[] = {"heightmap", "x", "y", "z", "slope", "aspect"};
    const char *const *names = what == Output::gradient ? gradient : what == Output::curl ? curl : normals;
    cpp11::writable::strings out(count);
    for (int k = 0; k < count; k++) out[k] = names[k];
    return out;
}

// A border of one cell round a matrix of `rows` x `cols`, repeating the
// cells next to it (the corners repeat the corners).
void fill_border(double *m, size_t rows, size_t cols) {
    for (size_t c = 1; c + 1 < cols; c++) {
        m[c * rows] = m[c * rows + 1];
        m[c * rows + rows - 1] = m[c * rows + rows - 2];
    }
    std::memcpy(m, m + rows, rows * sizeof *m);
    std::memcpy(m + (cols - 1) * rows, m + (cols - 2) * rows, rows * sizeof *m);
}

}  // namespace

SEXP space_open(SEXP record) {
    FieldRecord r = read_field(record);
    std::unique_ptr<SimplexSpace> space(
        new SimplexSpace(letter_of(r.variant), r.dimensions, r.seed));
    // Built in place, as simplex_space_ does, so the handle keeps its
    // finalizer.
    handle h(space.get(), true, true);
    space.release();
    return h;
}

cpp11::sexp sample_points(SEXP ptr, SEXP record, SEXP coords, std::string output, double reach,
                          SEXP params) {
    FieldRecord r = read_field(record);
    Output what = output_of(output, false);
    SimplexSpace *space = space_of(ptr, r);
    int dims = coordinate_count(coords);
    if (dims != r.dimensions) cpp11::stop("The field has %d dimensions, coords %d", r.dimensions, dims);
    NimbrelField f = field_of(r, space->getEnv(), space->getGradients(), dims);
    R_xlen_t n = point_count(coords, dims);
    for (int d = 0; d < dims; d++) {
        // REAL() materialises an alternative representation (such as the
        // compact sequence behind as.double(1:10)) here, on the main thread.
        SEXP v = VECTOR_ELT(coords, d);
        f.coord[d] = REAL(v);
        f.length[d] = (size_t)Rf_xlength(v);
    }
    TaskData t;
    prepare(t, f, what, params);
    // Anything beyond one value per point is a matrix with a column per
    // array.
    int columns = arrays(t.task);
    bool matrix = what == Output::gradient || what == Output::curl;
    if (matrix && n > INT_MAX) cpp11::stop("Too many points for one matrix");
    cpp11::sexp result = new_result(n * columns);
    if (matrix) {
        cpp11::writable::integers dim(2);
        dim[0] = (int)n;
        dim[1] = columns;
        cpp11::safe[Rf_setAttrib](result, R_DimSymbol, dim);
        // Named here: naming it in R would copy the whole matrix.
        cpp11::writable::list dimnames({R_NilValue, names_of(what, columns)});
        cpp11::safe[Rf_setAttrib](result, R_DimNamesSymbol, dimnames);
    }
    if (n == 0) return result;
    double *out[5];
    for (int k = 0; k < columns; k++) out[k] = REAL(result) + k * n;
    bool count_far = !ISNAN(reach);
    std::vector<size_t> far;
    fill_field(t.task, (size_t)n, out, reach, count_far ? &far : nullptr);
    size_t worst = 0;
    for (size_t k : far) worst = std::max(worst, k);
    if (worst > 0) {
        cpp11::sexp count = cpp11::safe[Rf_ScalarReal]((double)worst);
        cpp11::safe[Rf_setAttrib](result, cpp11::safe[Rf_install]("far"), count);
    }
    return result;
}

cpp11::sexp sample_grid(SEXP ptr, SEXP record, SEXP layout, std::string output, SEXP params) {
    FieldRecord r = read_field(record);
    Output what = output_of(output, true);
    GridLayout g = read_layout(layout);
    if (g.dims != r.dimensions) {
        cpp11::stop("The field has %d dimensions, the grid %d coordinates", r.dimensions, g.dims);
    }
    size_t count = g.points();
    NimbrelEnv *env;
    Gradients own(nullptr, freeNimbrelGradients);
    NimbrelGradients *grads;
    if (ptr == R_NilValue) {
        env = shared_env(r.variant);
        own = seeded(r, env);
        grads = own.get();
    } else {
        SimplexSpace *space = space_of(ptr, r);
        env = space->getEnv();
        grads = space->getGradients();
    }
    NimbrelField f = field_of(r, env, grads, g.dims);
    f.axes = g.axes;
    for (int a = 0; a < g.axes; a++) f.size[a] = g.size[a];
    for (int d = 0; d < g.dims; d++) {
        f.coord[d] = g.table[d];
        f.axis_of[d] = g.axis_of[d];
    }
    TaskData t;
    prepare(t, f, what, params);

    cpp11::writable::integers dim(g.axes);
    for (int a = 0; a < g.axes; a++) dim[a] = (int)g.size[a];
    int n_arrays = arrays(t.task);
    bool single = what == Output::value || what == Output::warp;
    cpp11::sexp result = single ? R_NilValue : cpp11::safe[Rf_allocVector](VECSXP, n_arrays);
    double *out[6];
    for (int k = 0; k < n_arrays; k++) {
        // The normals are the grid transposed, with a border.
        bool bordered = what == Output::normals && k >= 1 && k <= 3;
        size_t rows = g.size[1] + 2, cols = g.size[0] + 2;
        SEXP a = new_result((R_xlen_t)(bordered ? rows * cols : count));
        if (single) {
            result = a;
        } else {
            SET_VECTOR_ELT(result, k, a);
        }
        if (bordered) {
            cpp11::writable::integers shape({(int)rows, (int)cols});
            cpp11::safe[Rf_setAttrib](a, R_DimSymbol, shape);
        } else {
            cpp11::safe[Rf_setAttrib](a, R_DimSymbol, dim);
        }
        out[k] = REAL(a);
    }
    if (!single) cpp11::safe[Rf_setAttrib](result, R_NamesSymbol, names_of(what, n_arrays));
    if (count == 0) return result;
    fill_field(t.task, count, out, NAN, nullptr);
    if (what == Output::normals) {
        for (int k = 1; k <= 3; k++) fill_border(out[k], g.size[1] + 2, g.size[0] + 2);
    }
    return result;
}

cpp11::sexp grid_axes(SEXP layout) {
    GridLayout g = read_layout(layout);
    cpp11::writable::list result(g.axes);
    for (int a = 0; a < g.axes; a++) {
        for (int d = 0; d < g.dims; d++) {
            if (g.axis_of[d] != a) continue;
            SEXP axis = cpp11::safe[Rf_allocVector](REALSXP, (R_xlen_t)g.size[a]);
            result[a] = axis;
            if (g.size[a] > 0) std::memcpy(REAL(axis), g.table[d], g.size[a] * sizeof(double));
            break;
        }
    }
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
