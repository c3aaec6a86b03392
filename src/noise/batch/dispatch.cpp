/*
 * Routes batch calls over arrays of points to one of several kernel tables, chosen at run time by
 * processor support. The choice is a single atomic pointer, filled on first use, replaced by an
 * explicit selection and cleared when the chosen level is set aside. Each point-batch call checks
 * its function number, obtains the flat tables, packs the environment and gradients into a
 * context, and jumps through the chosen table by function number. Without flat tables those calls
 * go to the per-point table instead, whatever level is selected. The arctangent batches need no
 * flat tables and use the selection directly.
 */
#include "../fp_strict.h"
// dispatch.cpp - the batch functions: the kernel chosen for the processor
#include <atomic>
#include <string.h>

#include "target.h"

namespace nimbrel {

namespace {

// The kernels from the slowest to the fastest, each with the test of the
// processor features it needs.
struct Level {
    const BatchTarget *target;
    bool (*supported)();
};

bool always() { return true; }

#ifdef NIMBREL_X86_KERNELS
// The init call fills the feature data that the next builtin reads. It is needed if this can run
// before the program's constructors have, and repeating it does no harm.
bool has_avx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
// All four extensions must be present; a processor with avx512f but without avx512dq, for
// instance, fails here and is left to a lower level.
bool has_avx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
}
// The position is the level number used by the mask bits in aside and by the names in
// nimbrel_simd_select, so the three must keep the same order. Level 0 must stay the scalar one, as
// the final fallback of best_up_to.
const Level levels[] = {{&scalar_kernels::target, always},
                        {&avx2_kernels::target, has_avx2},
                        {&avx512_kernels::target, has_avx512}};
#else
const Level levels[] = {{&scalar_kernels::target, always}};
#endif
const int level_count = sizeof levels / sizeof levels[0];

// Null means that no choice stands and the next target() call must make one.
std::atomic<const BatchTarget *> current{nullptr};

// The kernels the self-test set aside (self_test.cpp), bit k for level k.
std::atomic<unsigned> aside{0};

bool usable(int k) {
    return !((aside.load(std::memory_order_acquire) >> k) & 1u) && levels[k].supported();
}

// The best usable kernel at or below level `top`; if none below agrees,
// the slowest one above that does; if none at all, the scalar kernels.
const BatchTarget *best_up_to(int top) {
    // With top = 2 and aside = 4 (bit 2), level 2 is refused and level 1 is returned if the
    // processor has AVX2, else level 0.
    for (int k = top; k >= 0; k--) {
        if (usable(k)) return levels[k].target;
    }
    // Reached only when level 0 itself is set aside, since its processor test cannot fail.
    for (int k = top + 1; k < level_count; k++) {
        if (usable(k)) return levels[k].target;
    }
    return levels[0].target;
}

// Threads that meet null together may each work out the choice; no lock is taken, as the result is
// just a pointer to one of the tables in levels.
const BatchTarget *target() {
    const BatchTarget *t = current.load(std::memory_order_acquire);
    if (!t) {
        t = best_up_to(level_count - 1);
        current.store(t, std::memory_order_release);
    }
    return t;
}

// Indexed directly by the function number, so the order of NIMBREL_BATCH_LIST must match the
// values of NimbrelBatchFn.
const int dims_of[NIMBREL_BATCH_COUNT] = {
#define NIMBREL_DIMS(ID, fn, name, dims) dims,
    NIMBREL_BATCH_LIST(NIMBREL_DIMS)
#undef NIMBREL_DIMS
};

// The initialisers are positional and must follow the member order of Ctx. Here g is dereferenced,
// so it must not be null, while tables may be null on the way to the per-point functions.
Ctx context(NimbrelEnv *env, NimbrelGradients *g, const FlatTables *tables) {
    return Ctx{env, g, g->perm, g->permGrad2, g->permGrad3, g->permGrad4, tables};
}

// The kernels selected, or without the flat tables, the per-point
// functions (and NaN for every derivative).
const BatchTarget *kernels(const FlatTables *tables) {
    return tables ? target() : &scalar_kernels::per_point;
}

}  // namespace

