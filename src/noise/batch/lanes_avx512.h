// lanes_avx512.h - eight lanes of AVX-512 (see lanes_scalar.h for the set
// of types and functions every target defines).
//
// Masks are the processor's mask registers, one bit per lane, for doubles
// and integers alike.  Tables are read lane by lane: on the processors
// measured, eight scalar loads (or 16-byte loads of pairs) beat a hardware
// gather.

constexpr int W = 8;

struct D {
    __m512d v;
    D() = default;
    D(__m512d x) : v(x) {}
    D(double x) : v(_mm512_set1_pd(x)) {}
};
struct I {
    __m256i v;
    I() = default;
    I(__m256i x) : v(x) {}
    I(int32_t x) : v(_mm256_set1_epi32(x)) {}
};
struct M {
    __mmask8 v;
};
typedef M MI;

static inline D operator+(D a, D b) { return _mm512_add_pd(a.v, b.v); }
static inline D operator-(D a, D b) { return _mm512_sub_pd(a.v, b.v); }
static inline D operator*(D a, D b) { return _mm512_mul_pd(a.v, b.v); }
static inline D operator/(D a, D b) { return _mm512_div_pd(a.v, b.v); }
// Ordered comparisons: false for NaN, as in C.
static inline M operator<(D a, D b) { return M{_mm512_cmp_pd_mask(a.v, b.v, _CMP_LT_OQ)}; }
static inline M operator>(D a, D b) { return M{_mm512_cmp_pd_mask(a.v, b.v, _CMP_GT_OQ)}; }
static inline M operator>=(D a, D b) { return M{_mm512_cmp_pd_mask(a.v, b.v, _CMP_GE_OQ)}; }
static inline M operator==(D a, D b) { return M{_mm512_cmp_pd_mask(a.v, b.v, _CMP_EQ_OQ)}; }
static inline M operator&(M a, M b) { return M{(__mmask8)(a.v & b.v)}; }
static inline M operator|(M a, M b) { return M{(__mmask8)(a.v | b.v)}; }
static inline M operator~(M a) { return M{(__mmask8)~a.v}; }

static inline I operator+(I a, I b) { return _mm256_add_epi32(a.v, b.v); }
static inline I operator-(I a, I b) { return _mm256_sub_epi32(a.v, b.v); }
static inline I operator&(I a, I b) { return _mm256_and_si256(a.v, b.v); }
static inline I operator|(I a, I b) { return _mm256_or_si256(a.v, b.v); }
static inline I operator^(I a, I b) { return _mm256_xor_si256(a.v, b.v); }
static inline I operator<<(I a, int n) { return _mm256_sll_epi32(a.v, _mm_cvtsi32_si128(n)); }
static inline I operator>>(I a, int n) { return _mm256_sra_epi32(a.v, _mm_cvtsi32_si128(n)); }
static inline MI operator>(I a, I b) { return M{_mm256_cmpgt_epi32_mask(a.v, b.v)}; }

static inline D loadu(const double *p) { return _mm512_loadu_pd(p); }
static inline void storeu(double *p, D v) { _mm512_storeu_pd(p, v.v); }

static inline M fits(D v) { return (v >= D(-2147483648.0)) & (v < D(2147483648.0)); }
static inline I to_i(D v) { return _mm512_maskz_cvttpd_epi32(0xff, v.v); }
static inline D to_d(I v) { return _mm512_maskz_cvtepi32_pd(0xff, v.v); }
// Adding +0.0 turns the floor -0.0 of -0.0 into +0.0, the double of the
// integer floor.  (Here, in the conversions and in the unpacks, the masked
// forms of the intrinsics spare gcc's header an uninitialised operand.)
static inline D dfloor(D v) {
    __m512d f = _mm512_maskz_roundscale_pd(0xff, v.v, _MM_FROUND_TO_NEG_INF);
    return _mm512_add_pd(f, _mm512_setzero_pd());
}

