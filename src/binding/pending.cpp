#include "../noise/fp_strict.h"
// A grid's evaluation on a thread of its own, so that R can go on (writing
// the last block of a raster) while the engine computes the next: the
// routines
//
// sample_grid_start(handle, record, layout, output, params)
//   Everything sample_grid() (evaluate.cpp) reads and allocates is read
//   and allocated here, on R's thread; then the worker, a thread of the
//   package's own, fills the result, through the engine's fill without R
//   (fill_detached), on threads() threads.  Returns the pending evaluation, an external
//   pointer.  The space behind `handle` must stay open until it is
//   collected or stopped.
// sample_grid_collect(pending)
//   Waits for the evaluation, answering interrupts meanwhile (an interrupt
//   stops it), and returns what sample_grid() would have; once only.
// sample_grid_stop(pending)
//   Stops the evaluation and waits for its threads to leave it, which
//   takes at most a chunk's time; NULL.  Stopping one that is done, or
//   collected, does nothing.  Dropping the pointer stops it too, when R's
//   collector finalises it.
//
// Declared in routines.h.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <cpp11/external_pointer.hpp>
#include <cpp11/protect.hpp>

#include "evaluate.h"
#include "routines.h"
#include "threads.h"

namespace nimbrel2 {

namespace {

// The one thread that runs the pending evaluations, one after another,
// for the whole session: the engine's OpenMP team is then made once, as
// it is for R's own thread, where a thread per evaluation would make a
// team each time, which measured about 5 ms per block of a raster.
// Made when first needed, and again in a process forked from the one
// that made it (threads do not survive a fork); it sleeps when idle, and
// lives until the process ends.
class Worker {
   public:
    static Worker &get() {
        static Worker *worker = nullptr;
        static pid_t owner = 0;
        if (!worker || owner != getpid()) {
            // A forked process's copy is left as it is: its thread is gone.
            worker = new Worker();
            owner = getpid();
        }
        return *worker;
    }

    void post(std::function<void()> job) {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
        waiting_.notify_one();
    }

   private:
    Worker() : thread_([this] { serve(); }) { thread_.detach(); }

    void serve() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                waiting_.wait(lock, [&] { return !jobs_.empty(); });
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable waiting_;
    std::deque<std::function<void()>> jobs_;
    std::thread thread_;
};

// A grid's evaluation in progress, and the R objects it reads: the
// layout's tables and the handle, held until it is dropped.
class PendingGrid {
   public:
    PendingGrid(SEXP handle, SEXP layout) : handle_(handle), layout_(layout) {}
    ~PendingGrid() { stop(); }

    GridJob job;

    void start(int pool) {
        Worker::get().post([this, pool] {
            bool failed = false;
            try {
                fill_detached(job.data.task, job.count, job.out, pool, stopped_);
            } catch (...) {
                // Nothing of the engine's throws but a failure to start
                // threads, which leaves the result unfilled.
                failed = true;
            }
            std::lock_guard<std::mutex> lock(mutex_);
            failed_ = failed;
            done_ = true;
            finished_.notify_all();
        });
        started_ = true;
    }

    // Waits for the fill, checking for an interrupt every few
    // milliseconds; an interrupt stops the fill and unwinds from here.
    void wait() {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (finished_.wait_for(lock, std::chrono::milliseconds(10),
                                       [&] { return done_; })) {
                    break;
                }
            }
            try {
                cpp11::check_user_interrupt();
            } catch (...) {
                stop();
                throw;
            }
        }
        if (failed_) cpp11::stop("The grid's evaluation could not start its threads");
        if (stopped_.load()) cpp11::stop("The pending grid evaluation was stopped");
    }

    // Stops the fill and waits until the worker has left it (at once when
    // it has not begun: it then begins by seeing the stop).
    void stop() {
        stopped_.store(true, std::memory_order_relaxed);
        if (!started_) return;
        std::unique_lock<std::mutex> lock(mutex_);
        finished_.wait(lock, [&] { return done_; });
    }

    bool collected = false;

    // Lets go of the R objects, once the fill is over: the result goes to
    // R, which alone then decides when it is garbage.
    void release() {
        job.result = R_NilValue;
        handle_ = R_NilValue;
        layout_ = R_NilValue;
    }

   private:
    cpp11::sexp handle_, layout_;
    bool started_ = false;
    std::atomic<bool> stopped_{false};
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false, failed_ = false;
};

using pending = cpp11::external_pointer<PendingGrid>;

PendingGrid *pending_of(SEXP ptr) {
    if (TYPEOF(ptr) != EXTPTRSXP) cpp11::stop("Not a pending grid evaluation");
    PendingGrid *p = pending(ptr).get();
    if (!p) cpp11::stop("The pending grid evaluation is no longer valid");
    return p;
}

}  // namespace

SEXP sample_grid_start(SEXP ptr, SEXP record, SEXP layout, SEXP output, SEXP params) {
    std::unique_ptr<PendingGrid> p(new PendingGrid(ptr, layout));
    prepare_grid(p->job, ptr, record, layout, output, params);
    PendingGrid *started = p.get();
    pending handle(p.release());
    started->start(threads());
    return handle;
}

SEXP sample_grid_collect(SEXP ptr) {
    PendingGrid *p = pending_of(ptr);
    if (p->collected) cpp11::stop("The pending grid evaluation was collected already");
    p->wait();
    finish_grid(p->job);
    p->collected = true;
    cpp11::sexp result = p->job.result;
    p->release();
    return result;
}

SEXP sample_grid_stop(SEXP ptr) {
    pending_of(ptr)->stop();
    return R_NilValue;
}

}  // namespace nimbrel2
