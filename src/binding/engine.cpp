#include "../noise/fp_strict.h"
// Evaluating a field of points; see engine.h.
#ifdef _OPENMP
#include <omp.h>
#endif

#include "engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

#include <cpp11/protect.hpp>
#include <cpp11/sexp.hpp>

#include <cli/progress.h>
// R's flag that holds interrupts back, which graphics devices use too.
#include <R_ext/GraphicsEngine.h>

#include "threads.h"

namespace nimbrel2 {

namespace {

// A chunk is about this many evaluations (points times octaves): long
// enough that handing it out costs nothing, short enough (a few
// milliseconds) that the main thread, between its chunks, answers an
// interrupt at once and the threads end a call together.
const size_t chunk_work = 1 << 16;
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
    double *to[NIMBREL_LAYERS] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    for (int k = 0; k < arrays(task); k++) to[k] = out[k] + start;
    switch (task.what) {
        case Output::terrain:
            if (task.tangent) {
                nimbrel_field_sphere_terrain(f, task.tangent, task.terrain, start, count, to);
            } else {
                nimbrel_field_terrain(f, task.terrain, task.factor, start, count, to);
            }
            break;
        case Output::curl:
            nimbrel_field_curl(f, start, count, to, reach, far);
            break;
        case Output::warp:
            nimbrel_field_warp(f, task.warp, start, count, to[0], reach, far);
            break;
        case Output::derivatives:
            nimbrel_field_fill(f, start, count, to[0], to + 1, reach, far);
            break;
        case Output::tangent:
            nimbrel_field_tangent(f, task.tangent, start, count, to, reach, far);
            break;
        default:
            nimbrel_field_fill(f, start, count, to[0], nullptr, reach, far);
    }
}

// The chunks of a call, handed out in order to whichever thread asks
// next, until every one is handed out or the call is stopped.
class Chunks {
   public:
    explicit Chunks(size_t count) : count_(count) {}
    size_t count() const { return count_; }
    // The next chunk to fill, or count() when none is left to take.
    size_t take() {
        if (stopped_.load(std::memory_order_relaxed)) return count_;
        return std::min(count_, next_.fetch_add(1, std::memory_order_relaxed));
    }
    void done() { filled_.fetch_add(1, std::memory_order_relaxed); }
    size_t filled() const { return filled_.load(std::memory_order_relaxed); }
    void stop() { stopped_.store(true, std::memory_order_relaxed); }

   private:
    const size_t count_;
    std::atomic<size_t> next_{0}, filled_{0};
    std::atomic<bool> stopped_{false};
};

// Where the threads of a region that have run out of chunks wait for the
// others, asleep.  The runtime's own barrier at the end of the region
// would have them spin first: libgomp spins 300000 turns (about 9 ms on a
// Zen 3 core) unless OMP_WAIT_POLICY or GOMP_SPINCOUNT say otherwise, and
// those are read once, when the process starts, for every library in it.
// So the threads meet here, and reach that barrier only when the last of
// them is done, all within microseconds.  (Between regions, the runtime's
// idle threads still spin that long before they sleep; only those
// variables change that.)
class EndOfWork {
   public:
    // Waits until all `team` threads of the region have called this.
    void wait(int team) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (++arrived_ == team) {
            lock.unlock();
            all_arrived_.notify_all();
            return;
        }
        all_arrived_.wait(lock, [&] { return arrived_ == team; });
    }

   private:
    std::mutex mutex_;
    std::condition_variable all_arrived_;
    int arrived_ = 0;
};

// Fills the chunks on `pool` threads in one parallel region, each thread
// taking the next chunk as it finishes one.  The main thread alone runs
// `between` (R code: the interrupt check and the bar) after each of its
// chunks; what that throws stops every thread taking chunks, and is
// thrown again here once they have finished the chunks in hand.
template <typename Fill, typename Between>
void fill_in_parallel(Chunks &chunks, int pool, Fill fill, Between between) {
    std::exception_ptr thrown;
    EndOfWork end;
#ifdef _OPENMP
#pragma omp parallel num_threads(pool)
    {
        int row = omp_get_thread_num();
        for (size_t k; (k = chunks.take()) < chunks.count();) {
            fill(k, row);
            chunks.done();
            if (row != 0) continue;
            try {
                between();
            } catch (...) {
                thrown = std::current_exception();
                chunks.stop();
            }
        }
        // The runtime may give fewer threads than asked for.
        end.wait(omp_get_num_threads());
    }
#else
    (void)pool;
    (void)fill;
    (void)between;
#endif
    if (thrown) std::rethrow_exception(thrown);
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
        case Output::tangent:
            return dims == 4 ? 4 : 3;
        case Output::terrain:
            return task.terrain->count;
        default:
            return 1;
    }
}

void fill_field(const Task &task, size_t n, double *const *out, double reach,
                std::vector<size_t> *far, SEXP progress) {
    size_t work = evaluations(task);
    size_t chunk = std::max<size_t>(256, chunk_work / work);
    Chunks chunks((n + chunk - 1) / chunk);
    int pool = n * work < parallel_work ? 1 : (int)std::min<size_t>(threads(), chunks.count());

    // Each thread counts into its own row, summed at the end.
    size_t slots = work;
    std::vector<size_t> counts(far ? (size_t)pool * slots : 0, 0);
    auto fill_chunk = [&](size_t k, int row) {
        size_t start = k * chunk, count = std::min(chunk, n - start);
        fill_range(task, start, count, out, reach, far ? &counts[(size_t)row * slots] : nullptr);
    };
    // The bar is drawn by R, so only on the main thread, between its chunks.
    cpp11::sexp bar = progress_bar(n, n * work, progress);
    auto between_chunks = [&] {
        cpp11::check_user_interrupt();
        if (bar != R_NilValue && CLI_SHOULD_TICK) {
            double done = (double)std::min(n, chunks.filled() * chunk);
            holding_interrupts([&] { cpp11::safe[cli_progress_set](bar, done); });
        }
    };
    try {
        // One thread never enters a parallel region: after a fork, the
        // OpenMP runtime's pool is not the child's to use.
        if (pool == 1) {
            for (size_t k; (k = chunks.take()) < chunks.count();) {
                fill_chunk(k, 0);
                chunks.done();
                between_chunks();
            }
        } else {
            fill_in_parallel(chunks, pool, fill_chunk, between_chunks);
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

void fill_detached(const Task &task, size_t n, double *const *out, int pool,
                   const std::atomic<bool> &stop) {
    size_t chunk = std::max<size_t>(256, chunk_work / evaluations(task));
    Chunks chunks((n + chunk - 1) / chunk);
    pool = n * evaluations(task) < parallel_work ? 1 : (int)std::min<size_t>(pool, chunks.count());
    auto fill_chunk = [&](size_t k, int) {
        size_t start = k * chunk;
        fill_range(task, start, std::min(chunk, n - start), out, NAN, nullptr);
    };
    auto between_chunks = [&] {
        if (stop.load(std::memory_order_relaxed)) chunks.stop();
    };
    if (pool == 1) {
        for (size_t k; (k = chunks.take()) < chunks.count();) {
            fill_chunk(k, 0);
            between_chunks();
        }
    } else {
        fill_in_parallel(chunks, pool, fill_chunk, between_chunks);
    }
}

}  // namespace nimbrel2
