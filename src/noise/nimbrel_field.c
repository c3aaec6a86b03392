#include "fp_strict.h"
/* nimbrel_field.c - a field of points, evaluated a range at a time */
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

/* The coordinates of points first .. first + m - 1 into at[d][0 .. m-1]. */
static void gather(const NimbrelField *f, size_t first, size_t m, double (*at)[BLOCK]) {
    if (f->axes == 0) {
        for (int d = 0; d < f->dims; d++) {
            const double *c = f->coord[d];
            double s = f->shift[d];
            if (f->length[d] == 1) {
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
            if (f->axis_of[d] == 0 && s != 0.0) {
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
        direct = direct && f->length[d] != 1 && f->shift[d] == 0.0;
    }
    return direct;
}

/* The noise, or its fractal sum, at points first .. first + m - 1, with
 * coordinates c, and their derivatives when grad is not NULL. */
static void fill_points(const NimbrelField *f, const double *const *c, size_t m, double *out,
                        double *const *grad, double reach, size_t *far) {
    NimbrelZeros zeros = {f->missing, reach, far};
    nimbrel_batch_fractal(f->fn, f->env, f->grads, &f->octaves, &zeros, c, out, grad, m);
}

/* Points first .. first + m - 1, at most BLOCK of them. */
static void fill_block(const NimbrelField *f, size_t first, size_t m, double *out,
                       double *const *grad, double reach, size_t *far) {
    double at[4][BLOCK];
    const double *c[4] = {at[0], at[1], at[2], at[3]};
    if (direct(f)) {
        for (int d = 0; d < f->dims; d++) c[d] = f->coord[d] + first;
    } else {
        gather(f, first, m, at);
    }
    fill_points(f, c, m, out, grad, reach, far);
}

void nimbrel_field_fill(const NimbrelField *f, size_t start, size_t count, double *out,
                        double *const *grad, double reach, size_t *far) {
    if (direct(f)) {
        const double *c[4] = {NULL, NULL, NULL, NULL};
        for (int d = 0; d < f->dims; d++) c[d] = f->coord[d] + start;
        fill_points(f, c, count, out, grad, reach, far);
        return;
    }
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
