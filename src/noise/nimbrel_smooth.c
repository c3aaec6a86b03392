#include "fp_strict.h"

/* nimbrel_smooth.c - the smooth variant's lattice tables and evaluators.
 *
 * Every value is fixed to the last bit: each expression below is written
 * in the order its operations must round, and the constants are literals
 * that must not be recomputed from square roots.
 */

#include <stdlib.h>
#include <string.h>

#include "nimbrel_inline.h"
#include "nimbrel_maps.h"
#include "nimbrel_smooth.h"
#include "nimbrel_smooth_internal.h"
#include "nimbrel_smooth_regions.h"

/* ------------------------------------------------------------------ 2D */

/* (cx, cy) of the four vertices of each of the eight regions of a cell. */
/* clang-format off */
static const int8_t regionVertices2D[32][2] = {
    { 0, 0 }, { 1, 1 }, { -1, 0 }, { 0, -1 },
    { 0, 0 }, { 1, 1 }, { 0, 1 }, { 1, 0 },
    { 0, 0 }, { 1, 1 }, { 1, 0 }, { 0, -1 },
    { 0, 0 }, { 1, 1 }, { 2, 1 }, { 1, 0 },
    { 0, 0 }, { 1, 1 }, { -1, 0 }, { 0, 1 },
    { 0, 0 }, { 1, 1 }, { 0, 1 }, { 1, 2 },
    { 0, 0 }, { 1, 1 }, { 1, 0 }, { 0, 1 },
    { 0, 0 }, { 1, 1 }, { 2, 1 }, { 1, 2 },
};
/* clang-format on */

SLatticePoint2D *_newSLatticePoint2D(int32_t cx, int32_t cy) { return nimbrel_new_point2(cx, cy); }

SLatticePoint2D **_newSLatticePoint2DConstArray(void) {
    SLatticePoint2D **lookup = malloc(32 * sizeof *lookup);
    if (lookup == NULL) return NULL;
    for (int i = 0; i < 32; i++) {
        lookup[i] = _newSLatticePoint2D(regionVertices2D[i][0], regionVertices2D[i][1]);
        if (lookup[i] == NULL) {
            while (i-- > 0) free(lookup[i]);
            free(lookup);
            return NULL;
        }
    }
    return lookup;
}

/* The 2D core, inlined into every 2D entry point. */
static inline double noiseS2Base(const NimbrelEnv *env, const NimbrelGradients *grads, double xs,
                                 double ys) {
    if (!(floor_fits(xs) && floor_fits(ys))) return 0.0;

    SLatticePoint2D **lookup = (SLatticePoint2D **)env->lookup2D;
    const int16_t *perm = grads->perm;
    const Grad2 *permGrad2 = grads->permGrad2;

    int32_t xsb = floor_i32(xs), ysb = floor_i32(ys);
    double xsi = xs - (double)xsb, ysi = ys - (double)ysb;

    /* s: which triangle of the cell; a, b: which two further vertices. */
    int32_t s = (int32_t)(xsi + ysi);
    int32_t a = (int32_t)(((xsi - ysi * 0.5) + 1.0) - (double)s * 0.5);
    int32_t b = (int32_t)(((ysi - xsi * 0.5) + 1.0) - (double)s * 0.5);
    /* With ysi the double just below 1 and xsi near 0 the sum for b rounds
     * up to 2.0, though its exact value is below 2: b is 1 there, and 2
     * would index past the table. */
    b -= b > 1;
    int32_t first = (s << 2) | (a << 3) | (b << 4);

    double t = (xsi + ysi) * -0.211324865405187;
    double dx0 = xsi + t, dy0 = ysi + t;

    double value = 0.0;
    for (int k = 0; k < 4; k++) {
        const SLatticePoint2D *p = lookup[first + k];
        double dx = p->dx + dx0, dy = p->dy + dy0;
        double a4 = falloff((0.6666666666666666 - dx * dx) - dy * dy);
        int slot = perm[hash_coord(xsb, p->cx)] ^ hash_coord(ysb, p->cy);
        Grad2 g = permGrad2[slot];
        value = value + (dx * g.x + dy * g.y) * a4;
    }
    return value;
}

double _noiseS2_Base(NimbrelEnv *env, NimbrelGradients *grads, double xs, double ys) {
    return noiseS2Base(env, grads, xs, ys);
}

/* noiseS2 and noiseS2_XBeforeY: each orientation's map, then the core. */
NIMBREL_ORIENTATIONS2(NIMBREL_POINT2, S, noiseS2, noiseS2Base)

/* ------------------------------------------------------------------ 3D */