int target_count() { return level_count; }

// Tests processor support but not aside, so a level that was set aside can still be fetched. The
// range test comes first to guard the index.
const BatchTarget *target_at(int k) {
    return k >= 0 && k < level_count && levels[k].supported() ? levels[k].target : nullptr;
}

// The mask replaces the earlier one rather than adding to it: 2 followed by 4 leaves only level 2
// aside.
void set_aside(unsigned mask) {
    aside.store(mask, std::memory_order_release);
    const BatchTarget *t = current.load(std::memory_order_acquire);
    for (int k = 0; k < level_count; k++) {
        // Clearing makes the next target() choose afresh from the top level, so a cap set earlier
        // through nimbrel_simd_select is not kept.
        if (((mask >> k) & 1u) && levels[k].target == t) current.store(nullptr);
    }
}

}  // namespace nimbrel

using namespace nimbrel;

extern "C" {

// A null name means "auto". An unknown name returns NULL and leaves the current choice alone. The
// returned name is that of the level really taken, which can differ from the one asked for.
const char *nimbrel_simd_select(const char *name) {
    int top = level_count - 1;
    if (name && strcmp(name, "auto") != 0) {
        static const char *const names[] = {"scalar", "avx2", "avx512"};
        top = -1;
        for (int k = 0; k < 3; k++) {
            // A known name beyond the built levels is lowered to the last one: with only the
            // scalar level built, "avx512" gives top = 0, not an error.
            if (strcmp(name, names[k]) == 0) top = k < level_count ? k : level_count - 1;
        }
        if (top < 0) return NULL;
    }
    const BatchTarget *t = best_up_to(top);
    current.store(t, std::memory_order_release);
    return t->name;
}

const char *nimbrel_simd_name(void) { return target()->name; }

// Here k counts set-aside levels, not levels. With mask 6 and k = 1, level 1 uses up the count and
// level 2 is returned; a k past the last set bit gives NULL.
const char *nimbrel_simd_set_aside(int k) {
    unsigned mask = aside.load(std::memory_order_acquire);
    for (int level = 0; level < level_count; level++) {
        if (((mask >> level) & 1u) && k-- == 0) return levels[level].target->name;
    }
    return NULL;
}

int nimbrel_batch_dims(NimbrelBatchFn fn) {
    // The unsigned cast turns a negative number into a huge one, so one comparison rejects both
    // ends.
    return (unsigned)fn < NIMBREL_BATCH_COUNT ? dims_of[fn] : 0;
}

void nimbrel_batch(NimbrelBatchFn fn, NimbrelEnv *env, NimbrelGradients *grads,
                   const double *const *coords, double *out, size_t n) {
    // An empty batch returns before the tables are built or grads is read.
    if ((unsigned)fn >= NIMBREL_BATCH_COUNT || n == 0) return;
    const FlatTables *tables = nimbrel_flat();
    kernels(tables)->kernel[fn](context(env, grads, tables), coords, out, n);
}

void nimbrel_batch_derivatives(NimbrelBatchFn fn, NimbrelEnv *env, NimbrelGradients *grads,
                               const double *const *coords, double *out, double *const *deriv,
                               size_t n) {
    if ((unsigned)fn >= NIMBREL_BATCH_COUNT || n == 0) return;
    const FlatTables *tables = nimbrel_flat();
    kernels(tables)->derivatives[fn](context(env, grads, tables), coords, out, deriv, n);
}

// Both octaves and zeros are dereferenced and must not be null when n > 0. The lane kernels accept
// a null deriv and then compute values only.
void nimbrel_batch_fractal(NimbrelBatchFn fn, NimbrelEnv *env, NimbrelGradients *grads,
                           const NimbrelOctaves *octaves, const NimbrelZeros *zeros,
                           const double *const *coords, double *out, double *const *deriv,
                           size_t n) {
    if ((unsigned)fn >= NIMBREL_BATCH_COUNT || n == 0) return;
    const FlatTables *tables = nimbrel_flat();
    kernels(tables)->fractal[fn](context(env, grads, tables), *octaves, *zeros, coords, out, deriv,
                                 n);
}

void nimbrel_batch_atan(const double *t, double *out, size_t n) {
    if (n > 0) target()->atan(t, out, n);
}

void nimbrel_batch_atan2(const double *y, const double *x, double *out, size_t n) {
    if (n > 0) target()->atan2(y, x, out, n);
}

// The batch forms of each function of the list, through the dispatch.
#define NIMBREL_BATCH_2(ID, name)                                                          \
    void nimbrel_##name##_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x, \
                                const double *y, double *out, size_t n) {                  \
        const double *coords[2] = {x, y};                                                  \
        nimbrel_batch(ID, env, grads, coords, out, n);                                     \
    }                                                                                      \
    void nimbrel_##name##_derivatives_batch(NimbrelEnv *env, NimbrelGradients *grads,      \
                                            const double *x, const double *y, double *out, \
                                            double *dx, double *dy, size_t n) {            \
        const double *coords[2] = {x, y};                                                  \
        double *deriv[2] = {dx, dy};                                                       \
        nimbrel_batch_derivatives(ID, env, grads, coords, out, deriv, n);                  \
    }
