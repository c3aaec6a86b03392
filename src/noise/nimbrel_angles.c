#include "fp_strict.h"
/* nimbrel_angles.c - arctangents with the same bits on every platform */
#include <math.h>

#include "nimbrel_angles.h"

/* Q(z) ~ (x - atan(x)) / x^3 with z = x * x, for |x| < 7/16: coefficient
 * k multiplies z^k (the first is 1/3; the fit's error is below 4e-18). */
/* clang-format off */
const double nimbrel_atan_q[12] = {
    0x1.5555555555555p-2,  -0x1.99999999998c5p-3, 0x1.2492492485503p-3,
    -0x1.c71c71bd2b8bcp-4, 0x1.745d154c84f7ap-4,  -0x1.3b1375ce5bdc6p-4,
    0x1.110c9ce7b0572p-4,  -0x1.e170800a46210p-5, 0x1.ab59b417b2d3fp-5,
    -0x1.7001816fd063fp-5, 0x1.0f62bba6a2558p-5,  -0x1.e4167464d3de8p-7,
};
/* clang-format on */

/* atan(1/2), atan(1), atan(3/2) and pi/2, each as the double nearest to
 * it (hi) and the double nearest to the rest (lo). */
const double nimbrel_atan_hi[4] = {
    0x1.dac670561bb4fp-2,
    0x1.921fb54442d18p-1,
    0x1.f730bd281f69bp-1,
    0x1.921fb54442d18p+0,
};
const double nimbrel_atan_lo[4] = {
    0x1.a2b7f222f65e2p-56,
    0x1.1a62633145c07p-55,
    0x1.007887af0cbbdp-56,
    0x1.1a62633145c07p-54,
};

/* pi as the double nearest to it and the double nearest to the rest. */
const double nimbrel_pi_hi = 0x1.921fb54442d18p+1, nimbrel_pi_lo = 0x1.1a62633145c07p-53;

/* Q(z) by Estrin's scheme: pairs of terms first, then pairs of pairs, so
 * that the products do not wait for one another as in Horner's. */
static double estrin(double z) {
    const double *a = nimbrel_atan_q;
    double z2 = z * z, z4 = z2 * z2;
    double p01 = a[0] + a[1] * z, p23 = a[2] + a[3] * z, p45 = a[4] + a[5] * z,
           p67 = a[6] + a[7] * z, p89 = a[8] + a[9] * z, p1011 = a[10] + a[11] * z;
    double q03 = p01 + z2 * p23, q47 = p45 + z2 * p67, q811 = p89 + z2 * p1011;
    return q03 + z4 * (q47 + z4 * q811);
}

/* atan(a + c) for a >= 0 and a tail c far below a's last place.  The
 * range of a picks the reduced argument x = num / den and its base angle
 * hi + lo (0 for the first range, where x = a / 1 = a), with no branch
 * the processor has to guess. */
static double atanTail(double a, double c) {
    double num = a, den = 1.0, hi = 0.0, lo = 0.0;
    if (a >= 0.4375) {
        num = 2.0 * a - 1.0;
        den = 2.0 + a;
        hi = nimbrel_atan_hi[0];
        lo = nimbrel_atan_lo[0];
    }
    if (a >= 0.6875) {
        num = a - 1.0;
        den = a + 1.0;
        hi = nimbrel_atan_hi[1];
        lo = nimbrel_atan_lo[1];
    }
    if (a >= 1.1875) {
        num = a - 1.5;
        den = 1.0 + 1.5 * a;
        hi = nimbrel_atan_hi[2];
        lo = nimbrel_atan_lo[2];
    }
    if (a >= 2.4375) {
        num = -1.0;
        den = a;
        hi = nimbrel_atan_hi[3];
        lo = nimbrel_atan_lo[3];
    }
    double x = num / den;
    double z = x * x;
    double q = estrin(z);
    /* The tail moves the angle by c / (1 + a^2), which the caller gives
     * as c: it is added to the smallest part. */
    return hi - ((x * (z * q) - (lo + c)) - x);
}

/* Veltkamp's split of v into a head of 26 bits and the rest, both exact. */
static void split(double v, double *head, double *rest) {
    double big = 134217729.0 * v;
    *head = big - (big - v);
    *rest = v - *head;
}

double nimbrel_atan(double t) {
    if (isnan(t)) return t + t;
    double r = atanTail(fabs(t), 0.0);
    return signbit(t) ? -r : r;
}

double nimbrel_atan2(double y, double x) {
    if (isnan(x) || isnan(y)) return x + y;
    double ax = fabs(x), ay = fabs(y), z;
    if (ay == 0.0) {
        z = signbit(x) ? nimbrel_pi_hi + nimbrel_pi_lo : 0.0;
    } else if (ax == 0.0) {
        z = nimbrel_atan_hi[3] + nimbrel_atan_lo[3];
    } else {
        /* The quotient's rounding error, from its exact remainder
         * ay - t * ax (Dekker's product), carried into the angle.  The
         * remainder over ax is the same for operands scaled by a power of
         * two, so operands too large to split are scaled down first; from
         * t = 2^512, where t * t overflows, the correction is 0. */
        double t = ay / ax, c = 0.0;
        if (t != 0.0 && t < 0x1p+512) {
            double sx = ax, sy = ay;
            if (sx > 0x1p+995 || sy > 0x1p+995) {
                sx = sx * 0x1p-512;
                sy = sy * 0x1p-512;
            }
            double th, tl, xh, xl;
            split(t, &th, &tl);
            split(sx, &xh, &xl);
            double p = t * sx;
            double e = ((th * xh - p) + th * xl + tl * xh) + tl * xl;
            c = (((sy - p) - e) / sx) / (1.0 + t * t);
        }
        z = atanTail(t, c);
        if (signbit(x)) z = nimbrel_pi_hi - (z - nimbrel_pi_lo);
    }
    return signbit(y) ? -z : z;
}
