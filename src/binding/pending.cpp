// A grid's evaluation on a thread of its own, so that R can go on (writing
// the last block of a raster) while the engine computes the next: the
// routines
//
// sample_grid_start(handle, record, layout, output, params)
//   Everything sample_grid() (evaluate.cpp) reads and allocates is read
//   and allocated here, on R's thread; then a thread of its own fills the
//   result, through the engine's fill without R (fill_detached), on
//   threads() threads.  Returns the pending evaluation, an external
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
#include <atomic>
#include <chrono>
#include <condition_variable>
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

// A grid's evaluation in progress, and the R objects it reads: the
// layout's tables and the handle, held until it is dropped.
class PendingGrid {
   public:
    PendingGrid(SEXP handle, SEXP layout) : handle_(handle), layout_(layout) {}
    ~PendingGrid() { stop(); }

    GridJob job;

    void start(int pool) {
        worker_ = std::thread([this, pool] {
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
        if (worker_.joinable()) worker_.join();
        if (failed_) cpp11::stop("The grid's evaluation could not start its threads");
        if (stopped_.load()) cpp11::stop("The pending grid evaluation was stopped");
    }

    void stop() {
        stopped_.store(true, std::memory_order_relaxed);
        if (worker_.joinable()) worker_.join();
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
    std::thread worker_;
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
