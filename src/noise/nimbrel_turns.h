/* nimbrel_turns.h - sine and cosine of fractions of a turn and of degrees
 *
 * nimbrel_sincos_turns(k, n, &s, &c) sets s = sin(2 pi k / n) and
 * c = cos(2 pi k / n), the point k of n spaced evenly round the unit
 * circle, with the same bits on every platform: the C library's sin() and
 * cos() differ between platforms in their last bits, so the seamless grids,
 * which sample circles, take their points from here.
 *
 * Method, every step in integers or in IEEE double operations in the
 * order written (no fused multiply-add, no extended precision):
 *
 *   1. Reduction, exact, in unsigned integers: r = k mod n, then the
 *      octant o = floor(8 r / n) and rem = 8 r - o n, so that the angle
 *      is (o + rem / n) pi / 4.  In an even octant the reduced angle is
 *      t = (rem / n) pi / 4, in [0, pi / 4); in an odd one it is mirrored,
 *      t = ((n - rem) / n) pi / 4, in (0, pi / 4], measured back from the
 *      octant's end.
 *   2. The reduced angle as a double-double t = hi + lo: the quotient
 *      a / n (a = rem or n - rem) as a rounded quotient plus its exact
 *      remainder divided by n, then times pi / 4 held as two doubles, the
 *      leading products made exact by Dekker's product with Veltkamp
 *      splitting.  Its relative error is below 2^-100.
 *   3. Sine and cosine of hi + lo on [0, pi / 4]: the classic minimax
 *      polynomials of degree 13 (sine) and 14 (cosine) that take the tail
 *      lo of the argument (the kernel pair of Sun's fdlibm), in Horner
 *      form.
 *   4. Octant o picks which of the two is the sine and which the cosine,
 *      and their signs.  A negated value is computed as 0.0 - v, so a
 *      zero is always +0.0.
 *
 * Accuracy: every result is faithfully rounded, within 1 ulp of the true
 * value (one of the two doubles either side of it).  The quarter turns are
 * exact: k / n = 0, 1/4, 1/2, 3/4 give 0 and +-1, their zeros +0.0.  The
 * tests check every k / n with n up to 4096, and random ones up to
 * n = 2^32 - 1, against a reference in extended precision; the largest
 * error seen is 0.79 ulp.
 *
 * k is any whole number from 0 to 2^32 - 1 (reduced modulo n), n from 1 to
 * 2^32 - 1.  With n = 0 both results are NaN.
 */
#ifndef NIMBREL_TURNS_H
#define NIMBREL_TURNS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void nimbrel_sincos_turns(uint32_t k, uint32_t n, double *s, double *c);

/* nimbrel_sincos_degrees(x, &s, &c) sets s = sin(x pi / 180) and
 * c = cos(x pi / 180) for an angle x in degrees, with the same bits on
 * every platform: the longitudes and latitudes of a sphere take their
 * points from here.
 *
 * Method, in IEEE double operations in the order written:
 *
 *   1. Reduction, exact: a = |x|, r = fmod(a, 360) (a remainder is
 *      always exact), the quadrant q = 0 .. 3 from comparisons of r with
 *      90, 180 and 270, and t = r - 90 q, exact since 90 q is within a
 *      factor of 2 of r (Sterbenz), so that t is in [0, 90).  Above 45,
 *      u = 90 - t (exact too) and the sine and cosine swap, so that u is
 *      in [0, 45].
 *   2. u pi / 180 as a double-double hi + lo: Dekker's exact product of u
 *      and pi / 180's leading double, plus u times its trailing one.  (Below
 *      2^-900 degrees, u is scaled by 2^600 first, so that the product's
 *      error does not underflow, and the sine is hi 2^-600, the cosine 1.)
 *   3. The sine and cosine kernels of nimbrel_sincos_turns on hi + lo.
 *   4. The quadrant's signs, then the sign of x for the sine.  A negated
 *      value is computed as 0.0 - v, so a zero is always +0.0: -180 and
 *      180 give the same bits, and so do -0.0 and 0.0.
 *
 * Accuracy: faithful, within 1 ulp of the true value (the tests check
 * raster cell centres, neighbours of the multiples of 45 and random
 * angles of every magnitude against extended precision; the largest
 * error seen is 0.77 ulp); every multiple of 90 degrees is exact (0, +1,
 * -1, zeros +0.0).  NaN and infinite x give
 * NaN for both.
 */
void nimbrel_sincos_degrees(double x, double *s, double *c);

#ifdef __cplusplus
}
#endif

#endif
