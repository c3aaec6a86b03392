// Smooth variant: nanoseconds per point of every public orientation over the
// same pseudo-random points, and the cost of building and freeing a seeded
// environment.  Prints a markdown table.
#include "bench.h"

int main() {
    const bench::Coords c(2000000);
    NimbrelEnv *env = initNimbrelS();
    NimbrelGradients *g = newNimbrelSGradients(env, 42);
    const bench::Row rows[] = {
        {"noiseS2", bench::per_point2<noiseS2>(env, g, c)},
        {"noiseS2_XBeforeY", bench::per_point2<noiseS2_XBeforeY>(env, g, c)},
        {"noiseS3_Classic", bench::per_point3<noiseS3_Classic>(env, g, c)},
        {"noiseS3_XYBeforeZ", bench::per_point3<noiseS3_XYBeforeZ>(env, g, c)},
        {"noiseS3_XZBeforeY", bench::per_point3<noiseS3_XZBeforeY>(env, g, c)},
        {"noiseS4_Classic", bench::per_point4<noiseS4_Classic>(env, g, c)},
        {"noiseS4_XYBeforeZW", bench::per_point4<noiseS4_XYBeforeZW>(env, g, c)},
        {"noiseS4_XZBeforeYW", bench::per_point4<noiseS4_XZBeforeYW>(env, g, c)},
        {"noiseS4_XYZBeforeW", bench::per_point4<noiseS4_XYZBeforeW>(env, g, c)},
    };
    freeNimbrelGradients(g);
    freeNimbrelS(env);
    bench::report("Smooth", c.size(), rows, "initNimbrelS + newNimbrelSGradients + frees",
                  bench::build_ns(true));
    return 0;
}
