/* nimbrel_fast.h - the fast variant's evaluators and lattice tables
 *
 * Seeded gradient noise of the simplex family in 2, 3 and 4 dimensions,
 * with kernels of squared radius 0.5 that reach only the few lattice points
 * nearest to a point.  The result is the plain sum of the contributions,
 * (offset . gradient) * attn^4, with no final scaling; for a given seed and
 * point it is fixed to the last bit.
 *
 * USAGE
 *
 *   NimbrelEnv *env = initNimbrel();                   builds the tables below
 *   NimbrelGradients *g = newNimbrelGradients(env, seed);
 *   double v = noise3_Classic(env, g, x, y, z);
 *   freeNimbrelGradients(g);
 *   freeNimbrel(env);
 *
 * Every evaluator takes the environment and the seeded gradients first and
 * only reads them; it allocates nothing and keeps no state, so any number
 * of evaluations may share one environment.
 *
 * EVALUATORS
 *
 *   double noise2(env, g, x, y)
 *   double noise2_XBeforeY(env, g, x, y)
 *      2D noise on a triangular lattice.  noise2 is the standard
 *      orientation.  noise2_XBeforeY turns the lattice so that y runs
 *      along one of its edge directions and x across it, for when x and y
 *      play different roles (x along a strip, y as time).
 *
 *   double noise3_Classic(env, g, x, y, z)
 *   double noise3_XYBeforeZ(env, g, x, y, z)
 *   double noise3_XZBeforeY(env, g, x, y, z)
 *      3D noise on a body-centred cubic lattice.  Classic is the standard
 *      orientation.  XYBeforeZ points z along a diagonal of the lattice's
 *      cubes, which suits xy slices with z as time or as height above a
 *      map; XZBeforeY does the same with y in the role of z.
 *
 *   double noise4_Classic(env, g, x, y, z, w)
 *   double noise4_XYBeforeZW(env, g, x, y, z, w)
 *   double noise4_XZBeforeYW(env, g, x, y, z, w)
 *   double noise4_XYZBeforeW(env, g, x, y, z, w)
 *      4D noise.  Classic is the standard orientation.  The others orient
 *      the lattice for slices in the coordinates named before "Before":
 *      xy (or xz) planes with the other two coordinates as parameters, or
 *      xyz volumes with w as time.
 *
 *   Values lie within -1 to 1 and reach close to both ends.  A unit step in
 *   a coordinate is about one lattice cell, so callers scale their inputs
 *   by a frequency.
 *
 *   double _noise2_Base(env, g, xs, ys)
 *   double _noise3_BCC(env, g, xr, yr, zr)
 *   double _noise4_Base(env, g, xs, ys, zs, ws)
 *      The cores that the orientations call, on coordinates already mapped
 *      into the lattice's own frame (skewed in 2D and 4D, lattice-aligned in
 *      3D).  At every point with integer coordinates each of them is 0.0.
 *
 * DOMAIN
 *
 *   The lattice cell of a point is found as the floor of each mapped
 *   coordinate, which must be a signed 32-bit integer.  Any input with a
 *   coordinate that is NaN or infinite, or whose mapped coordinates have a
 *   floor below -2^31 or at or above 2^31, gives exactly 0.0 from every
 *   evaluator.  Inputs of magnitude up to 10^9 in every coordinate always
 *   map inside the range.  Every other input, -0.0 and subnormals included,
 *   is evaluated normally; lattice coordinates are hashed modulo 2048, so
 *   negative cells and cells near either end of the range are fine.
 *
 * LATTICE TABLES
 *
 *   initNimbrel stores these in the environment and freeNimbrel frees them;
 *   other callers rarely need them.
 *
 *   LatticePoint2D *_newLatticePoint2D(cx, cy)
 *   LatticePoint2D **_newLatticePoint2DConstArray(void)
 *      One triangle vertex, and the 4-entry table lookup2D: vertices
 *      (1,0), (0,0), (1,1), (0,1); entries 0-2 form the lower triangle of
 *      a cell and 1-3 the upper.
 *   void freeLatticePoint2DArray(points, count)
 *      Frees the first count records (none if count <= 0), then the array.
 *
 *   LatticePoint3D *_newLatticePoint3D(x, y, z, lattice)
 *   LatticePoint3D **_newLatticePoint3DConstArray(void)
 *      One candidate vertex, of the integer lattice (lattice 0) or of the
 *      cell-centre lattice (lattice 1, hashed with an offset of 1024), with
 *      its links unset; and the table lookup3D, the heads of 8 chains of 8
 *      candidates, one chain per octant of the unit cell.
 *   void freeLatticePoint(head)
 *      Frees the 8 records of one chain.
 *   void freeLatticePoint3DArray(heads)
 *      Frees all 8 chains, then the array.
 *
 *   LatticePoint4D *_newLatticePoint4D(a, b, c, d)
 *   LatticePoint4D **_newLatticePoint4DConstArray(void)
 *      One corner of the unit cell with the steps the walk takes from it,
 *      and the 16-entry table vertices4D indexed by vertex code
 *      (bit 0 x, bit 1 y, bit 2 z, bit 3 w).
 *   void freeLatticePoint4DArray(points, count)
 *      Frees the first count records (none if count <= 0), then the array.
 *
 *   Builders return NULL when the heap is exhausted, after freeing what
 *   they had built.  Free functions accept NULL and do nothing with it.
 */
