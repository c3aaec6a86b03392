// lanes_avx2.h - four lanes of AVX2 (see lanes_scalar.h for the set of
// types and functions every target defines).
//
// Table reads go lane by lane: on the processors measured, four scalar
// loads beat a hardware gather, and some emulators mis-execute AVX2
// gathers.

constexpr int W = 4;

struct D {
    __m256d v;
    D() = default;
    D(__m256d x) : v(x) {}
    D(double x) : v(_mm256_set1_pd(x)) {}
};
struct I {
    __m128i v;
    I() = default;
    I(__m128i x) : v(x) {}
    I(int32_t x) : v(_mm_set1_epi32(x)) {}
};
struct M {
    __m256d v;
};
struct MI {
    __m128i v;
};

static inline D operator+(D a, D b) { return _mm256_add_pd(a.v, b.v); }
static inline D operator-(D a, D b) { return _mm256_sub_pd(a.v, b.v); }
static inline D operator*(D a, D b) { return _mm256_mul_pd(a.v, b.v); }
static inline D operator/(D a, D b) { return _mm256_div_pd(a.v, b.v); }
// Ordered comparisons: false for NaN, as in C.
static inline M operator<(D a, D b) { return M{_mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ)}; }
static inline M operator>(D a, D b) { return M{_mm256_cmp_pd(a.v, b.v, _CMP_GT_OQ)}; }
static inline M operator>=(D a, D b) { return M{_mm256_cmp_pd(a.v, b.v, _CMP_GE_OQ)}; }
static inline M operator==(D a, D b) { return M{_mm256_cmp_pd(a.v, b.v, _CMP_EQ_OQ)}; }
static inline M operator&(M a, M b) { return M{_mm256_and_pd(a.v, b.v)}; }
static inline M operator|(M a, M b) { return M{_mm256_or_pd(a.v, b.v)}; }
static inline M operator~(M a) {
    return M{_mm256_xor_pd(a.v, _mm256_castsi256_pd(_mm256_set1_epi64x(-1)))};
}

static inline I operator+(I a, I b) { return _mm_add_epi32(a.v, b.v); }
static inline I operator-(I a, I b) { return _mm_sub_epi32(a.v, b.v); }
static inline I operator&(I a, I b) { return _mm_and_si128(a.v, b.v); }
static inline I operator|(I a, I b) { return _mm_or_si128(a.v, b.v); }
static inline I operator^(I a, I b) { return _mm_xor_si128(a.v, b.v); }
static inline I operator<<(I a, int n) { return _mm_sll_epi32(a.v, _mm_cvtsi32_si128(n)); }
static inline I operator>>(I a, int n) { return _mm_sra_epi32(a.v, _mm_cvtsi32_si128(n)); }
static inline MI operator>(I a, I b) { return MI{_mm_cmpgt_epi32(a.v, b.v)}; }

static inline D loadu(const double *p) { return _mm256_loadu_pd(p); }
static inline void storeu(double *p, D v) { _mm256_storeu_pd(p, v.v); }

static inline M fits(D v) { return (v >= D(-2147483648.0)) & (v < D(2147483648.0)); }
static inline I to_i(D v) { return _mm256_cvttpd_epi32(v.v); }
static inline D to_d(I v) { return _mm256_cvtepi32_pd(v.v); }
// Adding +0.0 turns the floor -0.0 of -0.0 into +0.0, the double of the
// integer floor.
static inline D dfloor(D v) {
    return _mm256_add_pd(_mm256_round_pd(v.v, _MM_FROUND_TO_NEG_INF), _mm256_setzero_pd());
}

static inline D select(M m, D a, D b) { return _mm256_blendv_pd(b.v, a.v, m.v); }
static inline I select(MI m, I a, I b) { return _mm_blendv_epi8(b.v, a.v, m.v); }
static inline D keep(M m, D v) { return _mm256_and_pd(m.v, v.v); }
static inline D dabs(D v) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v.v); }
static inline M negative(D v) {
    return M{
        _mm256_castsi256_pd(_mm256_cmpgt_epi64(_mm256_setzero_si256(), _mm256_castpd_si256(v.v)))};
}
static inline D flip(D v, D s) {
    return _mm256_xor_pd(v.v, _mm256_and_pd(s.v, _mm256_set1_pd(-0.0)));
}
// The low half of each 64-bit mask lane.
static inline MI imask(M m) {
    __m256 f = _mm256_castpd_ps(m.v);
    __m128 packed = _mm_shuffle_ps(_mm256_castps256_ps128(f), _mm256_extractf128_ps(f, 1),
                                   _MM_SHUFFLE(2, 0, 2, 0));
    return MI{_mm_castps_si128(packed)};
}

