#include "../noise/fp_strict.h"
// The routines behind the R functions' evaluation (R/evaluate.R): a
// field's noise at points or on a grid, plain or as a fractal sum, with
// its derivatives, curl, warping or surface normals, through the engine.
//
// sample_points(handle, record, coords, output, params, progress)
//   The field `record` describes (field_record.h), of the space whose
//   handle is `handle`, at points given as a list of one double vector per
//   coordinate, each of the common length n or of length 1 (recycled).
//   `output` is
//     "value"        a vector of n values;
//     "derivatives"  a matrix of n rows and columns value, dx, dy (dz,
//                    dw): the value and its derivatives by each coordinate;
//     "curl"         a matrix with columns x, y (z): the curl, with
//                    `params` list(shifts = a 3 x 3 double matrix) in 3D,
//                    the potentials' shifts by row;
//     "warp"         a vector of the warped values, with `params`
//                    list(amount, frequency, offsets = a 4 x 4 double
//                    matrix, row k the shifts of axis k's displacement).
//   NA where a coordinate (of a point or where it is warped to) is NA, NaN
//   or infinite.  Finite points beyond the reach limit of the field's
//   noise (reach_limit_of()) give 0 where they could not be evaluated;
//   when any did, the result carries the attribute "far", a double vector
//   of counts of such points per evaluation: per octave (one entry for
//   the plain noise); for a 3D curl, the octaves of each potential in
//   turn; for warping, the displacement along each axis and then the
//   octaves of the value.  `progress` is R's NULL, or the settings of a
//   cli progress bar for long calls.
//
// sample_grid(handle, record, layout, output, params, progress)
//   The same on a grid (grid_layout.h), of the space whose handle is
//   `handle`, or, when it is NULL, of the record's field, whose seeded
//   tables are built for this call alone.  "value" and "warp" give an
//   array with the grid's sizes as its "dim" and no other attribute;
//   "derivatives" and "curl" a list of such arrays, one per column above;
//   "normals", for a 2D grid, the list heightmap, x, y, z, slope, aspect
//   of nimbrel_field_normals, with `params` list(factor = frequency /
//   zscale), and the normals' borders repeating their neighbours; and
//   "terrain", for a grid over a map, a matrix of one row per point and
//   one column per layer of nimbrel_field_terrain, with `params`
//   list(frequency, relief, layers = the layers' names).  The caller
//   checks the grid's reach beforehand.
//
// sample_sphere(handle, record, sphere, output, params, progress)
//   The field `record` describes, 3D or 4D, on a sphere: at each point,
//   the field at (x, y, z) = ((radius cos lat) cos lon, (radius cos lat)
//   sin lon, radius sin lat), with time t as the fourth coordinate, the
//   sines and cosines from nimbrel_sincos_degrees.  `sphere` is
//   list(lon, lat, t, radius, scale, grid): with grid FALSE, points given
//   by lon, lat (and t) of one common length; with grid TRUE, the grid of
//   every lon (the first axis), lat and t (NULL for none).  `handle` as
//   for sample_grid.  `output` is "value", or "tangent" for the value and
//   its derivatives east and north (nimbrel_field_tangent) times `scale`,
//   and by time in 4D: for points a vector, or a matrix with columns
//   value, east, north (dt); for a grid an array of dim c(lon, lat) (and
//   t), or a list of such arrays.  On a grid, `output` may also be
//   "terrain", with `params` as for sample_grid: the layers of
//   nimbrel_field_sphere_terrain, a matrix of one column per layer.
//   Points beyond the reach limit mark the result with "far" as for
//   sample_points.
//
// All three are declared in routines.h; pending.cpp runs sample_grid's
// evaluations on a thread of their own.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <cpp11/doubles.hpp>
#include <cpp11/integers.hpp>
#include <cpp11/list.hpp>
#include <cpp11/protect.hpp>
#include <cpp11/strings.hpp>

