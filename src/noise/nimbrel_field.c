#include "fp_strict.h"
/* nimbrel_field.c - a field of points, evaluated a range at a time */
#include <math.h>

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

/* The coordinates of points first .. first + m - 1, before any scaling. */
static void gather(const NimbrelField *f, size_t first, size_t m, double (*at)[BLOCK]) {
    if (f->axes == 0) {
        for (int d = 0; d < f->dims; d++) {
            const double *c = f->coord[d];
            if (f->length[d] == 1) {
                for (size_t j = 0; j < m; j++) at[d][j] = c[0];
            } else {
                for (size_t j = 0; j < m; j++) at[d][j] = c[first + j];
            }
        }
        return;
    }
    /* The grid indices of the first point, then counted up point by point. */
    size_t index[4] = {0, 0, 0, 0};
    size_t rest = first;
    for (int k = 0; k < f->axes; k++) {
        index[k] = rest % f->size[k];
        rest /= f->size[k];
    }
    for (size_t j = 0; j < m; j++) {
        for (int d = 0; d < f->dims; d++) at[d][j] = f->coord[d][index[f->axis_of[d]]];
        for (int k = 0; k < f->axes && ++index[k] == f->size[k]; k++) index[k] = 0;
    }
}

/* The noise at the block's points (coordinates at[d][j]) into n, with the
 * field's missing value where a coordinate is not finite; counts into
 * *far the points the noise could not evaluate. */
static void evaluate(const NimbrelField *f, double (*at)[BLOCK], size_t m, double *n,
                     double reach, size_t *far) {
    const double *coords[4] = {at[0], at[1], at[2], at[3]};
    nimbrel_batch(f->fn, f->env, f->grads, coords, n, m);
    for (size_t j = 0; j < m; j++) {
        int finite = 1;
        double largest = 0.0;
        for (int d = 0; d < f->dims; d++) {
            double v = at[d][j];
            finite = finite && isfinite(v);
            if (fabs(v) > largest) largest = fabs(v);
        }
        if (!finite) {
            n[j] = f->missing;
        } else if (far && n[j] == 0.0 && largest > reach) {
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

static void fill_block(const NimbrelField *f, size_t first, size_t m, double *out, double reach,
                       size_t *far) {
    double at[4][BLOCK], n[BLOCK], total[BLOCK];
    gather(f, first, m, at);
    const NimbrelOctaves *o = &f->octaves;
    if (o->count == 0) {
        evaluate(f, at, m, out, reach, far);
        return;
    }

    double scaled[4][BLOCK];
    double weight = 0.0, scale = 1.0, amplitude = 1.0;
    for (size_t j = 0; j < m; j++) total[j] = 0.0;
    for (int i = 0; i < o->count; i++) {
        for (int d = 0; d < f->dims; d++) {
            for (size_t j = 0; j < m; j++) scaled[d][j] = at[d][j] * scale;
        }
        evaluate(f, scaled, m, n, reach, far ? far + i : NULL);
        for (size_t j = 0; j < m; j++) total[j] = total[j] + amplitude * shaped(o->shape, n[j]);
        weight = weight + amplitude;
        scale = scale * o->lacunarity;
        amplitude = amplitude * o->gain;
    }
    for (size_t j = 0; j < m; j++) out[j] = total[j] / weight;
}

void nimbrel_field_fill(const NimbrelField *f, size_t start, size_t count, double *out,
                        double reach, size_t *far) {
    for (size_t done = 0; done < count; done += BLOCK) {
        size_t m = count - done < BLOCK ? count - done : BLOCK;
        fill_block(f, start + done, m, out + done, reach, far);
    }
}