// The order in deriv must match that in coords, because the kernels write the derivative by
// coordinate d into deriv[d].
#define NIMBREL_BATCH_3(ID, name)                                                          \
    void nimbrel_##name##_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x, \
                                const double *y, const double *z, double *out, size_t n) { \
        const double *coords[3] = {x, y, z};                                               \
        nimbrel_batch(ID, env, grads, coords, out, n);                                     \
    }                                                                                      \
    void nimbrel_##name##_derivatives_batch(                                               \
        NimbrelEnv *env, NimbrelGradients *grads, const double *x, const double *y,        \
        const double *z, double *out, double *dx, double *dy, double *dz, size_t n) {      \
        const double *coords[3] = {x, y, z};                                               \
        double *deriv[3] = {dx, dy, dz};                                                   \
        nimbrel_batch_derivatives(ID, env, grads, coords, out, deriv, n);                  \
    }
#define NIMBREL_BATCH_4(ID, name)                                                                 \
    void nimbrel_##name##_batch(NimbrelEnv *env, NimbrelGradients *grads, const double *x,        \
                                const double *y, const double *z, const double *w, double *out,   \
                                size_t n) {                                                       \
        const double *coords[4] = {x, y, z, w};                                                   \
        nimbrel_batch(ID, env, grads, coords, out, n);                                            \
    }                                                                                             \
    void nimbrel_##name##_derivatives_batch(NimbrelEnv *env, NimbrelGradients *grads,             \
                                            const double *x, const double *y, const double *z,    \
                                            const double *w, double *out, double *dx, double *dy, \
                                            double *dz, double *dw, size_t n) {                   \
        const double *coords[4] = {x, y, z, w};                                                   \
        double *deriv[4] = {dx, dy, dz, dw};                                                      \
        nimbrel_batch_derivatives(ID, env, grads, coords, out, deriv, n);                         \
    }
// Pastes dims onto the macro name, so the list must give it as a literal 2, 3 or 4; an entry with
// 3 expands through NIMBREL_BATCH_3 into a value function and a derivatives function.
#define NIMBREL_BATCH_DEFINE(ID, fn, name, dims) NIMBREL_BATCH_##dims(ID, name)
NIMBREL_BATCH_LIST(NIMBREL_BATCH_DEFINE)

}  // extern "C"
