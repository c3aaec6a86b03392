#include "../noise/fp_strict.h"
// The thread policy; see threads.h.
#ifdef _OPENMP
#include <omp.h>
#endif
#ifndef _WIN32
#include <pthread.h>
#endif

#include "threads.h"

#include <R_ext/Error.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace nimbrel2 {

namespace {

int chosen = -1;       // set by set_threads(); -1 for the default
int environment = -1;  // NIMBREL2_THREADS, read at load; -1 when unset or invalid
bool forked = false;

int processors() {
#ifdef _OPENMP
    return std::max(1, omp_get_num_procs());
#else
    return 1;
#endif
}

// A whole number from `least` up from the environment, or `otherwise`.
int from_environment(const char *name, int least, int otherwise) {
    const char *text = std::getenv(name);
    // Digits only: strtol would also take leading spaces and signs.
    if (!text || !std::isdigit((unsigned char)text[0])) return otherwise;
    char *end;
    long n = std::strtol(text, &end, 10);
    return *end == '\0' && n >= least && n <= INT_MAX ? (int)n : otherwise;
}

int half_the_processors() { return std::max(1, processors() / 2); }

// The most threads the environment allows.
int limit() {
    int most = processors();
#ifdef _OPENMP
    most = std::min(most, omp_get_thread_limit());
#endif
    most = std::min(most, from_environment("OMP_THREAD_LIMIT", 1, INT_MAX));
    const char *check = std::getenv("_R_CHECK_LIMIT_CORES_");
    if (check && *check && std::strcmp(check, "false") != 0 && std::strcmp(check, "FALSE") != 0) {
        most = std::min(most, 2);
    }
    return std::max(1, most);
}

void after_fork() { forked = true; }

}  // namespace

int threads() {
    if (forked) return 1;
    int n = chosen >= 0 ? chosen : environment >= 0 ? environment : half_the_processors();
    if (n == 0) n = processors();
    return std::min(n, limit());
}

int set_threads(int n) {
    int before = threads();
    chosen = n;
    return before;
}

void init_threads() {
#ifndef _WIN32
    pthread_atfork(nullptr, nullptr, after_fork);
#endif
    environment = from_environment("NIMBREL2_THREADS", 0, -1);
    const char *text = std::getenv("NIMBREL2_THREADS");
    if (text && *text && environment < 0) {
        Rf_warning("NIMBREL2_THREADS is \"%s\", not a whole number, 0 or more: using %d threads",
                   text, std::min(half_the_processors(), limit()));
    }
}

}  // namespace nimbrel2
