#include "fp_strict.h"
/* nimbrel_field.c - a field of points, evaluated a range at a time */
#include <math.h>

#include "nimbrel_field.h"
#include "nimbrel_terrain.h"

/* Points are evaluated in blocks this long: the coordinates and values of
 * a block stay in the first-level cache. */
#define BLOCK 256

size_t nimbrel_field_points(const NimbrelField *f, size_t n) {
    if (f->axes == 0) return n;
    size_t total = 1;
    for (int k = 0; k < f->axes; k++) total *= f->size[k];
    return total;
}

/* Coordinate d, a product, of a run of points along the first axis from
 * the grid indices `index`, into at[0 .. run-1]. */
static void gather_product(const NimbrelField *f, int d, const size_t *index, size_t run,
                           double *at) {
    int a = f->axis_of[d], b = f->factor_axis[d];
    const double *c = f->coord[d] + index[a];
    const double *k = f->factor[d] + index[b];
    size_t cs = a == 0, ks = b == 0;
    double s = f->shift[d];
    for (size_t i = 0; i < run; i++) {
        double v = c[cs * i] * k[ks * i];
        at[i] = s != 0.0 ? v + s : v;
    }
}

/* The coordinates of points first .. first + m - 1 into at[d][0 .. m-1]. */
static void gather(const NimbrelField *f, size_t first, size_t m, double (*at)[BLOCK]) {
    if (f->axes == 0) {
        for (int d = 0; d < f->dims; d++) {
            const double *c = f->coord[d];
            const double *k = f->factor[d];
            double s = f->shift[d];
            if (k != NULL) {
                size_t at0 = f->length[d] == 1 ? 0 : first;
                size_t step = f->length[d] == 1 ? 0 : 1;
                for (size_t j = 0; j < m; j++) {
                    double v = c[at0 + step * j] * k[at0 + step * j];
                    at[d][j] = s != 0.0 ? v + s : v;
                }
            } else if (f->length[d] == 1) {
                double v = s != 0.0 ? c[0] + s : c[0];
                for (size_t j = 0; j < m; j++) at[d][j] = v;
            } else if (s != 0.0) {
                for (size_t j = 0; j < m; j++) at[d][j] = c[first + j] + s;
            } else {
                for (size_t j = 0; j < m; j++) at[d][j] = c[first + j];
            }
        }
        return;
    }
    /* The grid indices of the first point; then the points go by runs
     * along the first axis, over which only its coordinates change. */
    size_t index[4] = {0, 0, 0, 0};
    size_t rest = first;
    for (int k = 0; k < f->axes; k++) {
        index[k] = rest % f->size[k];
        rest /= f->size[k];
    }
    for (size_t j = 0; j < m;) {
        size_t run = f->size[0] - index[0];
        if (run > m - j) run = m - j;
        for (int d = 0; d < f->dims; d++) {
            const double *c = f->coord[d];
            double s = f->shift[d];
            if (f->factor[d] != NULL) {
                gather_product(f, d, index, run, at[d] + j);
            } else if (f->axis_of[d] == 0 && s != 0.0) {
                for (size_t i = 0; i < run; i++) at[d][j + i] = c[index[0] + i] + s;
            } else if (f->axis_of[d] == 0) {
                for (size_t i = 0; i < run; i++) at[d][j + i] = c[index[0] + i];
            } else {
                double v = c[index[f->axis_of[d]]];
                if (s != 0.0) v = v + s;
                for (size_t i = 0; i < run; i++) at[d][j + i] = v;
            }
        }
        j += run;
        index[0] += run;
        for (int k = 0; k < f->axes && index[k] == f->size[k]; k++) {
            index[k] = 0;
            if (k + 1 < f->axes) index[k + 1]++;
        }
    }
}

