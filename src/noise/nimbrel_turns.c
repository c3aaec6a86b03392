#include "fp_strict.h"
/* nimbrel_turns.c - sine and cosine of fractions of a turn and of degrees
 *
 * nimbrel_turns.h describes the methods and their accuracy.
 */
#include <math.h>
#include <stdint.h>

#include "nimbrel_turns.h"

/* pi / 4 as the sum of two doubles: the nearest double, and the rest. */
static const double PIO4_HI = 7.85398163397448278999e-01; /* 0x3FE921FB54442D18 */
static const double PIO4_LO = 3.06161699786838301793e-17; /* 0x3C81A62633145C07 */

/* pi / 180 as the sum of two doubles: the nearest double, and the rest. */
static const double PI180_HI = 1.74532925199432954744e-02; /* 0x3F91DF46A2529D39 */
static const double PI180_LO = 2.94865227087016868684e-19; /* 0x3C15C1D8BECDD291 */

/* 2^27 + 1: multiplying by it splits a double into two halves of 26 bits. */
static const double SPLITTER = 134217729.0;

/* The sine polynomial's coefficients: sin x = x + S1 x^3 + ... + S6 x^13
 * on [-pi/4, pi/4], minimax. */
static const double S1 = -1.66666666666666324348e-01; /* 0xBFC5555555555549 */
static const double S2 = 8.33333333332248946124e-03;  /* 0x3F8111111110F8A6 */
static const double S3 = -1.98412698298579493134e-04; /* 0xBF2A01A019C161D5 */
static const double S4 = 2.75573137070700676789e-06;  /* 0x3EC71DE357B1FE7D */
static const double S5 = -2.50507602534068634195e-08; /* 0xBE5AE5E68A2B9CEB */
static const double S6 = 1.58969099521155010221e-10;  /* 0x3DE5D93A5ACFD57C */

/* The cosine polynomial's: cos x = 1 - x^2 / 2 + C1 x^4 + ... + C6 x^14 on
 * [-pi/4, pi/4], minimax. */
static const double C1 = 4.16666666666666019037e-02;  /* 0x3FA555555555554C */
static const double C2 = -1.38888888888741095749e-03; /* 0xBF56C16C16C15177 */
static const double C3 = 2.48015872894767294178e-05;  /* 0x3EFA01A019CB1590 */
static const double C4 = -2.75573143513906633035e-07; /* 0xBE927E4F809C52AD */
static const double C5 = 2.08757232129817482790e-09;  /* 0x3E21EE9EBDB4B1C4 */
static const double C6 = -1.13596475577881948265e-11; /* 0xBDA8FAE9BE8838D4 */

/* x = hi + lo exactly, each half with at most 26 significant bits
 * (Veltkamp). */
static void split(double x, double *hi, double *lo) {
    double c = SPLITTER * x;
    *hi = c - (c - x);
    *lo = x - *hi;
}

/* a * b = p + e exactly, p the rounded product (Dekker). */
static void exact_product(double a, double b, double *p, double *e) {
    double ah, al, bh, bl;
    split(a, &ah, &al);
    split(b, &bh, &bl);
    *p = a * b;
    *e = (((ah * bh - *p) + ah * bl) + al * bh) + al * bl;
}

/* (a / n) pi / 4 as hi + lo, for 0 <= a <= n, n >= 1.  The quotient is
 * q + (a - q n) / n: the remainder a - q n of the rounded quotient q is
 * a double, found exactly from the exact product q n. */
static void reduced_angle(uint32_t a, uint32_t n, double *hi, double *lo) {
    double da = (double)a, dn = (double)n;
    double q = da / dn;
    double qn, qn_err;
    exact_product(q, dn, &qn, &qn_err);
    double q_tail = ((da - qn) - qn_err) / dn;
    double t, t_err;
    exact_product(q, PIO4_HI, &t, &t_err);
    t_err = t_err + (q * PIO4_LO + q_tail * PIO4_HI);
    /* |t_err| is below an ulp of t, so this sum and its error are exact. */
    *hi = t + t_err;
    *lo = t_err - (*hi - t);
}