/* Chain links by node number (1..14, 0 ends the walk): where the walk goes
 * after a failed and after a successful kernel test.  A success at nodes
 * 3, 7 and 11 skips two candidates, at 5, 9 and 13 one. */
static const uint8_t nextOnFailure3D[14] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0};
static const uint8_t nextOnSuccess3D[14] = {2, 3, 6, 5, 7, 7, 10, 9, 11, 11, 14, 13, 0, 0};

SLatticePoint3D *_newSLatticePoint3D(int32_t i, int32_t j, int32_t k, int32_t h) {
    return nimbrel_new_point3(i, j, k, h);
}

/* The fourteen candidates of octant (x0, y0, z0), linked; NULL when out of
 * memory. */
static SLatticePoint3D *newChain3D(int32_t x0, int32_t y0, int32_t z0) {
    int32_t x1 = 1 - x0, y1 = 1 - y0, z1 = 1 - z0;
    /* (i, j, k, h) of nodes 1 to 14; h = 1 is the half-lattice offset by
     * one half in every coordinate. */
    /* clang-format off */
    const int32_t node[14][4] = {
        { x0, y0, z0, 0 },
        { 1, 1, 1, 1 },
        { x1, y0, z0, 0 },
        { x0, y1, z1, 0 },
        { 2 * x0, 1, 1, 1 },
        { 1, 2 * y0, 2 * z0, 1 },
        { x0, y1, z0, 0 },
        { x1, y0, z1, 0 },
        { 1, 2 * y0, 1, 1 },
        { 2 * x0, 1, 2 * z0, 1 },
        { x0, y0, z1, 0 },
        { x1, y1, z0, 0 },
        { 1, 1, 2 * z0, 1 },
        { 2 * x0, 2 * y0, 1, 1 },
    };
    /* clang-format on */
    SLatticePoint3D *chain[14];

    for (int n = 0; n < 14; n++) {
        chain[n] = _newSLatticePoint3D(node[n][0], node[n][1], node[n][2], node[n][3]);
        if (chain[n] == NULL) {
            while (n-- > 0) free(chain[n]);
            return NULL;
        }
    }
    for (int n = 0; n < 14; n++) {
        chain[n]->nextOnFailure = nextOnFailure3D[n] ? chain[nextOnFailure3D[n] - 1] : NULL;
        chain[n]->nextOnSuccess = nextOnSuccess3D[n] ? chain[nextOnSuccess3D[n] - 1] : NULL;
    }
    return chain[0];
}

SLatticePoint3D **_newSLatticePoint3DConstArray(void) {
    SLatticePoint3D **heads = malloc(8 * sizeof *heads);
    if (heads == NULL) return NULL;
    for (int r = 0; r < 8; r++) {
        heads[r] = newChain3D(r & 1, (r >> 1) & 1, (r >> 2) & 1);
        if (heads[r] == NULL) {
            while (r-- > 0) freeLatticePointS(heads[r]);
            free(heads);
            return NULL;
        }
    }
    return heads;
}

void freeLatticePointS(SLatticePoint3D *head) { nimbrel_free_chain(head); }

void freeLatticePointS3DArray(SLatticePoint3D **heads) {
    if (heads == NULL) return;
    for (int r = 0; r < 8; r++) freeLatticePointS(heads[r]);
    free(heads);
}

/* The start of a 3D walk: the base cube of a rotated point, the point's
 * position in it and the octant that position lies in. */
typedef struct Cube3 {
    int32_t xb, yb, zb;
    double xi, yi, zi;
    int32_t octant;
} Cube3;

static inline Cube3 cube3(double xr, double yr, double zr) {
    Cube3 q;
    q.xb = floor_i32(xr);
    q.yb = floor_i32(yr);
    q.zb = floor_i32(zr);
    q.xi = xr - (double)q.xb;
    q.yi = yr - (double)q.yb;
    q.zi = zr - (double)q.zb;
    /* Adding 0.5 and truncating puts a fraction of exactly 0.5, and the
     * double just below it, in the upper half. */
    q.octant = (int32_t)(q.xi + 0.5) | ((int32_t)(q.yi + 0.5) << 1) | ((int32_t)(q.zi + 0.5) << 2);
    return q;
}

/* The term of candidate c, at offset (dxr, dyr, dzr) from the point, whose
 * kernel value attn is 0 or more. */
