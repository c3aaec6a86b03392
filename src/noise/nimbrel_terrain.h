/* nimbrel_terrain.h - a surface's layers from its height and slopes
 *
 * A terrain of height h over a map, with derivatives dh/dx east and dh/dy
 * north per map unit, has the layers GIS software draws and shades:
 *
 *   slope  = atan(sqrt(hx * hx + hy * hy))
 *   aspect = atan2(-hx, -hy), plus 2 pi where negative, so in [0, 2 pi),
 *            and pi / 2 where slope is 0
 *
 * in radians for hx = dh/dx and hy = dh/dy: the angle of the surface from
 * the horizontal, and the direction it faces, clockwise from north (the
 * direction its height falls fastest).  atan and atan2 are nimbrel_atan
 * and nimbrel_atan2, the same bits on every platform, here through the
 * batch kernels.
 *
 *   void nimbrel_slope_aspect(hx, hy, slope, aspect, n)
 *       The slope and aspect of n points from their slopes hx and hy.
 *   void nimbrel_terrain_layers(t, value, dx, dy, n, out)
 *       The layers t asks for at n points of a surface whose height is
 *       t->relief times `value`, from the value and its derivatives per
 *       map unit east (dx) and north (dy), into out[k][0 .. n-1] for the
 *       k-th layer of t:
 *         NIMBREL_HEIGHT   relief * value
 *         NIMBREL_DX       relief * dx
 *         NIMBREL_DY       relief * dy
 *         NIMBREL_SLOPE    the slope, of hx = relief * dx, hy = relief * dy
 *         NIMBREL_ASPECT   the aspect, of the same
 *       dx and dy are read only when a layer other than the height needs
 *       them (they may then be NULL).
 *
 * Neither allocates; the outputs must not overlap the inputs.
 */
#ifndef NIMBREL_TERRAIN_H
#define NIMBREL_TERRAIN_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum NimbrelLayer {
    NIMBREL_HEIGHT,
    NIMBREL_DX,
    NIMBREL_DY,
    NIMBREL_SLOPE,
    NIMBREL_ASPECT
} NimbrelLayer;

#define NIMBREL_LAYERS 5

typedef struct NimbrelTerrain {
    double relief;                      /* the height of one unit of value */
    int count;                          /* layers, 1 to NIMBREL_LAYERS */
    NimbrelLayer layer[NIMBREL_LAYERS]; /* in the order of out */
} NimbrelTerrain;

/* Whether any layer of t needs the derivatives. */
int nimbrel_terrain_sloped(const NimbrelTerrain *t);

void nimbrel_slope_aspect(const double *hx, const double *hy, double *slope, double *aspect,
                          size_t n);
void nimbrel_terrain_layers(const NimbrelTerrain *t, const double *value, const double *dx,
                            const double *dy, size_t n, double *const *out);

#ifdef __cplusplus
}
#endif

#endif
