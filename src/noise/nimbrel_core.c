#include "fp_strict.h"
/* nimbrel_core.c - gradient tables, environments, seeding and floor */
#include <stdlib.h>
#include <string.h>

#include "nimbrel_core.h"
#include "nimbrel_fast.h"
#include "nimbrel_inline.h"
#include "nimbrel_seed_tables.h"
#include "nimbrel_smooth.h"
#include "nimbrel_smooth_regions.h"

/* ---- Base gradient sets ------------------------------------------------ */

/* 24 unit vectors, 15 degrees apart, starting next to +y and turning
 * clockwise.  The decimals are the table's own, not computed sines. */
/* clang-format off */
static const Grad2 base2[24] = {
    {0.130526192220052, 0.99144486137381},
    {0.38268343236509, 0.923879532511287},
    {0.608761429008721, 0.793353340291235},
    {0.793353340291235, 0.608761429008721},
    {0.923879532511287, 0.38268343236509},
    {0.99144486137381, 0.130526192220051},
    {0.99144486137381, -0.130526192220051},
    {0.923879532511287, -0.38268343236509},
    {0.793353340291235, -0.60876142900872},
    {0.608761429008721, -0.793353340291235},
    {0.38268343236509, -0.923879532511287},
    {0.130526192220052, -0.99144486137381},
    {-0.130526192220052, -0.99144486137381},
    {-0.38268343236509, -0.923879532511287},
    {-0.608761429008721, -0.793353340291235},
    {-0.793353340291235, -0.608761429008721},
    {-0.923879532511287, -0.38268343236509},
    {-0.99144486137381, -0.130526192220052},
    {-0.99144486137381, 0.130526192220051},
    {-0.923879532511287, 0.38268343236509},
    {-0.793353340291235, 0.608761429008721},
    {-0.608761429008721, 0.793353340291235},
    {-0.38268343236509, 0.923879532511287},
    {-0.130526192220052, 0.99144486137381},
};
/* clang-format on */

/* 48 vectors of equal length, four per cube edge direction:
 * (A, A, 1) and (B, D, 0) shapes with the edge's signs. */
#define A3 2.22474487139
#define B3 3.0862664687972017
#define D3 1.1721513422464978
/* clang-format off */
static const Grad3 base3[48] = {
    {-A3, -A3, -1.0}, {-A3, -A3, 1.0}, {-B3, -D3, 0.0}, {-D3, -B3, 0.0},
    {-A3, -1.0, -A3}, {-A3, 1.0, -A3}, {-D3, 0.0, -B3}, {-B3, 0.0, -D3},
    {-A3, -1.0, A3}, {-A3, 1.0, A3}, {-B3, 0.0, D3}, {-D3, 0.0, B3},
    {-A3, A3, -1.0}, {-A3, A3, 1.0}, {-D3, B3, 0.0}, {-B3, D3, 0.0},
    {-1.0, -A3, -A3}, {1.0, -A3, -A3}, {0.0, -B3, -D3}, {0.0, -D3, -B3},
    {-1.0, -A3, A3}, {1.0, -A3, A3}, {0.0, -D3, B3}, {0.0, -B3, D3},
    {-1.0, A3, -A3}, {1.0, A3, -A3}, {0.0, D3, -B3}, {0.0, B3, -D3},
    {-1.0, A3, A3}, {1.0, A3, A3}, {0.0, B3, D3}, {0.0, D3, B3},
    {A3, -A3, -1.0}, {A3, -A3, 1.0}, {D3, -B3, 0.0}, {B3, -D3, 0.0},
    {A3, -1.0, -A3}, {A3, 1.0, -A3}, {B3, 0.0, -D3}, {D3, 0.0, -B3},
    {A3, -1.0, A3}, {A3, 1.0, A3}, {D3, 0.0, B3}, {B3, 0.0, D3},
    {A3, A3, -1.0}, {A3, A3, 1.0}, {B3, D3, 0.0}, {D3, B3, 0.0},
};
/* clang-format on */
#undef A3
#undef B3
#undef D3

/* 160 vectors of unit length built from twenty magnitudes; entry 137
 * deliberately carries +b as its second component. */
