// Fast variant: nanoseconds per point of every public orientation over the
// same pseudo-random points in [-500, 500), and the cost of building and
// freeing a seeded fast environment.  Prints a markdown table.
#include <cstdio>
#include <vector>

#include "bench.h"
#include "nimbrel.h"

namespace {

const size_t kPoints = 2000000;

typedef double (*Fn2)(NimbrelEnv *, NimbrelGradients *, double, double);
typedef double (*Fn3)(NimbrelEnv *, NimbrelGradients *, double, double, double);
typedef double (*Fn4)(NimbrelEnv *, NimbrelGradients *, double, double, double, double);

struct Coords {
    std::vector<double> x, y, z, w;
};

// Each orientation is timed through a template parameter, so the call is
// direct as it would be in the package's own sampling loops.
template <Fn2 F>
double per_point2(NimbrelEnv *env, NimbrelGradients *g, const Coords &c) {
    return bench::median_ns([&] {
        double sum = 0.0;
        for (size_t i = 0; i < kPoints; i++) sum += F(env, g, c.x[i], c.y[i]);
        bench::keep(sum);
    }) / kPoints;
}

template <Fn3 F>
double per_point3(NimbrelEnv *env, NimbrelGradients *g, const Coords &c) {
    return bench::median_ns([&] {
        double sum = 0.0;
        for (size_t i = 0; i < kPoints; i++) sum += F(env, g, c.x[i], c.y[i], c.z[i]);
        bench::keep(sum);
    }) / kPoints;
}

template <Fn4 F>
double per_point4(NimbrelEnv *env, NimbrelGradients *g, const Coords &c) {
    return bench::median_ns([&] {
        double sum = 0.0;
        for (size_t i = 0; i < kPoints; i++) sum += F(env, g, c.x[i], c.y[i], c.z[i], c.w[i]);
        bench::keep(sum);
    }) / kPoints;
}

}  // namespace

int main() {
    Coords c;
    c.x = bench::points(kPoints, 500.0, 1);
    c.y = bench::points(kPoints, 500.0, 2);
    c.z = bench::points(kPoints, 500.0, 3);
    c.w = bench::points(kPoints, 500.0, 4);

    NimbrelEnv *env = initNimbrel();
    NimbrelGradients *g = newNimbrelGradients(env, 42);

    struct Row {
        const char *name;
        double ns;
    };
    const Row rows[] = {
        {"noise2", per_point2<noise2>(env, g, c)},
        {"noise2_XBeforeY", per_point2<noise2_XBeforeY>(env, g, c)},
        {"noise3_Classic", per_point3<noise3_Classic>(env, g, c)},
        {"noise3_XYBeforeZ", per_point3<noise3_XYBeforeZ>(env, g, c)},
        {"noise3_XZBeforeY", per_point3<noise3_XZBeforeY>(env, g, c)},
        {"noise4_Classic", per_point4<noise4_Classic>(env, g, c)},
        {"noise4_XYBeforeZW", per_point4<noise4_XYBeforeZW>(env, g, c)},
        {"noise4_XZBeforeYW", per_point4<noise4_XZBeforeYW>(env, g, c)},
        {"noise4_XYZBeforeW", per_point4<noise4_XYZBeforeW>(env, g, c)},
    };
    freeNimbrelGradients(g);
    freeNimbrel(env);

    // One environment with its seeded gradients per call, as a grid
    // request builds and discards them.
    const int kBuilds = 200;
    double build_ns = bench::median_ns([&] {
        for (int i = 0; i < kBuilds; i++) {
            NimbrelEnv *e = initNimbrel();
            NimbrelGradients *s = newNimbrelGradients(e, i);
            bench::keep(s->permGrad2[0].x);
            freeNimbrelGradients(s);
            freeNimbrel(e);
        }
    }) / kBuilds;

    std::printf("\n### Fast variant (%zu points in [-500, 500), median of 7)\n\n", kPoints);
    std::printf("| function | ns/point |\n|---|---:|\n");
    for (const Row &r : rows) std::printf("| %s | %.1f |\n", r.name, r.ns);
    std::printf("\n| build and free | us |\n|---|---:|\n");
    std::printf("| initNimbrel + newNimbrelGradients + frees | %.1f |\n", build_ns / 1000.0);
    return 0;
}
