// Timing helpers for the native benchmarks: a warm-up run, then the
// median of several repetitions, reported in nanoseconds.
#ifndef NIMBREL_BENCH_H
#define NIMBREL_BENCH_H

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace bench {

// Median wall time, in nanoseconds, of reps runs of fn() after one warm-up.
template <typename F>
double median_ns(F fn, int reps = 7) {
    fn();
    std::vector<double> t;
    for (int r = 0; r < reps; r++) {
        auto start = std::chrono::steady_clock::now();
        fn();
        auto stop = std::chrono::steady_clock::now();
        t.push_back(std::chrono::duration<double, std::nano>(stop - start).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Uniform doubles in [-range, range) from a fixed 64-bit LCG, so every run
// times the same points.
inline std::vector<double> points(size_t n, double range, uint64_t seed) {
    std::vector<double> v(n);
    for (size_t i = 0; i < n; i++) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        v[i] = ((double)(seed >> 11) / 9007199254740992.0 * 2.0 - 1.0) * range;
    }
    return v;
}

// Keeps a result alive so the optimiser cannot drop the work.
inline void keep(double x) {
    static volatile double sink;
    sink = x;
}

}  // namespace bench

#endif
