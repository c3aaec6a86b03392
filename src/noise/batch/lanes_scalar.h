// lanes_scalar.h - one lane: the portable kernel, on any processor.
//
// Every target defines the same small set of types and functions in its
// own namespace, and kernels-inl.h is written against them:
//
//   W          the number of lanes (points evaluated together)
//   D, I       W doubles, W 32-bit integers, with + - * / (D) and + & ^ |
//              << (I, wrapping); D converts from a double constant
//   M, MI      masks of W lanes over D and over I; & | and ~ combine them
//   D loadu(p) / storeu(p, v)        W doubles from / to memory
//   M fits(v)                        v in [-2^31, 2^31): its floor is an int
//   D dfloor(v)                      floor of v (+0.0 for a zero floor)
//   I to_i(v)                        v truncated (v in the int32 range)
//   D to_d(i)                        i as doubles
//   D select(m, a, b), I select(mi, a, b)   per lane m ? a : b
//   D keep(m, v)                     v where m, +0.0 elsewhere
//   D dabs(v)                        |v|
//   M negative(v)                    v's sign bit is set (-0.0 too)
//   D flip(v, s)                     v, its sign flipped where s's is set
//   MI imask(m)                      a mask over D as a mask over I
//   I perm_at(perm, i)               perm[i] for i in 0..2047
//   grad2_at / grad3_at(g, s, ...)   the 2D / 3D gradient of each lane's slot
//   slot_grad2(perm, g, hx, hy, ...) the 2D gradient of slot perm[hx] ^ hy
//   D table8_d(t, i), I table8_i(t, i)   t[i] of tables of 8 entries
//   I table_i(t, i)                  t[i] of other small flat tables
//   Codes(rows, i), codes[k]         byte k of row i[l] of a table of
//                                    32-byte rows, for each lane l
//   int max_lane(i)                  the largest lane of i
//   unsigned lanes(m)                bit l set where lane l of m is
//   store_i(p, i)                    W 32-bit integers to memory
//   int append_lanes(at, base, m)    writes base + l for each lane l of m,
//                                    in order, as bytes from at (writing up
//                                    to 8 bytes); returns their number
//
// Selections are done with masks rather than branches: the value that
// decides them changes at random from one point to the next.

constexpr int W = 1;

struct D {
    double v;
    D() = default;
    D(double x) : v(x) {}
};
struct I {
    int32_t v;
    I() = default;
    I(int32_t x) : v(x) {}
};
// All ones or all zeros, so a selection is a few bitwise operations.
struct M {
    uint64_t v;
};
struct MI {
    uint32_t v;
};

static inline uint64_t bits(double x) {
    uint64_t u;
    memcpy(&u, &x, sizeof u);
    return u;
}
static inline double from_bits(uint64_t u) {
    double x;
    memcpy(&x, &u, sizeof x);
    return x;
}
static inline M mask(bool b) { return M{(uint64_t)0 - (uint64_t)b}; }

static inline D operator+(D a, D b) { return a.v + b.v; }
static inline D operator-(D a, D b) { return a.v - b.v; }
static inline D operator*(D a, D b) { return a.v * b.v; }
static inline D operator/(D a, D b) { return a.v / b.v; }
static inline M operator<(D a, D b) { return mask(a.v < b.v); }
static inline M operator>(D a, D b) { return mask(a.v > b.v); }
static inline M operator>=(D a, D b) { return mask(a.v >= b.v); }
static inline M operator==(D a, D b) { return mask(a.v == b.v); }
static inline M operator&(M a, M b) { return M{a.v & b.v}; }
static inline M operator|(M a, M b) { return M{a.v | b.v}; }
static inline M operator~(M a) { return M{~a.v}; }

// Integer lanes wrap like the 32-bit two's complement they stand for.
static inline I operator+(I a, I b) { return (int32_t)((uint32_t)a.v + (uint32_t)b.v); }
static inline I operator-(I a, I b) { return (int32_t)((uint32_t)a.v - (uint32_t)b.v); }
static inline I operator&(I a, I b) { return a.v & b.v; }
static inline I operator|(I a, I b) { return a.v | b.v; }
static inline I operator^(I a, I b) { return a.v ^ b.v; }
static inline I operator<<(I a, int n) { return (int32_t)((uint32_t)a.v << n); }
static inline I operator>>(I a, int n) { return a.v >> n; }
static inline MI operator>(I a, I b) { return MI{(uint32_t)0 - (uint32_t)(a.v > b.v)}; }

static inline D loadu(const double *p) { return *p; }
static inline void storeu(double *p, D v) { *p = v.v; }

static inline M fits(D v) { return mask(v.v >= -2147483648.0 && v.v < 2147483648.0); }
static inline I to_i(D v) { return (int32_t)v.v; }
static inline D to_d(I v) { return (double)v.v; }
static inline D dfloor(D v) {
    int32_t t = (int32_t)v.v;
    return (double)(t - ((double)t > v.v));
}

static inline D dabs(D v) { return from_bits(bits(v.v) & ~((uint64_t)1 << 63)); }
static inline D select(M m, D a, D b) { return from_bits((bits(a.v) & m.v) | (bits(b.v) & ~m.v)); }
static inline I select(MI m, I a, I b) {
    return (int32_t)(((uint32_t)a.v & m.v) | ((uint32_t)b.v & ~m.v));
}
static inline D keep(M m, D v) { return from_bits(bits(v.v) & m.v); }
static inline M negative(D v) { return mask(bits(v.v) >> 63); }
static inline D flip(D v, D s) { return from_bits(bits(v.v) ^ (bits(s.v) & ((uint64_t)1 << 63))); }
static inline MI imask(M m) { return MI{(uint32_t)m.v}; }

static inline I perm_at(const int16_t *perm, I i) { return perm[i.v]; }
static inline void grad2_at(const Grad2 *g, I s, D &x, D &y) {
    x = g[s.v].x;
    y = g[s.v].y;
}
static inline void slot_grad2(const int16_t *perm, const Grad2 *g, I hx, I hy, D &x, D &y) {
    grad2_at(g, perm[hx.v] ^ hy.v, x, y);
}
static inline void grad3_at(const Grad3 *g, I s, D &x, D &y, D &z) {
    x = g[s.v].x;
    y = g[s.v].y;
    z = g[s.v].z;
}
static inline D table8_d(const double *t, I i) { return t[i.v]; }
static inline I table8_i(const int32_t *t, I i) { return t[i.v]; }
static inline I table_i(const int32_t *t, I i) { return t[i.v]; }
static inline int max_lane(I i) { return i.v; }
static inline unsigned lanes(M m) { return (unsigned)(m.v & 1); }
static inline int append_lanes(unsigned char *at, int base, M m) {
    *at = (unsigned char)base;
    return (int)(m.v & 1);
}
static inline void store_i(int32_t *p, I v) { *p = v.v; }
struct Codes {
    const uint8_t *row;
    Codes(const uint8_t (*rows)[32], I i) : row(rows[i.v]) {}
    I operator[](int k) const { return row[k]; }
};
