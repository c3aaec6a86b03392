#include "fp_strict.h"
/* nimbrel_fast.c - the fast variant's lattice tables and evaluators */
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "nimbrel_core.h"
#include "nimbrel_fast.h"
#include "nimbrel_inline.h"
#include "nimbrel_fast_internal.h"
#include "nimbrel_maps.h"

/* ---- Shared helpers ------------------------------------------------------ */

/* x + y with 32-bit wraparound, for the builders' integer fields. */
static inline int32_t add_wrap(int32_t x, uint32_t y) { return (int32_t)((uint32_t)x + y); }

/* ---- 2D ------------------------------------------------------------------ */

LatticePoint2D *_newLatticePoint2D(int32_t cx, int32_t cy) { return nimbrel_new_point2(cx, cy); }

LatticePoint2D **_newLatticePoint2DConstArray(void) {
    /* Lower triangle: entries 0-2; upper triangle: entries 1-3. */
    static const int32_t corner[4][2] = {{1, 0}, {0, 0}, {1, 1}, {0, 1}};
    LatticePoint2D **points = malloc(4 * sizeof *points);
    if (!points) return NULL;
    for (int i = 0; i < 4; i++) {
        points[i] = _newLatticePoint2D(corner[i][0], corner[i][1]);
        if (!points[i]) {
            freeLatticePoint2DArray(points, i);
            return NULL;
        }
    }
    return points;
}

void freeLatticePoint2DArray(LatticePoint2D **points, int32_t count) {
    if (!points) return;
    for (int32_t i = 0; i < count; i++) free(points[i]);
    free(points);
}

/* The 2D core, inlined into every 2D entry point. */
static inline double noise2_base(const NimbrelEnv *env, const NimbrelGradients *grads, double xs,
                                 double ys) {
    if (!(floor_fits(xs) && floor_fits(ys))) return 0.0;
    LatticePoint2D *const *lookup = env->lookup2D;
    const int16_t *perm = grads->perm;
    const Grad2 *permGrad2 = grads->permGrad2;

    int32_t xsb = floor_i32(xs), ysb = floor_i32(ys);
    double xsi = xs - (double)xsb, ysi = ys - (double)ysb;

    double t = (xsi + ysi) * -0.211324865405187;
    double xi = xsi + t, yi = ysi + t;

    /* 0 below the diagonal, 1 on or above it. */
    int index = (int)((ysi - xsi) * 0.5 + 1.0);

    double value = 0.0;
    for (int k = 0; k < 3; k++) {
        const LatticePoint2D *c = lookup[index + k];
        double dx = c->dx + xi, dy = c->dy + yi;
        double a4 = falloff((0.5 - dx * dx) - dy * dy);
        int slot = perm[hash_coord(xsb, c->cx)] ^ hash_coord(ysb, c->cy);
        const Grad2 *g = &permGrad2[slot];
        value = value + (dx * g->x + dy * g->y) * a4;
    }
    return value;
}

double _noise2_Base(NimbrelEnv *env, NimbrelGradients *grads, double xs, double ys) {
    return noise2_base(env, grads, xs, ys);
}

/* noise2 and noise2_XBeforeY: each orientation's map, then the core. */
NIMBREL_ORIENTATIONS2(NIMBREL_POINT2, F, noise2, noise2_base)

/* ---- 3D ------------------------------------------------------------------ */

LatticePoint3D *_newLatticePoint3D(int32_t x, int32_t y, int32_t z, int32_t lattice) {
    return nimbrel_new_point3(x, y, z, lattice);
}

/* The chain for octant i: the nearest corner, the cell centre, the three
 * corners next to the nearest one, then the centres of the three cells
 * beyond the nearest faces.  NULL if any record cannot be allocated. */
