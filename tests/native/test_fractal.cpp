#include "fp_strict.h"  // the sums below must round like the core's
// Native tests of the fractal sums (nimbrel_batch_fractal): on every kernel
// and for every function, the sum of the octaves written out as
// nimbrel_field.h gives it, from the per-point functions and the scalar
// kernel's derivatives, bit for bit; the noise itself for a count of 0;
// where an octave's noise is 0, the missing value for points with a
// coordinate that is not finite and a count of the finite ones beyond
// reach, for the caller's points only.
#include <cmath>
#include <cstdio>
#include <limits>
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
using sample::Points;
using sample::Random;

// clang-format off
const NimbrelOctaves octave_cases[] = {
    {0, 2.0, 0.5, NIMBREL_FBM},     {1, 2.0, 0.5, NIMBREL_RIDGED},
    {3, 2.0, 0.5, NIMBREL_FBM},     {4, 1.9, 0.6, NIMBREL_BILLOW},
    {3, 2.3, 0.45, NIMBREL_RIDGED},
};
// clang-format on
const int octave_count = sizeof octave_cases / sizeof octave_cases[0];

// A missing value that shows in the sums, and a reach that some finite
// points of sample::coordinate() exceed.
const NimbrelZeros zeros_of = {-7.5, 1e6, nullptr};

double shaped(NimbrelShape shape, double n) {
    if (shape == NIMBREL_BILLOW) return 2.0 * std::fabs(n) - 1.0;
    if (shape == NIMBREL_RIDGED) return 2.0 * ((1.0 - std::fabs(n)) * (1.0 - std::fabs(n))) - 1.0;
    return n;
}

double shape_derivative(NimbrelShape shape, double n) {
    double sign = n > 0.0 ? 1.0 : n < 0.0 ? -1.0 : 0.0;
    if (shape == NIMBREL_BILLOW) return 2.0 * sign;
    if (shape == NIMBREL_RIDGED) return (-4.0 * (1.0 - std::fabs(n))) * sign;
    return 1.0;
}

struct Sums {
    std::vector<double> value;
    Points deriv;
    std::vector<size_t> far;
};

// The sums written out, the derivatives of each octave from the scalar
// kernel.
Sums expected(const Function &f, check::Space &sp, const NimbrelOctaves &o, const Points &p) {
    size_t n = p[0].size();
    int octaves = o.count > 0 ? o.count : 1;
    Sums r{std::vector<double>(n), Points(f.dims, std::vector<double>(n)),
           std::vector<size_t>(octaves, 0)};
    Points at(f.dims, std::vector<double>(n)), dn(f.dims, std::vector<double>(n));
    std::vector<double> noise(n);
    std::vector<double> total(n, 0.0);
    Points dtotal(f.dims, std::vector<double>(n, 0.0));
    double weight = 0.0, scale = 1.0, amplitude = 1.0;
    nimbrel_simd_select("scalar");
    for (int i = 0; i < octaves; i++) {
        const double *c[4] = {};
        double *d[4] = {};
        for (int k = 0; k < f.dims; k++) {
            for (size_t j = 0; j < n; j++) at[k][j] = o.count > 0 ? p[k][j] * scale : p[k][j];
            c[k] = at[k].data();
            d[k] = dn[k].data();
        }
        nimbrel_batch_derivatives(f.id, sp.env, sp.g, c, noise.data(), d, n);
        for (size_t j = 0; j < n; j++) {
            double q[4];
            for (int k = 0; k < f.dims; k++) q[k] = at[k][j];
            double v = f.point(sp.env, sp.g, q);
            if (v == 0.0) {
                bool finite = true;
                double largest = 0.0;
                for (int k = 0; k < f.dims; k++) {
                    finite = finite && std::isfinite(q[k]);
                    if (std::fabs(q[k]) > largest) largest = std::fabs(q[k]);
                }
                if (!finite) {
                    v = zeros_of.missing;
                    for (int k = 0; k < f.dims; k++) dn[k][j] = zeros_of.missing;
                } else if (largest > zeros_of.reach) {
                    r.far[i]++;
                }
            }
            if (o.count == 0) {
                r.value[j] = v;
                for (int k = 0; k < f.dims; k++) r.deriv[k][j] = dn[k][j];
                continue;
            }
            double s = shape_derivative(o.shape, v);
            for (int k = 0; k < f.dims; k++) {
                dtotal[k][j] = dtotal[k][j] + amplitude * ((s * dn[k][j]) * scale);
            }
            total[j] = total[j] + amplitude * shaped(o.shape, v);
        }
        weight = weight + amplitude;
        scale = scale * o.lacunarity;
        amplitude = amplitude * o.gain;
    }
    nimbrel_simd_select("auto");
    if (o.count > 0) {
        for (size_t j = 0; j < n; j++) {
            r.value[j] = total[j] / weight;
            for (int k = 0; k < f.dims; k++) r.deriv[k][j] = dtotal[k][j] / weight;
        }
    }
    return r;
}

