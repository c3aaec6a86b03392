// Evaluating a field of points; see engine.h.
#ifdef _OPENMP
#include <omp.h>
#endif

#include "engine.h"

#include <algorithm>
#include <cstring>

#include <cpp11/protect.hpp>
#include <cpp11/sexp.hpp>

#include <cli/progress.h>
// R's flag that holds interrupts back, which graphics devices use too.
#include <R_ext/GraphicsEngine.h>

#include "threads.h"

namespace nimbrel2 {

namespace {

// A chunk is about this many evaluations (points times octaves): long
// enough to make a thread's start-up cost nothing, short enough that a
// wave of chunks takes a small fraction of a second.
const size_t chunk_work = 1 << 16;
const size_t chunks_per_thread = 4;
// Fewer evaluations than this are not worth a second thread.
const size_t parallel_work = 1 << 14;
// Calls of fewer evaluations than this end in a fraction of a second, and
// do not ask R whether to show a progress bar: asking would cost a
// noticeable share of them.
const size_t progress_work = 1 << 22;

// Runs R code for the progress bar with user interrupts held back: an
// interrupt taken half way through cli's own code would leave its state
// broken for the next call.  One that arrives meanwhile stays pending, for
// the engine's next check.
template <typename Code>
void holding_interrupts(Code code) {
    Rboolean before = R_interrupts_suspended;
    R_interrupts_suspended = TRUE;
    try {
        code();
    } catch (...) {
        R_interrupts_suspended = before;
        throw;
    }
    R_interrupts_suspended = before;
}

// A cli progress bar over a call's n points with the settings `config`,
// or R's NULL when the call is small or config is NULL (no bar wanted).
cpp11::sexp progress_bar(size_t n, size_t work, SEXP config) {
    cpp11::sexp bar = R_NilValue;
    if (work < progress_work || config == R_NilValue) return bar;
    holding_interrupts([&] { bar = cpp11::safe[cli_progress_bar]((double)n, config); });
    return bar;
}

void end_bar(SEXP bar) {
    if (bar != R_NilValue) holding_interrupts([&] { cpp11::safe[cli_progress_done](bar); });
}

// The noise evaluations a point of the task costs, each counted in an
// entry of its own in `far`: per octave, and per field or displacement.
size_t evaluations(const Task &task) {
    const NimbrelField *f = task.fields;
    size_t octaves = std::max(1, f->octaves.count);
    switch (task.what) {
        case Output::curl:
            return f->dims == 3 ? 3 * octaves : octaves;
        case Output::warp:
            return (size_t)f->dims + octaves;
        default:
            return octaves;
    }
}

// Points start .. start + count - 1 of the task into out.
void fill_range(const Task &task, size_t start, size_t count, double *const *out, double reach,
                size_t *far) {
    const NimbrelField *f = task.fields;
    if (task.what == Output::normals) {
        nimbrel_field_normals(f, task.factor, start, count, out);
        return;
    }
    double *to[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    for (int k = 0; k < arrays(task); k++) to[k] = out[k] + start;
    switch (task.what) {
        case Output::curl:
            nimbrel_field_curl(f, start, count, to, reach, far);
            break;
        case Output::warp:
            nimbrel_field_warp(f, task.warp, start, count, to[0], reach, far);
            break;
        case Output::derivatives:
            nimbrel_field_fill(f, start, count, to[0], to + 1, reach, far);
            break;
        default:
            nimbrel_field_fill(f, start, count, to[0], nullptr, reach, far);
    }
}

}  // namespace

NimbrelField field_of(NimbrelBatchFn fn, NimbrelEnv *env, NimbrelGradients *grads, int dims,
                      double missing) {
    NimbrelField f;
    std::memset(&f, 0, sizeof f);
    f.fn = fn;
    f.env = env;
    f.grads = grads;
    f.dims = dims;
    f.missing = missing;
    return f;
}

int arrays(const Task &task) {
    int dims = task.fields->dims;
    switch (task.what) {
        case Output::derivatives:
            return dims + 1;
        case Output::curl:
            return dims;
        case Output::normals:
            return 6;
        default:
            return 1;
    }
}

void fill_field(const Task &task, size_t n, double *const *out, double reach,
                std::vector<size_t> *far, SEXP progress) {
    size_t work = evaluations(task);
    size_t chunk = std::max<size_t>(256, chunk_work / work);
    size_t chunks = (n + chunk - 1) / chunk;
    int pool = n * work < parallel_work ? 1 : (int)std::min<size_t>(threads(), chunks);
    size_t wave = (size_t)pool * chunks_per_thread;

    // Each thread counts into its own row, summed at the end.
    size_t slots = work;
    std::vector<size_t> counts(far ? (size_t)pool * slots : 0, 0);
    // The bar is drawn by R, so only here, on the main thread, between waves.
    cpp11::sexp bar = progress_bar(n, n * work, progress);
    try {
        for (size_t first = 0; first < chunks; first += wave) {
            size_t last = std::min(chunks, first + wave);
            auto fill_chunk = [&](size_t k, int row) {
                size_t start = k * chunk, count = std::min(chunk, n - start);
                fill_range(task, start, count, out, reach,
                           far ? &counts[(size_t)row * slots] : nullptr);
            };
            // One thread never enters a parallel region: after a fork, the
            // OpenMP runtime's pool is not the child's to use.
            if (pool == 1) {
                for (size_t k = first; k < last; k++) fill_chunk(k, 0);
            } else {
#ifdef _OPENMP
#pragma omp parallel for num_threads(pool) schedule(dynamic)
                for (size_t k = first; k < last; k++) fill_chunk(k, omp_get_thread_num());
#endif
            }
            if (last < chunks) {
                cpp11::check_user_interrupt();
                if (bar != R_NilValue && CLI_SHOULD_TICK) {
                    holding_interrupts(
                        [&] { cpp11::safe[cli_progress_set](bar, (double)(last * chunk)); });
                }
            }
        }
    } catch (...) {
        // An interrupt: end the bar, as cli ends its own, before R unwinds.
        end_bar(bar);
        throw;
    }
    end_bar(bar);
    if (far) {
        far->assign(slots, 0);
        for (int row = 0; row < pool; row++) {
            for (size_t i = 0; i < slots; i++) (*far)[i] += counts[(size_t)row * slots + i];
        }
    }
}

}  // namespace nimbrel2