/* Whether the points are read where they are: points given in full. */
static int direct(const NimbrelField *f) {
    int direct = f->axes == 0;
    for (int d = 0; d < f->dims; d++) {
        direct = direct && f->length[d] != 1 && f->shift[d] == 0.0 && f->factor[d] == NULL;
    }
    return direct;
}

/* The largest scale of the octaves of f: 1 for the plain noise. */
static double largest_scale(const NimbrelField *f) {
    double scale = 1.0, largest = 1.0;
    for (int i = 1; i < f->octaves.count; i++) {
        scale = scale * f->octaves.lacunarity;
        if (scale > largest) largest = scale;
    }
    return largest;
}

/* Marks the points of c (m of them) that are missing, with a coordinate
 * that is NaN or infinite in some octave, after scaling: lost[j] is 1 for
 * those, 0 for the others.  A product rounds monotonically, so the
 * coordinate of largest magnitude, times the largest scale, is the one to
 * try.  Returns the number of missing points. */
static size_t find_missing(const NimbrelField *f, const double *const *c, size_t m,
                           unsigned char *lost) {
    double scale = largest_scale(f);
    size_t missing = 0;
    for (size_t j = 0; j < m; j++) {
        double largest = 0.0;
        int finite = 1;
        for (int d = 0; d < f->dims; d++) {
            double a = fabs(c[d][j]);
            finite = finite && isfinite(a);
            if (a > largest) largest = a;
        }
        lost[j] = !(finite && isfinite(largest * scale));
        missing += lost[j];
    }
    return missing;
}

/* The noise, or its fractal sum, at points first .. first + m - 1, with
 * coordinates c, and their derivatives when deriv is not NULL.  A missing
 * point gets f->missing for the value and every derivative, written here:
 * the kernels put it in place of the noise, but what a sum of octaves
 * makes of it is up to the arithmetic (which of two NaNs survives an
 * operation depends on the order the compiler gives its operands).  When
 * lost is not NULL, lost[j] says whether point j is missing (m at most
 * BLOCK). */
static void fill_points(const NimbrelField *f, const double *const *c, size_t m, double *out,
                        double *const *deriv, double reach, size_t *far, unsigned char *lost) {
    NimbrelZeros zeros = {f->missing, reach, far};
    nimbrel_batch_fractal(f->fn, f->env, f->grads, &f->octaves, &zeros, c, out, deriv, m);
    if (f->octaves.count == 0 && !lost) return; /* the kernels wrote missing themselves */
    unsigned char mark[BLOCK];
    for (size_t done = 0; done < m; done += BLOCK) {
        size_t k = m - done < BLOCK ? m - done : BLOCK;
        const double *at[4] = {NULL, NULL, NULL, NULL};
        for (int d = 0; d < f->dims; d++) at[d] = c[d] + done;
        unsigned char *l = lost ? lost + done : mark;
        if (find_missing(f, at, k, l) == 0) continue;
        for (size_t j = 0; j < k; j++) {
            if (!l[j]) continue;
            out[done + j] = f->missing;
            if (deriv) {
                for (int d = 0; d < f->dims; d++) deriv[d][done + j] = f->missing;
            }
        }
    }
}

/* Points first .. first + m - 1, at most BLOCK of them; lost as for
 * fill_points. */
static void fill_block(const NimbrelField *f, size_t first, size_t m, double *out,
                       double *const *deriv, double reach, size_t *far, unsigned char *lost) {
    double at[4][BLOCK];
    const double *c[4] = {at[0], at[1], at[2], at[3]};
    if (direct(f)) {
        for (int d = 0; d < f->dims; d++) c[d] = f->coord[d] + first;
    } else {
        gather(f, first, m, at);
    }
    fill_points(f, c, m, out, deriv, reach, far, lost);
}

