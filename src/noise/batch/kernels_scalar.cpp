#include "../fp_strict.h"
// kernels_scalar.cpp - the portable kernels, one point at a time
//
// In 2D the kernels of kernels-inl.h, taking no branch, beat the per-point
// functions.  The walks of 3D and 4D are another matter: for one point the
// per-point functions' branches, which skip the nodes a walk passes over,
// cost less than the work a branch-free walk does, so the portable kernels
// there call the per-point functions themselves.  The derivatives have no
// per-point functions: they all come from kernels-inl.h.
//
// The per-point functions alone also make a target of their own, for a
// process that could not build the flat tables.
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <cmath>

#include "../nimbrel_angles.h"
#include "../nimbrel_inline.h"
#include "../nimbrel_lattice.h"
#include "../nimbrel_maps.h"
#include "../nimbrel_maps_back.h"
#include "../nimbrel.h"
#include "target.h"

namespace nimbrel {
namespace scalar_kernels {

// Internal to this file: the kernels and their helpers are called
// directly, never through the library's symbol table.
namespace {
#include "lanes_scalar.h"
#include "kernels-inl.h"

// The per-point function f as the kernel of one lane.
template <double (*f)(NimbrelEnv *, NimbrelGradients *, double, double)>
Value<2, D> point2(const Ctx &c, const D *p) {
    return Value<2, D>{{f(c.env, c.grads, p[0].v, p[1].v)}};
}
template <double (*f)(NimbrelEnv *, NimbrelGradients *, double, double, double)>
Value<3, D> point3(const Ctx &c, const D *p) {
    return Value<3, D>{{f(c.env, c.grads, p[0].v, p[1].v, p[2].v)}};
}
template <double (*f)(NimbrelEnv *, NimbrelGradients *, double, double, double, double)>
Value<4, D> point4(const Ctx &c, const D *p) {
    return Value<4, D>{{f(c.env, c.grads, p[0].v, p[1].v, p[2].v, p[3].v)}};
}

// The value of F with every derivative NaN.
template <int dims, Value<dims, D> (*F)(const Ctx &, const D *)>
Derivatives<dims, D> unknown_derivatives(const Ctx &c, const D *p) {
    Derivatives<dims, D> s;
    s.part[0] = F(c, p).part[0];
    for (int d = 0; d < dims; d++) s.part[1 + d] = NAN;
    return s;
}

}  // namespace

#define NIMBREL_SCALAR_VALUE_2(fn, name) k_##name<Value>
#define NIMBREL_SCALAR_VALUE_3(fn, name) point3<fn>
#define NIMBREL_SCALAR_VALUE_4(fn, name) point4<fn>
#define NIMBREL_SCALAR_ENTRY(ID, fn, name, dims) &run<dims, NIMBREL_SCALAR_VALUE_##dims(fn, name)>,
#define NIMBREL_SCALAR_FRACTAL(ID, fn, name, dims) \
    &run_fractal<dims, NIMBREL_SCALAR_VALUE_##dims(fn, name), k_##name<Derivatives>>,
extern const BatchTarget target = {"scalar",
                                   {NIMBREL_BATCH_LIST(NIMBREL_SCALAR_ENTRY)},
                                   {NIMBREL_BATCH_LIST(NIMBREL_DERIVATIVES_ENTRY)},
                                   {NIMBREL_BATCH_LIST(NIMBREL_SCALAR_FRACTAL)},
                                   &run_atan,
                                   &run_atan2};

#define NIMBREL_POINT(ID, fn, name, dims) &run<dims, point##dims<fn>>,
#define NIMBREL_POINT_DERIVATIVES(ID, fn, name, dims) \
    &run_derivatives<dims, unknown_derivatives<dims, point##dims<fn>>>,
#define NIMBREL_POINT_FRACTAL(ID, fn, name, dims) \
    &run_fractal<dims, point##dims<fn>, unknown_derivatives<dims, point##dims<fn>>>,
extern const BatchTarget per_point = {"per point",
                                      {NIMBREL_BATCH_LIST(NIMBREL_POINT)},
                                      {NIMBREL_BATCH_LIST(NIMBREL_POINT_DERIVATIVES)},
                                      {NIMBREL_BATCH_LIST(NIMBREL_POINT_FRACTAL)},
                                      &run_atan,
                                      &run_atan2};

}  // namespace scalar_kernels
}  // namespace nimbrel
