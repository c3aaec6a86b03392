#include "../noise/fp_strict.h"
// The functions of the C interface (inst/include/nimbrel2.h documents
// them), registered for R_GetCCallable().  They run on any thread, so they
// call no R API, throw nothing and never stop with an R error: bad
// arguments give NULL, -1 or NA_REAL.  A space holds the seeded tables of
// one dimension count; the tables that depend on no seed are made once per
// process and variant, here rather than by tables.cpp, whose tables are
// made through R on R's thread.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <R_ext/Arith.h>
#include <R_ext/Rdynload.h>

#include "../../inst/include/nimbrel2.h"
#include "../noise/batch/flat.h"
#include "../noise/nimbrel.h"
#include "../noise/nimbrel_field.h"
#include "c_api.h"
#include "engine.h"
#include "field_record.h"
#include "seed_draw.h"

struct nimbrel2_space {
    NimbrelBatchFn fn;  // the evaluator, in its batch form
    int dims;
    NimbrelEnv *env;  // shared, not owned
    NimbrelGradients *grads;
    // The per-point evaluator of fn, for dims coordinates.
    double (*point2)(NimbrelEnv *, NimbrelGradients *, double, double);
    double (*point3)(NimbrelEnv *, NimbrelGradients *, double, double, double);
    double (*point4)(NimbrelEnv *, NimbrelGradients *, double, double, double, double);
};

namespace nimbrel2 {

namespace {

// The per-point evaluator of each batch function, in NimbrelBatchFn's
// order.
typedef void (*AnyFn)(void);
const AnyFn point_of[NIMBREL_BATCH_COUNT] = {
#define NIMBREL2_POINT(ID, fn, name, dims) (AnyFn) & fn,
    NIMBREL_BATCH_LIST(NIMBREL2_POINT)
#undef NIMBREL2_POINT
};

// The tables every space of a variant shares, made by the first space of
// the variant and freed when the library is unloaded or the process ends.
struct SharedTables {
    std::mutex lock;
    NimbrelEnv *env[2] = {nullptr, nullptr};  // fast, smooth
    ~SharedTables() {
        freeNimbrel(env[0]);
        freeNimbrelS(env[1]);
    }
};
SharedTables shared;

NimbrelEnv *shared_tables(Variant v) {
    int k = v == Variant::smooth;
    try {
        std::lock_guard<std::mutex> hold(shared.lock);
        if (!shared.env[k]) shared.env[k] = k ? initNimbrelS() : initNimbrel();
        // The batch kernels' own tables, made on first use, are made now,
        // so that sampling never allocates or locks.
        if (!nimbrel::nimbrel_flat()) return nullptr;
        return shared.env[k];
    } catch (...) {
        return nullptr;
    }
}

bool variant_named(const char *name, Variant *v) {
    if (!name) return false;
    if (!std::strcmp(name, "fast") || !std::strcmp(name, "F")) {
        *v = Variant::fast;
    } else if (!std::strcmp(name, "smooth") || !std::strcmp(name, "S")) {
        *v = Variant::smooth;
    } else {
        return false;
    }
    return true;
}

// The field of sp at points 0 .. n - 1 of the coordinate arrays, or
// false when sp is NULL or misses an array its dimension count needs.
bool field_at(const nimbrel2_space *sp, size_t n, const double *const coords[4], NimbrelField *f) {
    if (!sp) return false;
    *f = field_of(sp->fn, sp->env, sp->grads, sp->dims, NA_REAL);
    for (int d = 0; d < sp->dims; d++) {
        if (!coords[d]) return false;
        f->coord[d] = coords[d];
        f->length[d] = n;
    }
    return true;
}

// NA in every element of the outputs given, for misused calls.
void fill_missing(size_t n, double *const outs[5]) {
    for (int k = 0; k < 5; k++) {
        if (!outs[k]) continue;
        for (size_t i = 0; i < n; i++) outs[k][i] = NA_REAL;
    }
}

// The fill of the field at n points with the octaves given, the value into
// outs[0] and, when outs[1] is not NULL, the derivatives into the next
// sp->dims arrays.
bool fill(const nimbrel2_space *sp, size_t n, const double *const coords[4],
          const NimbrelOctaves &octaves, double *const outs[5]) {
    NimbrelField f;
    if (!field_at(sp, n, coords, &f) || !outs[0]) return false;
    bool derivatives = outs[1] != nullptr;
    for (int d = 0; derivatives && d < sp->dims; d++) {
        if (!outs[1 + d]) return false;
    }
    f.octaves = octaves;
    if (n > 0)
        nimbrel_field_fill(&f, 0, n, outs[0], derivatives ? outs + 1 : nullptr, NAN, nullptr);
    return true;
}

// The octaves of fractal_sample()'s options, as fractal_options() in R
// checks them and reads one octave of fbm as the plain noise.
bool octaves_of(int octaves, double lacunarity, double gain, const char *fractal,
                NimbrelOctaves *o) {
    if (!fractal || octaves < 1) return false;
    if (!(std::isfinite(lacunarity) && lacunarity > 0 && std::isfinite(gain) && gain > 0)) {
        return false;
    }
    NimbrelShape shape;
    if (!std::strcmp(fractal, "fbm")) {
        shape = NIMBREL_FBM;
    } else if (!std::strcmp(fractal, "billow")) {
        shape = NIMBREL_BILLOW;
    } else if (!std::strcmp(fractal, "ridged")) {
        shape = NIMBREL_RIDGED;
    } else {
        return false;
    }
    // Every octave's scale and weight within 2^-960 and 2^960.
    double steepest = std::fmax(std::fabs(std::log2(lacunarity)), std::fabs(std::log2(gain)));
    if (steepest > 0 && octaves > 1 + std::floor(960 / steepest)) return false;
    *o = NimbrelOctaves{octaves, lacunarity, gain, shape};
    if (octaves == 1 && shape == NIMBREL_FBM) o->count = 0;
    return true;
}

const NimbrelOctaves plain = {0, 1.0, 1.0, NIMBREL_FBM};

}  // namespace

}  // namespace nimbrel2

