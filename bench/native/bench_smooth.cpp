// Smooth variant: nanoseconds per point of every public orientation over
// the same pseudo-random points in [-500, 500), and the cost of building
// and freeing a seeded smooth environment.  Prints a markdown table.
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

// The evaluator is a template argument, so each call is direct, as in the
// package's sampling loops.
template <Fn2 F>
double perPoint2(NimbrelEnv *env, NimbrelGradients *g, const Coords &c) {
    return bench::median_ns([&] {
        double sum = 0.0;
        for (size_t i = 0; i < kPoints; i++) sum += F(env, g, c.x[i], c.y[i]);
        bench::keep(sum);
    }) / kPoints;
}

template <Fn3 F>
double perPoint3(NimbrelEnv *env, NimbrelGradients *g, const Coords &c) {
    return bench::median_ns([&] {
        double sum = 0.0;
        for (size_t i = 0; i < kPoints; i++) sum += F(env, g, c.x[i], c.y[i], c.z[i]);
        bench::keep(sum);
    }) / kPoints;
}

template <Fn4 F>
double perPoint4(NimbrelEnv *env, NimbrelGradients *g, const Coords &c) {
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

    NimbrelEnv *env = initNimbrelS();
    NimbrelGradients *g = newNimbrelSGradients(env, 42);

    struct Row {
        const char *name;
        double ns;
    };
    const Row rows[] = {
        {"noiseS2", perPoint2<noiseS2>(env, g, c)},
        {"noiseS2_XBeforeY", perPoint2<noiseS2_XBeforeY>(env, g, c)},
        {"noiseS3_Classic", perPoint3<noiseS3_Classic>(env, g, c)},
        {"noiseS3_XYBeforeZ", perPoint3<noiseS3_XYBeforeZ>(env, g, c)},
        {"noiseS3_XZBeforeY", perPoint3<noiseS3_XZBeforeY>(env, g, c)},
        {"noiseS4_Classic", perPoint4<noiseS4_Classic>(env, g, c)},
        {"noiseS4_XYBeforeZW", perPoint4<noiseS4_XYBeforeZW>(env, g, c)},
        {"noiseS4_XZBeforeYW", perPoint4<noiseS4_XZBeforeYW>(env, g, c)},
        {"noiseS4_XYZBeforeW", perPoint4<noiseS4_XYZBeforeW>(env, g, c)},
    };
    freeNimbrelGradients(g);
    freeNimbrelS(env);

    // A fresh environment and gradients per round, as each grid call makes.
    const int kBuilds = 200;
    double buildNs = bench::median_ns([&] {
        for (int i = 0; i < kBuilds; i++) {
            NimbrelEnv *e = initNimbrelS();
            NimbrelGradients *s = newNimbrelSGradients(e, i);
            bench::keep(s->permGrad4[0].x);
            freeNimbrelGradients(s);
            freeNimbrelS(e);
        }
    }) / kBuilds;

    std::printf("\n### Smooth variant (%zu points in [-500, 500), median of 7)\n\n", kPoints);
    std::printf("| function | ns/point |\n|---|---:|\n");
    for (const Row &r : rows) std::printf("| %s | %.1f |\n", r.name, r.ns);
    std::printf("\n| build and free | us |\n|---|---:|\n");
    std::printf("| initNimbrelS + newNimbrelSGradients + frees | %.1f |\n", buildNs / 1000.0);
    return 0;
}
