/* nimbrel_maps.h - the orientations' maps into lattice coordinates
 *
 * Every public evaluator is a linear map from plain (x, y[, z[, w]]) into
 * the coordinates of its core evaluator, followed by that core.  The maps
 * are written once, here, as macros over any number type that has + and
 * * with double constants: double in the per-point evaluators, a vector of
 * lanes in the batch kernels, and the fuzz harness's own bookkeeping.  So
 * every caller performs the same operations in the same order, which is
 * what fixes the last bit.
 *
 * T is the type of the temporaries; the outputs are assigned, the inputs
 * are plain variables.  The 4D maps take the variant's constants, since
 * the two variants skew 4D space with different ones.
 *
 * Internal to the noise core.
 */
#ifndef NIMBREL_MAPS_H
#define NIMBREL_MAPS_H

/* 2D, standard: skew onto the triangular lattice. */
#define NIMBREL_MAP2(T, x, y, xs, ys)           \
    do {                                        \
        T s_ = ((x) + (y)) * 0.366025403784439; \
        (xs) = (x) + s_;                        \
        (ys) = (y) + s_;                        \
    } while (0)

/* 2D, x before y: y along a lattice edge direction, x across it. */
#define NIMBREL_MAP2_XBEFOREY(T, x, y, xs, ys) \
    do {                                       \
        T xx_ = (x)*0.7071067811865476;        \
        T yy_ = (y)*1.224744871380249;         \
        (xs) = yy_ + xx_;                      \
        (ys) = yy_ - xx_;                      \
    } while (0)

/* 3D, classic: an orthogonal map that is its own inverse. */
#define NIMBREL_MAP3_CLASSIC(T, x, y, z, xr, yr, zr)     \
    do {                                                 \
        T r_ = (((x) + (y)) + (z)) * 0.6666666666666666; \
        (xr) = r_ - (x);                                 \
        (yr) = r_ - (y);                                 \
        (zr) = r_ - (z);                                 \
    } while (0)

/* 3D, a plane before the third axis: the third axis (c) along a diagonal
 * of the lattice's cubes.  XYBeforeZ is (a, b, c) = (x, y, z) with the
 * outputs in order; XZBeforeY is (x, z, y), its outputs (a, c, b). */
#define NIMBREL_MAP3_PLANE(T, a, b, c, ar, br, cr) \
    do {                                           \
        T ab_ = (a) + (b);                         \
        T s2_ = ab_ * -0.211324865405187;          \
        T cc_ = (c)*0.577350269189626;             \
        (ar) = ((a) + s2_) - cc_;                  \
        (br) = ((b) + s2_) - cc_;                  \
        (cr) = ab_ * 0.577350269189626 + cc_;      \
    } while (0)

/* 4D constants of each variant. */
#define NIMBREL_F4_CLASSIC -0.138196601125011
#define NIMBREL_F4_S_AB -0.17827565795139938
#define NIMBREL_F4_S_CD 0.21562339328884284
#define NIMBREL_F4_T_CD -0.4039497625802071
#define NIMBREL_F4_T_AB -0.3751990830100753
#define NIMBREL_F4_W 0.2236067977499788

#define NIMBREL_S4_CLASSIC 0.309016994374947
#define NIMBREL_S4_S_AB -0.2852251398743488
#define NIMBREL_S4_S_CD 0.8389706547061143
#define NIMBREL_S4_T_CD 0.21939749883706436
#define NIMBREL_S4_T_AB -0.48214856493302477
#define NIMBREL_S4_W 1.118033988749894

/* 4D, classic: the same shift on every axis. */
#define NIMBREL_MAP4_CLASSIC(T, k, x, y, z, w, xs, ys, zs, ws) \
    do {                                                       \
        T s_ = ((((x) + (y)) + (z)) + (w)) * (k);              \
        (xs) = (x) + s_;                                       \
        (ys) = (y) + s_;                                       \
        (zs) = (z) + s_;                                       \
        (ws) = (w) + s_;                                       \
    } while (0)