static inline I perm_at(const int16_t *perm, I i) {
    return _mm_setr_epi32(perm[_mm_extract_epi32(i.v, 0)], perm[_mm_extract_epi32(i.v, 1)],
                          perm[_mm_extract_epi32(i.v, 2)], perm[_mm_extract_epi32(i.v, 3)]);
}
static inline void grad2_at(const Grad2 *g, I s, D &x, D &y) {
    __m256d ac = _mm256_set_m128d(_mm_loadu_pd(&g[_mm_extract_epi32(s.v, 2)].x),
                                  _mm_loadu_pd(&g[_mm_extract_epi32(s.v, 0)].x));
    __m256d bd = _mm256_set_m128d(_mm_loadu_pd(&g[_mm_extract_epi32(s.v, 3)].x),
                                  _mm_loadu_pd(&g[_mm_extract_epi32(s.v, 1)].x));
    x = _mm256_unpacklo_pd(ac, bd);
    y = _mm256_unpackhi_pd(ac, bd);
}
// The 2D gradient of each lane's slot perm[hx] ^ hy, the slot found and
// its gradient read lane by lane in one go.
static inline void slot_grad2(const int16_t *perm, const Grad2 *g, I hx, I hy, D &x, D &y) {
    alignas(16) int32_t a[4], b[4];
    _mm_store_si128((__m128i *)a, hx.v);
    _mm_store_si128((__m128i *)b, hy.v);
    __m128d l0 = _mm_loadu_pd(&g[perm[a[0]] ^ b[0]].x), l1 = _mm_loadu_pd(&g[perm[a[1]] ^ b[1]].x);
    __m128d l2 = _mm_loadu_pd(&g[perm[a[2]] ^ b[2]].x), l3 = _mm_loadu_pd(&g[perm[a[3]] ^ b[3]].x);
    __m256d ac = _mm256_set_m128d(l2, l0), bd = _mm256_set_m128d(l3, l1);
    x = _mm256_unpacklo_pd(ac, bd);
    y = _mm256_unpackhi_pd(ac, bd);
}
// Each lane's gradient as one load of its three doubles (masked, so
// nothing past the record is read), the four transposed.
static inline void grad3_at(const Grad3 *g, I s, D &x, D &y, D &z) {
    const __m256i xyz = _mm256_setr_epi64x(-1, -1, -1, 0);
    __m256d r0 = _mm256_maskload_pd(&g[_mm_extract_epi32(s.v, 0)].x, xyz);
    __m256d r1 = _mm256_maskload_pd(&g[_mm_extract_epi32(s.v, 1)].x, xyz);
    __m256d r2 = _mm256_maskload_pd(&g[_mm_extract_epi32(s.v, 2)].x, xyz);
    __m256d r3 = _mm256_maskload_pd(&g[_mm_extract_epi32(s.v, 3)].x, xyz);
    __m256d xz01 = _mm256_unpacklo_pd(r0, r1), y01 = _mm256_unpackhi_pd(r0, r1);
    __m256d xz23 = _mm256_unpacklo_pd(r2, r3), y23 = _mm256_unpackhi_pd(r2, r3);
    x = _mm256_permute2f128_pd(xz01, xz23, 0x20);
    z = _mm256_permute2f128_pd(xz01, xz23, 0x31);
    y = _mm256_permute2f128_pd(y01, y23, 0x20);
}
static inline D table8_d(const double *t, I i) {
    return _mm256_setr_pd(t[_mm_extract_epi32(i.v, 0)], t[_mm_extract_epi32(i.v, 1)],
                          t[_mm_extract_epi32(i.v, 2)], t[_mm_extract_epi32(i.v, 3)]);
}
// The table in a register, permuted.
static inline I table8_i(const int32_t *t, I i) {
    __m256i table = _mm256_loadu_si256((const __m256i *)t);
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(table, _mm256_zextsi128_si256(i.v)));
}
static inline I table_i(const int32_t *t, I i) {
    return _mm_setr_epi32(t[_mm_extract_epi32(i.v, 0)], t[_mm_extract_epi32(i.v, 1)],
                          t[_mm_extract_epi32(i.v, 2)], t[_mm_extract_epi32(i.v, 3)]);
}
static inline unsigned lanes(M m) { return (unsigned)_mm256_movemask_pd(m.v); }
// The lanes of each 4-bit mask, packed into bytes from the lowest.
// clang-format off
static const uint32_t packed_lanes[16] = {
    0x00000000, 0x00000000, 0x00000001, 0x00000100, 0x00000002, 0x00000200, 0x00000201,
    0x00020100, 0x00000003, 0x00000300, 0x00000301, 0x00030100, 0x00000302, 0x00030200,
    0x00030201, 0x03020100};
static inline int append_lanes(unsigned char *at, int base, M m) {
    unsigned bits = lanes(m);
    uint32_t pattern = packed_lanes[bits] + (uint32_t)base * 0x01010101u;
    memcpy(at, &pattern, sizeof pattern);
    return __builtin_popcount(bits);
}
static inline void store_i(int32_t *p, I v) { _mm_storeu_si128((__m128i *)p, v.v); }
static inline int max_lane(I i) {
    __m128i m = _mm_max_epi32(i.v, _mm_shuffle_epi32(i.v, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm_max_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(m);
}
// The lanes' rows, read byte by byte: for four lanes, a byte's four loads
// beat picking it out of the rows in vectors.
struct Codes {
    const uint8_t *row[4];
    Codes(const uint8_t (*rows)[32], I i) {
        row[0] = rows[_mm_extract_epi32(i.v, 0)];
        row[1] = rows[_mm_extract_epi32(i.v, 1)];
        row[2] = rows[_mm_extract_epi32(i.v, 2)];
        row[3] = rows[_mm_extract_epi32(i.v, 3)];
    }
    I operator[](int k) const { return _mm_setr_epi32(row[0][k], row[1][k], row[2][k], row[3][k]); }
};
// clang-format on
