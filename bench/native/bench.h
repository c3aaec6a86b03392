// Timing helpers for the native benchmarks: a warm-up run, then the
// median of several repetitions, reported in nanoseconds.
#ifndef NIMBREL_BENCH_H
#define NIMBREL_BENCH_H

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "nimbrel.h"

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

// ---- Shared by the per-variant benchmarks --------------------------------

typedef double (*Fn2)(NimbrelEnv *, NimbrelGradients *, double, double);
typedef double (*Fn3)(NimbrelEnv *, NimbrelGradients *, double, double, double);
typedef double (*Fn4)(NimbrelEnv *, NimbrelGradients *, double, double, double, double);

// The same pseudo-random points in [-500, 500) for every orientation.
struct Coords {
    std::vector<double> x, y, z, w;
    explicit Coords(size_t n)
        : x(points(n, 500.0, 1)),
          y(points(n, 500.0, 2)),
          z(points(n, 500.0, 3)),
          w(points(n, 500.0, 4)) {}
    size_t size() const { return x.size(); }
};

// Each orientation is timed through a template parameter, so the call is
// direct, as in the package's own sampling loops.
template <Fn2 F>
double per_point2(NimbrelEnv *env, NimbrelGradients *g, const Coords &c) {
    return median_ns([&] {
               double sum = 0.0;
               for (size_t i = 0; i < c.size(); i++) sum += F(env, g, c.x[i], c.y[i]);
               keep(sum);
           }) /
           c.size();
}

template <Fn3 F>
double per_point3(NimbrelEnv *env, NimbrelGradients *g, const Coords &c) {
    return median_ns([&] {
               double sum = 0.0;
               for (size_t i = 0; i < c.size(); i++) sum += F(env, g, c.x[i], c.y[i], c.z[i]);
               keep(sum);
           }) /
           c.size();
}

template <Fn4 F>
double per_point4(NimbrelEnv *env, NimbrelGradients *g, const Coords &c) {
    return median_ns([&] {
               double sum = 0.0;
               for (size_t i = 0; i < c.size(); i++)
                   sum += F(env, g, c.x[i], c.y[i], c.z[i], c.w[i]);
               keep(sum);
           }) /
           c.size();
}

struct Row {
    const char *name;
    double ns;
};

// Nanoseconds to build a seeded environment and free it again, as every
// grid call does.
inline double build_ns(bool smooth) {
    const int builds = 200;
    return median_ns([&] {
               for (int i = 0; i < builds; i++) {
                   NimbrelEnv *e = smooth ? initNimbrelS() : initNimbrel();
                   NimbrelGradients *s =
                       smooth ? newNimbrelSGradients(e, i) : newNimbrelGradients(e, i);
                   keep(s->permGrad4[0].x);
                   freeNimbrelGradients(s);
                   if (smooth)
                       freeNimbrelS(e);
                   else
                       freeNimbrel(e);
               }
           }) /
           builds;
}

template <size_t N>
void report(const char *variant, size_t points, const Row (&rows)[N], const char *build_label,
            double build) {
    std::printf("\n### %s variant (%zu points in [-500, 500), median of 7)\n\n", variant, points);
    std::printf("| function | ns/point |\n|---|---:|\n");
    for (const Row &r : rows) std::printf("| %s | %.1f |\n", r.name, r.ns);
    std::printf("\n| build and free | us |\n|---|---:|\n");
    std::printf("| %s | %.1f |\n", build_label, build / 1000.0);
}

}  // namespace bench

#endif