void nimbrel_field_fill(const NimbrelField *f, size_t start, size_t count, double *out,
                        double *const *deriv, double reach, size_t *far) {
    if (direct(f)) {
        const double *c[4] = {NULL, NULL, NULL, NULL};
        for (int d = 0; d < f->dims; d++) c[d] = f->coord[d] + start;
        fill_points(f, c, count, out, deriv, reach, far, NULL);
        return;
    }
    for (size_t done = 0; done < count; done += BLOCK) {
        size_t m = count - done < BLOCK ? count - done : BLOCK;
        double *g[4] = {NULL, NULL, NULL, NULL};
        if (deriv) {
            for (int d = 0; d < f->dims; d++) g[d] = deriv[d] + done;
        }
        fill_block(f, start + done, m, out + done, deriv ? g : NULL, reach, far, NULL);
    }
}

void nimbrel_field_curl(const NimbrelField *f, size_t start, size_t count, double *const *out,
                        double reach, size_t *far) {
    size_t octaves = f->octaves.count > 0 ? (size_t)f->octaves.count : 1;
    double value[BLOCK], d[3][3][BLOCK];
    unsigned char lost[3][BLOCK];
    for (size_t done = 0; done < count; done += BLOCK) {
        size_t m = count - done < BLOCK ? count - done : BLOCK;
        int fields = f->dims == 2 ? 1 : 3;
        for (int k = 0; k < fields; k++) {
            double *const g[4] = {d[k][0], d[k][1], d[k][2], NULL};
            fill_block(&f[k], start + done, m, value, g, reach, far ? far + k * octaves : NULL,
                       lost[k]);
        }
        if (f->dims == 2) {
            for (size_t j = 0; j < m; j++) {
                out[0][done + j] = d[0][1][j];
                out[1][done + j] = -d[0][0][j];
            }
        } else {
            for (size_t j = 0; j < m; j++) {
                out[0][done + j] = d[2][1][j] - d[1][2][j];
                out[1][done + j] = d[0][2][j] - d[2][0][j];
                out[2][done + j] = d[1][0][j] - d[0][1][j];
            }
        }
        /* A missing potential leaves every component missing. */
        for (size_t j = 0; j < m; j++) {
            int missing = 0;
            for (int k = 0; k < fields; k++) missing = missing || lost[k][j];
            if (!missing) continue;
            for (int e = 0; e < f->dims; e++) out[e][done + j] = f->missing;
        }
    }
}

/* The index of point p along grid axis k of f, or p itself for points
 * given one by one. */
static size_t index_along(const NimbrelField *f, int k, size_t p) {
    if (f->axes == 0) return p;
    for (int a = 0; a < k; a++) p /= f->size[a];
    return p % f->size[k];
}

/* East and north at points first .. first + m - 1 (m at most BLOCK) into
 * out[k][0 .. m-1]; lost as for fill_points. */
static void tangent_block(const NimbrelField *f, const NimbrelTangent *t, size_t first, size_t m,
                          double *const *out, double reach, size_t *far, unsigned char *lost) {
    double g[4][BLOCK];
    double *const d[4] = {g[0], g[1], g[2], g[3]};
    fill_block(f, first, m, out[0], d, reach, far, lost);
    for (size_t j = 0; j < m; j++) {
        if (lost[j]) {
            /* Written, not computed: the sines and cosines of a longitude
             * or latitude that is not finite are NaN, and which of two
             * NaNs a product keeps is the compiler's choice. */
            for (int k = 1; k < (f->dims == 4 ? 4 : 3); k++) out[k][j] = f->missing;
            continue;
        }
        size_t p = first + j;
        size_t i = index_along(f, t->lon_axis, p), k = index_along(f, t->lat_axis, p);
        double cos_lon = t->cos_lon[i], sin_lon = t->sin_lon[i];
        double cos_lat = t->cos_lat[k], sin_lat = t->sin_lat[k];
        double gx = g[0][j], gy = g[1][j], gz = g[2][j];
        double h = (gx * cos_lon) + (gy * sin_lon);
        out[1][j] = ((gy * cos_lon) - (gx * sin_lon)) * t->scale;
        out[2][j] = ((gz * cos_lat) - (h * sin_lat)) * t->scale;
        if (f->dims == 4) out[3][j] = g[3][j];
    }
}