static inline double termS3(const NimbrelGradients *grads, const Cube3 *q, const SLatticePoint3D *c,
                            double dxr, double dyr, double dzr, double attn) {
    const int16_t *perm = grads->perm;
    int slot =
        perm[perm[hash_coord(q->xb, c->cx)] ^ hash_coord(q->yb, c->cy)] ^ hash_coord(q->zb, c->cz);
    Grad3 g = grads->permGrad3[slot];
    double a2 = attn * attn, a4 = a2 * a2;
    return ((dxr * g.x + dyr * g.y) + dzr * g.z) * a4;
}

/* The 3D core, inlined into every 3D entry point. */
static inline double noiseS3BCC(const NimbrelEnv *env, const NimbrelGradients *grads, double xr,
                                double yr, double zr) {
    if (!(floor_fits(xr) && floor_fits(yr) && floor_fits(zr))) return 0.0;

    SLatticePoint3D **lookup = (SLatticePoint3D **)env->lookup3D;
    Cube3 q = cube3(xr, yr, zr);

    double value = 0.0;
    const SLatticePoint3D *c = lookup[q.octant];
    while (c != NULL) {
        double dxr = c->dx + q.xi, dyr = c->dy + q.yi, dzr = c->dz + q.zi;
        double attn = ((0.75 - dxr * dxr) - dyr * dyr) - dzr * dzr;
        if (attn < 0) {
            c = c->nextOnFailure;
        } else {
            value = value + termS3(grads, &q, c, dxr, dyr, dzr, attn);
            c = c->nextOnSuccess;
        }
    }
    return value;
}

/* The continuous walk.  After a success at node 3, 7 or 11 the walk above
 * goes on to node 6, 10 or 14, passing over node 5, 9 or 13, which can
 * still be within reach (in about 14% of space): the noise jumps where
 * such a node comes within reach.  The continuous walk goes on to node 5, 9
 * or 13 instead, so it sums every candidate within reach; node 4, 8 or 12,
 * which it passes over, never is when node 3, 7 or 11 is.  Its links
 * after a success, as indices of the chain's nodes from 0 (14 ends the
 * walk); a failure goes on to the next node. */
const uint8_t nimbrel_smooth3_continuous_on_success[14] = {1, 2,  4,  4,  6,  6,  8,
                                                           8, 10, 10, 12, 12, 14, 14};

static inline double smooth3_continuous_bcc(const NimbrelEnv *env, const NimbrelGradients *grads,
                                            double xr, double yr, double zr) {
    if (!(floor_fits(xr) && floor_fits(yr) && floor_fits(zr))) return 0.0;

    SLatticePoint3D **lookup = (SLatticePoint3D **)env->lookup3D;
    Cube3 q = cube3(xr, yr, zr);

    /* The failure links pass through the chain's nodes in order. */
    double value = 0.0;
    const SLatticePoint3D *c = lookup[q.octant];
    int next = 0;
    for (int k = 0; k < 14; k++, c = c->nextOnFailure) {
        if (k != next) continue;
        double dxr = c->dx + q.xi, dyr = c->dy + q.yi, dzr = c->dz + q.zi;
        double attn = ((0.75 - dxr * dxr) - dyr * dyr) - dzr * dzr;
        if (attn < 0) {
            next = k + 1;
        } else {
            value = value + termS3(grads, &q, c, dxr, dyr, dzr, attn);
            next = nimbrel_smooth3_continuous_on_success[k];
        }
    }
    return value;
}

double _noiseS3_BCC(NimbrelEnv *env, NimbrelGradients *grads, double xr, double yr, double zr) {
    return noiseS3BCC(env, grads, xr, yr, zr);
}

/* noiseS3_Classic, noiseS3_XYBeforeZ and noiseS3_XZBeforeY. */
NIMBREL_ORIENTATIONS3(NIMBREL_POINT3, S, noiseS3, noiseS3BCC)

double nimbrel_smooth3_continuous_bcc(NimbrelEnv *env, NimbrelGradients *grads, double xr,
                                      double yr, double zr) {
    return smooth3_continuous_bcc(env, grads, xr, yr, zr);
}

/* nimbrel_smooth3_continuous and its _xy_before_z and _xz_before_y. */
NIMBREL_ORIENTATIONS3(NIMBREL_SNAKE_POINT3, S, nimbrel_smooth3_continuous, smooth3_continuous_bcc)

/* ------------------------------------------------------------------ 4D */

static void setSLatticePoint4D(SLatticePoint4D *p, int32_t a, int32_t b, int32_t c, int32_t d) {
    p->cx = a;
    p->cy = b;
    p->cz = c;
    p->cw = d;
    NIMBREL_S4_VERTEX(double, (double)a, (double)b, (double)c, (double)d, p->dx, p->dy, p->dz,
                      p->dw);
}