// The kernel's sums, with derivatives or without, zeros_of beyond reach
// counting as far.
Sums got(const Kernel &k, const Function &f, check::Space &sp, const NimbrelOctaves &o,
         const Points &p, bool with_grad, double reach = zeros_of.reach) {
    size_t n = p[0].size();
    Sums r{std::vector<double>(n), Points(f.dims, std::vector<double>(n)),
           std::vector<size_t>(o.count > 0 ? o.count : 1, 0)};
    const double *c[4] = {};
    double *d[4] = {};
    for (int i = 0; i < f.dims; i++) {
        c[i] = p[i].data();
        d[i] = r.deriv[i].data();
    }
    NimbrelZeros z = zeros_of;
    z.reach = reach;
    z.far = r.far.data();
    k.run_fractal(f.id, sp, o, z, c, r.value.data(), with_grad ? d : nullptr, n);
    return r;
}

// Reports the first mismatch of the kernel's sums with the expected ones.
void compare(const Kernel &k, const Function &f, const NimbrelOctaves &o, const Points &p,
             const Sums &want, const Sums &have, bool with_grad) {
    char what[256];
    for (size_t i = 0; i < want.far.size(); i++) {
        std::snprintf(what, sizeof what, "far count of octave %zu, %s, %s kernel", i, f.name,
                      k.name);
        if (have.far[i] != want.far[i]) {
            check::fail_int(__FILE__, __LINE__, what, (long long)have.far[i],
                            (long long)want.far[i]);
        }
    }
    for (size_t j = 0; j < p[0].size(); j++) {
        for (int part = 0; part <= (with_grad ? f.dims : 0); part++) {
            double a = part ? have.deriv[part - 1][j] : have.value[j];
            double e = part ? want.deriv[part - 1][j] : want.value[j];
            if (check::bits(a) == check::bits(e)) continue;
            std::snprintf(what, sizeof what,
                          "%s, %s kernel, %d octaves of shape %d, part %d, point %zu (%a, %a, "
                          "%a, %a)",
                          f.name, k.name, o.count, (int)o.shape, part, j, p[0][j], p[1][j],
                          f.dims > 2 ? p[2][j] : 0.0, f.dims > 3 ? p[3][j] : 0.0);
            check::fail_bits(__FILE__, __LINE__, what, a, e);
            return;
        }
    }
}

}  // namespace

TEST(fractal_sums_match_the_octaves_written_out) {
    const std::vector<double> edges = sample::edge_values();
    for (int smooth = 0; smooth < 2; smooth++) {
        check::Space sp(smooth, 77);
        for (const Function &f : functions) {
            if (f.smooth != (bool)smooth) continue;
            Random r{(uint64_t)f.id * 31u + 5u};
            // An odd count, so the last vector is a partial one.
            Points p = sample::random_points(f.dims, 4001, r, edges);
            for (const NimbrelOctaves &o : octave_cases) {
                Sums want = expected(f, sp, o, p);
                each_kernel([&](const Kernel &k) {
                    for (int with_grad = 0; with_grad < 2; with_grad++) {
                        compare(k, f, o, p, want, got(k, f, sp, o, p, with_grad), with_grad);
                    }
                });
            }
        }
    }
}

// Short runs of points where the noise is 0: finite points beyond reach
// count once each (the points at the origin too, for a reach below 0), and
// points with a coordinate that is NaN or infinite take the missing value;
// the lanes that pad the last vector count for nothing.
TEST(fractal_zeros_count_only_the_points_given) {
    const double inf = std::numeric_limits<double>::infinity();
    check::Space sp(false, 3);
    for (const Function &f : functions) {
        if (f.smooth) continue;
        each_kernel([&](const Kernel &k) {
            for (size_t n = 1; n <= 9; n++) {
                for (const double far_away : {1e300, -1e15}) {
                    Points p(f.dims);
                    for (int d = 0; d < f.dims; d++) p[d].assign(n, far_away * (d + 1));
                    for (const NimbrelOctaves &o : {octave_cases[0], octave_cases[2]}) {
                        Sums s = got(k, f, sp, o, p, true);
                        for (size_t c : s.far) CHECK_INT(c, n);
                    }
                }
                Points p(f.dims, std::vector<double>(n, 0.0));
                CHECK_INT(got(k, f, sp, octave_cases[2], p, false).far[0], 0);
                CHECK_INT(got(k, f, sp, octave_cases[2], p, false, -1.0).far[0], n);
                p[0][n - 1] = inf;
                Sums s = got(k, f, sp, octave_cases[0], p, true);
                CHECK_INT(s.far[0], 0);
                CHECK_BITS(s.value[n - 1], zeros_of.missing);
                for (int d = 0; d < f.dims; d++) CHECK_BITS(s.deriv[d][n - 1], zeros_of.missing);
            }
        });
    }
}