#define Ma 0.03381941603233842
#define Mb 0.044802370851755174
#define Mc 0.08164729285680945
#define Md 0.12128480194602098
#define Me 0.15296486218853164
#define Mf 0.3239847771997537
#define Mg 0.37968289875261624
#define Mh 0.4004672082940195
#define Mi 0.4321472685365301
#define Mj 0.4553054119602712
#define Mk 0.5029860367700724
#define Ml 0.508629699630796
#define Mm 0.5794684678643381
#define Mn 0.6740059517812944
#define Mo 0.7504883828755602
#define Mp 0.753341017856078
#define Mq 0.7821684431180708
#define Mr 0.8586508742123365
#define Ms 0.8828161875373585
#define Mt 0.9982828964265062
/* clang-format off */
static const Grad4 base4[160] = {
    {-Mp, -Mg, -Mg, -Mg}, {-Mq, -Mi, -Mi, Md}, {-Mq, -Mi, Md, -Mi}, {-Mq, Md, -Mi, -Mi},
    {-Mr, -Ml, Mb, Mb}, {-Mr, Mb, -Ml, Mb}, {-Mr, Mb, Mb, -Ml}, {-Mt, -Ma, -Ma, -Ma},
    {-Mg, -Mp, -Mg, -Mg}, {-Mi, -Mq, -Mi, Md}, {-Mi, -Mq, Md, -Mi}, {Md, -Mq, -Mi, -Mi},
    {-Ml, -Mr, Mb, Mb}, {Mb, -Mr, -Ml, Mb}, {Mb, -Mr, Mb, -Ml}, {-Ma, -Mt, -Ma, -Ma},
    {-Mg, -Mg, -Mp, -Mg}, {-Mi, -Mi, -Mq, Md}, {-Mi, Md, -Mq, -Mi}, {Md, -Mi, -Mq, -Mi},
    {-Ml, Mb, -Mr, Mb}, {Mb, -Ml, -Mr, Mb}, {Mb, Mb, -Mr, -Ml}, {-Ma, -Ma, -Mt, -Ma},
    {-Mg, -Mg, -Mg, -Mp}, {-Mi, -Mi, Md, -Mq}, {-Mi, Md, -Mi, -Mq}, {Md, -Mi, -Mi, -Mq},
    {-Ml, Mb, Mb, -Mr}, {Mb, -Ml, Mb, -Mr}, {Mb, Mb, -Ml, -Mr}, {-Ma, -Ma, -Ma, -Mt},
    {-Mn, -Mf, -Mf, Mm}, {-Mo, -Mh, Me, Mk}, {-Mo, Me, -Mh, Mk}, {-Ms, Mc, Mc, Mj},
    {-Mj, -Mc, -Mc, Ms}, {-Mk, -Me, Mh, Mo}, {-Mk, Mh, -Me, Mo}, {-Mm, Mf, Mf, Mn},
    {-Mf, -Mn, -Mf, Mm}, {-Mh, -Mo, Me, Mk}, {Me, -Mo, -Mh, Mk}, {Mc, -Ms, Mc, Mj},
    {-Mc, -Mj, -Mc, Ms}, {-Me, -Mk, Mh, Mo}, {Mh, -Mk, -Me, Mo}, {Mf, -Mm, Mf, Mn},
    {-Mf, -Mf, -Mn, Mm}, {-Mh, Me, -Mo, Mk}, {Me, -Mh, -Mo, Mk}, {Mc, Mc, -Ms, Mj},
    {-Mc, -Mc, -Mj, Ms}, {-Me, Mh, -Mk, Mo}, {Mh, -Me, -Mk, Mo}, {Mf, Mf, -Mm, Mn},
    {-Mn, -Mf, Mm, -Mf}, {-Mo, -Mh, Mk, Me}, {-Mo, Me, Mk, -Mh}, {-Ms, Mc, Mj, Mc},
    {-Mj, -Mc, Ms, -Mc}, {-Mk, -Me, Mo, Mh}, {-Mk, Mh, Mo, -Me}, {-Mm, Mf, Mn, Mf},
    {-Mf, -Mn, Mm, -Mf}, {-Mh, -Mo, Mk, Me}, {Me, -Mo, Mk, -Mh}, {Mc, -Ms, Mj, Mc},
    {-Mc, -Mj, Ms, -Mc}, {-Me, -Mk, Mo, Mh}, {Mh, -Mk, Mo, -Me}, {Mf, -Mm, Mn, Mf},
    {-Mf, -Mf, Mm, -Mn}, {-Mh, Me, Mk, -Mo}, {Me, -Mh, Mk, -Mo}, {Mc, Mc, Mj, -Ms},
    {-Mc, -Mc, Ms, -Mj}, {-Me, Mh, Mo, -Mk}, {Mh, -Me, Mo, -Mk}, {Mf, Mf, Mn, -Mm},
    {-Mn, Mm, -Mf, -Mf}, {-Mo, Mk, -Mh, Me}, {-Mo, Mk, Me, -Mh}, {-Ms, Mj, Mc, Mc},
    {-Mj, Ms, -Mc, -Mc}, {-Mk, Mo, -Me, Mh}, {-Mk, Mo, Mh, -Me}, {-Mm, Mn, Mf, Mf},
    {-Mf, Mm, -Mn, -Mf}, {-Mh, Mk, -Mo, Me}, {Me, Mk, -Mo, -Mh}, {Mc, Mj, -Ms, Mc},
    {-Mc, Ms, -Mj, -Mc}, {-Me, Mo, -Mk, Mh}, {Mh, Mo, -Mk, -Me}, {Mf, Mn, -Mm, Mf},
    {-Mf, Mm, -Mf, -Mn}, {-Mh, Mk, Me, -Mo}, {Me, Mk, -Mh, -Mo}, {Mc, Mj, Mc, -Ms},
    {-Mc, Ms, -Mc, -Mj}, {-Me, Mo, Mh, -Mk}, {Mh, Mo, -Me, -Mk}, {Mf, Mn, Mf, -Mm},
    {Mm, -Mn, -Mf, -Mf}, {Mk, -Mo, -Mh, Me}, {Mk, -Mo, Me, -Mh}, {Mj, -Ms, Mc, Mc},
    {Ms, -Mj, -Mc, -Mc}, {Mo, -Mk, -Me, Mh}, {Mo, -Mk, Mh, -Me}, {Mn, -Mm, Mf, Mf},
    {Mm, -Mf, -Mn, -Mf}, {Mk, -Mh, -Mo, Me}, {Mk, Me, -Mo, -Mh}, {Mj, Mc, -Ms, Mc},
    {Ms, -Mc, -Mj, -Mc}, {Mo, -Me, -Mk, Mh}, {Mo, Mh, -Mk, -Me}, {Mn, Mf, -Mm, Mf},
    {Mm, -Mf, -Mf, -Mn}, {Mk, -Mh, Me, -Mo}, {Mk, Me, -Mh, -Mo}, {Mj, Mc, Mc, -Ms},
    {Ms, -Mc, -Mc, -Mj}, {Mo, -Me, Mh, -Mk}, {Mo, Mh, -Me, -Mk}, {Mn, Mf, Mf, -Mm},
    {Ma, Ma, Ma, Mt}, {-Mb, -Mb, Ml, Mr}, {-Mb, Ml, -Mb, Mr}, {-Md, Mi, Mi, Mq},
    {Ml, -Mb, -Mb, Mr}, {Mi, -Md, Mi, Mq}, {Mi, Mi, -Md, Mq}, {Mg, Mg, Mg, Mp},
    {Ma, Ma, Mt, Ma}, {-Mb, Mb, Mr, Ml}, {-Mb, Ml, Mr, -Mb}, {-Md, Mi, Mq, Mi},
    {Ml, -Mb, Mr, -Mb}, {Mi, -Md, Mq, Mi}, {Mi, Mi, Mq, -Md}, {Mg, Mg, Mp, Mg},
    {Ma, Mt, Ma, Ma}, {-Mb, Mr, -Mb, Ml}, {-Mb, Mr, Ml, -Mb}, {-Md, Mq, Mi, Mi},
    {Ml, Mr, -Mb, -Mb}, {Mi, Mq, -Md, Mi}, {Mi, Mq, Mi, -Md}, {Mg, Mp, Mg, Mg},
    {Mt, Ma, Ma, Ma}, {Mr, -Mb, -Mb, Ml}, {Mr, -Mb, Ml, -Mb}, {Mq, -Md, Mi, Mi},
    {Mr, Ml, -Mb, -Mb}, {Mq, Mi, -Md, Mi}, {Mq, Mi, Mi, -Md}, {Mp, Mg, Mg, Mg},
};
/* clang-format on */
#undef Ma
#undef Mb
#undef Mc
#undef Md
#undef Me
#undef Mf
#undef Mg
#undef Mh
#undef Mi
#undef Mj
#undef Mk
#undef Ml
#undef Mm
#undef Mn
#undef Mo
#undef Mp
#undef Mq
#undef Mr
#undef Ms
#undef Mt

