#include "../fp_strict.h"
// kernels_avx2.cpp - the kernels for four lanes of AVX2.
//
// Every function here is compiled for AVX2 through a target region (an
// attribute on each function), so the library needs no -m flag and runs
// on any x86-64; the dispatch calls in only where the processor has AVX2.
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
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace nimbrel {
namespace avx2_kernels {

// Internal to this file: the kernels and their helpers are called
// directly, never through the library's symbol table.
namespace {
#include "lanes_avx2.h"
#include "kernels-inl.h"
}  // namespace

extern const BatchTarget target = {"avx2",
                                   {NIMBREL_BATCH_LIST(NIMBREL_KERNEL_ENTRY)},
                                   {NIMBREL_BATCH_LIST(NIMBREL_DERIVATIVES_ENTRY)},
                                   {NIMBREL_BATCH_LIST(NIMBREL_FRACTAL_ENTRY)},
                                   &run_atan,
                                   &run_atan2};

}  // namespace avx2_kernels
}  // namespace nimbrel

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