/* sin(x + y) for x + y in [0, pi / 4], y the tail of x. */
static double kernel_sin(double x, double y) {
    double z = x * x;
    double v = z * x;
    double r = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
    return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

/* cos(x + y) for x + y in [0, pi / 4], y the tail of x.  1 - x^2 / 2 is
 * taken with its rounding error, (1 - w) - hz, which is exact. */
static double kernel_cos(double x, double y) {
    double z = x * x;
    double r = z * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6)))));
    double hz = 0.5 * z;
    double w = 1.0 - hz;
    return w + (((1.0 - w) - hz) + (z * r - x * y));
}

void nimbrel_sincos_turns(uint32_t k, uint32_t n, double *s, double *c) {
    if (n == 0) {
        *s = NAN;
        *c = NAN;
        return;
    }
    uint64_t eighths = 8u * (uint64_t)(k % n);
    uint32_t octant = (uint32_t)(eighths / n);
    uint32_t rem = (uint32_t)(eighths - (uint64_t)octant * n);
    double hi, lo;
    reduced_angle((octant & 1u) ? n - rem : rem, n, &hi, &lo);
    double st = kernel_sin(hi, lo), ct = kernel_cos(hi, lo);
    /* The angle is o pi/4 + t in an even octant o, (o + 1) pi/4 - t in an
     * odd one. */
    switch (octant) {
        case 0:
            *s = st;
            *c = ct;
            break;
        case 1:
            *s = ct;
            *c = st;
            break;
        case 2:
            *s = ct;
            *c = 0.0 - st;
            break;
        case 3:
            *s = st;
            *c = 0.0 - ct;
            break;
        case 4:
            *s = 0.0 - st;
            *c = 0.0 - ct;
            break;
        case 5:
            *s = 0.0 - ct;
            *c = 0.0 - st;
            break;
        case 6:
            *s = 0.0 - ct;
            *c = st;
            break;
        default:
            *s = 0.0 - st;
            *c = ct;
            break;
    }
}

void nimbrel_sincos_degrees(double x, double *s, double *c) {
    if (!isfinite(x)) {
        *s = NAN;
        *c = NAN;
        return;
    }
    double r = fmod(fabs(x), 360.0);
    int q = r >= 270.0 ? 3 : r >= 180.0 ? 2 : r >= 90.0 ? 1 : 0;
    double t = r - 90.0 * q;
    int swap = t > 45.0;
    double u = swap ? 90.0 - t : t;
    /* An angle so small that the product's error would underflow is
     * scaled up by 2^600 first; its sine is then hi 2^-600, its cosine 1. */
    int tiny = u < 0x1p-900;
    if (tiny) u = u * 0x1p600;
    double hi, lo, e;
    exact_product(u, PI180_HI, &hi, &e);
    e = e + u * PI180_LO;
    /* |e| is below an ulp of hi, so this sum and its error are exact. */
    double p = hi;
    hi = p + e;
    lo = e - (hi - p);
    double su = tiny ? hi * 0x1p-600 : kernel_sin(hi, lo);
    double cu = tiny ? 1.0 : kernel_cos(hi, lo);
    double st = swap ? cu : su, ct = swap ? su : cu;
    /* The angle is q 90 + t degrees. */
    double sr, cr;
    switch (q) {
        case 0:
            sr = st;
            cr = ct;
            break;
        case 1:
            sr = ct;
            cr = 0.0 - st;
            break;
        case 2:
            sr = 0.0 - st;
            cr = 0.0 - ct;
            break;
        default:
            sr = 0.0 - ct;
            cr = st;
            break;
    }
    *s = x < 0.0 ? 0.0 - sr : sr;
    *c = cr;
}