#include "../noise/nimbrel_turns.h"
#include "convert.h"
#include "engine.h"
#include "evaluate.h"
#include "field_record.h"
#include "grid_layout.h"
#include "handles.h"
#include "results.h"
#include "routines.h"
#include "tables.h"

namespace nimbrel2 {

namespace {

Output output_of(SEXP name, bool grid) {
    std::string s = cpp11::as_cpp<std::string>(name);
    if (s == "value") return Output::value;
    if (s == "derivatives") return Output::derivatives;
    if (s == "curl") return Output::curl;
    if (s == "warp") return Output::warp;
    if (s == "normals" && grid) return Output::normals;
    if (s == "tangent") return Output::tangent;
    if (s == "terrain" && grid) return Output::terrain;
    cpp11::stop("Unknown output \"%s\"", s.c_str());
}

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

// The field the record describes over the tables env and grads, with NA
// where a coordinate is not finite.
NimbrelField field_of_record(const FieldRecord &r, NimbrelEnv *env, NimbrelGradients *grads,
                             int dims) {
    NimbrelField f = field_of(evaluator(r, dims), env, grads, dims, NA_REAL);
    f.octaves = r.octaves;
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

const char *const layer_names[NIMBREL_LAYERS] = {"height", "dx", "dy", "slope", "aspect"};

// The terrain of params: list(relief, layers), a number and the names of 1
// to NIMBREL_LAYERS layers.
NimbrelTerrain terrain_of(SEXP params) {
    NimbrelTerrain t;
    std::memset(&t, 0, sizeof t);
    t.relief = number_of(params, "relief");
    cpp11::strings layers(list_entry(params, "layers"));
    if (layers.size() < 1 || layers.size() > NIMBREL_LAYERS) {
        cpp11::stop("params$layers must name 1 to %d layers", NIMBREL_LAYERS);
    }
    t.count = (int)layers.size();
    for (int k = 0; k < t.count; k++) {
        std::string name = layers[k];
        int found = -1;
        for (int i = 0; i < NIMBREL_LAYERS; i++) {
            if (name == layer_names[i]) found = i;
        }
        if (found < 0) cpp11::stop("Unknown layer \"%s\"", name.c_str());
        t.layer[k] = (NimbrelLayer)found;
    }
    return t;
}

void prepare(TaskData &t, const NimbrelField &f, Output what, SEXP params) {
    t.fields = {f};
    std::memset(&t.warp, 0, sizeof t.warp);
    t.task = Task{what, nullptr, &t.warp, 0.0, nullptr, &t.terrain};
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
    } else if (what == Output::terrain) {
        t.task.factor = number_of(params, "frequency");
        t.terrain = terrain_of(params);
        if (nimbrel_terrain_sloped(&t.terrain) && f.dims != 2) {
            cpp11::stop("Terrain layers other than the height need a 2D grid");
        }
    }
    t.task.fields = t.fields.data();
}

// The names of the columns, or arrays, of a result.
cpp11::writable::strings names_of(Output what, int count) {
    static const char *const derivatives[] = {"value", "dx", "dy", "dz", "dw"};
    static const char *const curl[] = {"x", "y", "z"};
    static const char *const normals[] = {"heightmap", "x", "y", "z", "slope", "aspect"};
    static const char *const tangent[] = {"value", "east", "north", "dt"};
    const char *const *names = what == Output::derivatives ? derivatives
                               : what == Output::curl      ? curl
                               : what == Output::tangent   ? tangent
                                                           : normals;
    cpp11::writable::strings out(count);
    for (int k = 0; k < count; k++) out[k] = names[k];
    return out;
}

cpp11::writable::strings names_of(const NimbrelTerrain &t) {
    cpp11::writable::strings out(t.count);
    for (int k = 0; k < t.count; k++) out[k] = layer_names[t.layer[k]];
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

// The counts of points that could not be evaluated, as the attribute
// "far" of result, when there are any.
void mark_far(SEXP result, const std::vector<size_t> &far) {
    bool any = false;
    for (size_t k : far) any = any || k > 0;
    if (!any) return;
    cpp11::writable::doubles counts((R_xlen_t)far.size());
    for (size_t k = 0; k < far.size(); k++) counts[(R_xlen_t)k] = (double)far[k];
    cpp11::safe[Rf_setAttrib](result, cpp11::safe[Rf_install]("far"), counts);
}

}  // namespace

SEXP sample_points(SEXP ptr, SEXP record, SEXP coords, SEXP output, SEXP params, SEXP progress) {
    FieldRecord r = read_field(record);
    Output what = output_of(output, false);
    SimplexSpace *space = space_of(ptr, r);
    int dims = coordinate_count(coords);
    if (dims != r.dimensions)
        cpp11::stop("The field has %d dimensions, coords %d", r.dimensions, dims);
    NimbrelField f = field_of_record(r, space->getEnv(), space->getGradients(), dims);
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
    bool matrix = what == Output::derivatives || what == Output::curl;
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
    std::vector<size_t> far;
    fill_field(t.task, (size_t)n, out, reach_limit_of(r.variant, dims), &far, progress);
    mark_far(result, far);
    return result;
}

void prepare_grid(GridJob &job, SEXP ptr, SEXP record, SEXP layout, SEXP output, SEXP params) {
    FieldRecord r = read_field(record);
    job.what = output_of(output, true);
    job.layout = read_layout(layout);
    const GridLayout &g = job.layout;
    if (g.dims != r.dimensions) {
        cpp11::stop("The field has %d dimensions, the grid %d coordinates", r.dimensions, g.dims);
    }
    job.count = g.points();
    NimbrelEnv *env;
    NimbrelGradients *grads;
    if (ptr == R_NilValue) {
        env = shared_env(r.variant);
        job.own = seeded_tables(r, env);
        grads = job.own.get();
    } else {
        SimplexSpace *space = space_of(ptr, r);
        env = space->getEnv();
        grads = space->getGradients();
    }
    NimbrelField f = field_of_record(r, env, grads, g.dims);
    f.axes = g.axes;
    for (int a = 0; a < g.axes; a++) f.size[a] = g.size[a];
    for (int d = 0; d < g.dims; d++) {
        f.coord[d] = g.table[d];
        f.axis_of[d] = g.axis_of[d];
    }
    TaskData &t = job.data;
    prepare(t, f, job.what, params);

    Output what = job.what;
    int n_arrays = arrays(t.task);
    if (what == Output::terrain) {
        // One matrix, which a raster's block of layers is as it is.
        if (job.count > INT_MAX) cpp11::stop("Too many points for one matrix");
        job.result = new_result((R_xlen_t)(job.count * n_arrays));
        cpp11::writable::integers dim({(int)job.count, n_arrays});
        cpp11::safe[Rf_setAttrib](job.result, R_DimSymbol, dim);
        cpp11::writable::list dimnames({R_NilValue, names_of(t.terrain)});
        cpp11::safe[Rf_setAttrib](job.result, R_DimNamesSymbol, dimnames);
        for (int k = 0; k < n_arrays; k++) job.out[k] = REAL(job.result) + k * job.count;
        return;
    }
    cpp11::writable::integers dim(g.axes);
    for (int a = 0; a < g.axes; a++) dim[a] = (int)g.size[a];
    bool single = what == Output::value || what == Output::warp;
    job.result = single ? R_NilValue : cpp11::safe[Rf_allocVector](VECSXP, n_arrays);
    for (int k = 0; k < n_arrays; k++) {
        // The normals are the grid transposed, with a border.
        bool bordered = what == Output::normals && k >= 1 && k <= 3;
        size_t rows = g.size[1] + 2, cols = g.size[0] + 2;
        SEXP a = new_result((R_xlen_t)(bordered ? rows * cols : job.count));
        if (single) {
            job.result = a;
        } else {
            SET_VECTOR_ELT(job.result, k, a);
        }
        if (bordered) {
            cpp11::writable::integers shape({(int)rows, (int)cols});
            cpp11::safe[Rf_setAttrib](a, R_DimSymbol, shape);
        } else {
            cpp11::safe[Rf_setAttrib](a, R_DimSymbol, dim);
        }
        job.out[k] = REAL(a);
    }
    if (!single) cpp11::safe[Rf_setAttrib](job.result, R_NamesSymbol, names_of(what, n_arrays));
}

void finish_grid(GridJob &job) {
    if (job.what == Output::normals && job.count > 0) {
        const GridLayout &g = job.layout;
        for (int k = 1; k <= 3; k++) fill_border(job.out[k], g.size[1] + 2, g.size[0] + 2);
    }
}

SEXP sample_grid(SEXP ptr, SEXP record, SEXP layout, SEXP output, SEXP params, SEXP progress) {
    GridJob job;
    prepare_grid(job, ptr, record, layout, output, params);
    if (job.count > 0) fill_field(job.data.task, job.count, job.out, NAN, nullptr, progress);
    finish_grid(job);
    return job.result;
}

namespace {

// A double vector entry of the sphere's list; NULL allowed where `optional`.
SEXP sphere_entry(SEXP sphere, const char *name, bool optional) {
    SEXP v = list_entry(sphere, name);
    if (optional && v == R_NilValue) return v;
    if (TYPEOF(v) != REALSXP) cpp11::stop("sphere$%s must be a double vector", name);
    return v;
}

// The cosines and sines of angles in degrees, and radius times each.
struct Angles {
    std::vector<double> cos, sin, radius_cos, radius_sin;
    Angles(SEXP degrees, double radius) {
        R_xlen_t n = Rf_xlength(degrees);
        const double *x = REAL(degrees);
        cos.resize((size_t)n);
        sin.resize((size_t)n);
        radius_cos.resize((size_t)n);
        radius_sin.resize((size_t)n);
        for (R_xlen_t i = 0; i < n; i++) {
            nimbrel_sincos_degrees(x[i], &sin[i], &cos[i]);
            radius_cos[i] = radius * cos[i];
            radius_sin[i] = radius * sin[i];
        }
    }
};

// The result of sample_sphere: a vector or matrix for points or a
// terrain's layers (a matrix of one column for each of `names`), an array
// or a list of arrays for a grid; out gets each array's start.
cpp11::sexp sphere_result(Output what, const cpp11::strings &names, bool grid,
                          const std::vector<int> &dim, R_xlen_t n, double **out) {
    int columns = (int)names.size();
    bool many = what != Output::value;
    if (!grid || what == Output::terrain) {
        if (many && n > INT_MAX) cpp11::stop("Too many points for one matrix");
        cpp11::sexp result = new_result(n * columns);
        if (many) {
            cpp11::writable::integers shape({(int)n, columns});
            cpp11::safe[Rf_setAttrib](result, R_DimSymbol, shape);
            cpp11::writable::list dimnames({R_NilValue, names});
            cpp11::safe[Rf_setAttrib](result, R_DimNamesSymbol, dimnames);
        }
        for (int k = 0; k < columns; k++) out[k] = REAL(result) + k * n;
        return result;
    }
    cpp11::writable::integers shape(dim.begin(), dim.end());
    cpp11::sexp result = many ? cpp11::safe[Rf_allocVector](VECSXP, columns) : R_NilValue;
    for (int k = 0; k < columns; k++) {
        SEXP a = new_result(n);
        if (many) {
            SET_VECTOR_ELT(result, k, a);
        } else {
            result = a;
        }
        cpp11::safe[Rf_setAttrib](a, R_DimSymbol, shape);
        out[k] = REAL(a);
    }
    if (many) cpp11::safe[Rf_setAttrib](result, R_NamesSymbol, names);
    return result;
}

}  // namespace

SEXP sample_sphere(SEXP ptr, SEXP record, SEXP sphere, SEXP output, SEXP params, SEXP progress) {
    FieldRecord r = read_field(record);
    bool grid = cpp11::as_cpp<bool>(list_entry(sphere, "grid"));
    Output what = output_of(output, grid);
    if (what != Output::value && what != Output::tangent && what != Output::terrain) {
        cpp11::stop("A sphere gives \"value\", \"tangent\" or, on a grid, \"terrain\"");
    }
    SEXP lon = sphere_entry(sphere, "lon", false), lat = sphere_entry(sphere, "lat", false);
    SEXP time = sphere_entry(sphere, "t", true);
    double radius = number_of(sphere, "radius"), scale = number_of(sphere, "scale");
    int dims = time == R_NilValue ? 3 : 4;
    if (r.dimensions != dims) {
        cpp11::stop("The field has %d dimensions, the sphere %d coordinates", r.dimensions, dims);
    }
    R_xlen_t n = Rf_xlength(lon);
    std::vector<int> dim;
    if (grid) {
        dim = {(int)Rf_xlength(lon), (int)Rf_xlength(lat)};
        if (dims == 4) dim.push_back((int)Rf_xlength(time));
        GridLayout g;
        g.axes = (int)dim.size();
        for (int a = 0; a < g.axes; a++) g.size[a] = (size_t)dim[a];
        n = (R_xlen_t)g.points();
    } else if (Rf_xlength(lat) != n || (dims == 4 && Rf_xlength(time) != n)) {
        cpp11::stop("A sphere's points need lon, lat and t of one length");
    }

    NimbrelEnv *env;
    SeededTables own(nullptr, freeNimbrelGradients);
    NimbrelGradients *grads;
    if (ptr == R_NilValue) {
        env = shared_env(r.variant);
        own = seeded_tables(r, env);
        grads = own.get();
    } else {
        SimplexSpace *space = space_of(ptr, r);
        env = space->getEnv();
        grads = space->getGradients();
    }
    NimbrelField f = field_of_record(r, env, grads, dims);
    Angles along(lon, radius), across(lat, radius);
    // x = (radius cos lat) cos lon, y = (radius cos lat) sin lon, z =
    // radius sin lat: on a grid, products of a row's table and a column's.
    f.coord[0] = f.coord[1] = across.radius_cos.data();
    f.factor[0] = along.cos.data();
    f.factor[1] = along.sin.data();
    f.coord[2] = across.radius_sin.data();
    if (dims == 4) f.coord[3] = REAL(time);
    NimbrelTangent tangent{
        along.cos.data(), along.sin.data(), across.cos.data(), across.sin.data(), 0, 1, scale};
    if (grid) {
        f.axes = dims == 4 ? 3 : 2;
        for (int a = 0; a < f.axes; a++) f.size[a] = (size_t)dim[a];
        int axis[4] = {1, 1, 1, 2}, factor_axis[4] = {0, 0, 0, 0};
        for (int d = 0; d < dims; d++) {
            f.axis_of[d] = axis[d];
            f.factor_axis[d] = factor_axis[d];
        }
    } else {
        for (int d = 0; d < dims; d++) f.length[d] = (size_t)n;
    }
    NimbrelTerrain terrain;
    std::memset(&terrain, 0, sizeof terrain);
    if (what == Output::terrain) terrain = terrain_of(params);
    Task task{what, &f, nullptr, 0.0, &tangent, &terrain};
    double *out[NIMBREL_LAYERS];
    cpp11::sexp result = sphere_result(
        what, what == Output::terrain ? names_of(terrain) : names_of(what, arrays(task)), grid, dim,
        n, out);
    if (n == 0) return result;
    std::vector<size_t> far;
    fill_field(task, (size_t)n, out, grid ? NAN : reach_limit_of(r.variant, dims),
               grid ? nullptr : &far, progress);
    mark_far(result, far);
    return result;
}

}  // namespace nimbrel2
