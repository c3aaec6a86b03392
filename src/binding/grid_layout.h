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

    int axes;
    int dims;
    size_t size[4];             // points along each axis
    int axis_of[4];             // the axis each coordinate follows
    const double *table[4];     // each coordinate's values along its axis
    std::vector<double> own[4]; // the tables computed here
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

// The coordinates along one axis of a regular grid.
std::vector<double> regular_axis(int n, double frequency, double origin);

}  // namespace nimbrel2

#endif
