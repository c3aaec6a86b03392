// The points of a circle, from the noise core's own sine and cosine, so
// that they have the same bits on every platform.
#ifndef NIMBREL2_CIRCLE_H
#define NIMBREL2_CIRCLE_H

#include <cpp11/list.hpp>

namespace nimbrel2 {

// list(x, y) with x[k] = radius * cos(2 pi k / n) and y[k] = radius *
// sin(2 pi k / n) for k from 0 to n - 1, each product rounded once; n must
// be 0 or more.
cpp11::writable::list circle_(int n, double radius);

}  // namespace nimbrel2

#endif
