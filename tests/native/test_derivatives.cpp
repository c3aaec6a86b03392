// Native tests of the batch functions with derivatives: for every function
// and every kernel (the emulated avx512 one included), the value is the
// value batch function's bits and the derivatives are the scalar kernel's
// bits; the derivatives agree with differences of the value; a point
// outside the domain gets +0.0 throughout; and nothing outside the arrays
// is read or written.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "check.h"
#include "each_kernel.h"
#include "nimbrel_batch.h"
#include "nimbrel_maps.h"
#include "point_functions.h"
#include "sample_points.h"

namespace {

using kernels::each_kernel;
using kernels::Kernel;
using points::Function;
using points::functions;
using sample::Points;
using sample::Random;

// Runs body(f, space) for every function, in a space of its variant made
// from seed.
template <typename Body>
void each_function(int64_t seed, Body body) {
    for (int smooth = 0; smooth < 2; smooth++) {
        check::Space sp(smooth, seed);
        for (const Function &f : functions) {
            if (f.smooth == (bool)smooth) body(f, sp);
        }
    }
}

// A batch call's results: the value and the derivative by each coordinate.
struct Result {
    std::vector<double> value;
    std::vector<std::vector<double>> deriv;
};

Result run_grad(const Kernel &k, const Function &f, check::Space &sp, const Points &p) {
    size_t n = p[0].size();
    Result r{std::vector<double>(n), Points(f.dims, std::vector<double>(n))};
    const double *c[4] = {};
    double *g[4] = {};
    for (int d = 0; d < f.dims; d++) {
        c[d] = p[d].data();
        g[d] = r.deriv[d].data();
    }
    k.run_grad(f.id, sp, c, r.value.data(), g, n);
    return r;
}

void report(const char *what, const Function &f, const Kernel &k, const Points &p, size_t i,
            double got, double expected) {
    char msg[512];
    std::snprintf(msg, sizeof msg, "%s, %s, %s kernel, point %zu (%a, %a, %a, %a)", what, f.name,
                  k.name, i, p[0][i], p[1][i], f.dims > 2 ? p[2][i] : 0.0,
                  f.dims > 3 ? p[3][i] : 0.0);
    check::fail_bits(__FILE__, __LINE__, msg, got, expected);
}

// Every kernel on the points p: the value the value kernel's, the
// derivatives the first kernel's (the scalar one) and finite.  Reports
// the first mismatch of each kind.
void compare_kernels(const Function &f, check::Space &sp, const Points &p) {
    size_t n = p[0].size();
    const double *c[4] = {};
    for (int d = 0; d < f.dims; d++) c[d] = p[d].data();
    Result first;
    each_kernel([&](const Kernel &k) {
        Result r = run_grad(k, f, sp, p);
        std::vector<double> value(n);
        k.run(f.id, sp, c, value.data(), n);
        if (first.value.empty()) first = r;
        for (size_t i = 0; i < n; i++) {
            if (check::bits(r.value[i]) != check::bits(value[i])) {
                report("value", f, k, p, i, r.value[i], value[i]);
                return;
            }
            for (int d = 0; d < f.dims; d++) {
                double got = r.deriv[d][i], scalar = first.deriv[d][i];
                if (check::bits(got) != check::bits(scalar) || !std::isfinite(got)) {
                    report("derivative", f, k, p, i, got, scalar);
                    return;
                }
            }
        }
    });
}

// The input at which f sees the point u of the lattice's unskewed space:
// for an orientation u itself, since every orientation's map is a rigid
// motion onto that space, and for a core the standard orientation's map
// of u, the skew that the core undoes.  Either way the lattice point at
// the origin is at the origin, and its reach is a ball around it.
std::vector<double> to_input(const Function &f, const double *u) {
    std::vector<double> p(u, u + f.dims);
    if (f.name[0] != '_') return p;
    if (f.dims == 2) {
        NIMBREL_MAP2(double, u[0], u[1], p[0], p[1]);
    } else if (f.dims == 4 && f.smooth) {
        NIMBREL_MAP4_CLASSIC(double, NIMBREL_S4_CLASSIC, u[0], u[1], u[2], u[3], p[0], p[1], p[2],
                             p[3]);
    } else if (f.dims == 4) {
        NIMBREL_MAP4_CLASSIC(double, NIMBREL_F4_CLASSIC, u[0], u[1], u[2], u[3], p[0], p[1], p[2],
                             p[3]);
    }
    return p;
}

// The squared radius of a lattice point's reach.
double reach2(const Function &f) {
    static const double fast[5] = {0, 0, 0.5, 0.5, 0.5}, smooth[5] = {0, 0, 2.0 / 3.0, 0.75, 0.8};
    return f.smooth ? smooth[f.dims] : fast[f.dims];
}

// Points for the differences: random ones; ones just beside the
// cells' faces, halves and quarters (a core's cell and the regions inside
// it, and around the origin an orientation's cell too); and ones just
// inside and outside the reach of the lattice point at the origin.
Points difference_points(const Function &f) {
    Random r{(uint64_t)f.id * 131u + 5u};
    Points p(f.dims);
    auto add = [&](const std::vector<double> &q) {
        for (int d = 0; d < f.dims; d++) p[d].push_back(q[d]);
    };
    for (int i = 0; i < 3000; i++) {
        std::vector<double> q(f.dims);
        for (double &x : q) x = (r.unit() * 2.0 - 1.0) * 40.0;
        add(q);
    }
    static const double beside[] = {1e-9, -1e-9, 4e-7, -4e-7, 3e-6, -3e-6};
    for (int i = 0; i < 1500; i++) {
        std::vector<double> q(f.dims);
        for (double &x : q) {
            double base = i < 300 ? 0.0 : std::floor((r.unit() * 2.0 - 1.0) * 16.0) * 0.25;
            x = base + beside[r.next() % 6];
        }
        add(q);
    }
    static const double scale[] = {1.0 - 1e-2, 1.0 - 1e-4, 1.0 - 1e-7, 1.0 + 1e-7, 1.0 + 1e-4};
    for (int i = 0; i < 1500; i++) {
        double u[4], norm2 = 0.0;
        for (int d = 0; d < f.dims; d++) {
            u[d] = r.unit() * 2.0 - 1.0;
            norm2 += u[d] * u[d];
        }
        double s = std::sqrt(reach2(f) / norm2) * scale[i % 5];
        for (int d = 0; d < f.dims; d++) u[d] *= s;
        add(to_input(f, u));
    }
    return p;
}

enum Verdict { AGREES, JUMPS, DIFFERS };

// The smooth variant's own 3D and 4D forms leave out of their sums a few
// lattice points that are still within reach, so their values jump there;
// every other function, their continuous forms included, sums every lattice
// point within reach and is continuous.
bool jumps(const Function &f) {
    return f.smooth && f.dims > 2 && std::strstr(f.name, "continuous") == nullptr;
}

// Whether the derivative `exact` of f by coordinate d at p agrees, within
// tol, with differences of the value over steps of h: central ones, or,
// for a function that jumps and where its value jumps within a step,
// one-sided ones of the same order on either side (the derivative is that
// of the terms on the side the point is on).  Where the value jumps on
// both sides, as it can where several lattice points' reaches meet, no
// difference tells.
Verdict judge(const Function &f, check::Space &sp, const double *p, int d, double exact, double h,
              double tol) {
    double q[4] = {p[0], p[1], p[2], p[3]}, v[5];
    for (int k = -2; k <= 2; k++) {
        q[d] = p[d] + k * h;
        v[k + 2] = f.point(sp.env, sp.g, q);
    }
    double central = (v[3] - v[1]) / (2.0 * h);
    double left = (3.0 * v[2] - 4.0 * v[1] + v[0]) / (2.0 * h);
    double right = (-3.0 * v[2] + 4.0 * v[3] - v[4]) / (2.0 * h);
    if (std::fabs(central - exact) <= tol) return AGREES;
    if (!jumps(f)) return DIFFERS;
    if (std::fabs(left - exact) <= tol || std::fabs(right - exact) <= tol) return AGREES;
    // A smooth value's second differences are h^2 times its second
    // derivative, under 1e-9 |deriv|.
    double bend = 1e-3 * tol;
    bool jumps_left = std::fabs((v[2] - v[1]) - (v[1] - v[0])) > bend;
    bool jumps_right = std::fabs((v[4] - v[3]) - (v[3] - v[2])) > bend;
    return jumps_left && jumps_right ? JUMPS : DIFFERS;
}

}  // namespace

