// Sine and cosine of whole fractions of a turn: faithful against a
// reference in extended precision, exact at the quarter turns, and the
// same bits on every platform.
//
// The reference is long double: 64-bit significands on x86-64, 113-bit on
// arm64.  Where it is no wider than double, as under valgrind, the
// fractions are only run, for the memory checks.  NIMBREL_TEST_POINTS,
// when it asks for fewer points than the default, checks fewer fractions
// (the emulated and instrumented runs).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "check.h"
#include "sample_points.h"

namespace {

// sin(pi m / d), d >= 1, from an argument reduced exactly to
// [-pi/2, pi/2] in integers, so that the long double angle is accurate to
// its last bits even where the sine is small.
long double reference_sin(int64_t m, int64_t d) {
    m %= 2 * d;
    if (m < 0) m += 2 * d;
    if (m > d) m -= 2 * d;
    if (2 * m > d) {
        m = d - m;
    } else if (2 * m < -d) {
        m = -d - m;
    }
    const long double pi = 3.141592653589793238462643383279502884L;
    return std::sin(pi * (long double)m / (long double)d);
}

// Whether v is one of the two doubles either side of the true value ref.
bool faithful(double v, long double ref) {
    const double inf = std::numeric_limits<double>::infinity();
    double d = (double)ref;
    double below = (long double)d <= ref ? d : std::nextafter(d, -inf);
    double above = (long double)d >= ref ? d : std::nextafter(d, inf);
    return v == below || v == above;
}

// Whether long double arithmetic is wider than double here.  valgrind
// runs it in double precision, too coarse for a reference.
bool wide_long_double() {
    volatile long double one = 1.0L, tiny = std::numeric_limits<long double>::epsilon();
    return std::numeric_limits<long double>::digits > 53 && one + tiny != one;
}

// Checks sin and cos of k / n turns against the reference, when compare
// is set; counts failures, printing the first.
void check_turn(uint32_t k, uint32_t n, bool compare, int &failures) {
    double s, c;
    nimbrel_sincos_turns(k, n, &s, &c);
    if (!compare) return;
    // cos(2 pi k / n) = sin(pi (n - 4 k) / (2 n)).
    long double rs = reference_sin(2 * (int64_t)k, n);
    long double rc = reference_sin((int64_t)n - 4 * (int64_t)k, 2 * (int64_t)n);
    if (faithful(s, rs) && faithful(c, rc)) return;
    if (failures++ == 0) {
        std::printf("  %u/%u turns: sin %.17g (reference %.21Lg), cos %.17g (reference %.21Lg)\n",
                    k, n, s, rs, c, rc);
    }
}

double from_bits(uint64_t u) {
    double x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

}  // namespace

TEST(turns_faithful_against_extended_precision) {
    // Every fraction with n up to 4096, then random ones up to 2^32 - 1.
    int points = sample::points_per_function();
    uint32_t n_max = (uint32_t)std::min(4096.0, std::sqrt(10.0 * points));
    int failures = 0;
    bool compare = wide_long_double();
    if (!compare)
        std::printf("  long double is no wider than double here: turns run, not compared\n");
    for (uint32_t n = 1; n <= n_max; n++) {
        for (uint32_t k = 0; k < n; k++) check_turn(k, n, compare, failures);
    }
    sample::Random r{2026};
    for (int i = 0; i < points / 20; i++) {
        // Denominators of every size, from 1 to 32 bits.
        uint32_t n = (uint32_t)(r.next() >> 32) >> (r.next() % 32);
        if (n == 0) n = 1;
        check_turn((uint32_t)(r.next() >> 32) % n, n, compare, failures);
    }
    CHECK_INT(failures, 0);
}

TEST(turns_exact_at_quarter_turns) {
    // sin and cos at 0, 1/4, 1/2 and 3/4 of a turn, zeros +0.0.
    const double expected[4][2] = {{0.0, 1.0}, {1.0, 0.0}, {0.0, -1.0}, {-1.0, 0.0}};
    for (uint32_t n : {4u, 8u, 12u, 1000u, 4096u, 2147483644u, 4294967292u}) {
        for (uint32_t q = 0; q < 4; q++) {
            // k from n on is reduced modulo n.
            for (uint64_t k : {(uint64_t)q * (n / 4), (uint64_t)q * (n / 4) + n}) {
                if (k > UINT32_MAX) continue;
                double s, c;
                nimbrel_sincos_turns((uint32_t)k, n, &s, &c);
                CHECK_BITS(s, expected[q][0]);
                CHECK_BITS(c, expected[q][1]);
            }
        }
    }
    double s, c;
    nimbrel_sincos_turns(0, 1, &s, &c);
    CHECK_BITS(s, 0.0);
    CHECK_BITS(c, 1.0);
    nimbrel_sincos_turns(1, 2, &s, &c);
    CHECK_BITS(s, 0.0);
    CHECK_BITS(c, -1.0);
    nimbrel_sincos_turns(1, 0, &s, &c);
    CHECK(std::isnan(s) && std::isnan(c));
}

TEST(turns_fixed_bits) {
    // The values of a few turns, as this build and every other must give
    // them: sin and cos of k / n.
    const struct {
        uint32_t k, n;
        uint64_t sin_bits, cos_bits;
    } cases[] = {
        {1u, 3u, 0x3febb67ae8584caaULL, 0xbfe0000000000000ULL},
        {1u, 5u, 0x3fee6f0e134454ffULL, 0x3fd3c6ef372fe950ULL},
        {1u, 8u, 0x3fe6a09e667f3bcdULL, 0x3fe6a09e667f3bcdULL},
        {1u, 12u, 0x3fe0000000000000ULL, 0x3febb67ae8584caaULL},
        {5u, 7u, 0xbfef329c0558e969ULL, 0xbfcc7b90e3024582ULL},
        {3u, 10u, 0x3fee6f0e134454ffULL, 0xbfd3c6ef372fe950ULL},
        {7u, 4096u, 0x3f85fda037ac05e1ULL, 0x3fefff871937ce2fULL},
        {1u, 2147483647u, 0x3e2921fb5476710fULL, 0x3ff0000000000000ULL},
        {1234567u, 2147483647u, 0x3f6d973117b4a831ULL, 0x3feffff2519369ffULL},
        {2000000000u, 2147483647u, 0xbfdac4891a51cd6fULL, 0x3fed1112713996eaULL},
        {4294967294u, 4294967295u, 0xbe1921fb545d4f14ULL, 0x3ff0000000000000ULL},
    };
    for (const auto &t : cases) {
        double s, c;
        nimbrel_sincos_turns(t.k, t.n, &s, &c);
        CHECK_BITS(s, from_bits(t.sin_bits));
        CHECK_BITS(c, from_bits(t.cos_bits));
    }
}
