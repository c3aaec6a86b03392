#include "fp_strict.h"
/* nimbrel_field.c - a field of points, evaluated a range at a time */
#include <math.h>

#include "nimbrel_angles.h"
#include "nimbrel_field.h"

/* Points are evaluated in blocks this long: the coordinates and values of
 * a block stay in the first-level cache. */
#define BLOCK 256

size_t nimbrel_field_points(const NimbrelField *f, size_t n) {
    if (f->axes == 0) return n;
    size_t total = 1;
    for (int k = 0; k < f->axes; k++) total *= f->size[k];
    return total;
}

/* The coordinates of points first .. first + m - 1, times scale, into
 * at[d][0 .. m-1]. */
static void gather(const NimbrelField *f, size_t first, size_t m, double scale,
                   double (*at)[BLOCK]) {
    if (f->axes == 0) {
        for (int d = 0; d < f->dims; d++) {
            const double *c = f->coord[d];
            double s = f->shift[d];
            if (f->length[d] == 1) {
                double v = s != 0.0 ? c[0] + s : c[0];
                for (size_t j = 0; j < m; j++) at[d][j] = v * scale;
            } else if (s != 0.0) {
                for (size_t j = 0; j < m; j++) at[d][j] = (c[first + j] + s) * scale;
            } else {
                for (size_t j = 0; j < m; j++) at[d][j] = c[first + j] * scale;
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
            if (f->axis_of[d] == 0 && s != 0.0) {
                for (size_t i = 0; i < run; i++) at[d][j + i] = (c[index[0] + i] + s) * scale;
            } else if (f->axis_of[d] == 0) {
                for (size_t i = 0; i < run; i++) at[d][j + i] = c[index[0] + i] * scale;
            } else {
                double v = c[index[f->axis_of[d]]];
                if (s != 0.0) v = v + s;
                v = v * scale;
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

/* Where the noise is exactly 0 (as it is wherever it cannot evaluate a
 * point), the field's missing value, for the noise and any derivatives g,
 * if a coordinate is not finite; counts into *far the finite points beyond
 * reach. */
static void check_zeros(const NimbrelField *f, const double *const *c, size_t m, double *n,
                        double *const *g, double reach, size_t *far) {
    for (size_t j = 0; j < m; j++) {
        if (n[j] != 0.0) continue;
        int finite = 1;
        double largest = 0.0;
        for (int d = 0; d < f->dims; d++) {
            double v = c[d][j];
            finite = finite && isfinite(v);
            if (fabs(v) > largest) largest = fabs(v);
        }
        if (!finite) {
            n[j] = f->missing;
            if (g) {
                for (int d = 0; d < f->dims; d++) g[d][j] = f->missing;
            }
        } else if (far && largest > reach) {
            (*far)++;
        }
    }
}

static double shaped(NimbrelShape shape, double n) {
    switch (shape) {
        case NIMBREL_BILLOW:
            return 2.0 * fabs(n) - 1.0;
        case NIMBREL_RIDGED: {
            double r = 1.0 - fabs(n);
            return 2.0 * (r * r) - 1.0;
        }
        default:
            return n;
    }
}

/* The derivative of shaped() with respect to n, taken as 0 at the crease
 * of the billow and ridged forms, n = 0. */
static double slope(NimbrelShape shape, double n) {
    double sign = n > 0.0 ? 1.0 : n < 0.0 ? -1.0 : 0.0;
    switch (shape) {
        case NIMBREL_BILLOW:
            return 2.0 * sign;
        case NIMBREL_RIDGED:
            return (-4.0 * (1.0 - fabs(n))) * sign;
        default:
            return 1.0;
    }
}

/* The noise, and its derivatives when g is not NULL, at m points. */
static void evaluate(const NimbrelField *f, const double *const *c, double *n, double *const *g,
                     size_t m) {
    if (g) {
        nimbrel_batch_grad(f->fn, f->env, f->grads, c, n, g, m);
    } else {
        nimbrel_batch(f->fn, f->env, f->grads, c, n, m);
    }
}

static void fill_block(const NimbrelField *f, size_t first, size_t m, double *out,
                       double *const *grad, double reach, size_t *far) {
    double at[4][BLOCK];
    const double *c[4] = {at[0], at[1], at[2], at[3]};
    const NimbrelOctaves *o = &f->octaves;
    if (o->count == 0) {
        /* Points given in full are read where they are. */
        int direct = f->axes == 0;
        for (int d = 0; d < f->dims; d++) {
            direct = direct && f->length[d] != 1 && f->shift[d] == 0.0;
        }
        if (direct) {
            for (int d = 0; d < f->dims; d++) c[d] = f->coord[d] + first;
        } else {
            gather(f, first, m, 1.0, at);
        }
        evaluate(f, c, out, grad, m);
        check_zeros(f, c, m, out, grad, reach, far);
        return;
    }

    double n[BLOCK], total[BLOCK], dn[4][BLOCK], dtotal[4][BLOCK];
    double *const g[4] = {dn[0], dn[1], dn[2], dn[3]};
    double *const *octave_grad = grad ? g : NULL;
    double weight = 0.0, scale = 1.0, amplitude = 1.0;
    for (size_t j = 0; j < m; j++) total[j] = 0.0;
    if (grad) {
        for (int d = 0; d < f->dims; d++) {
            for (size_t j = 0; j < m; j++) dtotal[d][j] = 0.0;
        }
    }
    for (int i = 0; i < o->count; i++) {
        gather(f, first, m, scale, at);
        evaluate(f, c, n, octave_grad, m);
        check_zeros(f, c, m, n, octave_grad, reach, far ? far + i : NULL);
        if (grad) {
            for (int d = 0; d < f->dims; d++) {
                for (size_t j = 0; j < m; j++) {
                    double s = slope(o->shape, n[j]);
                    dtotal[d][j] = dtotal[d][j] + amplitude * ((s * dn[d][j]) * scale);
                }
            }
        }
        for (size_t j = 0; j < m; j++) total[j] = total[j] + amplitude * shaped(o->shape, n[j]);
        weight = weight + amplitude;
        scale = scale * o->lacunarity;
        amplitude = amplitude * o->gain;
    }
    for (size_t j = 0; j < m; j++) out[j] = total[j] / weight;
    if (grad) {
        for (int d = 0; d < f->dims; d++) {
            for (size_t j = 0; j < m; j++) grad[d][j] = dtotal[d][j] / weight;
        }
    }
}

void nimbrel_field_fill(const NimbrelField *f, size_t start, size_t count, double *out,
                        double *const *grad, double reach, size_t *far) {
    for (size_t done = 0; done < count; done += BLOCK) {
        size_t m = count - done < BLOCK ? count - done : BLOCK;
        double *g[4] = {NULL, NULL, NULL, NULL};
        if (grad) {
            for (int d = 0; d < f->dims; d++) g[d] = grad[d] + done;
        }
        fill_block(f, start + done, m, out + done, grad ? g : NULL, reach, far);
    }
}

void nimbrel_field_curl(const NimbrelField *f, size_t start, size_t count, double *const *out,
                        double reach, size_t *far) {
    size_t octaves = f->octaves.count > 0 ? (size_t)f->octaves.count : 1;
    double value[BLOCK], d[3][3][BLOCK];
    for (size_t done = 0; done < count; done += BLOCK) {
        size_t m = count - done < BLOCK ? count - done : BLOCK;
        int fields = f->dims == 2 ? 1 : 3;
        for (int k = 0; k < fields; k++) {
            double *const g[4] = {d[k][0], d[k][1], d[k][2], NULL};
            fill_block(&f[k], start + done, m, value, g, reach, far ? far + k * octaves : NULL);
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
        gather(f, start + done, m, 1.0, at);
        for (int k = 0; k < f->dims; k++) {
            for (int e = 0; e < f->dims; e++) {
                for (size_t j = 0; j < m; j++) {
                    shifted[e][j] = at[e][j] * w->frequency + w->offset[k][e];
                }
            }
            evaluate(&plain, c, d, NULL, m);
            check_zeros(&plain, c, m, d, NULL, reach, far ? far + k : NULL);
            for (size_t j = 0; j < m; j++) moved[k][j] = at[k][j] + w->amount * d[j];
        }
        /* The value where the points land, as a field of points given one
         * by one. */
        NimbrelField landed = *f;
        landed.axes = 0;
        for (int e = 0; e < f->dims; e++) {
            landed.coord[e] = moved[e];
            landed.length[e] = m;
            landed.shift[e] = 0.0;
        }
        fill_block(&landed, 0, m, out + done, NULL, reach, far ? far + f->dims : NULL);
    }
}

/* The surface at points first .. first + m - 1 of grid field g (m at most
 * BLOCK), which is a rectangle of the field f that out belongs to, its
 * corner at indices (i0, k0) of f. */
static void surface_block(const NimbrelField *f, const NimbrelField *g, size_t i0, size_t k0,
                          double factor, size_t first, size_t m, double *const *out) {
    double value[BLOCK], dx[BLOCK], dy[BLOCK];
    double *const d[4] = {dx, dy, NULL, NULL};
    size_t nx = f->size[0], rows = f->size[1] + 2;
    fill_block(g, first, m, value, d, NAN, NULL);
    for (size_t j = 0; j < m; j++) {
        size_t i = i0 + (first + j) % g->size[0], k = k0 + (first + j) / g->size[0];
        size_t p = k * nx + i, t = (i + 1) * rows + (k + 1);
        double hx = dx[j] * factor, hy = dy[j] * factor;
        double run = hx * hx + hy * hy;
        double s = sqrt(run + 1.0);
        double slope = nimbrel_atan(sqrt(run));
        double aspect = nimbrel_atan2(-hx, -hy);
        /* Adding +0.0 turns an aspect of -0.0 into 0.0. */
        aspect = aspect < 0.0 ? aspect + 6.283185307179586 : aspect + 0.0;
        if (slope == 0.0) aspect = 1.5707963267948966;
        out[0][p] = value[j];
        out[1][t] = hy / s;
        out[2][t] = -hx / s;
        out[3][t] = 1.0 / s;
        out[4][p] = slope;
        out[5][p] = aspect;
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
