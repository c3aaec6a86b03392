// The points of a grid, as the grid routines take them from R.
#ifndef NIMBREL2_GRID_LAYOUT_H
#define NIMBREL2_GRID_LAYOUT_H

#include <cstddef>
#include <vector>

#include <cpp11/R.hpp>

namespace nimbrel2 {

// A grid of points: every combination of the entries of its axes' tables,
// the first axis fastest.  Each coordinate follows one axis (several may
// follow the same one: a torus, a circle of frames).
struct GridLayout {
    GridLayout() = default;
    // Moving keeps the tables' storage, so `table` stays valid; a copy
    // would not.
    GridLayout(const GridLayout &) = delete;
    GridLayout(GridLayout &&) = default;
    GridLayout &operator=(GridLayout &&) = default;

    int axes;
    int dims;
    size_t size[4];              // points along each axis
    int axis_of[4];              // the axis each coordinate follows
    const double *table[4];      // each coordinate's values along its axis
    std::vector<double> own[4];  // the tables computed here
    // The number of points, checked to fit R's vectors.
    size_t points() const;
};

// Reads either a regular grid, list(dim, frequency, origin): the sizes
// (integers), the step and one origin per axis, whose axis of n elements
// has element k (from 0) at ((j + k) + 0.25) * frequency, with
// j = floor((origin / frequency - (n - 1) / 2) + 0.25); or given tables,
// list(tables, axis_of): 2 to 4 double vectors and, for each, its axis
// (from 1), whose sizes are the lengths of their tables.  The R object
// must outlive the layout.
GridLayout read_layout(SEXP layout);

// The lattice index j of the first element of an axis of a regular grid,
// and the coordinates along the axis.
double first_index(int n, double frequency, double origin);
std::vector<double> regular_axis(int n, double frequency, double origin);

// The routines grid_axes(layout), the coordinates a grid samples along
// each axis as a list of double vectors, and grid_extent(layout), for a
// regular grid list(first = j of each axis, reach = the largest coordinate
// magnitude of its points, 0 for an empty grid), are declared in
// routines.h.

}  // namespace nimbrel2

#endif
