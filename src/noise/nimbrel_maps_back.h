/* nimbrel_maps_back.h - the orientations' maps carried back
 *
 * For the derivatives of the batch kernels: given a function's derivatives
 * with respect to the lattice coordinates a map of nimbrel_maps.h gives,
 * each macro gives its derivatives with respect to the map's inputs, by
 * multiplying with the map's transposed matrix.  The maps are linear, so
 * the matrix is made of the map's own constants.  Written like the maps,
 * over any number type T; every temporary is taken before the first output
 * is assigned, so the outputs may be the inputs themselves, in the same
 * order.
 *
 * Internal to the noise core.
 */
#ifndef NIMBREL_MAPS_BACK_H
#define NIMBREL_MAPS_BACK_H

#include "nimbrel_maps.h"

/* 2D, standard: a symmetric matrix, so the map is its own transpose. */
#define NIMBREL_MAP2_BACK(T, gxs, gys, gx, gy) NIMBREL_MAP2(T, gxs, gys, gx, gy)

/* 2D, x before y. */
#define NIMBREL_MAP2_XBEFOREY_BACK(T, gxs, gys, gx, gy) \
    do {                                                \
        T sum_ = (gxs) + (gys);                         \
        T diff_ = (gxs) - (gys);                        \
        (gx) = diff_ * 0.7071067811865476;              \
        (gy) = sum_ * 1.224744871380249;                \
    } while (0)

/* 3D, classic: symmetric too. */
#define NIMBREL_MAP3_CLASSIC_BACK(T, gxr, gyr, gzr, gx, gy, gz) \
    NIMBREL_MAP3_CLASSIC(T, gxr, gyr, gzr, gx, gy, gz)

/* 3D, a plane before the third axis, with the arguments in the map's
 * order. */
#define NIMBREL_MAP3_PLANE_BACK(T, gar, gbr, gcr, ga, gb, gc) \
    do {                                                      \
        T ab_ = (gar) + (gbr);                                \
        T s2_ = ab_ * -0.211324865405187;                     \
        T cc_ = (gcr)*0.577350269189626;                      \
        T c_ = cc_ - ab_ * 0.577350269189626;                 \
        (ga) = ((gar) + s2_) + cc_;                           \
        (gb) = ((gbr) + s2_) + cc_;                           \
        (gc) = c_;                                            \
    } while (0)

/* 4D, classic: symmetric. */
#define NIMBREL_MAP4_CLASSIC_BACK(T, k, gxs, gys, gzs, gws, gx, gy, gz, gw) \
    NIMBREL_MAP4_CLASSIC(T, k, gxs, gys, gzs, gws, gx, gy, gz, gw)

/* 4D, a plane before the other two axes: the transpose exchanges the
 * constants that mix the two pairs. */
#define NIMBREL_MAP4_PLANE_BACK(T, V, gas, gbs, gcs, gds, ga, gb, gc, gd)  \
    do {                                                                   \
        T ab_ = (gas) + (gbs);                                             \
        T cd_ = (gcs) + (gds);                                             \
        T s2_ = (NIMBREL_##V##4_S_AB * ab_) + (NIMBREL_##V##4_T_AB * cd_); \
        T t2_ = (cd_ * NIMBREL_##V##4_T_CD) + (ab_ * NIMBREL_##V##4_S_CD); \
        (ga) = (gas) + s2_;                                                \
        (gb) = (gbs) + s2_;                                                \
        (gc) = (gcs) + t2_;                                                \
        (gd) = (gds) + t2_;                                                \
    } while (0)

/* 4D, xyz volumes before w. */
#define NIMBREL_MAP4_XYZBEFOREW_BACK(T, V, gxs, gys, gzs, gws, gx, gy, gz, gw) \
    do {                                                                       \
        T xyz_ = ((gxs) + (gys)) + (gzs);                                      \
        T s2_ = (xyz_ * -0.16666666666666666) + ((gws) * -0.5);                \
        T w_ = (xyz_ + (gws)) * NIMBREL_##V##4_W;                              \
        (gx) = (gxs) + s2_;                                                    \
        (gy) = (gys) + s2_;                                                    \
        (gz) = (gzs) + s2_;                                                    \
        (gw) = w_;                                                             \
    } while (0)

/* The orientations' maps carried back, with the arguments of
 * NIMBREL_ORIENT<dims>_<O> in nimbrel_maps.h. */
#define NIMBREL_ORIENT2_STANDARD_BACK(T, V, gxs, gys, gx, gy) NIMBREL_MAP2_BACK(T, gxs, gys, gx, gy)
#define NIMBREL_ORIENT2_XBEFOREY_BACK(T, V, gxs, gys, gx, gy) \
    NIMBREL_MAP2_XBEFOREY_BACK(T, gxs, gys, gx, gy)

#define NIMBREL_ORIENT3_STANDARD_BACK(T, V, gxr, gyr, gzr, gx, gy, gz) \
    NIMBREL_MAP3_CLASSIC_BACK(T, gxr, gyr, gzr, gx, gy, gz)
#define NIMBREL_ORIENT3_XYBEFOREZ_BACK(T, V, gxr, gyr, gzr, gx, gy, gz) \
    NIMBREL_MAP3_PLANE_BACK(T, gxr, gyr, gzr, gx, gy, gz)
#define NIMBREL_ORIENT3_XZBEFOREY_BACK(T, V, gxr, gyr, gzr, gx, gy, gz) \
    NIMBREL_MAP3_PLANE_BACK(T, gxr, gzr, gyr, gx, gz, gy)

#define NIMBREL_ORIENT4_STANDARD_BACK(T, V, gxs, gys, gzs, gws, gx, gy, gz, gw) \
    NIMBREL_MAP4_CLASSIC_BACK(T, NIMBREL_##V##4_CLASSIC, gxs, gys, gzs, gws, gx, gy, gz, gw)
#define NIMBREL_ORIENT4_XYBEFOREZW_BACK(T, V, gxs, gys, gzs, gws, gx, gy, gz, gw) \
    NIMBREL_MAP4_PLANE_BACK(T, V, gxs, gys, gzs, gws, gx, gy, gz, gw)
#define NIMBREL_ORIENT4_XZBEFOREYW_BACK(T, V, gxs, gys, gzs, gws, gx, gy, gz, gw) \
    NIMBREL_MAP4_PLANE_BACK(T, V, gxs, gzs, gys, gws, gx, gz, gy, gw)
#define NIMBREL_ORIENT4_XYZBEFOREW_BACK(T, V, gxs, gys, gzs, gws, gx, gy, gz, gw) \
    NIMBREL_MAP4_XYZBEFOREW_BACK(T, V, gxs, gys, gzs, gws, gx, gy, gz, gw)

#endif
