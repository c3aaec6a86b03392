// The batch functions of NIMBREL_BATCH_LIST beside their per-point
// functions, called through one signature, for code that compares the two.
#ifndef NIMBREL_POINT_FUNCTIONS_H
#define NIMBREL_POINT_FUNCTIONS_H

#include <cstring>

#include "nimbrel_batch.h"

namespace points {

typedef double (*Point)(NimbrelEnv *, NimbrelGradients *, const double *);

template <double (*F)(NimbrelEnv *, NimbrelGradients *, double, double)>
double at2(NimbrelEnv *e, NimbrelGradients *g, const double *p) { return F(e, g, p[0], p[1]); }
template <double (*F)(NimbrelEnv *, NimbrelGradients *, double, double, double)>
double at3(NimbrelEnv *e, NimbrelGradients *g, const double *p) { return F(e, g, p[0], p[1], p[2]); }
template <double (*F)(NimbrelEnv *, NimbrelGradients *, double, double, double, double)>
double at4(NimbrelEnv *e, NimbrelGradients *g, const double *p) {
    return F(e, g, p[0], p[1], p[2], p[3]);
}

struct Function {
    NimbrelBatchFn id;
    const char *name;
    int dims;
    bool smooth;  // the smooth variant's functions have an S in their names
    Point point;
};

#define NIMBREL_POINT_FUNCTION(ID, f, dims) \
    {ID, #f, dims, std::strchr(#f, 'S') != nullptr, at##dims<f>},
static const Function functions[] = {NIMBREL_BATCH_LIST(NIMBREL_POINT_FUNCTION)};
#undef NIMBREL_POINT_FUNCTION

}  // namespace points

#endif
