// A grid's evaluation made ready, for sample_grid() (evaluate.cpp) and
// its form on a thread of its own (pending.cpp).
#ifndef NIMBREL2_EVALUATE_H
#define NIMBREL2_EVALUATE_H

#include <cstddef>
#include <vector>

#include <cpp11/sexp.hpp>

#include "engine.h"
#include "grid_layout.h"
#include "tables.h"

namespace nimbrel2 {

// What a task needs beyond its field: the potentials of a 3D curl, three
// copies of the field shifted; the warping; the terrain's layers.  The
// task points into the rest, so a TaskData stays where it was made.
struct TaskData {
    std::vector<NimbrelField> fields;
    NimbrelWarp warp;
    NimbrelTerrain terrain;
    Task task;
};

// Everything a grid's evaluation holds: its layout, its own seeded tables
// when it has no space's, its task, and the result the task's arrays
// `out` point into.  The task points into the job, which stays where it
// was made.
struct GridJob {
    GridJob() = default;
    GridJob(const GridJob &) = delete;
    GridLayout layout;
    SeededTables own{nullptr, freeNimbrelGradients};
    TaskData data;
    Output what = Output::value;
    size_t count = 0;
    cpp11::sexp result;
    double *out[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

// Reads the arguments of sample_grid (evaluate.cpp) into `job`, and
// allocates its result, not yet filled; R objects only.
void prepare_grid(GridJob &job, SEXP ptr, SEXP record, SEXP layout, SEXP output, SEXP params);

// Completes the result once the task's fill is done: the normals' borders.
void finish_grid(GridJob &job);

}  // namespace nimbrel2

#endif
