#include "../fp_strict.h"
// self_test.cpp - the known answers, checked when the library loads
//
// Every value is fixed to the last bit, but only a build that keeps each
// product and sum apart gives those bits: a compiler told to fuse
// multiply-adds (-ffp-contract=fast, -ffast-math), as clang is then even
// against fp_strict.h, gives others.  So the library evaluates a small
// table of inputs whose bits a sound build gave (known_answers.h, written
// by tests/native/known_answers.cpp) through the per-point functions and
// through every kernel the processor has, and sets aside the kernels that
// disagree; see nimbrel_self_test() in nimbrel_batch.h.
#include <math.h>
#include <stdint.h>
#include <string.h>

#include "../nimbrel.h"
#include "target.h"

namespace nimbrel {

namespace {

#include "known_answers.h"

const int N = NIMBREL_KNOWN_POINTS;
const int CASES = sizeof known_cases / sizeof known_cases[0];

// The environments of both variants, and one set of seeded gradients
// (known_seed) that the functions of both read: any gradients check the
// arithmetic, and one set costs half the memory of two.
struct Tables {
    NimbrelEnv *env[2];
    NimbrelGradients *g;
};

bool smooth(NimbrelBatchFn fn) { return fn >= NIMBREL_SMOOTH2; }

// Whether got[0 .. n-1] holds the bits of want; `perturb` changes the
// first of them beforehand, as a kernel in error would.
bool agree(double *got, const double *want, int n, bool perturb) {
    if (perturb) got[0] = nextafter(got[0], INFINITY);
    return memcmp(got, want, n * sizeof(double)) == 0;
}

// The per-point function of a case at point i.
double per_point(const Tables &t, NimbrelBatchFn fn, int i) {
    const double x = known_points[0][i], y = known_points[1][i], z = known_points[2][i],
                 w = known_points[3][i];
    NimbrelEnv *e = t.env[smooth(fn)];
    NimbrelGradients *g = t.g;
    switch (fn) {
        case NIMBREL_FAST2:
            return noise2(e, g, x, y);
        case NIMBREL_FAST3:
            return noise3_Classic(e, g, x, y, z);
        case NIMBREL_FAST4:
            return noise4_Classic(e, g, x, y, z, w);
        case NIMBREL_SMOOTH2:
            return noiseS2(e, g, x, y);
        case NIMBREL_SMOOTH3:
            return noiseS3_Classic(e, g, x, y, z);
        case NIMBREL_SMOOTH4:
            return noiseS4_Classic(e, g, x, y, z, w);
        case NIMBREL_SMOOTH3_CONTINUOUS:
            return nimbrel_smooth3_continuous(e, g, x, y, z);
        case NIMBREL_SMOOTH4_CONTINUOUS:
            return nimbrel_smooth4_continuous(e, g, x, y, z, w);
        default:
            return NAN;
    }
}

bool per_point_agrees(const Tables &t, bool perturb) {
    double got[N], sine[N], cosine[N];
    bool ok = true;
    for (int k = 0; k < CASES; k++) {
        for (int i = 0; i < N; i++) got[i] = per_point(t, known_cases[k].fn, i);
        ok = agree(got, known_cases[k].value, N, perturb && k == 0) && ok;
    }
    for (int i = 0; i < N; i++) got[i] = nimbrel_atan(known_atan_in[i]);
    ok = agree(got, known_atan, N, false) && ok;
    for (int i = 0; i < N; i++) got[i] = nimbrel_atan2(known_atan2_in[0][i], known_atan2_in[1][i]);
    ok = agree(got, known_atan2, N, false) && ok;
    for (int i = 0; i < N; i++) nimbrel_sincos_degrees(known_degrees[i], &sine[i], &cosine[i]);
    return agree(sine, known_sine, N, false) && agree(cosine, known_cosine, N, false) && ok;
}

// Whether kernels t give the known answers; `perturb` as for agree().
bool kernels_agree(const BatchTarget &t, const Tables &tables, const FlatTables *flat,
                   bool perturb) {
    const double *coords[4] = {known_points[0], known_points[1], known_points[2], known_points[3]};
    double out[N], d[4][N];
    double *deriv[4] = {d[0], d[1], d[2], d[3]};
    bool ok = true;
    for (int k = 0; k < CASES; k++) {
        NimbrelBatchFn fn = known_cases[k].fn;
        NimbrelGradients *g = tables.g;
        Ctx c{tables.env[smooth(fn)], g, g->perm, g->permGrad2, g->permGrad3, g->permGrad4, flat};
        t.kernel[fn](c, coords, out, N);
        ok = agree(out, known_cases[k].value, N, perturb && k == 0) && ok;
        t.derivatives[fn](c, coords, out, deriv, N);
        ok = agree(out, known_cases[k].value, N, false) && ok;
        for (int e = 0; e < nimbrel_batch_dims(fn); e++) {
            ok = agree(d[e], known_cases[k].deriv[e], N, false) && ok;
        }
    }
    NimbrelBatchFn fn = known_fractal.fn;
    NimbrelGradients *g = tables.g;
    Ctx c{tables.env[smooth(fn)], g, g->perm, g->permGrad2, g->permGrad3, g->permGrad4, flat};
    NimbrelZeros zeros = {NAN, INFINITY, NULL};
    t.fractal[fn](c, known_fractal.octaves, zeros, coords, out, NULL, N);
    ok = agree(out, known_fractal.value, N, false) && ok;
    t.fractal[fn](c, known_fractal.octaves, zeros, coords, out, deriv, N);
    ok = agree(out, known_fractal.value, N, false) && ok;
    for (int e = 0; e < nimbrel_batch_dims(fn); e++) {
        ok = agree(d[e], known_fractal.deriv[e], N, false) && ok;
    }
    t.atan(known_atan_in, out, N);
    ok = agree(out, known_atan, N, false) && ok;
    t.atan2(known_atan2_in[0], known_atan2_in[1], out, N);
    return agree(out, known_atan2, N, false) && ok;
}

}  // namespace

bool target_agrees(const BatchTarget &t) {
    Tables tables = {{initNimbrel(), initNimbrelS()}, NULL};
    if (tables.env[0]) tables.g = newNimbrelGradients(tables.env[0], known_seed);
    const FlatTables *flat = nimbrel_flat();
    bool ok = !tables.g || !tables.env[1] || !flat || kernels_agree(t, tables, flat, false);
    freeNimbrelGradients(tables.g);
    freeNimbrel(tables.env[0]);
    freeNimbrelS(tables.env[1]);
    return ok;
}

}  // namespace nimbrel

using namespace nimbrel;

extern "C" int nimbrel_self_test(NimbrelEnv *fast, NimbrelEnv *smooth, const char *perturb) {
    Tables tables = {{fast, smooth}, newNimbrelGradients(fast, known_seed)};
    // Out of memory, nothing can be tested: the kernels stay as they are.
    if (!tables.g) return 0;
    bool wrong = perturb && strcmp(perturb, "per point") == 0;
    int disagrees = !per_point_agrees(tables, wrong);
    unsigned mask = 0;
    const FlatTables *flat = nimbrel_flat();
    for (int k = 0; flat && k < target_count(); k++) {
        const BatchTarget *t = target_at(k);
        if (!t) continue;
        wrong = perturb && strcmp(perturb, t->name) == 0;
        if (!kernels_agree(*t, tables, flat, wrong)) mask |= 1u << k;
    }
    set_aside(mask);
    freeNimbrelGradients(tables.g);
    return disagrees;
}