/* 4D, a plane before the other two axes: XYBeforeZW is (a, b, c, d) =
 * (x, y, z, w), XZBeforeYW is (x, z, y, w), each output going back to its
 * own axis.  V names the variant: F or S. */
#define NIMBREL_MAP4_PLANE(T, V, a, b, c, d, as, bs, cs, ds)               \
    do {                                                                   \
        T ab_ = (a) + (b);                                                 \
        T cd_ = (c) + (d);                                                 \
        T s2_ = (NIMBREL_##V##4_S_AB * ab_) + (NIMBREL_##V##4_S_CD * cd_); \
        T t2_ = (cd_ * NIMBREL_##V##4_T_CD) + (ab_ * NIMBREL_##V##4_T_AB); \
        (as) = (a) + s2_;                                                  \
        (bs) = (b) + s2_;                                                  \
        (cs) = (c) + t2_;                                                  \
        (ds) = (d) + t2_;                                                  \
    } while (0)

/* 4D, xyz volumes before w. */
#define NIMBREL_MAP4_XYZBEFOREW(T, V, x, y, z, w, xs, ys, zs, ws) \
    do {                                                          \
        T xyz_ = ((x) + (y)) + (z);                               \
        T ww_ = (w)*NIMBREL_##V##4_W;                             \
        T s2_ = (xyz_ * -0.16666666666666666) + ww_;              \
        (xs) = (x) + s2_;                                         \
        (ys) = (y) + s2_;                                         \
        (zs) = (z) + s2_;                                         \
        (ws) = (xyz_ * -0.5) + ww_;                               \
    } while (0)

/* Every orientation's map with the same arguments for one dimension
 * count, MAP(T, V, inputs in axis order, outputs in axis order), V the
 * variant's letter (F or S), which only the 4D maps use. */
#define NIMBREL_ORIENT2_STANDARD(T, V, x, y, xs, ys) NIMBREL_MAP2(T, x, y, xs, ys)
#define NIMBREL_ORIENT2_XBEFOREY(T, V, x, y, xs, ys) NIMBREL_MAP2_XBEFOREY(T, x, y, xs, ys)

#define NIMBREL_ORIENT3_STANDARD(T, V, x, y, z, xr, yr, zr) \
    NIMBREL_MAP3_CLASSIC(T, x, y, z, xr, yr, zr)
#define NIMBREL_ORIENT3_XYBEFOREZ(T, V, x, y, z, xr, yr, zr) \
    NIMBREL_MAP3_PLANE(T, x, y, z, xr, yr, zr)
#define NIMBREL_ORIENT3_XZBEFOREY(T, V, x, y, z, xr, yr, zr) \
    NIMBREL_MAP3_PLANE(T, x, z, y, xr, zr, yr)

#define NIMBREL_ORIENT4_STANDARD(T, V, x, y, z, w, xs, ys, zs, ws) \
    NIMBREL_MAP4_CLASSIC(T, NIMBREL_##V##4_CLASSIC, x, y, z, w, xs, ys, zs, ws)
#define NIMBREL_ORIENT4_XYBEFOREZW(T, V, x, y, z, w, xs, ys, zs, ws) \
    NIMBREL_MAP4_PLANE(T, V, x, y, z, w, xs, ys, zs, ws)
#define NIMBREL_ORIENT4_XZBEFOREYW(T, V, x, y, z, w, xs, ys, zs, ws) \
    NIMBREL_MAP4_PLANE(T, V, x, z, y, w, xs, zs, ys, ws)
#define NIMBREL_ORIENT4_XYZBEFOREW(T, V, x, y, z, w, xs, ys, zs, ws) \
    NIMBREL_MAP4_XYZBEFOREW(T, V, x, y, z, w, xs, ys, zs, ws)

/* The orientations of each dimension count, the standard one first, as
 * X(suffix, snake suffix, O, ...): the suffix of its evaluators' names
 * (noise3_XYBeforeZ), the same in snake case (fast3_xy_before_z; empty
 * for the standard orientation), and O, which names its map
 * NIMBREL_ORIENT<dims>_<O> (and the map carried back, in
 * nimbrel_maps_back.h).  The per-point evaluators and the batch kernels
 * are generated from these lists, with the rest of X's arguments. */
#define NIMBREL_ORIENTATIONS2(X, ...) \
    X(, , STANDARD, __VA_ARGS__)      \
    X(_XBeforeY, _x_before_y, XBEFOREY, __VA_ARGS__)
#define NIMBREL_ORIENTATIONS3(X, ...)                   \
    X(_Classic, , STANDARD, __VA_ARGS__)                \
    X(_XYBeforeZ, _xy_before_z, XYBEFOREZ, __VA_ARGS__) \
    X(_XZBeforeY, _xz_before_y, XZBEFOREY, __VA_ARGS__)
#define NIMBREL_ORIENTATIONS4(X, ...)                      \
    X(_Classic, , STANDARD, __VA_ARGS__)                   \
    X(_XYBeforeZW, _xy_before_zw, XYBEFOREZW, __VA_ARGS__) \
    X(_XZBeforeYW, _xz_before_yw, XZBEFOREYW, __VA_ARGS__) \
    X(_XYZBeforeW, _xyz_before_w, XYZBEFOREW, __VA_ARGS__)

/* The per-point evaluator `name` of one orientation: its map, then the
 * core evaluator `core` on the lattice coordinates.  NIMBREL_POINT<d>
 * names it after the suffix (stem noise3, say), NIMBREL_SNAKE_POINT<d>
 * after the snake suffix (stem nimbrel_smooth3_continuous). */
#define NIMBREL_POINT2_DEFINE(name, O, V, core)                                 \
    double name(NimbrelEnv *env, NimbrelGradients *grads, double x, double y) { \
        double xs, ys;                                                          \
        NIMBREL_ORIENT2_##O(double, V, x, y, xs, ys);                           \
        return core(env, grads, xs, ys);                                        \
    }
#define NIMBREL_POINT3_DEFINE(name, O, V, core)                                           \
    double name(NimbrelEnv *env, NimbrelGradients *grads, double x, double y, double z) { \
        double xr, yr, zr;                                                                \
        NIMBREL_ORIENT3_##O(double, V, x, y, z, xr, yr, zr);                              \
        return core(env, grads, xr, yr, zr);                                              \
    }
#define NIMBREL_POINT4_DEFINE(name, O, V, core)                                         \
    double name(NimbrelEnv *env, NimbrelGradients *grads, double x, double y, double z, \
                double w) {                                                             \
        double xs, ys, zs, ws;                                                          \
        NIMBREL_ORIENT4_##O(double, V, x, y, z, w, xs, ys, zs, ws);                     \
        return core(env, grads, xs, ys, zs, ws);                                        \
    }
#define NIMBREL_POINT2(suffix, snake, O, V, stem, core) \
    NIMBREL_POINT2_DEFINE(stem##suffix, O, V, core)
#define NIMBREL_POINT3(suffix, snake, O, V, stem, core) \
    NIMBREL_POINT3_DEFINE(stem##suffix, O, V, core)
#define NIMBREL_POINT4(suffix, snake, O, V, stem, core) \
    NIMBREL_POINT4_DEFINE(stem##suffix, O, V, core)
#define NIMBREL_SNAKE_POINT3(suffix, snake, O, V, stem, core) \
    NIMBREL_POINT3_DEFINE(stem##snake, O, V, core)
#define NIMBREL_SNAKE_POINT4(suffix, snake, O, V, stem, core) \
    NIMBREL_POINT4_DEFINE(stem##snake, O, V, core)

#endif
