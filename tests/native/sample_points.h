// Points for the batch tests: a fixed generator, a table of edge values
// and random coordinates that mix both.
#ifndef NIMBREL_SAMPLE_POINTS_H
#define NIMBREL_SAMPLE_POINTS_H

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace sample {

// A fixed 64-bit generator, so every run tests the same points.
struct Random {
    uint64_t s;
    uint64_t next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return s ^ (s >> 29);
    }
    double unit() { return (double)(next() >> 11) / 9007199254740992.0; }
};

// Values where a wrong floor, octant, region or mask would show first.
inline std::vector<double> edge_values() {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // clang-format off
    std::vector<double> v = {0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 0.25, 0.75, 2.0, -3.0,
                             0x1p-53, -0x1p-53, 1.0 - 0x1p-53, 0.5 - 0x1p-54, -1e-20,
                             5e-324, -5e-324, 2.2250738585072014e-308,
                             2147483647.0, 2147483648.0, -2147483648.0, -2147483649.0,
                             2147483647.5, 536870911.75, 536870912.0, -536870912.25,
                             1e9, -1e9, 1e300, -1e300, 1e308, inf, -inf, nan,
                             2047.5, 2048.0, -2048.25, 0.3333333333333333, 1.3, -2.7};
    // clang-format on
    return v;
}

// A coordinate: mostly ordinary values, and now and then one of a wide
// range of magnitudes or an edge value, so that lanes inside and outside
// the domain share vectors.
inline double coordinate(Random &r, const std::vector<double> &edges) {
    uint64_t pick = r.next() % 16;
    if (pick < 10) return (r.unit() * 2.0 - 1.0) * 500.0;
    if (pick < 12) return std::floor((r.unit() * 2.0 - 1.0) * 8.0) * 0.5;
    if (pick < 14) return edges[r.next() % edges.size()];
    uint64_t u = r.next();
    double x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

// Coordinate d of point i at [d][i].
typedef std::vector<std::vector<double>> Points;

// n points of random coordinates.
inline Points random_points(int dims, int n, Random &r, const std::vector<double> &edges) {
    Points p(dims, std::vector<double>(n));
    for (int i = 0; i < n; i++) {
        for (int d = 0; d < dims; d++) p[d][i] = coordinate(r, edges);
    }
    return p;
}

// Every pair of edge values on the first two axes, reps times over, with
// the other coordinates drawn from the table too.
inline Points edge_points(int dims, int reps, Random &r, const std::vector<double> &edges) {
    size_t m = edges.size();
    Points p(dims);
    for (int rep = 0; rep < reps; rep++) {
        for (size_t i = 0; i < m; i++) {
            for (size_t j = 0; j < m; j++) {
                p[0].push_back(edges[i]);
                p[1].push_back(edges[j]);
                for (int d = 2; d < dims; d++) p[d].push_back(edges[r.next() % m]);
            }
        }
    }
    return p;
}

// NIMBREL_TEST_POINTS, the number of random points per function and
// kernel (default 2000000).
inline int points_per_function() {
    const char *s = std::getenv("NIMBREL_TEST_POINTS");
    return s ? std::atoi(s) : 2000000;
}

}  // namespace sample

#endif
