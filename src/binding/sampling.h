// Point sampling of an open noise space.
#ifndef NIMBREL2_SAMPLING_H
#define NIMBREL2_SAMPLING_H

#include <cpp11/doubles.hpp>
#include <cpp11/sexp.hpp>

#include "handles.h"

namespace nimbrel2 {

// Gives one value per point (x[i], y[i]); vectors of unequal length raise an R error, and empty
// ones give an empty result.
cpp11::sexp simplex_sample_space_2d(const handle &ptr, const cpp11::doubles &x,
                                    const cpp11::doubles &y);
cpp11::sexp simplex_sample_space_3d(const handle &ptr, const cpp11::doubles &x,
                                    const cpp11::doubles &y, const cpp11::doubles &z);
// The vectors pair up element by element and are not crossed into a grid.
cpp11::sexp simplex_sample_space_4d(const handle &ptr, const cpp11::doubles &x,
                                    const cpp11::doubles &y, const cpp11::doubles &z,
                                    const cpp11::doubles &w);

}  // namespace nimbrel2

#endif