SLatticePoint4D *_newSLatticePoint4D(int32_t a, int32_t b, int32_t c, int32_t d) {
    SLatticePoint4D *p = malloc(sizeof *p);
    if (p == NULL) return NULL;
    setSLatticePoint4D(p, a, b, c, d);
    return p;
}

Vect _newVect(uint32_t count, SLatticePoint4D *points) {
    Vect v;
    v.count = count;
    v.points = points;
    return v;
}

/* Frees the first n vertex records and clears their entries. */
static void freeVertices4D(SLatticePoint4D **vertices, int n) {
    for (int i = 0; i < n; i++) {
        free(vertices[i]);
        vertices[i] = NULL;
    }
}

/* Fills vertices with the 256 records (entry i is the vertex with code i)
 * and returns the region table, whose lists are copies of those records
 * taken from the generated code lists.  On failure everything it made is
 * freed and NULL is returned. */
Vect *_newSLatticePoint4DConstArray(SLatticePoint4D **vertices) {
    Vect *table = malloc(NIMBREL_S4_REGIONS * sizeof *table);
    if (table == NULL) return NULL;

    for (int i = 0; i < 256; i++) {
        vertices[i] =
            _newSLatticePoint4D((i & 3) - 1, ((i >> 2) & 3) - 1, ((i >> 4) & 3) - 1, (i >> 6) - 1);
        if (vertices[i] == NULL) {
            freeVertices4D(vertices, i);
            free(table);
            return NULL;
        }
    }

    for (int r = 0; r < NIMBREL_S4_REGIONS; r++) {
        const uint8_t *codes = nimbrel_smooth4_region_codes + nimbrel_smooth4_region_start[r];
        uint32_t n =
            (uint32_t)(nimbrel_smooth4_region_start[r + 1] - nimbrel_smooth4_region_start[r]);
        SLatticePoint4D *points = malloc(n * sizeof *points);
        if (points == NULL) {
            while (r-- > 0) free(table[r].points);
            free(table);
            freeVertices4D(vertices, 256);
            return NULL;
        }
        for (uint32_t k = 0; k < n; k++) points[k] = *vertices[codes[k]];
        table[r].count = n;
        table[r].points = points;
    }
    return table;
}

int nimbrel_smooth_build4d(SLatticePoint4D ***verticesOut, Vect **tableOut) {
    SLatticePoint4D **vertices = malloc(256 * sizeof *vertices + 256 * sizeof **vertices);
    Vect *table = malloc(NIMBREL_S4_REGIONS * sizeof *table +
                         NIMBREL_S4_REGION_CODES * sizeof(SLatticePoint4D));
    if (vertices == NULL || table == NULL) {
        free(vertices);
        free(table);
        return 0;
    }
    SLatticePoint4D *records = (SLatticePoint4D *)(vertices + 256);
    for (int i = 0; i < 256; i++) {
        setSLatticePoint4D(&records[i], (i & 3) - 1, ((i >> 2) & 3) - 1, ((i >> 4) & 3) - 1,
                           (i >> 6) - 1);
        vertices[i] = &records[i];
    }
    SLatticePoint4D *points = (SLatticePoint4D *)(table + NIMBREL_S4_REGIONS);
    for (int r = 0; r < NIMBREL_S4_REGIONS; r++) {
        const uint8_t *codes = nimbrel_smooth4_region_codes + nimbrel_smooth4_region_start[r];
        uint32_t n =
            (uint32_t)(nimbrel_smooth4_region_start[r + 1] - nimbrel_smooth4_region_start[r]);
        for (uint32_t k = 0; k < n; k++) points[k] = records[codes[k]];
        table[r].count = n;
        table[r].points = points;
        points += n;
    }
    *verticesOut = vertices;
    *tableOut = table;
    return 1;
}

void freeLatticePointS4DArray(Vect *table) {
    if (table == NULL) return;
    for (int r = 0; r < NIMBREL_S4_REGIONS; r++) free(table[r].points);
    free(table);
}

/* The start of a 4D evaluation: the base cell of a skewed point, the
 * point's unskewed position in it and the region (quarter cell) it lies
 * in. */
typedef struct Cell4 {
    int32_t bx, by, bz, bw;
    double rx, ry, rz, rw;
    uint32_t region;
} Cell4;

