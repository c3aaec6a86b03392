/* nimbrel_turns.h - sine and cosine of whole fractions of a turn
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

#ifdef __cplusplus
}
#endif

#endif
