#include "circle.h"

#include <cstdint>

#include <cpp11/doubles.hpp>
#include <cpp11/protect.hpp>

#include "../noise/nimbrel_turns.h"

namespace nimbrel2 {

cpp11::writable::list circle_(int n, double radius) {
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
