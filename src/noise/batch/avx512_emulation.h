// Portable stand-ins for the AVX-512 intrinsics that the avx512 kernels
// use, so the native tests can run those kernels on a processor without
// AVX-512 (see kernels_avx512.cpp).  SIMDe provides most of them; the few
// it lacks are written out here lane by lane, following the processor's
// definitions, under names of their own that the intrinsics' names are
// then defined to (the compiler's own header may declare the real ones).
#ifndef NIMBREL_AVX512_EMULATION_H
#define NIMBREL_AVX512_EMULATION_H

#include <stdint.h>
#include <string.h>

#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>

typedef simde__mmask8 __mmask8;

static inline __mmask8 emulated_mm256_cmpgt_epi32_mask(__m256i a, __m256i b) {
    int32_t x[8], y[8];
    _mm256_storeu_si256((__m256i *)x, a);
    _mm256_storeu_si256((__m256i *)y, b);
    __mmask8 m = 0;
    for (int i = 0; i < 8; i++) m |= (__mmask8)((x[i] > y[i]) << i);
    return m;
}

static inline __m512d emulated_mm512_maskz_cvtepi32_pd(__mmask8 k, __m256i a) {
    int32_t x[8];
    double r[8];
    _mm256_storeu_si256((__m256i *)x, a);
    for (int i = 0; i < 8; i++) r[i] = (k >> i) & 1 ? (double)x[i] : 0.0;
    return _mm512_loadu_pd(r);
}

// Truncation; a lane out of the int32 range gives 0x80000000, as the
// processor's conversion does.
static inline __m256i emulated_mm512_maskz_cvttpd_epi32(__mmask8 k, __m512d a) {
    double x[8];
    int32_t r[8];
    _mm512_storeu_pd(x, a);
    for (int i = 0; i < 8; i++) {
        int in = x[i] > -2147483649.0 && x[i] < 2147483648.0;
        r[i] = (k >> i) & 1 ? (in ? (int32_t)x[i] : INT32_MIN) : 0;
    }
    return _mm256_loadu_si256((const __m256i *)r);
}

static inline __m512i emulated_mm512_maskz_cvtepi32_epi64(__mmask8 k, __m256i a) {
    int32_t x[8];
    int64_t r[8];
    _mm256_storeu_si256((__m256i *)x, a);
    for (int i = 0; i < 8; i++) r[i] = (k >> i) & 1 ? (int64_t)x[i] : 0;
    return _mm512_loadu_si512(r);
}

// Lanes outside the mask are 0.0 and read nothing.
static inline __m256d emulated_mm256_maskz_loadu_pd(__mmask8 k, const void *p) {
    double r[4] = {0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < 4; i++) {
        if ((k >> i) & 1) memcpy(&r[i], (const char *)p + 8 * i, sizeof(double));
    }
    return _mm256_loadu_pd(r);
}

static inline __m128i emulated_mm256_maskz_cvtepi32_epi8(__mmask8 k, __m256i a) {
    int32_t x[8];
    int8_t r[16] = {0};
    _mm256_storeu_si256((__m256i *)x, a);
    for (int i = 0; i < 8; i++) r[i] = (k >> i) & 1 ? (int8_t)x[i] : 0;
    return _mm_loadu_si128((const __m128i *)r);
}

#define _mm256_cmpgt_epi32_mask emulated_mm256_cmpgt_epi32_mask
#define _mm512_maskz_cvtepi32_pd emulated_mm512_maskz_cvtepi32_pd
#define _mm512_maskz_cvttpd_epi32 emulated_mm512_maskz_cvttpd_epi32
#define _mm256_maskz_cvtepi32_epi8 emulated_mm256_maskz_cvtepi32_epi8
#define _mm256_maskz_loadu_pd emulated_mm256_maskz_loadu_pd
#define _mm512_maskz_cvtepi32_epi64 emulated_mm512_maskz_cvtepi32_epi64

#endif
