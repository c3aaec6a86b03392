/*
 * Turns a grid description from R into a GridLayout, either by computing evenly spaced coordinates
 * or by pointing at double vectors R already holds. read_layout chooses between the two readers,
 * which reject malformed input with an R error before the layout is used. grid_axes and
 * grid_extent start from it and report back to R, while first_index and regular_axis hold the
 * arithmetic of regular grids.
 */
#include "../noise/fp_strict.h"
#include "grid_layout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <cpp11/doubles.hpp>
#include <cpp11/list.hpp>
#include <cpp11/protect.hpp>

#include "convert.h"
#include "routines.h"

namespace nimbrel2 {

namespace {

void read_regular(GridLayout &g, SEXP dim, SEXP frequency, SEXP origin) {
    R_xlen_t axes = Rf_xlength(dim);
    if (TYPEOF(dim) != INTSXP || axes < 1 || axes > 4 || TYPEOF(frequency) != REALSXP ||
        Rf_xlength(frequency) != 1 || TYPEOF(origin) != REALSXP || Rf_xlength(origin) != axes) {
        cpp11::stop("A grid needs 1 to 4 integer sizes, a frequency and one origin per axis");
    }
    double f = REAL(frequency)[0];
    if (!(std::isfinite(f) && f > 0)) cpp11::stop("A grid's frequency must be positive and finite");
    g.axes = g.dims = (int)axes;
    for (int a = 0; a < g.axes; a++) {
        int n = INTEGER(dim)[a];
        double o = REAL(origin)[a];
        if (n == NA_INTEGER || n < 0 || !std::isfinite(o)) {
            cpp11::stop("A grid's sizes must be 0 or more and its origin finite");
        }
        g.own[a] = regular_axis(n, f, o);
        g.size[a] = (size_t)n;
        g.axis_of[a] = a;
        // Points into the vector's own storage, so own[a] must not be resized afterwards.
        g.table[a] = g.own[a].data();
    }
}

// Takes three passes: the highest axis number, each axis's size, then pointers straight into R's
// vectors, without copying. With axis_of 1, 2, 2 there are two axes, and the second and third
// tables must be equally long.
void read_tables(GridLayout &g, SEXP tables, SEXP axis_of) {
    R_xlen_t dims = Rf_xlength(tables);
    if (TYPEOF(tables) != VECSXP || dims < 2 || dims > 4 || TYPEOF(axis_of) != INTSXP ||
        Rf_xlength(axis_of) != dims) {
        cpp11::stop("A grid's tables must be 2 to 4 double vectors, each with its axis");
    }
    g.dims = (int)dims;
    g.axes = 0;
    for (int d = 0; d < g.dims; d++) {
        int a = INTEGER(axis_of)[d];
        if (TYPEOF(VECTOR_ELT(tables, d)) != REALSXP) {
            cpp11::stop("A grid's tables must be 2 to 4 double vectors, each with its axis");
        }
        // Bounding by dims, at most 4, also keeps the axis within the layout's fixed arrays.
        if (a < 1 || a > g.dims) cpp11::stop("A grid's axes must be numbered from 1");
        g.axes = std::max(g.axes, a);
    }
    for (int a = 0; a < g.axes; a++) {
        // -1 means no table seen yet, since 0 is a valid length.
        R_xlen_t size = -1;
        for (int d = 0; d < g.dims; d++) {
            if (INTEGER(axis_of)[d] != a + 1) continue;
            R_xlen_t len = Rf_xlength(VECTOR_ELT(tables, d));
            if (size >= 0 && len != size)
                cpp11::stop("The tables of one axis must be equally long");
            size = len;
        }
        // Catches gaps in the numbering: 1, 3, 3 gives three axes but no table for axis 2.
        if (size < 0) cpp11::stop("A grid's axes must be numbered from 1");
        g.size[a] = (size_t)size;
    }
    for (int d = 0; d < g.dims; d++) {
        g.axis_of[d] = INTEGER(axis_of)[d] - 1;
        g.table[d] = REAL(VECTOR_ELT(tables, d));
    }
}

}  // namespace

// Places the middle of the axis within half a step of the origin. For n = 4, frequency 0.5 and
// origin 0 it is floor(-1.5 + 0.25) = -2, and the coordinates are -0.875, -0.375, 0.125 and 0.625.
double first_index(int n, double frequency, double origin) {
    return std::floor((origin / frequency - (double)(n - 1) / 2.0) + 0.25);
}

std::vector<double> regular_axis(int n, double frequency, double origin) {
    double first = first_index(n, frequency, origin);
    std::vector<double> at((size_t)std::max(n, 0));
    // Computed from k each time rather than by adding steps, so rounding errors do not build up
    // along the axis.
    for (int k = 0; k < n; k++) at[k] = ((first + (double)k) + 0.25) * frequency;
    return at;
}

size_t GridLayout::points() const {
    uint64_t count = 1;
    for (int a = 0; a < axes; a++) {
        // Checked before multiplying, so the count cannot wrap.
        if (size[a] > (size_t)INT_MAX ||
            (size[a] > 0 && count > (uint64_t)R_XLEN_T_MAX / (uint64_t)size[a])) {
            cpp11::stop("Grid too large: the product of the sizes exceeds what R can hold");
        }
        count *= (uint64_t)size[a];
    }
    return (size_t)count;
}

GridLayout read_layout(SEXP layout) {
    GridLayout g;
    SEXP tables = list_entry(layout, "tables");
    if (tables != R_NilValue) {
        read_tables(g, tables, list_entry(layout, "axis_of"));
    } else {
        read_regular(g, list_entry(layout, "dim"), list_entry(layout, "frequency"),
                     list_entry(layout, "origin"));
    }
    return g;
}

SEXP grid_axes(SEXP layout) {
    GridLayout g = read_layout(layout);
    cpp11::writable::list result(g.axes);
    for (int a = 0; a < g.axes; a++) {
        for (int d = 0; d < g.dims; d++) {
            if (g.axis_of[d] != a) continue;
            SEXP axis = cpp11::safe[Rf_allocVector](REALSXP, (R_xlen_t)g.size[a]);
            result[a] = axis;
            // An empty axis may have a null table pointer, so nothing is copied for it.
            if (g.size[a] > 0) std::memcpy(REAL(axis), g.table[d], g.size[a] * sizeof(double));
            // Tables sharing an axis may differ in values; the first one stands for the axis.
            break;
        }
    }
    return result;
}

SEXP grid_extent(SEXP layout) {
    GridLayout g = read_layout(layout);
    SEXP dim = list_entry(layout, "dim");
    if (dim == R_NilValue) cpp11::stop("The extent is that of a regular grid");
    double frequency = REAL(list_entry(layout, "frequency"))[0];
    cpp11::writable::doubles first(g.axes);
    double reach = 0.0;
    bool empty = false;
    for (int a = 0; a < g.axes; a++) {
        int n = INTEGER(dim)[a];
        first[a] = first_index(n, frequency, REAL(list_entry(layout, "origin"))[a]);
        empty = empty || n == 0;
        // The coordinates of an axis grow with k, so its first and last
        // are the largest in magnitude.
        if (n > 0)
            reach =
                std::fmax(reach, std::fmax(std::fabs(g.table[a][0]), std::fabs(g.table[a][n - 1])));
    }
    // One zero size leaves no points, so sizes 0 and 5 give reach 0 even though the second axis
    // has coordinates.
    cpp11::writable::list result({first, cpp11::as_sexp(empty ? 0.0 : reach)});
    result.names() = {"first", "reach"};
    return result;
}

}  // namespace nimbrel2
