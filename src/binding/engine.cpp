// Evaluating a field of points; see engine.h.
#ifdef _OPENMP
#include <omp.h>
#endif

#include "engine.h"

#include <algorithm>

#include <cpp11/function.hpp>
#include <cpp11/protect.hpp>
#include <cpp11/sexp.hpp>

#include <cli/progress.h>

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

// A cli progress bar over a call's n points, or R's NULL when the call is
// small or R's settings want no bar (progress_config() in R decides).
cpp11::sexp progress_bar(size_t n, size_t work) {
    if (work < progress_work) return R_NilValue;
    cpp11::sexp config = cpp11::package("nimbrel2")["progress_config"]();
    if (config == R_NilValue) return R_NilValue;
    return cpp11::safe[cli_progress_bar]((double)n, config);
}

// Points start .. start + count - 1 of f, as `what` says, into out.
void fill_range(const NimbrelField *f, Output what, size_t start, size_t count,
                double *const *out, double reach, size_t *far) {
    int arrays = what == Output::value ? 1 : what == Output::gradient ? f->dims + 1 : f->dims;
    double *to[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    for (int k = 0; k < arrays; k++) to[k] = out[k] + start;
    if (what == Output::curl) {
        nimbrel_field_curl(f, start, count, to, reach, far);
    } else {
        nimbrel_field_fill(f, start, count, to[0], what == Output::gradient ? to + 1 : nullptr,
                           reach, far);
    }
}

}  // namespace

void fill_field(const NimbrelField *f, Output what, size_t n, double *const *out, double reach,
                std::vector<size_t> *far) {
    size_t fields = what == Output::curl && f->dims == 3 ? 3 : 1;
    size_t octaves = std::max(1, f->octaves.count);
    // Evaluations per point: the curl's potentials are three fields in 3D.
    size_t evaluations = octaves * fields;
    size_t chunk = std::max<size_t>(256, chunk_work / evaluations);
    size_t chunks = (n + chunk - 1) / chunk;
    int pool = n * evaluations < parallel_work ? 1 : (int)std::min<size_t>(threads(), chunks);
    size_t wave = (size_t)pool * chunks_per_thread;

    // Each thread counts into its own row, summed at the end.
    size_t slots = octaves * fields;
    std::vector<size_t> counts(far ? (size_t)pool * slots : 0, 0);
    // The bar is drawn by R, so only here, on the main thread, between waves.
    cpp11::sexp bar = progress_bar(n, n * evaluations);
    try {
        for (size_t first = 0; first < chunks; first += wave) {
            size_t last = std::min(chunks, first + wave);
            auto fill_chunk = [&](size_t k, int row) {
                size_t start = k * chunk, count = std::min(chunk, n - start);
                fill_range(f, what, start, count, out, reach,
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
                    cpp11::safe[cli_progress_set](bar, (double)(last * chunk));
                }
            }
        }
    } catch (...) {
        // An interrupt: end the bar, as cli ends its own, before R unwinds.
        if (bar != R_NilValue) cpp11::safe[cli_progress_done](bar);
        throw;
    }
    if (bar != R_NilValue) cpp11::safe[cli_progress_done](bar);
    if (far) {
        far->assign(slots, 0);
        for (int row = 0; row < pool; row++) {
            for (size_t i = 0; i < slots; i++) (*far)[i] += counts[(size_t)row * slots + i];
        }
    }
}

}  // namespace nimbrel2