void nimbrel_field_tangent(const NimbrelField *f, const NimbrelTangent *t, size_t start,
                           size_t count, double *const *out, double reach, size_t *far) {
    unsigned char lost[BLOCK];
    for (size_t done = 0; done < count; done += BLOCK) {
        size_t m = count - done < BLOCK ? count - done : BLOCK;
        double *const to[4] = {out[0] + done, out[1] + done, out[2] + done,
                               f->dims == 4 ? out[3] + done : NULL};
        tangent_block(f, t, start + done, m, to, reach, far, lost);
    }
}

void nimbrel_field_warp(const NimbrelField *f, const NimbrelWarp *w, size_t start, size_t count,
                        double *out, double reach, size_t *far) {
    double at[4][BLOCK], shifted[4][BLOCK], moved[4][BLOCK], d[BLOCK];
    const double *c[4] = {shifted[0], shifted[1], shifted[2], shifted[3]};
    NimbrelField plain = *f;
    plain.octaves.count = 0;
    for (size_t done = 0; done < count; done += BLOCK) {
        size_t m = count - done < BLOCK ? count - done : BLOCK;
        gather(f, start + done, m, at);
        for (int k = 0; k < f->dims; k++) {
            for (int e = 0; e < f->dims; e++) {
                for (size_t j = 0; j < m; j++) {
                    shifted[e][j] = at[e][j] * w->frequency + w->offset[k][e];
                }
            }
            fill_points(&plain, c, m, d, NULL, reach, far ? far + k : NULL, NULL);
            for (size_t j = 0; j < m; j++) moved[k][j] = at[k][j] + w->amount * d[j];
        }
        /* The value where the points land, as a field of points given one
         * by one. */
        NimbrelField landed = *f;
        landed.axes = 0;
        for (int e = 0; e < f->dims; e++) {
            landed.coord[e] = moved[e];
            landed.length[e] = m;
            landed.factor[e] = NULL;
            landed.shift[e] = 0.0;
        }
        fill_block(&landed, 0, m, out + done, NULL, reach, far ? far + f->dims : NULL, NULL);
    }
}

/* The surface at points first .. first + m - 1 of grid field g (m at most
 * BLOCK), which is a rectangle of the field f that out belongs to, its
 * corner at indices (i0, k0) of f. */
static void surface_block(const NimbrelField *f, const NimbrelField *g, size_t i0, size_t k0,
                          double factor, size_t first, size_t m, double *const *out) {
    double value[BLOCK], dx[BLOCK], dy[BLOCK], hx[BLOCK], hy[BLOCK], slope[BLOCK], aspect[BLOCK];
    double *const d[4] = {dx, dy, NULL, NULL};
    size_t nx = f->size[0], rows = f->size[1] + 2;
    fill_block(g, first, m, value, d, NAN, NULL, NULL);
    for (size_t j = 0; j < m; j++) {
        hx[j] = dx[j] * factor;
        hy[j] = dy[j] * factor;
    }
    nimbrel_slope_aspect(hx, hy, slope, aspect, m);
    for (size_t j = 0; j < m; j++) {
        size_t i = i0 + (first + j) % g->size[0], k = k0 + (first + j) / g->size[0];
        size_t p = k * nx + i, t = (i + 1) * rows + (k + 1);
        double s = sqrt((hx[j] * hx[j] + hy[j] * hy[j]) + 1.0);
        out[0][p] = value[j];
        out[1][t] = hy[j] / s;
        out[2][t] = -hx[j] / s;
        out[3][t] = 1.0 / s;
        out[4][p] = slope[j];
        out[5][p] = aspect[j];
    }
}

/* Columns of a strip: the normals of a strip's rows are written down the
 * transposed matrices' columns, which then stay in the cache. */