static LatticePoint3D *new_chain(int i) {
    int i1 = i & 1, j1 = (i >> 1) & 1, k1 = (i >> 2) & 1;
    LatticePoint3D *c[8];
    c[0] = _newLatticePoint3D(i1, j1, k1, 0);
    c[1] = _newLatticePoint3D(1, 1, 1, 1);
    c[2] = _newLatticePoint3D(i1 ^ 1, j1, k1, 0);
    c[3] = _newLatticePoint3D(i1, j1 ^ 1, k1, 0);
    c[4] = _newLatticePoint3D(i1, j1, k1 ^ 1, 0);
    c[5] = _newLatticePoint3D(2 * i1, 1, 1, 1);
    c[6] = _newLatticePoint3D(1, 2 * j1, 1, 1);
    c[7] = _newLatticePoint3D(1, 1, 2 * k1, 1);
    for (int n = 0; n < 8; n++) {
        if (!c[n]) {
            for (int m = 0; m < 8; m++) free(c[m]);
            return NULL;
        }
    }
    /* Failure always moves to the next node, so the failure links thread
     * the whole chain; success may skip ahead. */
    for (int n = 0; n < 7; n++) c[n]->nextOnFailure = c[n + 1];
    c[0]->nextOnSuccess = c[1];
    c[1]->nextOnSuccess = c[2];
    c[2]->nextOnSuccess = c[6];
    c[3]->nextOnSuccess = c[5];
    c[4]->nextOnSuccess = c[5];
    return c[0];
}

LatticePoint3D **_newLatticePoint3DConstArray(void) {
    LatticePoint3D **heads = malloc(8 * sizeof *heads);
    if (!heads) return NULL;
    for (int i = 0; i < 8; i++) {
        heads[i] = new_chain(i);
        if (!heads[i]) {
            for (int j = 0; j < i; j++) freeLatticePoint(heads[j]);
            free(heads);
            return NULL;
        }
    }
    return heads;
}

void freeLatticePoint(LatticePoint3D *head) { nimbrel_free_chain(head); }

void freeLatticePoint3DArray(LatticePoint3D **heads) {
    if (!heads) return;
    for (int i = 0; i < 8; i++) freeLatticePoint(heads[i]);
    free(heads);
}

/* The 3D core, inlined into every 3D entry point. */
static inline double noise3_bcc(const NimbrelEnv *env, const NimbrelGradients *grads, double xr,
                                double yr, double zr) {
    if (!(floor_fits(xr) && floor_fits(yr) && floor_fits(zr))) return 0.0;
    LatticePoint3D *const *lookup = env->lookup3D;
    const int16_t *perm = grads->perm;
    const Grad3 *permGrad3 = grads->permGrad3;

    int32_t xrb = floor_i32(xr), yrb = floor_i32(yr), zrb = floor_i32(zr);
    double xri = xr - (double)xrb, yri = yr - (double)yrb, zri = zr - (double)zrb;

    /* One bit per axis: set when the point is in the upper half of the cell. */
    int index = (int)(xri + 0.5) | ((int)(yri + 0.5) << 1) | ((int)(zri + 0.5) << 2);

    double value = 0.0;
    const LatticePoint3D *c = lookup[index];
    while (c) {
        double dxr = c->dx + xri, dyr = c->dy + yri, dzr = c->dz + zri;
        double attn = ((0.5 - dxr * dxr) - dyr * dyr) - dzr * dzr;
        if (attn < 0) {
            c = c->nextOnFailure;
            continue;
        }
        int slot =
            perm[perm[hash_coord(xrb, c->cx)] ^ hash_coord(yrb, c->cy)] ^ hash_coord(zrb, c->cz);
        const Grad3 *g = &permGrad3[slot];
        double a2 = attn * attn, a4 = a2 * a2;
        value = value + ((dxr * g->x + dyr * g->y) + dzr * g->z) * a4;
        c = c->nextOnSuccess;
    }
    return value;
}

double _noise3_BCC(NimbrelEnv *env, NimbrelGradients *grads, double xr, double yr, double zr) {
    return noise3_bcc(env, grads, xr, yr, zr);
}

/* noise3_Classic, noise3_XYBeforeZ and noise3_XZBeforeY. */
NIMBREL_ORIENTATIONS3(NIMBREL_POINT3, F, noise3, noise3_bcc)

/* ---- 4D ------------------------------------------------------------------ */