/* Normalisers, by variant and dimension. */
#define NORM2_FAST 0.01001634121365712
#define NORM3_FAST 0.030485933181293584
#define NORM4_FAST 0.009202377986303158
#define NORM2_SMOOTH 0.05481866495625118
#define NORM3_SMOOTH 0.2781926117527186
#define NORM4_SMOOTH 0.11127401889945551

/* ---- Records and arrays ------------------------------------------------ */

Grad2 _newGrad2(double x, double y) {
    Grad2 g;
    g.x = x;
    g.y = y;
    return g;
}

Grad3 _newGrad3(double x, double y, double z) {
    Grad3 g;
    g.x = x;
    g.y = y;
    g.z = z;
    return g;
}

Grad4 _newGrad4(double x, double y, double z, double w) {
    Grad4 g;
    g.x = x;
    g.y = y;
    g.z = z;
    g.w = w;
    return g;
}

Grad2 *_newGrad2Arr(uint32_t count) { return malloc((size_t)count * sizeof(Grad2)); }
Grad3 *_newGrad3Arr(uint32_t count) { return malloc((size_t)count * sizeof(Grad3)); }
Grad4 *_newGrad4Arr(uint32_t count) { return malloc((size_t)count * sizeof(Grad4)); }
int16_t *_newShortArr(uint32_t count) { return malloc((size_t)count * sizeof(int16_t)); }

