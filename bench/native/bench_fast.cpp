// Fast variant: nanoseconds per point of every public orientation over the
// same pseudo-random points, and the cost of building and freeing a seeded
// environment.  Prints a markdown table.
#include "bench.h"

int main() {
    const bench::Coords c(2000000);
    NimbrelEnv *env = initNimbrel();
    NimbrelGradients *g = newNimbrelGradients(env, 42);
    const bench::Row rows[] = {
        {"noise2", bench::per_point2<noise2>(env, g, c)},
        {"noise2_XBeforeY", bench::per_point2<noise2_XBeforeY>(env, g, c)},
        {"noise3_Classic", bench::per_point3<noise3_Classic>(env, g, c)},
        {"noise3_XYBeforeZ", bench::per_point3<noise3_XYBeforeZ>(env, g, c)},
        {"noise3_XZBeforeY", bench::per_point3<noise3_XZBeforeY>(env, g, c)},
        {"noise4_Classic", bench::per_point4<noise4_Classic>(env, g, c)},
        {"noise4_XYBeforeZW", bench::per_point4<noise4_XYBeforeZW>(env, g, c)},
        {"noise4_XZBeforeYW", bench::per_point4<noise4_XZBeforeYW>(env, g, c)},
        {"noise4_XYZBeforeW", bench::per_point4<noise4_XYZBeforeW>(env, g, c)},
    };
    freeNimbrelGradients(g);
    freeNimbrel(env);
    bench::report("Fast", c.size(), rows, "initNimbrel + newNimbrelGradients + frees",
                  bench::build_ns(false));
    return 0;
}