static inline Cell4 cell4(double xs, double ys, double zs, double ws) {
    Cell4 q;
    q.bx = floor_i32(xs);
    q.by = floor_i32(ys);
    q.bz = floor_i32(zs);
    q.bw = floor_i32(ws);
    double rx = xs - (double)q.bx, ry = ys - (double)q.by, rz = zs - (double)q.bz,
           rw = ws - (double)q.bw;

    double t = (((rx + ry) + rz) + rw) * -0.138196601125011;
    q.rx = rx + t;
    q.ry = ry + t;
    q.rz = rz + t;
    q.rw = rw + t;

    /* Quarter of the cell along each axis, from the skewed input itself. */
    q.region = ((uint32_t)floor_i32(xs * 4.0) & 3) | (((uint32_t)floor_i32(ys * 4.0) & 3) << 2) |
               (((uint32_t)floor_i32(zs * 4.0) & 3) << 4) |
               (((uint32_t)floor_i32(ws * 4.0) & 3) << 6);
    return q;
}

/* The region index floors four times each coordinate. */
static inline int fits4(double xs, double ys, double zs, double ws) {
    return floor_fits(xs * 4.0) && floor_fits(ys * 4.0) && floor_fits(zs * 4.0) &&
           floor_fits(ws * 4.0);
}

/* The term of vertex v: 0.0 where its kernel does not reach the point. */
static inline double termS4(const NimbrelGradients *grads, const Cell4 *q,
                            const SLatticePoint4D *v) {
    const int16_t *perm = grads->perm;
    double ox = v->dx + q->rx, oy = v->dy + q->ry, oz = v->dz + q->rz, ow = v->dw + q->rw;
    double a4 = falloff((((0.8 - ox * ox) - oy * oy) - oz * oz) - ow * ow);
    int slot = perm[perm[perm[hash_coord(q->bx, v->cx)] ^ hash_coord(q->by, v->cy)] ^
                    hash_coord(q->bz, v->cz)] ^
               hash_coord(q->bw, v->cw);
    Grad4 g = grads->permGrad4[slot];
    return (((ox * g.x + oy * g.y) + oz * g.z) + ow * g.w) * a4;
}

/* The 4D core, inlined into every 4D entry point. */
static inline double noiseS4Base(const NimbrelEnv *env, const NimbrelGradients *grads, double xs,
                                 double ys, double zs, double ws) {
    if (!fits4(xs, ys, zs, ws)) return 0.0;

    Cell4 q = cell4(xs, ys, zs, ws);
    const Vect e = env->lookup4D[q.region];

    double value = 0.0;
    for (uint32_t i = 0; i < e.count; i++) value = value + termS4(grads, &q, &e.points[i]);
    return value;
}

/* The continuous form: the lists above leave out, at a corner of 56 regions,
 * vertices whose kernel still reaches there (by at most 0.003125), so the
 * noise jumps, if only by about 1e-9, where a point crosses into such a
 * region.  This form sums the continuous lists, every vertex that can reach
 * the region, the same vertex records in the same ascending order. */
static inline double smooth4_continuous_base(const NimbrelEnv *env, const NimbrelGradients *grads,
                                             double xs, double ys, double zs, double ws) {
    if (!fits4(xs, ys, zs, ws)) return 0.0;

    Cell4 q = cell4(xs, ys, zs, ws);
    SLatticePoint4D *const *vertices = (SLatticePoint4D *const *)env->vertices4D;
    const uint8_t *codes =
        nimbrel_smooth4_continuous_codes + nimbrel_smooth4_continuous_start[q.region];
    int n =
        nimbrel_smooth4_continuous_start[q.region + 1] - nimbrel_smooth4_continuous_start[q.region];

    double value = 0.0;
    for (int i = 0; i < n; i++) value = value + termS4(grads, &q, vertices[codes[i]]);
    return value;
}

double _noiseS4_Base(NimbrelEnv *env, NimbrelGradients *grads, double xs, double ys, double zs,
                     double ws) {
    return noiseS4Base(env, grads, xs, ys, zs, ws);
}

/* noiseS4_Classic, noiseS4_XYBeforeZW, noiseS4_XZBeforeYW and noiseS4_XYZBeforeW. */
NIMBREL_ORIENTATIONS4(NIMBREL_POINT4, S, noiseS4, noiseS4Base)

double nimbrel_smooth4_continuous_base(NimbrelEnv *env, NimbrelGradients *grads, double xs,
                                       double ys, double zs, double ws) {
    return smooth4_continuous_base(env, grads, xs, ys, zs, ws);
}

/* nimbrel_smooth4_continuous and its _xy_before_zw, _xz_before_yw and
 * _xyz_before_w. */
NIMBREL_ORIENTATIONS4(NIMBREL_SNAKE_POINT4, S, nimbrel_smooth4_continuous, smooth4_continuous_base)
