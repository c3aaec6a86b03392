// The batch kernels under test: each one the processor runs, selected in
// turn, and the avx512 kernels emulated over SIMDe where the processor
// lacks AVX-512 (built when the Makefile defines
// NIMBREL_TEST_EMULATED_AVX512).
#ifndef NIMBREL_EACH_KERNEL_H
#define NIMBREL_EACH_KERNEL_H

#include <string>

#include "batch/target.h"
#include "check.h"
#include "nimbrel_batch.h"

namespace kernels {

// Runs the batch functions through the kernel under test: the one
// selected, or the emulated avx512 kernels when `emulated` is set.
struct Kernel {
    const char *name;
    bool emulated;
    void run(NimbrelBatchFn fn, check::Space &sp, const double *const *coords, double *out,
             size_t n) const {
#ifdef NIMBREL_TEST_EMULATED_AVX512
        if (emulated) {
            emulated_target().kernel[fn](context(sp), coords, out, n);
            return;
        }
#endif
        nimbrel_batch(fn, sp.env, sp.g, coords, out, n);
    }
    void run_grad(NimbrelBatchFn fn, check::Space &sp, const double *const *coords, double *out,
                  double *const *deriv, size_t n) const {
#ifdef NIMBREL_TEST_EMULATED_AVX512
        if (emulated) {
            emulated_target().derivatives[fn](context(sp), coords, out, deriv, n);
            return;
        }
#endif
        nimbrel_batch_derivatives(fn, sp.env, sp.g, coords, out, deriv, n);
    }
    void run_fractal(NimbrelBatchFn fn, check::Space &sp, const NimbrelOctaves &o,
                     const NimbrelZeros &z, const double *const *coords, double *out,
                     double *const *deriv, size_t n) const {
#ifdef NIMBREL_TEST_EMULATED_AVX512
        if (emulated) {
            emulated_target().fractal[fn](context(sp), o, z, coords, out, deriv, n);
            return;
        }
#endif
        nimbrel_batch_fractal(fn, sp.env, sp.g, &o, &z, coords, out, deriv, n);
    }
    void run_atan(const double *t, double *out, size_t n) const {
#ifdef NIMBREL_TEST_EMULATED_AVX512
        if (emulated) {
            emulated_target().atan(t, out, n);
            return;
        }
#endif
        nimbrel_batch_atan(t, out, n);
    }
    void run_atan2(const double *y, const double *x, double *out, size_t n) const {
#ifdef NIMBREL_TEST_EMULATED_AVX512
        if (emulated) {
            emulated_target().atan2(y, x, out, n);
            return;
        }
#endif
        nimbrel_batch_atan2(y, x, out, n);
    }
#ifdef NIMBREL_TEST_EMULATED_AVX512
    static const nimbrel::BatchTarget &emulated_target() {
        return nimbrel::avx512_emulated_kernels::target;
    }
    static nimbrel::Ctx context(check::Space &sp) {
        return nimbrel::Ctx{sp.env,
                            sp.g,
                            sp.g->perm,
                            sp.g->permGrad2,
                            sp.g->permGrad3,
                            sp.g->permGrad4,
                            nimbrel::nimbrel_flat()};
    }
#endif
};

// Runs body(kernel) once per kernel the processor can run, each selected
// in turn, then with the emulated avx512 kernels where the processor
// cannot run the real ones; "auto" is selected again afterwards.
template <typename Body>
void each_kernel(Body body) {
    static const char *const names[] = {"scalar", "avx2", "avx512"};
    std::string last;
    for (const char *k : names) {
        const char *selected = nimbrel_simd_select(k);
        if (last == selected) continue;
        last = selected;
        body(Kernel{selected, false});
    }
#ifdef NIMBREL_TEST_EMULATED_AVX512
    if (last != "avx512") body(Kernel{"avx512 (emulated)", true});
#endif
    nimbrel_simd_select("auto");
}

}  // namespace kernels

#endif
