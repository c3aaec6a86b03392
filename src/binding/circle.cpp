#include "../noise/fp_strict.h"
// The routine circle(n, radius): the points of a circle, from the noise
// core's own sine and cosine, so that they have the same bits on every
// platform.  list(x, y) with x[k] = radius * cos(2 pi k / n) and y[k] =
// radius * sin(2 pi k / n) for k from 0 to n - 1, each product rounded
// once; n must be 0 or more.
#include <cstdint>

#include <cpp11/doubles.hpp>
#include <cpp11/list.hpp>
#include <cpp11/protect.hpp>

#include "../noise/nimbrel_turns.h"
#include "convert.h"
#include "routines.h"

namespace nimbrel2 {

SEXP circle(SEXP n_points, SEXP radius_of) {
    double radius = cpp11::as_cpp<double>(radius_of);
    int n = as_int(n_points);
    // NA_integer_ is negative too.
    if (n < 0) cpp11::stop("n must be a whole number, 0 or more");
    cpp11::writable::doubles x(n), y(n);
    double *px = REAL(static_cast<SEXP>(x));
    double *py = REAL(static_cast<SEXP>(y));
    for (int k = 0; k < n; k++) {
        double s, c;
        nimbrel_sincos_turns((uint32_t)k, (uint32_t)n, &s, &c);
        px[k] = radius * c;
        py[k] = radius * s;
    }
    cpp11::writable::list points({x, y});
    points.names() = {"x", "y"};
    return points;
}

}  // namespace nimbrel2