/* ---- Gradient tables ---------------------------------------------------- */

/* Each table divides every component of a copy of the base set by the
 * normaliser (a true division: multiplying by the reciprocal changes the
 * last bits) and repeats the result over the 2048 slots. */

/* Fills the 2048 slots of table with copies of the n records of set, each
 * size bytes long, period after period. */
static void fill_periods(void *table, const void *set, int n, size_t size) {
    for (int i = 0; i < NIMBREL_SLOTS; i += n) {
        int m = NIMBREL_SLOTS - i < n ? NIMBREL_SLOTS - i : n;
        memcpy((char *)table + (size_t)i * size, set, (size_t)m * size);
    }
}

static Grad2 *repeat2(Grad2 *set, int n, double norm) {
    Grad2 *table = _newGrad2Arr(NIMBREL_SLOTS);
    if (table) {
        for (int k = 0; k < n; k++) {
            set[k].x /= norm;
            set[k].y /= norm;
        }
        fill_periods(table, set, n, sizeof *set);
    }
    free(set);
    return table;
}

static Grad3 *repeat3(Grad3 *set, int n, double norm) {
    Grad3 *table = _newGrad3Arr(NIMBREL_SLOTS);
    if (table) {
        for (int k = 0; k < n; k++) {
            set[k].x /= norm;
            set[k].y /= norm;
            set[k].z /= norm;
        }
        fill_periods(table, set, n, sizeof *set);
    }
    free(set);
    return table;
}

static Grad4 *repeat4(Grad4 *set, int n, double norm) {
    Grad4 *table = _newGrad4Arr(NIMBREL_SLOTS);
    if (table) {
        for (int k = 0; k < n; k++) {
            set[k].x /= norm;
            set[k].y /= norm;
            set[k].z /= norm;
            set[k].w /= norm;
        }
        fill_periods(table, set, n, sizeof *set);
    }
    free(set);
    return table;
}

Grad2 *_newGrad2ConstArray(void) {
    Grad2 *set = _newGrad2Arr(24);
    if (!set) return NULL;
    memcpy(set, base2, sizeof base2);
    return repeat2(set, 24, NORM2_FAST);
}

Grad3 *_newGrad3ConstArray(void) {
    Grad3 *set = _newGrad3Arr(48);
    if (!set) return NULL;
    memcpy(set, base3, sizeof base3);
    return repeat3(set, 48, NORM3_FAST);
}

Grad4 *_newGrad4ConstArray(void) {
    Grad4 *set = _newGrad4Arr(160);
    if (!set) return NULL;
    memcpy(set, base4, sizeof base4);
    return repeat4(set, 160, NORM4_FAST);
}

Grad2 *_newSGrad2ConstArray(void) {
    Grad2 *set = _newGrad2Arr(24);
    if (!set) return NULL;
    for (int k = 0; k < 24; k++) set[k] = _newGrad2(base2[k].x, base2[k].y);
    return repeat2(set, 24, NORM2_SMOOTH);
}

