/* nimbrel_angles.h - arctangents with the same bits on every platform
 *
 * The slope and aspect of a noise surface are angles.  The C library's
 * atan() and atan2() give them, but their last bits differ between
 * libraries; these give the same bits everywhere.
 *
 *   double nimbrel_atan(double t)
 *       atan(t), in [-pi/2, pi/2]; nimbrel_atan(-t) = -nimbrel_atan(t).
 *   double nimbrel_atan2(double y, double x)
 *       The angle of the point (x, y) from the positive x axis, in
 *       [-pi, pi], with the signs of zero of the C standard's atan2():
 *       atan2(+-0, x) is +-0 for x > 0 or x = +0, and +-pi for x < 0 or
 *       x = -0; atan2(y, +-0) is +-pi/2 for y other than 0.
 *   Both give NaN for a NaN argument; infinite arguments give the limits
 *   (atan2 of two infinities is NaN).
 *
 * nimbrel_batch.h gives both over arrays, nimbrel_batch_atan() and
 * nimbrel_batch_atan2(), with the same bits on every kernel.
 *
 * Method, in IEEE double operations in the order written (no fused
 * multiply-add, no extended precision):
 *
 *   atan(t), for a = |t|: a in [0, 7/16) is used as it is, x = a / 1;
 *   above, x = (2a - 1) / (2 + a) measured from atan(1/2) for a < 11/16,
 *   (a - 1) / (a + 1) from atan(1) for a < 19/16, (a - 1.5) / (1 + 1.5a)
 *   from atan(3/2) for a < 39/16, and -1 / a from pi/2 beyond, so that
 *   |x| < 7/16.  Then with z = x * x and Q(z) a polynomial of degree 11
 *   fitted to (x - atan(x)) / x^3 on [0, (7/16)^2], summed by Estrin's
 *   scheme (nimbrel_angles.c gives the order),
 *   atan(a) = base_hi - ((x * (z * Q) - base_lo) - x), the base angle
 *   held as two doubles (both 0 in the first range); the sign of t is
 *   then put back.
 *   atan2(y, x) = atan(t) for t = |y| / |x| rounded, with the rounding's
 *   error (from the exact remainder |y| - t |x|, by Dekker's product)
 *   divided by 1 + t^2 added to the smallest part of the sum above; or
 *   pi/2 where x is 0; then z' = pi_hi - (z - pi_lo) for x on the negative
 *   side, and y's sign.
 *
 * Accuracy: nimbrel_atan is faithful (within 1 ulp of the true value; the
 * largest error seen is 0.85 ulp); nimbrel_atan2 is within 1.25 ulp (1.19
 * seen), the subtraction from pi costing a little in (pi/2, pi].  The
 * tests check both against a reference in extended precision.
 */
#ifndef NIMBREL_ANGLES_H
#define NIMBREL_ANGLES_H

#ifdef __cplusplus
extern "C" {
#endif

double nimbrel_atan(double t);
double nimbrel_atan2(double y, double x);

/* The method's constants, which the batch kernels share: the polynomial's
 * coefficients (k multiplies z^k), the base angles atan(1/2), atan(1),
 * atan(3/2) and pi/2, and pi, each as the double nearest to it (hi) and
 * the double nearest to the rest (lo). */
extern const double nimbrel_atan_q[12];
extern const double nimbrel_atan_hi[4], nimbrel_atan_lo[4];
extern const double nimbrel_pi_hi, nimbrel_pi_lo;

#ifdef __cplusplus
}
#endif

#endif