#ifndef NIMBREL_FAST_H
#define NIMBREL_FAST_H

#include <stdint.h>
#include "nimbrel_core.h"
#include "nimbrel_lattice.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 2D (LatticePoint2D is in nimbrel_lattice.h) */
LatticePoint2D *_newLatticePoint2D(int32_t cx, int32_t cy);
LatticePoint2D **_newLatticePoint2DConstArray(void);
void freeLatticePoint2DArray(LatticePoint2D **points, int32_t count);

double _noise2_Base(NimbrelEnv *env, NimbrelGradients *grads, double xs, double ys);
double noise2(NimbrelEnv *env, NimbrelGradients *grads, double x, double y);
double noise2_XBeforeY(NimbrelEnv *env, NimbrelGradients *grads, double x, double y);

/* 3D (LatticePoint3D is in nimbrel_lattice.h) */
LatticePoint3D *_newLatticePoint3D(int32_t x, int32_t y, int32_t z, int32_t lattice);
LatticePoint3D **_newLatticePoint3DConstArray(void);
void freeLatticePoint(LatticePoint3D *head);
void freeLatticePoint3DArray(LatticePoint3D **heads);

double _noise3_BCC(NimbrelEnv *env, NimbrelGradients *grads, double xr, double yr, double zr);
double noise3_Classic(NimbrelEnv *env, NimbrelGradients *grads, double x, double y, double z);
double noise3_XYBeforeZ(NimbrelEnv *env, NimbrelGradients *grads, double x, double y, double z);
double noise3_XZBeforeY(NimbrelEnv *env, NimbrelGradients *grads, double x, double y, double z);

/* 4D */
typedef struct LatticePoint4D {
    int32_t cx, cy, cz, cw;
    double dx, dy, dz, dw;
    double stepX, stepY, stepZ, stepW;
    double stepUnskew;
} LatticePoint4D;

LatticePoint4D *_newLatticePoint4D(int32_t a, int32_t b, int32_t c, int32_t d);
LatticePoint4D **_newLatticePoint4DConstArray(void);
void freeLatticePoint4DArray(LatticePoint4D **points, int32_t count);

double _noise4_Base(NimbrelEnv *env, NimbrelGradients *grads, double xs, double ys, double zs,
                    double ws);
double noise4_Classic(NimbrelEnv *env, NimbrelGradients *grads, double x, double y, double z,
                      double w);
double noise4_XYBeforeZW(NimbrelEnv *env, NimbrelGradients *grads, double x, double y, double z,
                         double w);
double noise4_XZBeforeYW(NimbrelEnv *env, NimbrelGradients *grads, double x, double y, double z,
                         double w);
double noise4_XYZBeforeW(NimbrelEnv *env, NimbrelGradients *grads, double x, double y, double z,
                         double w);

#ifdef __cplusplus
}
#endif

#endif
