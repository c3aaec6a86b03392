#include "../fp_strict.h"
// kernels_scalar.cpp - the portable kernels, one point at a time
//
// In 2D the kernels of kernels.h, taking no branch, beat the per-point
// functions.  The walks of 3D and 4D are another matter: for one point the
// per-point functions' branches, which skip the nodes a walk passes over,
// cost less than the work a branch-free walk does, so the portable kernels
// there call the per-point functions themselves.  The derivatives have no
// per-point functions: they all come from kernels.h.
#include <stdint.h>
#include <string.h>

#include "../nimbrel_inline.h"
#include "../nimbrel_lattice.h"
#include "../nimbrel_maps.h"
#include "../nimbrel_maps_back.h"
#include "../nimbrel.h"
#include "target.h"

namespace nimbrel {
namespace scalar_kernels {

#include "lanes_scalar.h"
#include "kernels.h"

template <double (*F)(NimbrelEnv *, NimbrelGradients *, double, double, double)>
void points3(const Ctx &c, const double *const *p, double *out, size_t n) {
    for (size_t i = 0; i < n; i++) out[i] = F(c.env, c.grads, p[0][i], p[1][i], p[2][i]);
}
template <double (*F)(NimbrelEnv *, NimbrelGradients *, double, double, double, double)>
void points4(const Ctx &c, const double *const *p, double *out, size_t n) {
    for (size_t i = 0; i < n; i++) out[i] = F(c.env, c.grads, p[0][i], p[1][i], p[2][i], p[3][i]);
}

#define NIMBREL_SCALAR_2(fn) &run<2, k_##fn<Value>>,
#define NIMBREL_SCALAR_3(fn) &points3<fn>,
#define NIMBREL_SCALAR_4(fn) &points4<fn>,
#define NIMBREL_SCALAR_ENTRY(ID, fn, dims) NIMBREL_SCALAR_##dims(fn)
extern const BatchTarget target = {"scalar", {NIMBREL_BATCH_LIST(NIMBREL_SCALAR_ENTRY)},
                                   {NIMBREL_BATCH_LIST(NIMBREL_SLOPE_ENTRY)}};

}  // namespace scalar_kernels
}  // namespace nimbrel
