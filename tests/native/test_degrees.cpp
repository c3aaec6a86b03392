// Sine and cosine of degrees: faithful against a reference in extended
// precision, exact at every multiple of 90 degrees, the same bits for
// -0.0 and 0.0, -180 and 180, and NaN beyond the finite numbers.
//
// The reference reduces the angle exactly (a remainder by 360 is exact,
// and so are the differences with 90, 180 and 360 in long double's wider
// significand) before it takes long double's sine.  Where long double is
// no wider than double, as under valgrind, the angles are only run.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "check.h"
#include "sample_points.h"

namespace {

const long double pi_l = 3.141592653589793238462643383279502884L;

// The reference sine and cosine of x degrees, x finite.
void reference(double x, long double *s, long double *c) {
    long double r = std::fmod(std::fabs((long double)x), 360.0L);
    // sin: fold r into [-90, 90] about 180 and 360.
    long double m = r > 270.0L ? r - 360.0L : r > 90.0L ? 180.0L - r : r;
    *s = std::sin(pi_l * m / 180.0L);
    if (x < 0) *s = -*s;
    // cos: fold into [0, 180] about 360, then near 0 cos itself, else the
    // sine of the complement.
    long double a = r > 180.0L ? 360.0L - r : r;
    *c = a <= 45.0L ? std::cos(pi_l * a / 180.0L) : std::sin(pi_l * (90.0L - a) / 180.0L);
}

// The error of v in units in the last place of the double nearest ref.
double ulps(double v, long double ref) {
    double d = (double)ref;
    int e;
    std::frexp(d == 0.0 ? DBL_MIN : d, &e);
    double ulp = std::ldexp(1.0, std::max(e - 53, -1074));
    return (double)(std::fabs((long double)v - ref) / (long double)ulp);
}

bool wide_long_double() {
    volatile long double one = 1.0L, tiny = std::numeric_limits<long double>::epsilon();
    return std::numeric_limits<long double>::digits > 53 && one + tiny != one;
}

double from_bits(uint64_t u) {
    double x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

// Angles where a reduction or a quadrant would go wrong first: raster
// cell centres, numbers next to the multiples of 45 and 90, every
// magnitude.
std::vector<double> angles(int n) {
    sample::Random r{90};
    std::vector<double> v;
    for (int k = -43200; k < 43200; k += 7) v.push_back((k + 0.5) / 120.0 - 0.0);
    for (int k = -16; k <= 16; k++) {
        double m = 45.0 * k;
        double below = m, above = m;
        for (int i = 0; i < 8; i++) {
            below = std::nextafter(below, -1e9);
            above = std::nextafter(above, 1e9);
            v.push_back(below);
            v.push_back(above);
        }
    }
    for (int i = 0; i < n; i++) {
        switch (i % 4) {
            case 0:
                v.push_back((r.unit() * 2.0 - 1.0) * 720.0);
                break;
            case 1:
                v.push_back(std::ldexp(r.unit(), (int)(r.next() % 2097) - 1074));
                break;
            case 2:
                v.push_back(-std::ldexp(r.unit(), (int)(r.next() % 80) - 40));
                break;
            default: {
                double x = from_bits(r.next());
                if (std::isfinite(x)) v.push_back(x);
            }
        }
    }
    return v;
}

}  // namespace

TEST(degrees_faithful_against_extended_precision) {
    bool compare = wide_long_double();
    if (!compare)
        std::printf("  long double is no wider than double here: angles run, not compared\n");
    int failures = 0;
    double worst = 0.0;
    for (double x : angles(sample::points_per_function() / 4)) {
        double s, c;
        nimbrel_sincos_degrees(x, &s, &c);
        if (!compare) continue;
        long double rs, rc;
        reference(x, &rs, &rc);
        double es = ulps(s, rs), ec = ulps(c, rc);
        worst = std::max(worst, std::max(es, ec));
        if (es < 1.0 && ec < 1.0) continue;
        if (failures++ < 5) {
            std::printf("  %.17g degrees: sin %.17g (reference %.21Lg), cos %.17g (%.21Lg)\n", x, s,
                        rs, c, rc);
        }
    }
    if (compare) std::printf("  sine and cosine of degrees: worst error %.3f ulp\n", worst);
    CHECK_INT(failures, 0);
}

TEST(degrees_exact_at_right_angles) {
    // Multiples of 90 degrees, small and huge, give 0 and +-1, zeros +0.0.
    const double values[4][2] = {{0.0, 1.0}, {1.0, 0.0}, {0.0, -1.0}, {-1.0, 0.0}};
    for (int k = -4000; k <= 4000; k++) {
        for (double scale : {1.0, 0x1p20, 0x1p60, 0x1p900}) {
            double x = 90.0 * k * scale;
            // k * scale quarter turns: the scales are multiples of 4
            // beyond 1, so only k itself picks the quadrant then.
            int q = scale == 1.0 ? ((k % 4) + 4) % 4 : 0;
            double s, c;
            nimbrel_sincos_degrees(x, &s, &c);
            CHECK_BITS(s, values[q][0]);
            CHECK_BITS(c, values[q][1]);
        }
    }
    // The date line and the signed zero each give one value.
    double s1, c1, s2, c2;
    nimbrel_sincos_degrees(-180.0, &s1, &c1);
    nimbrel_sincos_degrees(180.0, &s2, &c2);
    CHECK_BITS(s1, s2);
    CHECK_BITS(c1, c2);
    nimbrel_sincos_degrees(-0.0, &s1, &c1);
    CHECK_BITS(s1, 0.0);
    CHECK_BITS(c1, 1.0);
    for (double x : {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL}) {
        nimbrel_sincos_degrees(x, &s1, &c1);
        CHECK(std::isnan(s1) && std::isnan(c1));
    }
    // Odd and even: the sine of -x is the negated sine of x.
    sample::Random r{7};
    for (int i = 0; i < 1000; i++) {
        double x = (r.unit() * 2.0 - 1.0) * 1e6;
        nimbrel_sincos_degrees(x, &s1, &c1);
        nimbrel_sincos_degrees(-x, &s2, &c2);
        CHECK_BITS(s2, 0.0 - s1);
        CHECK_BITS(c2, c1);
    }
}

TEST(degrees_fixed_bits) {
    // The values of a few angles, as this build and every other must give
    // them.
    const struct {
        double x;
        uint64_t sin_bits, cos_bits;
    } cases[] = {
        {30.0, 0x3fe0000000000000ULL, 0x3febb67ae8584caaULL},
        {45.0, 0x3fe6a09e667f3bcdULL, 0x3fe6a09e667f3bcdULL},
        {60.0, 0x3febb67ae8584caaULL, 0x3fe0000000000000ULL},
        {1.0 / 240.0, 0x3f13104b57876b89ULL, 0x3feffffffe9493c7ULL},
        {-179.99583333333334, 0xbf13104b57875879ULL, 0xbfeffffffe9493c7ULL},
        {123.456, 0x3feab2a9b25a9ab9ULL, 0xbfe1a43870d371f9ULL},
        {1e300, 0x0000000000000000ULL, 0x3ff0000000000000ULL},
    };
    for (const auto &t : cases) {
        double s, c;
        nimbrel_sincos_degrees(t.x, &s, &c);
        CHECK_BITS(s, from_bits(t.sin_bits));
        CHECK_BITS(c, from_bits(t.cos_bits));
    }
}