TEST(grad_random_points_match_value_and_kernels) {
    int n = sample::points_per_function() / 4;
    const std::vector<double> edges = sample::edge_values();
    each_function(3000779708LL, [&](const Function &f, check::Space &sp) {
        Random r{(uint64_t)f.id * 7919u + 3u};
        compare_kernels(f, sp, sample::random_points(f.dims, n, r, edges));
    });
}

TEST(grad_edge_values_match_value_and_kernels) {
    const std::vector<double> edges = sample::edge_values();
    each_function(0, [&](const Function &f, check::Space &sp) {
        Random r{(uint64_t)f.id + 78u};
        compare_kernels(f, sp, sample::edge_points(f.dims, 1, r, edges));
    });
}

// A step h of 2^-20, about a millionth of a cell, so that the points of
// the differences are exact.  The differences' error is of two kinds.
// Rounding: the maps round the lattice coordinates to an ulp of 40
// (7e-15), which moves the value by up to |deriv| times a few of those, and
// the value itself rounds at about 1e-16; over steps of h, a few times
// 1e-8 |deriv|.  Truncation: h^2 times the third derivative, a few hundred
// times |deriv| at most near a lattice point, so 1e-10 |deriv|.  The worst
// seen is 2e-8 |deriv|; the bound, 1e-6 max(1, |deriv|), keeps a wide
// margin, while a term with a wrong sign, factor or map constant is off by
// a good part of |deriv|.
TEST(grad_matches_differences_of_the_value) {
    const double h = 0x1p-20;
    each_function(1234567, [&](const Function &f, check::Space &sp) {
        Points p = difference_points(f);
        Result r = run_grad(Kernel{"selected", false}, f, sp, p);
        size_t untold = 0;
        for (size_t i = 0; i < p[0].size(); i++) {
            double q[4] = {}, scale = 1.0;
            for (int d = 0; d < f.dims; d++) {
                q[d] = p[d][i];
                scale = std::fmax(scale, std::fabs(r.deriv[d][i]));
            }
            for (int d = 0; d < f.dims; d++) {
                Verdict v = judge(f, sp, q, d, r.deriv[d][i], h, 1e-6 * scale);
                untold += v == JUMPS;
                if (v != DIFFERS) continue;
                char msg[256];
                std::snprintf(msg, sizeof msg, "%s: derivative %d at (%a, %a, %a, %a)", f.name, d,
                              q[0], q[1], q[2], q[3]);
                check::fail(__FILE__, __LINE__, msg);
                break;
            }
        }
        // Only a few of the points of a function that jumps may go untold.
        CHECK(untold * 100 <= p[0].size());
    });
}