using namespace nimbrel2;

extern "C" {

static int capi_abi(void) { return NIMBREL2_ABI; }

static double capi_field_seed(int seed) { return seed == NA_INTEGER ? -1.0 : field_seed_of(seed); }

static nimbrel2_space *capi_space_new_field(const char *variant, int dimensions, double field_seed,
                                            int continuous) {
    Variant v;
    if (!variant_named(variant, &v) || dimensions < 2 || dimensions > 4) return nullptr;
    if (!(field_seed >= 0 && field_seed <= 4294967295.0 && field_seed == std::floor(field_seed))) {
        return nullptr;
    }
    NimbrelEnv *env = shared_tables(v);
    if (!env) return nullptr;
    nimbrel2_space *sp = (nimbrel2_space *)std::calloc(1, sizeof *sp);
    if (!sp) return nullptr;
    sp->fn = standard_evaluator(v, continuous != 0, dimensions);
    sp->dims = dimensions;
    sp->env = env;
    sp->grads = nimbrel_new_gradients(env, (int64_t)field_seed, dimensions);
    if (!sp->grads) {
        std::free(sp);
        return nullptr;
    }
    AnyFn point = point_of[sp->fn];
    if (dimensions == 2) sp->point2 = (decltype(sp->point2))point;
    if (dimensions == 3) sp->point3 = (decltype(sp->point3))point;
    if (dimensions == 4) sp->point4 = (decltype(sp->point4))point;
    return sp;
}

static nimbrel2_space *capi_space_new(const char *variant, int dimensions, int seed) {
    if (seed == NA_INTEGER) return nullptr;
    return capi_space_new_field(variant, dimensions, field_seed_of(seed), 0);
}

static void capi_space_free(nimbrel2_space *sp) {
    if (!sp) return;
    freeNimbrelGradients(sp->grads);
    std::free(sp);
}

// One point: the evaluator's value, or NA where a coordinate is not
// finite, as the batch kernels give it.
static double capi_noise2(const nimbrel2_space *sp, double x, double y) {
    if (!sp || sp->dims != 2 || !(std::isfinite(x) && std::isfinite(y))) return NA_REAL;
    return sp->point2(sp->env, sp->grads, x, y);
}

static double capi_noise3(const nimbrel2_space *sp, double x, double y, double z) {
    if (!sp || sp->dims != 3 || !(std::isfinite(x) && std::isfinite(y) && std::isfinite(z)))
        return NA_REAL;
    return sp->point3(sp->env, sp->grads, x, y, z);
}

static double capi_noise4(const nimbrel2_space *sp, double x, double y, double z, double w) {
    if (!sp || sp->dims != 4 ||
        !(std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w))) {
        return NA_REAL;
    }
    return sp->point4(sp->env, sp->grads, x, y, z, w);
}

