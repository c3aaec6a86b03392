// How many threads a call may use: the whole policy in one place.
#ifndef NIMBREL2_THREADS_H
#define NIMBREL2_THREADS_H

namespace nimbrel2 {

// The thread count calls use now: the one set with set_threads(), or by
// default NIMBREL2_THREADS (0 for every logical processor), or half the
// logical processors; never more
// than OMP_THREAD_LIMIT or, under R CMD check's limit on cores, 2; and 1
// in a process forked from the one that set it (threads do not survive a
// fork, and the forked children of parallel::mclapply share the cores).
// Always 1 without OpenMP.
int threads();

// Sets the count: n >= 1 threads, or 0 for every logical processor, both
// within the limits above (a forked process keeps to 1).  Returns the
// count used before.
int set_threads(int n);

// Registers the fork handler and reads NIMBREL2_THREADS, warning when it
// is not a whole number, 0 or more; called once, when the library is
// loaded.
void init_threads();

}  // namespace nimbrel2

#endif