LatticePoint4D *_newLatticePoint4D(int32_t a, int32_t b, int32_t c, int32_t d) {
    LatticePoint4D *p = malloc(sizeof *p);
    if (!p) return NULL;
    double da = (double)a, db = (double)b, dc = (double)c, dd = (double)d;
    p->cx = add_wrap(a, NIMBREL_F4_HASH_OFFSET);
    p->cy = add_wrap(b, NIMBREL_F4_HASH_OFFSET);
    p->cz = add_wrap(c, NIMBREL_F4_HASH_OFFSET);
    p->cw = add_wrap(d, NIMBREL_F4_HASH_OFFSET);
    NIMBREL_F4_VERTEX(double, da, db, dc, dd, p->dx, p->dy, p->dz, p->dw, p->stepX, p->stepY,
                      p->stepZ, p->stepW, p->stepUnskew);
    return p;
}

LatticePoint4D **_newLatticePoint4DConstArray(void) {
    LatticePoint4D **points = malloc(16 * sizeof *points);
    if (!points) return NULL;
    for (int i = 0; i < 16; i++) {
        points[i] = _newLatticePoint4D(i & 1, (i >> 1) & 1, (i >> 2) & 1, i >> 3);
        if (!points[i]) {
            freeLatticePoint4DArray(points, i);
            return NULL;
        }
    }
    return points;
}

void freeLatticePoint4DArray(LatticePoint4D **points, int32_t count) {
    if (!points) return;
    for (int32_t i = 0; i < count; i++) free(points[i]);
    free(points);
}

/* How the walk starts, by the pair score that wins and its sign: the
 * pair's vertex code, the axes e (the later) and f left out of the pair,
 * and the codes that add e's or f's axis to the pair.  Axes: 0 x .. 3 w. */
const NimbrelStart4 nimbrel_start4[6] = {
    {3, 3, 2, 11, 7},   /* p0 > 0: x, y */
    {12, 1, 0, 14, 13}, /* p0 <= 0: z, w */
    {5, 3, 1, 13, 7},   /* p1 > 0: x, z */
    {10, 2, 0, 14, 11}, /* p1 <= 0: y, w */
    {9, 2, 1, 13, 11},  /* p2 > 0: x, w */
    {6, 3, 0, 14, 7},   /* p2 <= 0: y, z */
};

/* Vertex code of the first corner, from the relative coordinates r as they
 * stand after the lower half's flip, and t, their sum. */
static int start_code(const double r[4], double t) {
    double p0 = ((r[0] + r[1]) - r[2]) - r[3];
    double p1 = ((r[0] - r[1]) + r[2]) - r[3];
    double p2 = ((r[0] - r[1]) - r[2]) + r[3];

    /* Strict comparisons: ties go to the later score. */
    int row;
    if (fabs(p0) > fabs(p1) && fabs(p0) > fabs(p2))
        row = p0 > 0 ? 0 : 1;
    else if (fabs(p1) > fabs(p2))
        row = p1 > 0 ? 2 : 3;
    else
        row = p2 > 0 ? 4 : 5;

    double e = r[nimbrel_start4[row].e], f = r[nimbrel_start4[row].f];
    double big, small;
    int ext;
    if (e > f) {
        big = e, small = f, ext = nimbrel_start4[row].extE;
    } else {
        big = f, small = e, ext = nimbrel_start4[row].extF;
    }

    if (big + t > 3.0) return t + small > 4.0 ? 15 : ext;
    return nimbrel_start4[row].pair;
}

/* Vertex code in the next copy: the single-axis corner of the largest
 * relative coordinate (the first of equals) if it reaches q, else 0.
 * Axis i is the one when r[i] beats every earlier coordinate and is not
 * beaten by a later one; all six comparisons are made at once, since a
 * scan that branches on each of them mispredicts often. */
static inline int next_code(const double r[4], double q) {
    int b10 = r[1] > r[0], b20 = r[2] > r[0], b30 = r[3] > r[0];
    int b21 = r[2] > r[1], b31 = r[3] > r[1], b32 = r[3] > r[2];
    int is1 = b10 & !b21 & !b31;
    int is2 = b20 & b21 & !b32;
    int is3 = b30 & b31 & b32;
    int is0 = !(is1 | is2 | is3);
    return (is0 & (r[0] >= q)) | (is1 & (r[1] >= q)) << 1 | (is2 & (r[2] >= q)) << 2 |
           (is3 & (r[3] >= q)) << 3;
}

