/*
 * Turns a surface's values and derivatives into the requested layers, block by block, so the
 * working arrays keep a fixed size on the stack. If a layer other than height is requested, each
 * block's derivatives are scaled by the relief and passed through the slope and aspect step first.
 * The layers are then written from those block arrays, or straight from the values for height.
 * Nothing is kept between calls.
 */
#include "fp_strict.h"
/* nimbrel_terrain.c - a surface's layers from its height and slopes */
#include <math.h>

#include "nimbrel_batch.h"
#include "nimbrel_terrain.h"

/* Points are taken this many at a time, their intermediate arrays in the
 * first-level cache. */
#define BLOCK 256

int nimbrel_terrain_sloped(const NimbrelTerrain *t) {
    int sloped = 0;
    for (int k = 0; k < t->count; k++) sloped = sloped || t->layer[k] != NIMBREL_HEIGHT;
    return sloped;
}

void nimbrel_slope_aspect(const double *hx, const double *hy, double *slope, double *aspect,
                          size_t n) {
    double rise[BLOCK], east[BLOCK], north[BLOCK];
    for (size_t done = 0; done < n; done += BLOCK) {
        size_t m = n - done < BLOCK ? n - done : BLOCK;
        const double *x = hx + done, *y = hy + done;
        for (size_t j = 0; j < m; j++) {
            rise[j] = sqrt(x[j] * x[j] + y[j] * y[j]);
            east[j] = -x[j];
            north[j] = -y[j];
        }
        double *s = slope + done, *a = aspect + done;
        nimbrel_batch_atan(rise, s, m);
        nimbrel_batch_atan2(east, north, a, m);
        /* With hx = 1 and hy = 0 the height rises eastward, atan2(-1, -0.0) gives -pi/2, and
           adding 2 pi gives 3 pi/2, which is west. */
        for (size_t j = 0; j < m; j++) {
            /* Adding +0.0 turns an aspect of -0.0 into 0.0. */
            double v = a[j] < 0.0 ? a[j] + 6.283185307179586 : a[j] + 0.0;
            /* Tests the computed slope, so gradients whose squares underflow to zero also count as
               flat. */
            a[j] = s[j] == 0.0 ? 1.5707963267948966 : v;
        }
    }
}

void nimbrel_terrain_layers(const NimbrelTerrain *t, const double *value, const double *dx,
                            const double *dy, size_t n, double *const *out) {
    /* These stay unset when no layer is sloped, and the selection below then picks none of them. */
    double hx[BLOCK], hy[BLOCK], slope[BLOCK], aspect[BLOCK];
    int sloped = nimbrel_terrain_sloped(t);
    for (size_t done = 0; done < n; done += BLOCK) {
        size_t m = n - done < BLOCK ? n - done : BLOCK;
        if (sloped) {
            for (size_t j = 0; j < m; j++) {
                hx[j] = t->relief * dx[done + j];
                hy[j] = t->relief * dy[done + j];
            }
            nimbrel_slope_aspect(hx, hy, slope, aspect, m);
        }
        for (int k = 0; k < t->count; k++) {
            double *o = out[k] + done;
            /* NULL marks the height layer, which has no block array and is scaled directly from
               value. */
            const double *from = t->layer[k] == NIMBREL_DX       ? hx
                                 : t->layer[k] == NIMBREL_DY     ? hy
                                 : t->layer[k] == NIMBREL_SLOPE  ? slope
                                 : t->layer[k] == NIMBREL_ASPECT ? aspect
                                                                 : NULL;
            if (from) {
                for (size_t j = 0; j < m; j++) o[j] = from[j];
            } else {
                for (size_t j = 0; j < m; j++) o[j] = t->relief * value[done + j];
            }
        }
    }
}
