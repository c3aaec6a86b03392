// Native tests of the batch functions: every kernel the processor runs,
// for every function, gives the per-point function's bits, on random
// points that mix values inside and outside the domain, on a table of
// edge values, and on every short length at every start offset, reading
// and writing nothing outside the arrays.
//
// Where the processor lacks AVX-512, the avx512 kernels also run through
// the portable stand-ins of avx512_emulation.h.
//
// NIMBREL_TEST_POINTS sets the number of random points per function and
// kernel (default 2000000); the sanitizer and valgrind runs use fewer.
// NIMBREL_EXPECT_KERNEL, when set, is the kernel "auto" must pick here.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "check.h"
#include "each_kernel.h"
#include "nimbrel_batch.h"
#include "point_functions.h"
#include "sample_points.h"

namespace {

using kernels::each_kernel;
using kernels::Kernel;
using points::Function;
using points::functions;
using sample::edge_points;
using sample::edge_values;
using sample::Points;
using sample::points_per_function;
using sample::Random;
using sample::random_points;

// Compares the batch function with the per-point one on the given points
// (coordinate d of point i at coords[d][i]); reports the first mismatch.
void compare(const Function &f, check::Space &sp, const Points &coords, const Kernel &kernel,
             const char *what) {
    size_t n = coords[0].size();
    std::vector<double> out(n);
    const double *c[4] = {};
    for (int d = 0; d < f.dims; d++) c[d] = coords[d].data();
    kernel.run(f.id, sp, c, out.data(), n);
    for (size_t i = 0; i < n; i++) {
        double p[4];
        for (int d = 0; d < f.dims; d++) p[d] = coords[d][i];
        double expected = f.point(sp.env, sp.g, p);
        if (check::bits(out[i]) != check::bits(expected)) {
            char msg[512];
            std::snprintf(msg, sizeof msg, "%s, %s kernel, %s, point %zu (%a, %a, %a, %a)", f.name,
                          kernel.name, what, i, p[0], p[1], f.dims > 2 ? p[2] : 0.0,
                          f.dims > 3 ? p[3] : 0.0);
            check::fail_bits(__FILE__, __LINE__, msg, out[i], expected);
            return;
        }
    }
}

}  // namespace

TEST(batch_kernel_selection) {
    const char *best = nimbrel_simd_select("auto");
    CHECK(best != nullptr);
    CHECK(std::strcmp(nimbrel_simd_name(), best) == 0);
    std::printf("  kernels: auto selects %s\n", best);
    const char *expected = std::getenv("NIMBREL_EXPECT_KERNEL");
    if (expected) CHECK(std::strcmp(best, expected) == 0);
    CHECK(std::strcmp(nimbrel_simd_select("scalar"), "scalar") == 0);
    // A kernel the processor lacks falls back to the best one below it.
    const char *top = nimbrel_simd_select("avx512");
    CHECK(std::strcmp(top, best) == 0);
    CHECK(nimbrel_simd_select("sse9") == nullptr);
    CHECK(std::strcmp(nimbrel_simd_name(), best) == 0);
    nimbrel_simd_select(nullptr);
    CHECK(std::strcmp(nimbrel_simd_name(), best) == 0);
    for (const Function &f : functions) CHECK_INT(nimbrel_batch_dims(f.id), f.dims);
}

TEST(batch_random_points_match_per_point) {
    int n = points_per_function();
    const std::vector<double> edges = edge_values();
    for (int smooth = 0; smooth < 2; smooth++) {
        check::Space sp(smooth, 3000779708LL);
        for (const Function &f : functions) {
            if (f.smooth != (bool)smooth) continue;
            Random r{(uint64_t)f.id * 7919u + 1u};
            Points coords = random_points(f.dims, n, r, edges);
            each_kernel([&](const Kernel &k) { compare(f, sp, coords, k, "random points"); });
        }
    }
}

TEST(batch_edge_values_match_per_point) {
    const std::vector<double> edges = edge_values();
    for (int smooth = 0; smooth < 2; smooth++) {
        check::Space sp(smooth, 0);
        for (const Function &f : functions) {
            if (f.smooth != (bool)smooth) continue;
            Random r{(uint64_t)f.id + 77u};
            Points coords = edge_points(f.dims, f.dims == 2 ? 1 : 4, r, edges);
            each_kernel([&](const Kernel &k) { compare(f, sp, coords, k, "edge values"); });
        }
    }
}

// Lengths 1 to 19 at start offsets 0 to 8: inputs held in blocks of
// exactly that size (so a sanitizer sees any read past them) and outputs
// between guard values that must stay as they were.
TEST(batch_short_lengths_stay_in_bounds) {
    const double guard = -12345.678;
    for (int smooth = 0; smooth < 2; smooth++) {
        check::Space sp(smooth, 42);
        for (const Function &f : functions) {
            if (f.smooth != (bool)smooth) continue;
            each_kernel([&](const Kernel &k) {
                for (size_t n = 1; n <= 19; n++) {
                    for (size_t off = 0; off <= 8; off++) {
                        Random r{n * 31 + off};
                        std::vector<double *> in(f.dims);
                        const double *c[4] = {};
                        for (int d = 0; d < f.dims; d++) {
                            in[d] = (double *)std::malloc((off + n) * sizeof(double));
                            for (size_t i = 0; i < off + n; i++) in[d][i] = (r.unit() - 0.5) * 64.0;
                            c[d] = in[d] + off;
                        }
                        std::vector<double> out(off + n + 8, guard);
                        k.run(f.id, sp, c, out.data() + off, n);
                        for (size_t i = 0; i < out.size(); i++) {
                            if (i >= off && i < off + n) {
                                double p[4];
                                for (int d = 0; d < f.dims; d++) p[d] = c[d][i - off];
                                CHECK_BITS(out[i], f.point(sp.env, sp.g, p));
                            } else {
                                CHECK_BITS(out[i], guard);
                            }
                        }
                        for (int d = 0; d < f.dims; d++) std::free(in[d]);
                    }
                }
            });
        }
    }
}

TEST(batch_named_functions_are_the_table_entries) {
    check::Space fast(false, 9), smooth(true, 9);
    const double x[3] = {0.5, -7.25, 1e3}, y[3] = {1.5, 0.125, -3.0}, z[3] = {2.0, 0.0, 0.3},
                 w[3] = {-1.0, 0.6, 4.4};
    double out[3];
    nimbrel_fast2_batch(fast.env, fast.g, x, y, out, 3);
    for (int i = 0; i < 3; i++) CHECK_BITS(out[i], noise2(fast.env, fast.g, x[i], y[i]));
    nimbrel_smooth3_xz_before_y_batch(smooth.env, smooth.g, x, y, z, out, 3);
    for (int i = 0; i < 3; i++)
        CHECK_BITS(out[i], noiseS3_XZBeforeY(smooth.env, smooth.g, x[i], y[i], z[i]));
    nimbrel_fast4_xyz_before_w_batch(fast.env, fast.g, x, y, z, w, out, 3);
    for (int i = 0; i < 3; i++)
        CHECK_BITS(out[i], noise4_XYZBeforeW(fast.env, fast.g, x[i], y[i], z[i], w[i]));
    nimbrel_smooth4_base_batch(smooth.env, smooth.g, x, y, z, w, out, 3);
    for (int i = 0; i < 3; i++)
        CHECK_BITS(out[i], _noiseS4_Base(smooth.env, smooth.g, x[i], y[i], z[i], w[i]));
    // Nothing to do: no array is touched.
    nimbrel_fast2_batch(fast.env, fast.g, nullptr, nullptr, nullptr, 0);
}
