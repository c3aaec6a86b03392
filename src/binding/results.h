// The double vectors that routines fill with noise.
#ifndef NIMBREL2_RESULTS_H
#define NIMBREL2_RESULTS_H

#include <cpp11/R.hpp>

namespace nimbrel2 {

// A new double vector of n elements, uninitialised.  A large one is
// marked for huge pages where the system offers them on request: the
// threads filling it then fault in a few large pages instead of thousands
// of small ones, which they would take turns for.
SEXP new_result(R_xlen_t n);

}  // namespace nimbrel2

#endif