#define STRIP 32

void nimbrel_field_normals(const NimbrelField *f, double factor, size_t start, size_t count,
                           double *const *out) {
    size_t nx = f->size[0], end = start + count;
    size_t p = start;
    while (p < end) {
        size_t i = p % nx, k = p / nx;
        if (i != 0 || end - p < nx) {
            /* Part of a row, a block at a time. */
            size_t m = nx - i;
            if (m > end - p) m = end - p;
            if (m > BLOCK) m = BLOCK;
            surface_block(f, f, 0, 0, factor, p, m, out);
            p += m;
            continue;
        }
        /* Whole rows, in strips of STRIP columns: each strip is a grid of
         * its own, its tables starting at its first column and row. */
        size_t rows = (end - p) / nx;
        if (rows > BLOCK / STRIP) rows = BLOCK / STRIP;
        for (size_t i0 = 0; i0 < nx; i0 += STRIP) {
            NimbrelField strip = *f;
            strip.size[0] = nx - i0 < STRIP ? nx - i0 : STRIP;
            strip.size[1] = rows;
            for (int e = 0; e < f->dims; e++) {
                strip.coord[e] += f->axis_of[e] == 0 ? i0 : k;
            }
            surface_block(f, &strip, i0, k, factor, 0, strip.size[0] * rows, out);
        }
        p += rows * nx;
    }
}

/* Every layer of t missing at the lost points of a block of m (at most
 * BLOCK), into out[k][0 .. m-1]. */
static void terrain_missing(const NimbrelField *f, const NimbrelTerrain *t,
                            const unsigned char *lost, size_t m, double *const *out) {
    for (size_t j = 0; j < m; j++) {
        if (!lost[j]) continue;
        for (int k = 0; k < t->count; k++) out[k][j] = f->missing;
    }
}

void nimbrel_field_terrain(const NimbrelField *f, const NimbrelTerrain *t, double frequency,
                           size_t start, size_t count, double *const *out) {
    double value[BLOCK], dx[BLOCK], dy[BLOCK];
    double *const d[4] = {dx, dy, NULL, NULL};
    unsigned char lost[BLOCK];
    int sloped = nimbrel_terrain_sloped(t);
    for (size_t done = 0; done < count; done += BLOCK) {
        size_t m = count - done < BLOCK ? count - done : BLOCK;
        fill_block(f, start + done, m, value, sloped ? d : NULL, NAN, NULL, lost);
        if (sloped) {
            for (size_t j = 0; j < m; j++) {
                dx[j] = dx[j] * frequency;
                dy[j] = dy[j] * frequency;
            }
        }
        double *to[NIMBREL_LAYERS];
        for (int k = 0; k < t->count; k++) to[k] = out[k] + done;
        nimbrel_terrain_layers(t, value, dx, dy, m, to);
        terrain_missing(f, t, lost, m, to);
    }
}

void nimbrel_field_sphere_terrain(const NimbrelField *f, const NimbrelTangent *s,
                                  const NimbrelTerrain *t, size_t start, size_t count,
                                  double *const *out) {
    double value[BLOCK], east[BLOCK], north[BLOCK], dt[BLOCK];
    double *const tangent[4] = {value, east, north, dt};
    unsigned char lost[BLOCK];
    int sloped = nimbrel_terrain_sloped(t);
    for (size_t done = 0; done < count; done += BLOCK) {
        size_t m = count - done < BLOCK ? count - done : BLOCK;
        if (sloped) {
            tangent_block(f, s, start + done, m, tangent, NAN, NULL, lost);
        } else {
            fill_block(f, start + done, m, value, NULL, NAN, NULL, lost);
        }
        double *to[NIMBREL_LAYERS];
        for (int k = 0; k < t->count; k++) to[k] = out[k] + done;
        nimbrel_terrain_layers(t, value, east, north, m, to);
        terrain_missing(f, t, lost, m, to);
    }
}
