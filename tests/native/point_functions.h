// The batch functions of NIMBREL_BATCH_LIST beside their per-point
// functions, called through one signature, for code that compares the two;
// with them the named forms with derivatives, nimbrel_<name>_derivatives_batch,
// through one signature too.
#ifndef NIMBREL_POINT_FUNCTIONS_H
#define NIMBREL_POINT_FUNCTIONS_H

#include <cstring>

#include "nimbrel_batch.h"

namespace points {

// The coordinates come as one array; p must hold at least as many values as the wrapped function
// takes.
typedef double (*Point)(NimbrelEnv *, NimbrelGradients *, const double *);

// F is fixed at compile time, so each instance is a plain function whose address fits Point.
template <double (*F)(NimbrelEnv *, NimbrelGradients *, double, double)>
double at2(NimbrelEnv *e, NimbrelGradients *g, const double *p) {
    return F(e, g, p[0], p[1]);
}
template <double (*F)(NimbrelEnv *, NimbrelGradients *, double, double, double)>
double at3(NimbrelEnv *e, NimbrelGradients *g, const double *p) {
    return F(e, g, p[0], p[1], p[2]);
}
template <double (*F)(NimbrelEnv *, NimbrelGradients *, double, double, double, double)>
double at4(NimbrelEnv *e, NimbrelGradients *g, const double *p) {
    return F(e, g, p[0], p[1], p[2], p[3]);
}

// c holds one input array per axis and d one output array per axis, each of n values like out.
typedef void (*DerivativesBatch)(NimbrelEnv *, NimbrelGradients *, const double *const *, double *,
                                 double *const *, size_t);

// Any function with the type of nimbrel_fast2_derivatives_batch fits F, so smooth forms on two
// axes go through here too.
template <decltype(nimbrel_fast2_derivatives_batch) F>
void derivatives_batch2(NimbrelEnv *e, NimbrelGradients *g, const double *const *c, double *out,
                        double *const *d, size_t n) {
    F(e, g, c[0], c[1], out, d[0], d[1], n);
}
template <decltype(nimbrel_fast3_derivatives_batch) F>
void derivatives_batch3(NimbrelEnv *e, NimbrelGradients *g, const double *const *c, double *out,
                        double *const *d, size_t n) {
    F(e, g, c[0], c[1], c[2], out, d[0], d[1], d[2], n);
}
template <decltype(nimbrel_fast4_derivatives_batch) F>
void derivatives_batch4(NimbrelEnv *e, NimbrelGradients *g, const double *const *c, double *out,
                        double *const *d, size_t n) {
    F(e, g, c[0], c[1], c[2], c[3], out, d[0], d[1], d[2], d[3], n);
}

struct Function {
    NimbrelBatchFn id;
    const char *name;
    int dims;
    // Tells which environment to pass; the batch tests skip entries that differ from theirs.
    bool smooth;
    Point point;
    DerivativesBatch derivatives_batch;
};

// dims is pasted into the wrapper names, so the list must give it as a bare 2, 3 or 4. An entry
// named smooth3_xz_before_y with dims 3 gets at3, derivatives_batch3 and a true smooth flag, since
// its first six letters match.
#define NIMBREL_POINT_FUNCTION(ID, f, name, dims)        \
    {ID,          #f,                                    \
     dims,        std::strncmp(#name, "smooth", 6) == 0, \
     at##dims<f>, derivatives_batch##dims<nimbrel_##name##_derivatives_batch>},
static const Function functions[] = {NIMBREL_BATCH_LIST(NIMBREL_POINT_FUNCTION)};
#undef NIMBREL_POINT_FUNCTION

}  // namespace points

#endif
