// Writes tests/testthat/fixtures/evaluators.csv: the evaluators' values at
// a few points for the seed that R gives a space opened right after
// set.seed(2026) (trunc(runif(1) * 4294967296) = 3000779708), so the R
// tests can check that sampling returns exactly these values.
//   make fixture
#include <cstdio>

#include "nimbrel.h"

static const long long kSeed = 3000779708LL;

static const double kPoints[][4] = {
    {0.5, 0.25, 0.125, 0.0625}, {-3.75, 12.5, 0.3, -0.9}, {101.1, -7.3, 2.2, 5.5},
    {0.0, 0.0, 0.0, 0.0}, {-0.1, 1e-3, 300.0, -42.42},
};

int main() {
    std::printf("space_seed,type,dims,x,y,z,w,value\n");
    for (int smooth = 0; smooth < 2; smooth++) {
        NimbrelEnv *env = smooth ? initNimbrelS() : initNimbrel();
        NimbrelGradients *g = smooth ? newNimbrelSGradients(env, kSeed) : newNimbrelGradients(env, kSeed);
        for (int dims = 2; dims <= 4; dims++) {
            for (const auto &p : kPoints) {
                double v;
                if (dims == 2) v = smooth ? noiseS2(env, g, p[0], p[1]) : noise2(env, g, p[0], p[1]);
                else if (dims == 3)
                    v = smooth ? noiseS3_Classic(env, g, p[0], p[1], p[2])
                               : noise3_Classic(env, g, p[0], p[1], p[2]);
                else
                    v = smooth ? noiseS4_Classic(env, g, p[0], p[1], p[2], p[3])
                               : noise4_Classic(env, g, p[0], p[1], p[2], p[3]);
                std::printf("%lld,%c,%d,%a,%a,%a,%a,%a\n", kSeed, smooth ? 'S' : 'F', dims, p[0], p[1],
                            p[2], p[3], v);
            }
        }
        freeNimbrelGradients(g);
        if (smooth) freeNimbrelS(env); else freeNimbrel(env);
    }
    return 0;
}
