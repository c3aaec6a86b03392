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
#define NIMBREL_MAP2(T, x, y, xs, ys)                   \
    do {                                                \
        T s_ = ((x) + (y)) * 0.366025403784439;         \
        (xs) = (x) + s_;                                \
        (ys) = (y) + s_;                                \
    } while (0)

/* 2D, x before y: y along a lattice edge direction, x across it. */
#define NIMBREL_MAP2_XBEFOREY(T, x, y, xs, ys)          \
    do {                                                \
        T xx_ = (x) * 0.7071067811865476;               \
        T yy_ = (y) * 1.224744871380249;                \
        (xs) = yy_ + xx_;                               \
        (ys) = yy_ - xx_;                               \
    } while (0)

/* 3D, classic: an orthogonal map that is its own inverse. */
#define NIMBREL_MAP3_CLASSIC(T, x, y, z, xr, yr, zr)    \
    do {                                                \
        T r_ = (((x) + (y)) + (z)) * 0.6666666666666666; \
        (xr) = r_ - (x);                                \
        (yr) = r_ - (y);                                \
        (zr) = r_ - (z);                                \
    } while (0)

/* 3D, a plane before the third axis: the third axis (c) along a diagonal
 * of the lattice's cubes.  XYBeforeZ is (a, b, c) = (x, y, z) with the
 * outputs in order; XZBeforeY is (x, z, y), its outputs (a, c, b). */
#define NIMBREL_MAP3_PLANE(T, a, b, c, ar, br, cr)      \
    do {                                                \
        T ab_ = (a) + (b);                              \
        T s2_ = ab_ * -0.211324865405187;               \
        T cc_ = (c) * 0.577350269189626;                \
        (ar) = ((a) + s2_) - cc_;                       \
        (br) = ((b) + s2_) - cc_;                       \
        (cr) = ab_ * 0.577350269189626 + cc_;           \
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
    do {                                                \
        T s_ = ((((x) + (y)) + (z)) + (w)) * (k);       \
        (xs) = (x) + s_;                                \
        (ys) = (y) + s_;                                \
        (zs) = (z) + s_;                                \
        (ws) = (w) + s_;                                \
    } while (0)

/* 4D, a plane before the other two axes: XYBeforeZW is (a, b, c, d) =
 * (x, y, z, w), XZBeforeYW is (x, z, y, w), each output going back to its
 * own axis.  V names the variant: F or S. */
#define NIMBREL_MAP4_PLANE(T, V, a, b, c, d, as, bs, cs, ds)                        \
    do {                                                                            \
        T ab_ = (a) + (b);                                                          \
        T cd_ = (c) + (d);                                                          \
        T s2_ = (NIMBREL_##V##4_S_AB * ab_) + (NIMBREL_##V##4_S_CD * cd_);          \
        T t2_ = (cd_ * NIMBREL_##V##4_T_CD) + (ab_ * NIMBREL_##V##4_T_AB);          \
        (as) = (a) + s2_;                                                           \
        (bs) = (b) + s2_;                                                           \
        (cs) = (c) + t2_;                                                           \
        (ds) = (d) + t2_;                                                           \
    } while (0)

/* 4D, xyz volumes before w. */
#define NIMBREL_MAP4_XYZBEFOREW(T, V, x, y, z, w, xs, ys, zs, ws) \
    do {                                                \
        T xyz_ = ((x) + (y)) + (z);                     \
        T ww_ = (w) * NIMBREL_##V##4_W;                 \
        T s2_ = (xyz_ * -0.16666666666666666) + ww_;    \
        (xs) = (x) + s2_;                               \
        (ys) = (y) + s2_;                               \
        (zs) = (z) + s2_;                               \
        (ws) = (xyz_ * -0.5) + ww_;                     \
    } while (0)

#endif