/* The five-vertex walk behind _noise4_Base.  When walk is not NULL it
 * receives the visited codes and the starting relative coordinates. */
static inline double noise4_walk(NimbrelEnv *env, NimbrelGradients *grads, double xs, double ys,
                                 double zs, double ws, Noise4Walk *walk) {
    if (!(floor_fits(xs) && floor_fits(ys) && floor_fits(zs) && floor_fits(ws))) return 0.0;
    LatticePoint4D **vertices = env->vertices4D;
    const int16_t *perm = grads->perm;

    int32_t bx = floor_i32(xs), by = floor_i32(ys), bz = floor_i32(zs), bw = floor_i32(ws);
    double r[4] = {xs - (double)bx, ys - (double)by, zs - (double)bz, ws - (double)bw};

    double s = ((r[0] + r[1]) + r[2]) + r[3];
    double u = 0.309016994374947 * s;

    /* The lower half is handled as the mirror image of the upper one. */
    int lower = s < 2.0;
    double t = s;
    if (lower) {
        for (int i = 0; i < 4; i++) r[i] = 1.0 - r[i];
        t = 4.0 - s;
    }
    int code = start_code(r, t);
    if (lower) {
        code ^= 15;
        for (int i = 0; i < 4; i++) r[i] = 1.0 - r[i];
    }
    if (walk) {
        for (int i = 0; i < 4; i++) walk->r[i] = r[i];
    }

    /* Hash coordinates collect every visited record's offsets, 409 per
     * copy, so they may wrap; unsigned keeps that defined. */
    uint32_t hx = (uint32_t)bx, hy = (uint32_t)by, hz = (uint32_t)bz, hw = (uint32_t)bw;
    double value = 0.0;
    for (int step = 0;; step++) {
        const LatticePoint4D *v = vertices[code];
        if (walk) walk->codes[step] = code;
        hx += (uint32_t)v->cx;
        hy += (uint32_t)v->cy;
        hz += (uint32_t)v->cz;
        hw += (uint32_t)v->cw;

        double ox = (r[0] + u) + v->dx;
        double oy = (r[1] + u) + v->dy;
        double oz = (r[2] + u) + v->dz;
        double ow = (r[3] + u) + v->dw;
        double a4 = falloff((((0.5 - ox * ox) - oy * oy) - oz * oz) - ow * ow);
        int slot = perm[perm[perm[hx & 2047u] ^ (int)(hy & 2047u)] ^ (int)(hz & 2047u)] ^
                   (int)(hw & 2047u);
        const Grad4 *g = &grads->permGrad4[slot];
        value = value + (((ox * g->x + oy * g->y) + oz * g->z) + ow * g->w) * a4;
        if (step == 4) return value;

        u = u + v->stepUnskew;
        r[0] = r[0] + v->stepX;
        r[1] = r[1] + v->stepY;
        r[2] = r[2] + v->stepZ;
        r[3] = r[3] + v->stepW;
        /* q stands for 1 minus the sum of the relative coordinates. */
        double q = u * -3.2360679774997942 + 1.0;
        code = next_code(r, q);
    }
}

double _noise4_Base(NimbrelEnv *env, NimbrelGradients *grads, double xs, double ys, double zs,
                    double ws) {
    return noise4_walk(env, grads, xs, ys, zs, ws, NULL);
}

double nimbrel_fast_noise4_walk(NimbrelEnv *env, NimbrelGradients *grads, double xs, double ys,
                                double zs, double ws, Noise4Walk *walk) {
    return noise4_walk(env, grads, xs, ys, zs, ws, walk);
}

/* noise4_Classic, noise4_XYBeforeZW, noise4_XZBeforeYW and noise4_XYZBeforeW. */
NIMBREL_ORIENTATIONS4(NIMBREL_POINT4, F, noise4, _noise4_Base)