Grad3 *_newSGrad3ConstArray(void) {
    Grad3 *set = _newGrad3Arr(48);
    if (!set) return NULL;
    for (int k = 0; k < 48; k++) set[k] = _newGrad3(base3[k].x, base3[k].y, base3[k].z);
    return repeat3(set, 48, NORM3_SMOOTH);
}

Grad4 *_newSGrad4ConstArray(void) {
    Grad4 *set = _newGrad4Arr(160);
    if (!set) return NULL;
    for (int k = 0; k < 160; k++)
        set[k] = _newGrad4(base4[k].x, base4[k].y, base4[k].z, base4[k].w);
    return repeat4(set, 160, NORM4_SMOOTH);
}

/* ---- Environments ------------------------------------------------------ */

NimbrelEnv *initNimbrel(void) {
    NimbrelEnv *env = calloc(1, sizeof(NimbrelEnv));
    if (!env) return NULL;
    env->grad2 = _newGrad2ConstArray();
    env->grad3 = _newGrad3ConstArray();
    env->grad4 = _newGrad4ConstArray();
    env->lookup2D = _newLatticePoint2DConstArray();
    env->lookup3D = _newLatticePoint3DConstArray();
    env->vertices4D = _newLatticePoint4DConstArray();
    if (!env->grad2 || !env->grad3 || !env->grad4 || !env->lookup2D || !env->lookup3D ||
        !env->vertices4D) {
        freeNimbrel(env);
        return NULL;
    }
    return env;
}

/* The 4D vertices and regions come from nimbrel_smooth_build4d, two blocks in
 * place of 513, which makes building and freeing an environment markedly
 * cheaper. */
NimbrelEnv *initNimbrelS(void) {
    NimbrelEnv *env = calloc(1, sizeof(NimbrelEnv));
    if (!env) return NULL;
    env->grad2 = _newSGrad2ConstArray();
    env->grad3 = _newSGrad3ConstArray();
    env->grad4 = _newSGrad4ConstArray();
    env->lookup2D = _newSLatticePoint2DConstArray();
    env->lookup3D = _newSLatticePoint3DConstArray();
    SLatticePoint4D **vertices = NULL;
    if (nimbrel_smooth_build4d(&vertices, &env->lookup4D)) env->vertices4D = vertices;
    if (!env->grad2 || !env->grad3 || !env->grad4 || !env->lookup2D || !env->lookup3D ||
        !env->lookup4D) {
        freeNimbrelS(env);
        return NULL;
    }
    return env;
}

void freeNimbrel(NimbrelEnv *env) {
    if (!env) return;
    free(env->grad2);
    free(env->grad3);
    free(env->grad4);
    freeLatticePoint2DArray(env->lookup2D, 4);
    freeLatticePoint3DArray(env->lookup3D);
    freeLatticePoint4DArray(env->vertices4D, 16);
    free(env);
}

void freeNimbrelS(NimbrelEnv *env) {
    if (!env) return;
    free(env->grad2);
    free(env->grad3);
    free(env->grad4);
    SLatticePoint2D **lookup2D = env->lookup2D;
    if (lookup2D) {
        for (int i = 0; i < 32; i++) free(lookup2D[i]);
        free(lookup2D);
    }
    freeLatticePointS3DArray(env->lookup3D);
    free(env->lookup4D);
    free(env->vertices4D);
    free(env);
}

/* ---- Seeding ------------------------------------------------------------ */

/* One step of the 64-bit linear congruential generator, wrapping through
 * unsigned arithmetic and read back as two's complement. */
static int64_t nextSeed(int64_t seed) {
    uint64_t u = (uint64_t)seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return (int64_t)u;
}

/* x mod d, in 0 .. d - 1, for a whole x with |x| < 2^52 and 1 <= d <= 2048,
 * given inv = 1.0 / d.  x * inv is within |x| / d * 2^-52 < 1 / d of x / d,
 * and a quotient with a nonzero remainder lies at least 1 / d from every
 * whole number, so truncating x * inv gives the truncated quotient, or one
 * off when the remainder is 0.  The remainder then lies in -d .. d, and one
 * correction either way makes it the floored one.  Every other step is
 * exact. */
static inline int32_t mod_small(int64_t x, int32_t d, double inv) {
    int32_t r = (int32_t)(x - (int64_t)((double)x * inv) * d);
    r += d & -(int32_t)(r < 0);
    r -= d & -(int32_t)(r >= d);
    return r;
}

