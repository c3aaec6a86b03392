// Writes tests/testthat/fixtures/evaluators.csv: the evaluators' values at
// a few points for the seed that R gives a space opened right after
// set.seed(2026) (trunc(runif(1) * 4294967296) = 3000779708), so the R
// tests can check that sampling returns exactly these values; with the
// smooth variant's continuous forms, marked continuous.
//   make fixture
#include <cstdio>

#include "nimbrel.h"

static const long long kSeed = 3000779708LL;

// clang-format off
static const double kPoints[][4] = {
    {0.5, 0.25, 0.125, 0.0625}, {-3.75, 12.5, 0.3, -0.9}, {101.1, -7.3, 2.2, 5.5},
    {0.0, 0.0, 0.0, 0.0}, {-0.1, 1e-3, 300.0, -42.42},
};
// clang-format on

// The evaluator of a variant, dimension count and form, at point p.
static double evaluate(NimbrelEnv *env, NimbrelGradients *g, bool smooth, bool continuous, int dims,
                       const double *p) {
    if (dims == 2) return smooth ? noiseS2(env, g, p[0], p[1]) : noise2(env, g, p[0], p[1]);
    if (dims == 3) {
        if (!smooth) return noise3_Classic(env, g, p[0], p[1], p[2]);
        return continuous ? nimbrel_smooth3_continuous(env, g, p[0], p[1], p[2])
                          : noiseS3_Classic(env, g, p[0], p[1], p[2]);
    }
    if (!smooth) return noise4_Classic(env, g, p[0], p[1], p[2], p[3]);
    return continuous ? nimbrel_smooth4_continuous(env, g, p[0], p[1], p[2], p[3])
                      : noiseS4_Classic(env, g, p[0], p[1], p[2], p[3]);
}

int main() {
    std::printf("space_seed,type,continuous,dims,x,y,z,w,value\n");
    for (int smooth = 0; smooth < 2; smooth++) {
        NimbrelEnv *env = smooth ? initNimbrelS() : initNimbrel();
        NimbrelGradients *g =
            smooth ? newNimbrelSGradients(env, kSeed) : newNimbrelGradients(env, kSeed);
        // The smooth variant's continuous forms too, in 3D and 4D.
        for (int continuous = 0; continuous <= smooth; continuous++) {
            for (int dims = 2 + continuous; dims <= 4; dims++) {
                for (const auto &p : kPoints) {
                    double v = evaluate(env, g, smooth, continuous, dims, p);
                    std::printf("%lld,%c,%d,%d,%a,%a,%a,%a,%a\n", kSeed, smooth ? 'S' : 'F',
                                continuous, dims, p[0], p[1], p[2], p[3], v);
                }
            }
        }
        freeNimbrelGradients(g);
        if (smooth)
            freeNimbrelS(env);
        else
            freeNimbrel(env);
    }
    return 0;
}
