/* nimbrel_smooth.h - the smooth variant's evaluators and lattice tables
 *
 * Smooth simplex-family gradient noise in 2, 3 and 4 dimensions.  Its
 * kernels are wider than the fast variant's (squared radius 2/3 in 2D, 3/4
 * in 3D, 4/5 in 4D), so each point sums more lattice points and the result
 * has fewer visible artefacts.  Every value is a plain sum of
 * attn^4 * (offset . gradient) terms with no final scaling, of order 1,
 * and is fixed to the last bit for a given seed and point.
 *
 * Typical use (the environment and gradients come from nimbrel_core.h):
 *
 *   NimbrelEnv *env = initNimbrelS();
 *   NimbrelGradients *g = newNimbrelSGradients(env, 42);
 *   double v = noiseS3_Classic(env, g, x * 0.05, y * 0.05, z * 0.05);
 *   ...
 *   freeNimbrelGradients(g);
 *   freeNimbrelS(env);
 *
 * Coordinates are plain doubles; one lattice cell is about one unit wide,
 * so callers scale by a frequency (0.01 to 0.1 for smooth terrain-like
 * fields).  Evaluators only read env and g: any number of threads may share
 * them.
 *
 * Evaluators
 *
 *   double noiseS2(env, g, x, y)
 *       2D noise in the standard orientation.
 *   double noiseS2_XBeforeY(env, g, x, y)
 *       2D noise on a differently turned lattice, for fields in which y
 *       plays another role than x (time, say).
 *
 *   double noiseS3_Classic(env, g, x, y, z)
 *       3D noise in the standard orientation.
 *   double noiseS3_XYBeforeZ(env, g, x, y, z)
 *       3D noise that looks better in xy slices (z as time or height).
 *   double noiseS3_XZBeforeY(env, g, x, y, z)
 *       3D noise that looks better in xz slices (y as height).
 *
 *   double noiseS4_Classic(env, g, x, y, z, w)
 *       4D noise in the standard orientation.
 *   double noiseS4_XYBeforeZW(env, g, x, y, z, w)
 *   double noiseS4_XZBeforeYW(env, g, x, y, z, w)
 *       4D noise for xy (or xz) planes swept through zw (or yw), e.g. a
 *       looping 2D animation.
 *   double noiseS4_XYZBeforeW(env, g, x, y, z, w)
 *       4D noise for xyz volumes with w as time.
 *
 * The continuous forms.  The 3D and 4D evaluators above leave out of their
 * sums a few lattice points whose kernels still reach the point: in 3D the
 * walk passes over a candidate that has just come within reach in about
 * 14% of space, where the value jumps by up to about 2e-3 between
 * neighbouring doubles; in 4D the region lists leave out, at a corner of
 * 56 regions, vertices whose kernel reaches there by at most 0.003125,
 * where the value jumps by up to about 1e-9.  The continuous forms sum
 * every lattice point within reach, so the noise and its derivatives are
 * continuous.  Wherever the forms above already sum every point within
 * reach, the continuous forms give the same bits.
 *
 *   double nimbrel_smooth3_continuous(env, g, x, y, z)
 *   double nimbrel_smooth3_continuous_xy_before_z(env, g, x, y, z)
 *   double nimbrel_smooth3_continuous_xz_before_y(env, g, x, y, z)
 *   double nimbrel_smooth3_continuous_bcc(env, g, xr, yr, zr)
 *   double nimbrel_smooth4_continuous(env, g, x, y, z, w)
 *   double nimbrel_smooth4_continuous_xy_before_zw(env, g, x, y, z, w)
 *   double nimbrel_smooth4_continuous_xz_before_yw(env, g, x, y, z, w)
 *   double nimbrel_smooth4_continuous_xyz_before_w(env, g, x, y, z, w)
 *   double nimbrel_smooth4_continuous_base(env, g, xs, ys, zs, ws)
 *       As noiseS3_Classic, noiseS3_XYBeforeZ, ..., _noiseS4_Base in
 *       turn, taking the same environment and gradients and the same
 *       coordinates.  The smooth 2D noise (and
 *       the fast variant) already sums every point within reach.
 *
 * Core evaluators, on coordinates already mapped onto the lattice; the
 * orientations above are a linear map followed by one of these:
 *
 *   double _noiseS2_Base(env, g, xs, ys)        skewed 2D coordinates
 *   double _noiseS3_BCC(env, g, xr, yr, zr)     rotated 3D coordinates of a
 *                                               body-centred cubic lattice
 *   double _noiseS4_Base(env, g, xs, ys, zs, ws) skewed 4D coordinates
 *
 *   At a lattice point the 2D and 3D values are exactly 0.0; in 4D they are
 *   tiny (e.g. -4.6e-57 at the origin) because of rounding at the kernel
 *   edge.  Lattice coordinates repeat every 2048 cells.
 *
 * Out-of-domain input
 *
 *   An evaluator returns 0.0 when any lattice coordinate it computes is
 *   NaN or infinite, or when its floor would not fit a signed 32-bit
 *   integer, i.e. lies outside [-2^31, 2^31).  In 4D four times each
 *   coordinate must lie in that range, which bounds the 4D lattice
 *   coordinates to [-2^29, 2^29).  The lattice coordinates are the
 *   arguments of the core evaluators, or what an orientation maps its
 *   arguments to, so plain coordinates a little under those magnitudes may
 *   already be out of domain.  -0.0 and subnormal numbers are ordinary
 *   input.  No input reads outside a table or overflows an integer.
 *
 * Tables (built by initNimbrelS and freed by freeNimbrelS; rarely needed
 * directly)
 *
 *   SLatticePoint2D *_newSLatticePoint2D(cx, cy)
 *       One vertex of a 2D region: lattice offset (cx, cy) and the unskewed
 *       offset (dx, dy) added to a point's position to measure from it.
 *   SLatticePoint2D **_newSLatticePoint2DConstArray(void)
 *       The 32 entries of lookup2D: four vertices for each of the eight
 *       regions of a skewed cell.
 *
 *   SLatticePoint3D *_newSLatticePoint3D(i, j, k, h)
 *       A candidate at (i, j, k) from the base cube, on the integer
 *       half-lattice (h = 0) or the one shifted by one half (h = 1);
 *       unlinked.
 *   SLatticePoint3D **_newSLatticePoint3DConstArray(void)
 *       The eight heads of lookup3D: per octant of the base cube, a linked
 *       chain of 14 candidates, walked according to each kernel test.
 *   void freeLatticePointS(head)            frees one chain
 *   void freeLatticePointS3DArray(heads)    frees the eight chains and
 *                                           the array
 *
 *   SLatticePoint4D *_newSLatticePoint4D(a, b, c, d)
 *       One 4D vertex (a, b, c, d in -1..2) relative to a cell's corner.
 *   Vect *_newSLatticePoint4DConstArray(vertices)
 *       Fills vertices[0..255] with the vertex records (index = packed
 *       code) and returns lookup4D: for each of the 256 quarter cells of a
 *       4D cell, the 10 to 20 vertices that can reach it, copied by value
 *       (3476 records in all).
 *   Vect _newVect(count, points)            a Vect holding its arguments
 *   void freeLatticePointS4DArray(table)    frees lookup4D's lists and the
 *                                           table (not the vertices)
 *
 *   Builders return NULL when memory runs out, after freeing what they had
 *   made (_newSLatticePoint4DConstArray also frees the vertex records it
 *   stored and sets those entries to NULL).  Free functions accept NULL.
 */
