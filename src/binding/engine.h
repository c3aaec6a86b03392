// Evaluating a field of points: in chunks, on the thread pool, stopping
// cleanly when the user interrupts, with a progress bar for long calls.
#ifndef NIMBREL2_ENGINE_H
#define NIMBREL2_ENGINE_H

#include <atomic>
#include <cstddef>
#include <vector>

#include <cpp11/R.hpp>

#include "../noise/nimbrel_field.h"

namespace nimbrel2 {

// What a fill gives at each point, into the arrays of `out`: the value
// (one array); the value and its derivative along each coordinate (dims
// + 1 arrays, Output::derivatives); the curl (dims arrays), for which `fields` points to one
// field in 2D and three in 3D (see nimbrel_field_curl); the warped value
// (one array, see nimbrel_field_warp); a 2D grid's surface (six arrays,
// see nimbrel_field_normals, whose arrays are whole: not offset by chunk);
// the value and its derivatives east and north on a sphere (three arrays,
// four with time in 4D, see nimbrel_field_tangent); or a terrain's layers
// over a map (one array per layer, see nimbrel_field_terrain).
enum class Output { value, derivatives, curl, warp, normals, tangent, terrain };

struct Task {
    Output what;
    const NimbrelField *fields;
    const NimbrelWarp *warp;        // for Output::warp
    double factor;                  // for Output::normals: frequency / zscale; for
                                    // Output::terrain: the frequency per map unit
    const NimbrelTangent *tangent;  // for Output::tangent
    const NimbrelTerrain *terrain;  // for Output::terrain
};

// The number of arrays a task fills.
int arrays(const Task &task);

// A field of the evaluator fn over the tables env and grads, with no
// points yet, the plain noise, and `missing` where a coordinate is not
// finite.
NimbrelField field_of(NimbrelBatchFn fn, NimbrelEnv *env, NimbrelGradients *grads, int dims,
                      double missing);

// Evaluates points 0 .. n - 1 of the task into out.  The points go in
// chunks to threads(), all in one parallel region, each thread taking the
// next chunk as it finishes one.  Between its own chunks the main thread
// checks for a user interrupt, which stops every thread taking chunks and
// then unwinds out of here as an R condition (out is then left part
// filled, and the caller's result is dropped), and updates a cli progress
// bar when the call is long and `progress` is not R's NULL but the bar's
// settings for cli (R decides, in progress_config()).  Threads that run
// out of chunks sleep until the last is done.  A call with few points runs
// on the calling thread alone.  When far is not NULL it gets, per octave
// (one entry for the plain noise) and per field, the number of points the
// noise could not evaluate (see nimbrel_field_fill, nimbrel_field_curl and
// nimbrel_field_warp).
void fill_field(const Task &task, size_t n, double *const *out, double reach,
                std::vector<size_t> *far, SEXP progress);

// The same fill without R, to run on a thread of R's process other than
// its own (see pending.cpp) while R goes on: no interrupt check, no bar,
// no counts of points beyond reach, on `pool` threads (threads(), read on
// R's thread beforehand).  Stops taking chunks once `stop` is set, leaving
// out part filled.
void fill_detached(const Task &task, size_t n, double *const *out, int pool,
                   const std::atomic<bool> &stop);

}  // namespace nimbrel2

#endif
