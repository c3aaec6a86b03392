// The package's arctangents: within their stated bounds of a reference in
// extended precision, the C standard's signs of zero and limits, and the
// same bits on every platform.
//
// The reference is long double: 64-bit significands on x86-64, 113-bit on
// arm64.  Where it is no wider than double, as under valgrind, the points
// are only run, for the memory checks.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include <vector>

#include "check.h"
#include "each_kernel.h"
#include "sample_points.h"

namespace {

bool wide_long_double() {
    volatile long double one = 1.0L, tiny = std::numeric_limits<long double>::epsilon();
    return std::numeric_limits<long double>::digits > 53 && one + tiny != one;
}

// The error of v in units of the last place of the true value ref.
double ulps(double v, long double ref) {
    int e;
    std::frexp((double)ref, &e);
    long double unit = std::ldexp(1.0L, e - 53);
    if (ref == 0) unit = std::numeric_limits<double>::denorm_min();
    return (double)(std::fabs((long double)v - ref) / unit);
}

// A double spread over many magnitudes, or next to the ranges' ends.
double spread(sample::Random &r) {
    static const double ends[] = {0.4375, 0.6875, 1.1875, 2.4375, 1.0, 0.0};
    uint64_t pick = r.next() % 4;
    if (pick == 0) return ends[r.next() % 6] * (1.0 + (r.unit() - 0.5) * 1e-9);
    if (pick == 1) return r.unit() * 4.0;
    return std::ldexp(r.unit(), (int)(r.next() % 120) - 60);
}

}  // namespace

TEST(angles_within_their_bounds_of_the_reference) {
    bool compare = wide_long_double();
    if (!compare)
        std::printf("  long double is no wider than double here: angles run, not compared\n");
    sample::Random r{20261217};
    double worst_atan = 0.0, worst_atan2 = 0.0;
    int n = sample::points_per_function() / 2;
    for (int i = 0; i < n; i++) {
        double t = r.next() & 1 ? -spread(r) : spread(r);
        double v = nimbrel_atan(t);
        if (compare) worst_atan = std::fmax(worst_atan, ulps(v, std::atan((long double)t)));
        double y = r.next() & 1 ? -spread(r) : spread(r), x = r.next() & 1 ? -spread(r) : spread(r);
        double w = nimbrel_atan2(y, x);
        if (compare) {
            worst_atan2 =
                std::fmax(worst_atan2, ulps(w, std::atan2((long double)y, (long double)x)));
        }
    }
    if (compare) {
        std::printf("  worst errors: atan %.3f ulp, atan2 %.3f ulp\n", worst_atan, worst_atan2);
        CHECK(worst_atan < 1.0);
        CHECK(worst_atan2 < 1.25);
    }
}

TEST(angles_signs_of_zero_limits_and_fixed_bits) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    const double pi = 3.141592653589793, half = 1.5707963267948966;
    CHECK_BITS(nimbrel_atan(0.0), 0.0);
    CHECK_BITS(nimbrel_atan(-0.0), -0.0);
    CHECK_BITS(nimbrel_atan(inf), half);
    CHECK_BITS(nimbrel_atan(-inf), -half);
    CHECK(std::isnan(nimbrel_atan(nan)));
    CHECK_BITS(nimbrel_atan(1.0), 0.7853981633974483);
    CHECK_BITS(nimbrel_atan2(0.0, 1.0), 0.0);
    CHECK_BITS(nimbrel_atan2(-0.0, 1.0), -0.0);
    CHECK_BITS(nimbrel_atan2(0.0, 0.0), 0.0);
    CHECK_BITS(nimbrel_atan2(-0.0, 0.0), -0.0);
    CHECK_BITS(nimbrel_atan2(0.0, -1.0), pi);
    CHECK_BITS(nimbrel_atan2(-0.0, -0.0), -pi);
    CHECK_BITS(nimbrel_atan2(2.0, 0.0), half);
    CHECK_BITS(nimbrel_atan2(-2.0, -0.0), -half);
    CHECK_BITS(nimbrel_atan2(1.0, inf), 0.0);
    CHECK_BITS(nimbrel_atan2(-1.0, -inf), -pi);
    CHECK_BITS(nimbrel_atan2(inf, 3.0), half);
    CHECK(std::isnan(nimbrel_atan2(nan, 1.0)) && std::isnan(nimbrel_atan2(1.0, nan)));
    CHECK(std::isnan(nimbrel_atan2(inf, inf)));
    // Fixed bits, here as under QEMU's arm64 (each within 0.71 ulp of the
    // true value).
    CHECK_BITS(nimbrel_atan(0.3), 0x1.2a73a661eaf06p-2);
    CHECK_BITS(nimbrel_atan(0.5), 0x1.dac670561bb4fp-2);
    CHECK_BITS(nimbrel_atan(0.9), 0x1.77338a80603bep-1);
    CHECK_BITS(nimbrel_atan(2.0), 0x1.1b6e192ebbe44p+0);
    CHECK_BITS(nimbrel_atan(1e10), 0x1.921fb543d4de0p+0);
    CHECK_BITS(nimbrel_atan2(-0.7, -3.25), -0x1.76f82e7ba8969p+1);
    CHECK_BITS(nimbrel_atan2(5.5, -0.125), 0x1.97f0e7ffee5a5p+0);
}