static void capi_noise_n(const nimbrel2_space *sp, size_t n, const double *x, const double *y,
                         const double *z, const double *w, double *out) {
    const double *const coords[4] = {x, y, z, w};
    double *const outs[5] = {out, nullptr, nullptr, nullptr, nullptr};
    if (!fill(sp, n, coords, plain, outs)) fill_missing(n, outs);
}

static void capi_derivatives_n(const nimbrel2_space *sp, size_t n, const double *x, const double *y,
                               const double *z, const double *w, double *out, double *dx,
                               double *dy, double *dz, double *dw) {
    const double *const coords[4] = {x, y, z, w};
    double *const outs[5] = {out, dx, dy, dz, dw};
    if (!dx || !fill(sp, n, coords, plain, outs)) fill_missing(n, outs);
}

static int capi_fractal_n(const nimbrel2_space *sp, size_t n, const double *x, const double *y,
                          const double *z, const double *w, int octaves, double lacunarity,
                          double gain, const char *fractal, double *out, double *dx, double *dy,
                          double *dz, double *dw) {
    const double *const coords[4] = {x, y, z, w};
    double *const outs[5] = {out, dx, dy, dz, dw};
    NimbrelOctaves o;
    if (octaves_of(octaves, lacunarity, gain, fractal, &o) && fill(sp, n, coords, o, outs)) {
        return 0;
    }
    fill_missing(n, outs);
    return -1;
}

}  // extern "C"

namespace nimbrel2 {

namespace {

// A function as R keeps it, passed as the type the header gives it, so
// that the two must agree for this to compile.  (Through void (*)(void),
// the type that converts to any other without a warning.)
template <typename Fn>
DL_FUNC callable(Fn *fn) {
    return (DL_FUNC)(void (*)(void))fn;
}

}  // namespace

void register_c_api() {
#define NIMBREL2_CALLABLE(name) \
    R_RegisterCCallable("nimbrel2", "nimbrel2_" #name, callable<nimbrel2_##name##_t_>(&capi_##name))
    NIMBREL2_CALLABLE(abi);
    NIMBREL2_CALLABLE(field_seed);
    NIMBREL2_CALLABLE(space_new);
    NIMBREL2_CALLABLE(space_new_field);
    NIMBREL2_CALLABLE(space_free);
    NIMBREL2_CALLABLE(noise2);
    NIMBREL2_CALLABLE(noise3);
    NIMBREL2_CALLABLE(noise4);
    NIMBREL2_CALLABLE(noise_n);
    NIMBREL2_CALLABLE(derivatives_n);
    NIMBREL2_CALLABLE(fractal_n);
#undef NIMBREL2_CALLABLE
}

}  // namespace nimbrel2