#ifndef NIMBREL_SMOOTH_H
#define NIMBREL_SMOOTH_H

#include <stdint.h>
#include "nimbrel_core.h"
#include "nimbrel_lattice.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 2D (SLatticePoint2D, the fast variant's LatticePoint2D, is in
 * nimbrel_lattice.h) */
SLatticePoint2D *_newSLatticePoint2D(int32_t cx, int32_t cy);
SLatticePoint2D **_newSLatticePoint2DConstArray(void);

double _noiseS2_Base(NimbrelEnv *env, NimbrelGradients *grads, double xs, double ys);
double noiseS2(NimbrelEnv *env, NimbrelGradients *grads, double x, double y);
double noiseS2_XBeforeY(NimbrelEnv *env, NimbrelGradients *grads, double x, double y);

/* 3D (SLatticePoint3D, the fast variant's LatticePoint3D, is in
 * nimbrel_lattice.h) */
SLatticePoint3D *_newSLatticePoint3D(int32_t i, int32_t j, int32_t k, int32_t h);
SLatticePoint3D **_newSLatticePoint3DConstArray(void);
void freeLatticePointS(SLatticePoint3D *head);
void freeLatticePointS3DArray(SLatticePoint3D **heads);

double _noiseS3_BCC(NimbrelEnv *env, NimbrelGradients *grads, double xr, double yr, double zr);
double noiseS3_Classic(NimbrelEnv *env, NimbrelGradients *grads, double x, double y, double z);
double noiseS3_XYBeforeZ(NimbrelEnv *env, NimbrelGradients *grads, double x, double y, double z);
double noiseS3_XZBeforeY(NimbrelEnv *env, NimbrelGradients *grads, double x, double y, double z);