/* (seed + 31) mod d, in 0 .. d - 1, with the sum wrapping to a signed
 * 64-bit value: the truncating remainder plus d when it is negative.  A
 * 64-bit division takes tens of cycles and the shuffle makes 2048 of them.
 * Instead the value, hi * 2^32 + lo with hi signed and lo unsigned, is
 * congruent to hi * (2^32 mod d) + lo, which is below 2^43 in magnitude;
 * 2^32 mod d and 1 / d come from tables. */
static int32_t draw_slot(int64_t seed, int32_t d) {
    uint64_t u = (uint64_t)seed + 31u;
    int64_t hi = (int64_t)(u >> 32) - (int64_t)((u >> 63) << 32);
    int64_t lo = (int64_t)(u & 0xffffffffu);
    return mod_small(hi * nimbrel_pow32_mod[d] + lo, d, nimbrel_inverse[d]);
}

/* A shuffle of the slots driven by the seed; each slot gets a copy of the
 * gradient its permuted index selects, in the tables of the dimension
 * counts `dims` has bits for (bit d for d coordinates).  The gradient
 * tables repeat their base sets of 24, 48 and 160 entries, so the copies
 * are read from the first period, which stays in the cache. */
static NimbrelGradients *seedGradients(NimbrelEnv *env, int64_t seed, unsigned dims) {
    NimbrelGradients *g = calloc(1, sizeof(NimbrelGradients));
    int16_t *source = _newShortArr(NIMBREL_SLOTS);
    if (g) {
        g->perm = _newShortArr(NIMBREL_SLOTS);
        if (dims & 4u) g->permGrad2 = _newGrad2Arr(NIMBREL_SLOTS);
        if (dims & 8u) g->permGrad3 = _newGrad3Arr(NIMBREL_SLOTS);
        if (dims & 16u) g->permGrad4 = _newGrad4Arr(NIMBREL_SLOTS);
    }
    if (!g || !source || !g->perm || ((dims & 4u) && !g->permGrad2) ||
        ((dims & 8u) && !g->permGrad3) || ((dims & 16u) && !g->permGrad4)) {
        free(source);
        freeNimbrelGradients(g);
        return NULL;
    }
    for (int k = 0; k < NIMBREL_SLOTS; k++) source[k] = (int16_t)k;
    for (int i = NIMBREL_SLOTS - 1; i >= 0; i--) {
        seed = nextSeed(seed);
        int32_t r = draw_slot(seed, i + 1);
        g->perm[i] = source[r];
        source[r] = source[i];
    }
    free(source);
    if (g->permGrad2) {
        for (int i = 0; i < NIMBREL_SLOTS; i++) g->permGrad2[i] = env->grad2[g->perm[i] % 24];
    }
    if (g->permGrad3) {
        for (int i = 0; i < NIMBREL_SLOTS; i++) g->permGrad3[i] = env->grad3[g->perm[i] % 48];
    }
    if (g->permGrad4) {
        for (int i = 0; i < NIMBREL_SLOTS; i++) g->permGrad4[i] = env->grad4[g->perm[i] % 160];
    }
    return g;
}

/* Bits 2, 3 and 4: the tables of every dimension count. */
#define ALL_DIMS (4u | 8u | 16u)

NimbrelGradients *newNimbrelGradients(NimbrelEnv *env, int64_t seed) {
    return seedGradients(env, seed, ALL_DIMS);
}

NimbrelGradients *newNimbrelSGradients(NimbrelEnv *env, int64_t seed) {
    return seedGradients(env, seed, ALL_DIMS);
}

NimbrelGradients *nimbrel_new_gradients(NimbrelEnv *env, int64_t seed, int dims) {
    if (dims < 2 || dims > 4) return NULL;
    return seedGradients(env, seed, 1u << dims);
}

void freeNimbrelGradients(NimbrelGradients *g) {
    if (!g) return;
    free(g->perm);
    free(g->permGrad2);
    free(g->permGrad3);
    free(g->permGrad4);
    free(g);
}

/* ---- Floor -------------------------------------------------------------- */

int32_t _fastFloor(double x) {
    /* Saturate first: converting a double outside the int32_t range (or
     * NaN) is undefined. */
    if (!(x >= -2147483648.0)) return INT32_MIN;
    if (x >= 2147483648.0) return INT32_MAX;
    return floor_i32(x);
}