// A coordinate NaN, infinite or huge puts the point outside the domain
// whatever the others, and every output is +0.0 there.
TEST(grad_outside_the_domain_is_zero) {
    const double inf = std::numeric_limits<double>::infinity();
    const double outside[] = {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 1e300, -1e300,
                              std::numeric_limits<double>::max()};
    each_function(77, [&](const Function &f, check::Space &sp) {
        Random r{(uint64_t)f.id + 11u};
        Points p(f.dims);
        for (int i = 0; i < 240; i++) {
            for (int d = 0; d < f.dims; d++) {
                p[d].push_back(d == i % f.dims ? outside[i % 6] : (r.unit() - 0.5) * 8.0);
            }
        }
        each_kernel([&](const Kernel &k) {
            Result res = run_grad(k, f, sp, p);
            for (size_t i = 0; i < p[0].size(); i++) {
                CHECK_BITS(res.value[i], 0.0);
                for (int d = 0; d < f.dims; d++) CHECK_BITS(res.deriv[d][i], 0.0);
            }
        });
    });
}

// Lengths 1 to 19 at start offsets 0 to 8, as for the value batch
// functions: every output array between guard values that must stay.
TEST(grad_short_lengths_stay_in_bounds) {
    const double guard = -12345.678;
    each_function(42, [&](const Function &f, check::Space &sp) {
        Random r{(uint64_t)f.id};
        Points big(f.dims, std::vector<double>(19));
        for (auto &axis : big) {
            for (double &x : axis) x = (r.unit() - 0.5) * 64.0;
        }
        Result want = run_grad(Kernel{"selected", false}, f, sp, big);
        each_kernel([&](const Kernel &k) {
            for (size_t n = 1; n <= 19; n++) {
                for (size_t off = 0; off <= 8; off++) {
                    std::vector<double *> in(f.dims);
                    const double *c[4] = {};
                    for (int d = 0; d < f.dims; d++) {
                        in[d] = (double *)std::malloc((off + n) * sizeof(double));
                        std::copy(big[d].begin(), big[d].begin() + n, in[d] + off);
                        c[d] = in[d] + off;
                    }
                    Points out(f.dims + 1, std::vector<double>(off + n + 8, guard));
                    double *g[4] = {};
                    for (int d = 0; d < f.dims; d++) g[d] = out[d + 1].data() + off;
                    k.run_grad(f.id, sp, c, out[0].data() + off, g, n);
                    for (int part = 0; part <= f.dims; part++) {
                        const std::vector<double> &w = part ? want.deriv[part - 1] : want.value;
                        for (size_t i = 0; i < out[part].size(); i++) {
                            bool inside = i >= off && i < off + n;
                            CHECK_BITS(out[part][i], inside ? w[i - off] : guard);
                        }
                    }
                    for (int d = 0; d < f.dims; d++) std::free(in[d]);
                }
            }
        });
    });
}

TEST(grad_named_functions_are_the_table_entries) {
    check::Space fast(false, 9), smooth(true, 9);
    const double x[3] = {0.5, -7.25, 1e3}, y[3] = {1.5, 0.125, -3.0}, z[3] = {2.0, 0.0, 0.3},
                 w[3] = {-1.0, 0.6, 4.4};
    const double *c[4] = {x, y, z, w};
    for (const Function &f : functions) {
        check::Space &sp = f.smooth ? smooth : fast;
        Points named(f.dims + 1, std::vector<double>(3)), table(f.dims + 1, std::vector<double>(3));
        double *gn[4] = {}, *gt[4] = {};
        for (int d = 0; d < f.dims; d++) {
            gn[d] = named[d + 1].data();
            gt[d] = table[d + 1].data();
        }
        f.derivatives_batch(sp.env, sp.g, c, named[0].data(), gn, 3);
        nimbrel_batch_derivatives(f.id, sp.env, sp.g, c, table[0].data(), gt, 3);
        for (int part = 0; part <= f.dims; part++) {
            for (int i = 0; i < 3; i++) CHECK_BITS(named[part][i], table[part][i]);
        }
    }
    // Nothing to do: no array is touched.
    nimbrel_fast2_derivatives_batch(fast.env, fast.g, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    0);
}
