#include "../fp_strict.h"
// kernels_avx512.cpp - the kernels for eight lanes of AVX-512.
//
// Compiled for AVX-512 through a target region, as kernels_avx2.cpp is for
// AVX2.  That target includes FMA, so the no-contraction pragma that
// fp_strict.h sets first is what keeps products and sums apart here.
//
// Built with NIMBREL_EMULATE_AVX512 defined, as the native tests build it
// a second time, the same kernels run on any processor through portable
// versions of the intrinsics (avx512_emulation.h, over SIMDe),
// so their logic is tested where AVX-512 is missing.
#include <stdint.h>
#include <string.h>

#include <cmath>

#include "../nimbrel_angles.h"
#include "../nimbrel_inline.h"
#include "../nimbrel_lattice.h"
#include "../nimbrel_maps.h"
#include "../nimbrel_maps_back.h"
#include "target.h"

#ifdef NIMBREL_X86_KERNELS

#ifdef NIMBREL_EMULATE_AVX512
#include "avx512_emulation.h"
#define NIMBREL_AVX512_NAMESPACE avx512_emulated_kernels
#define NIMBREL_TARGET_NAME "avx512 (emulated)"
#else
#include <immintrin.h>
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512vl,avx512dq,avx512bw"))), \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512vl,avx512dq,avx512bw")
#endif
#define NIMBREL_AVX512_NAMESPACE avx512_kernels
#define NIMBREL_TARGET_NAME "avx512"
#endif

namespace nimbrel {
namespace NIMBREL_AVX512_NAMESPACE {

// Internal to this file: the kernels and their helpers are called
// directly, never through the library's symbol table.
namespace {
#include "lanes_avx512.h"
#include "kernels-inl.h"
}  // namespace

extern const BatchTarget target = {NIMBREL_TARGET_NAME,
                                   {NIMBREL_BATCH_LIST(NIMBREL_KERNEL_ENTRY)},
                                   {NIMBREL_BATCH_LIST(NIMBREL_DERIVATIVES_ENTRY)},
                                   {NIMBREL_BATCH_LIST(NIMBREL_FRACTAL_ENTRY)},
                                   &run_atan,
                                   &run_atan2};

}  // namespace NIMBREL_AVX512_NAMESPACE
}  // namespace nimbrel

#ifndef NIMBREL_EMULATE_AVX512
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

#endif