double nimbrel_smooth3_continuous_bcc(NimbrelEnv *env, NimbrelGradients *grads, double xr,
                                      double yr, double zr);
double nimbrel_smooth3_continuous(NimbrelEnv *env, NimbrelGradients *grads, double x, double y,
                                  double z);
double nimbrel_smooth3_continuous_xy_before_z(NimbrelEnv *env, NimbrelGradients *grads, double x,
                                              double y, double z);
double nimbrel_smooth3_continuous_xz_before_y(NimbrelEnv *env, NimbrelGradients *grads, double x,
                                              double y, double z);

/* 4D */
typedef struct SLatticePoint4D {
    int32_t cx, cy, cz, cw;
    double dx, dy, dz, dw;
} SLatticePoint4D;

typedef struct Vect {
    uint32_t count;
    SLatticePoint4D *points;
} Vect;

SLatticePoint4D *_newSLatticePoint4D(int32_t a, int32_t b, int32_t c, int32_t d);
Vect *_newSLatticePoint4DConstArray(SLatticePoint4D **vertices);
Vect _newVect(uint32_t count, SLatticePoint4D *points);
void freeLatticePointS4DArray(Vect *table);

double _noiseS4_Base(NimbrelEnv *env, NimbrelGradients *grads, double xs, double ys, double zs,
                     double ws);
double noiseS4_Classic(NimbrelEnv *env, NimbrelGradients *grads, double x, double y, double z,
                       double w);
double noiseS4_XYBeforeZW(NimbrelEnv *env, NimbrelGradients *grads, double x, double y, double z,
                          double w);
double noiseS4_XZBeforeYW(NimbrelEnv *env, NimbrelGradients *grads, double x, double y, double z,
                          double w);
double noiseS4_XYZBeforeW(NimbrelEnv *env, NimbrelGradients *grads, double x, double y, double z,
                          double w);

double nimbrel_smooth4_continuous_base(NimbrelEnv *env, NimbrelGradients *grads, double xs,
                                       double ys, double zs, double ws);
double nimbrel_smooth4_continuous(NimbrelEnv *env, NimbrelGradients *grads, double x, double y,
                                  double z, double w);
double nimbrel_smooth4_continuous_xy_before_zw(NimbrelEnv *env, NimbrelGradients *grads, double x,
                                               double y, double z, double w);
double nimbrel_smooth4_continuous_xz_before_yw(NimbrelEnv *env, NimbrelGradients *grads, double x,
                                               double y, double z, double w);
double nimbrel_smooth4_continuous_xyz_before_w(NimbrelEnv *env, NimbrelGradients *grads, double x,
                                               double y, double z, double w);

#ifdef __cplusplus
}
#endif

#endif