// Quotients and operands near the ends of the range, where the split of
// the quotient's remainder would overflow: finite angles within the bound,
// the same on every kernel.
TEST(atan2_faithful_at_the_ends_of_the_range) {
    const double big = std::numeric_limits<double>::max(),
                 tiny = std::numeric_limits<double>::min();
    const std::vector<double> y = {-2.5,   1e308, big,  big, big,   0x1p+996,
                                   3e-308, 1e300, -big, 1.0, 1e299, 0x1p+995},
                              x = {tiny,  1e308,  big,    0.5 * big, 1.0,   0x1p+995,
                                   1e308, 1e-300, -3e307, 4.9e-324,  3e299, -0x1p+996};
    for (size_t i = 0; i < y.size(); i++) {
        double w = nimbrel_atan2(y[i], x[i]);
        double off = ulps(w, std::atan2((long double)y[i], (long double)x[i]));
        if (!(off < 1.25)) std::printf("  atan2(%a, %a) = %a, %.3f ulp off\n", y[i], x[i], w, off);
        CHECK(off < 1.25);
    }
    kernels::each_kernel([&](const kernels::Kernel &k) {
        std::vector<double> out(y.size());
        k.run_atan2(y.data(), x.data(), out.data(), y.size());
        for (size_t i = 0; i < y.size(); i++) {
            CHECK(check::bits(out[i]) == check::bits(nimbrel_atan2(y[i], x[i])));
        }
    });
}

// Every kernel gives the per-point bits, lane by lane: over the ranges'
// ends, both signs, zeros, infinities, NaN, subnormals and huge values,
// and lengths that leave a partial vector; in place too.
TEST(batch_angles_give_the_per_point_bits_on_every_kernel) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    std::vector<double> t = {0.0,     -0.0,     inf,    -inf,   nan,    1e300,  -1e300, 1e-310,
                             -1e-310, 4.9e-324, 0.4375, 0.6875, 1.1875, 2.4375, 1.0,    -1.0};
    sample::Random r{20260101};
    while (t.size() < 4000) t.push_back(r.next() & 1 ? -spread(r) : spread(r));
    // Pairs of every special value with every other, then random ones.
    std::vector<double> y, x;
    for (size_t i = 0; i < 16; i++) {
        for (size_t j = 0; j < 16; j++) y.push_back(t[i]), x.push_back(t[j]);
    }
    while (y.size() < t.size())
        y.push_back(t[r.next() % t.size()]), x.push_back(t[r.next() % t.size()]);
    kernels::each_kernel([&](const kernels::Kernel &k) {
        for (size_t n : {t.size(), (size_t)1, (size_t)7, (size_t)13}) {
            std::vector<double> a(n), b(n), in_place(t.begin(), t.begin() + n);
            k.run_atan(t.data(), a.data(), n);
            k.run_atan2(y.data(), x.data(), b.data(), n);
            k.run_atan(in_place.data(), in_place.data(), n);
            int wrong = 0;
            for (size_t i = 0; i < n && wrong < 3; i++) {
                double pa = nimbrel_atan(t[i]), pb = nimbrel_atan2(y[i], x[i]);
                // NaN's payload is the platform's: only NaN itself is fixed.
                bool same_a =
                    check::bits(a[i]) == check::bits(pa) || (std::isnan(a[i]) && std::isnan(pa));
                bool same_b =
                    check::bits(b[i]) == check::bits(pb) || (std::isnan(b[i]) && std::isnan(pb));
                bool same_in_place = check::bits(in_place[i]) == check::bits(a[i]) ||
                                     (std::isnan(in_place[i]) && std::isnan(a[i]));
                if (!same_a || !same_b || !same_in_place) {
                    std::printf(
                        "  %s, n %zu: atan(%a) = %a, per point %a; atan2(%a, %a) = %a, "
                        "per point %a\n",
                        k.name, n, t[i], a[i], pa, y[i], x[i], b[i], pb);
                    wrong++;
                }
            }
            CHECK(wrong == 0);
        }
    });
}
