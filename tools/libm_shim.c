/* Preloaded into R by tools/libm_shim.sh: the C library's sine, cosine
 * and arctangents with every result moved one ulp up, so that any value
 * computed from them changes.  sinpi and cospi, which not every C library
 * has, fall back on sin and cos of pi x. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <math.h>

typedef double (*unary)(double);
typedef double (*binary)(double, double);
typedef void (*pair)(double, double *, double *);

static double up(double x) { return nextafter(x, INFINITY); }

static unary real(const char *name) { return (unary)dlsym(RTLD_NEXT, name); }

double sin(double x) { return up(real("sin")(x)); }

double cos(double x) { return up(real("cos")(x)); }

double sinpi(double x) {
    unary f = real("sinpi");
    return up(f ? f(x) : real("sin")(M_PI * x));
}

double cospi(double x) {
    unary f = real("cospi");
    return up(f ? f(x) : real("cos")(M_PI * x));
}

void sincos(double x, double *s, double *c) {
    ((pair)dlsym(RTLD_NEXT, "sincos"))(x, s, c);
    *s = up(*s);
    *c = up(*c);
}

double atan(double x) { return up(real("atan")(x)); }

double atan2(double y, double x) { return up(((binary)dlsym(RTLD_NEXT, "atan2"))(y, x)); }