static inline D select(M m, D a, D b) { return _mm512_mask_blend_pd(m.v, b.v, a.v); }
static inline I select(M m, I a, I b) { return _mm256_mask_blend_epi32(m.v, b.v, a.v); }
static inline D keep(M m, D v) { return _mm512_maskz_mov_pd(m.v, v.v); }
static inline D dabs(D v) { return _mm512_abs_pd(v.v); }
static inline M negative(D v) {
    return M{_mm512_cmpgt_epi64_mask(_mm512_setzero_si512(), _mm512_castpd_si512(v.v))};
}
static inline D flip(D v, D s) {
    return _mm512_xor_pd(v.v, _mm512_and_pd(s.v, _mm512_set1_pd(-0.0)));
}
static inline MI imask(M m) { return m; }

// The lanes of i in memory, to read tables with, lane by lane.
struct Lanes {
    alignas(32) int32_t at[8];
    explicit Lanes(I i) { _mm256_store_si256((__m256i *)at, i.v); }
};

static inline I perm_at(const int16_t *perm, I i) {
    Lanes k(i);
    return _mm256_setr_epi32(perm[k.at[0]], perm[k.at[1]], perm[k.at[2]], perm[k.at[3]],
                             perm[k.at[4]], perm[k.at[5]], perm[k.at[6]], perm[k.at[7]]);
}
// The pairs (x, y) at base + stride * k for the lanes k, each pair read as
// one load, then unpacked.
static inline void pairs_at(const double *base, const Lanes &k, int stride, D &x, D &y) {
    const int32_t *at = k.at;
    __m512d even = _mm512_castpd128_pd512(_mm_loadu_pd(base + stride * at[0]));
    __m512d odd = _mm512_castpd128_pd512(_mm_loadu_pd(base + stride * at[1]));
    even = _mm512_insertf64x2(even, _mm_loadu_pd(base + stride * at[2]), 1);
    odd = _mm512_insertf64x2(odd, _mm_loadu_pd(base + stride * at[3]), 1);
    even = _mm512_insertf64x2(even, _mm_loadu_pd(base + stride * at[4]), 2);
    odd = _mm512_insertf64x2(odd, _mm_loadu_pd(base + stride * at[5]), 2);
    even = _mm512_insertf64x2(even, _mm_loadu_pd(base + stride * at[6]), 3);
    odd = _mm512_insertf64x2(odd, _mm_loadu_pd(base + stride * at[7]), 3);
    x = _mm512_maskz_unpacklo_pd(0xff, even, odd);
    y = _mm512_maskz_unpackhi_pd(0xff, even, odd);
}
static inline void grad2_at(const Grad2 *g, I s, D &x, D &y) { pairs_at(&g->x, Lanes(s), 2, x, y); }
static inline void slot_grad2(const int16_t *perm, const Grad2 *g, I hx, I hy, D &x, D &y) {
    pairs_at(&g->x, Lanes(perm_at(perm, hx) ^ hy), 2, x, y);
}
// Tables of eight entries in a register, permuted.
static inline D table8_d(const double *t, I i) {
    return _mm512_maskz_permutexvar_pd(0xff, _mm512_maskz_cvtepi32_epi64(0xff, i.v),
                                       _mm512_loadu_pd(t));
}
static inline I table8_i(const int32_t *t, I i) {
    return _mm256_permutexvar_epi32(i.v, _mm256_loadu_si256((const __m256i *)t));
}
// Each lane's gradient as one load of its three doubles (masked, so
// nothing past the record is read), the eight transposed.
static inline void grad3_at(const Grad3 *g, I s, D &x, D &y, D &z) {
    Lanes k(s);
    auto row = [&](int l) { return _mm256_maskz_loadu_pd(7, &g[k.at[l]].x); };
    auto rows = [&](int l) {
        return _mm512_maskz_insertf64x4(0xff, _mm512_castpd256_pd512(row(l)), row(l + 1), 1);
    };
    __m512d r01 = rows(0), r23 = rows(2), r45 = rows(4), r67 = rows(6);
    // a: x0 x2 z0 z2 x1 x3 z1 z3, b: y0 y2 . . y1 y3 . ., and c, d the same
    // for lanes 4 to 7.
    __m512d a = _mm512_maskz_unpacklo_pd(0xff, r01, r23);
    __m512d b = _mm512_maskz_unpackhi_pd(0xff, r01, r23);
    __m512d c = _mm512_maskz_unpacklo_pd(0xff, r45, r67);
    __m512d d = _mm512_maskz_unpackhi_pd(0xff, r45, r67);
    const __m512i first = _mm512_setr_epi64(0, 4, 1, 5, 8, 12, 9, 13);
    const __m512i second = _mm512_setr_epi64(2, 6, 3, 7, 10, 14, 11, 15);
    x = _mm512_permutex2var_pd(a, first, c);
    y = _mm512_permutex2var_pd(b, first, d);
    z = _mm512_permutex2var_pd(a, second, c);
}
static inline I table_i(const int32_t *t, I i) {
    Lanes k(i);
    return _mm256_setr_epi32(t[k.at[0]], t[k.at[1]], t[k.at[2]], t[k.at[3]], t[k.at[4]], t[k.at[5]],
                             t[k.at[6]], t[k.at[7]]);
}
static inline unsigned lanes(M m) { return m.v; }
static inline int append_lanes(unsigned char *at, int base, M m) {
    __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i packed =
        _mm256_maskz_compress_epi32(m.v, _mm256_add_epi32(lane, _mm256_set1_epi32(base)));
    _mm_storel_epi64((__m128i *)at, _mm256_maskz_cvtepi32_epi8(0xff, packed));
    return __builtin_popcount(m.v);
}
static inline void store_i(int32_t *p, I v) { _mm256_storeu_si256((__m256i *)p, v.v); }
static inline int max_lane(I i) {
    __m256i m = _mm256_max_epi32(i.v, _mm256_permute2x128_si256(i.v, i.v, 1));
    m = _mm256_max_epi32(m, _mm256_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm256_max_epi32(m, _mm256_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm256_cvtsi256_si32(m);
}
// The rows of lanes 0 to 3 and of lanes 4 to 7, as two vectors of their
// first 16 bytes and two of their last; each byte k is then picked from
// all eight rows at once.
struct Codes {
    __m512i low[2], high[2];
    Codes(const uint8_t (*rows)[32], I i) {
        Lanes k(i);
        // Bytes from `at` of the rows of lanes first to first + 3.
        auto quarters = [&](int first, int at) {
            auto row = [&](int l) {
                return _mm_loadu_si128((const __m128i *)(rows[k.at[l]] + at));
            };
            __m512i v = _mm512_castsi128_si512(row(first));
            v = _mm512_maskz_inserti32x4(0xffff, v, row(first + 1), 1);
            v = _mm512_maskz_inserti32x4(0xffff, v, row(first + 2), 2);
            return _mm512_maskz_inserti32x4(0xffff, v, row(first + 3), 3);
        };
        low[0] = quarters(0, 0);
        low[1] = quarters(4, 0);
        high[0] = quarters(0, 16);
        high[1] = quarters(4, 16);
    }
    I operator[](int k) const {
        // Byte k & 15 of each 16-byte quarter into every 32-bit lane of it.
        __m512i pick = _mm512_set1_epi32((k & 15) | (int)0x80808000);
        const __m512i *half = k < 16 ? low : high;
        __m512i a = _mm512_shuffle_epi8(half[0], pick), b = _mm512_shuffle_epi8(half[1], pick);
        __m512i quarters = _mm512_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28, 0, 0, 0, 0, 0, 0, 0, 0);
        return _mm512_maskz_extracti64x4_epi64(0xf, _mm512_permutex2var_epi32(a, quarters, b), 0);
    }
};
