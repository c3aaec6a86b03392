// Writes the seed corpus and the dictionary of the fuzz targets:
//
//   seeds OUT     OUT/<target>/<n> for every target of fuzz_noise.cpp,
//                 and OUT/doubles.dict
//
// The seeds put adversarial doubles into each coordinate, and points just
// inside and just outside the domain boundary of every evaluator: along
// each axis, the input at which one lattice coordinate of the map reaches
// +-2^31 (+-2^29 for smooth 4D), give or take a few ulps.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "targets.h"

namespace {

double from_bits(uint64_t u) {
    double x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

std::vector<double> adversarial() {
    const double inf = std::numeric_limits<double>::infinity();
    // clang-format off
    std::vector<double> v = {
        // NaNs: quiet, signalling, negative, all-ones payload, R's NA.
        from_bits(0x7ff8000000000000), from_bits(0x7ff8000000000001),
        from_bits(0x7ff0000000000001), from_bits(0x7ff4000000000000),
        from_bits(0xfff8000000000000), from_bits(0x7fffffffffffffff),
        from_bits(0xffffffffffffffff), from_bits(0x7ff00000000007a2),
        inf, -inf, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::min(), -std::numeric_limits<double>::min(),
        from_bits(1), from_bits(0x8000000000000001),          // smallest subnormals
        from_bits(0x000fffffffffffff), from_bits(0x800fffffffffffff),  // largest
        0.0, -0.0, 1e-300, -1e-300, 1e300, -1e300, 1e9, -1e9, 0.1, 1.0 / 3.0,
    };
    // clang-format on
    // At and next to the powers of two where the domain and exactness end.
    for (int p : {29, 30, 31, 32, 53}) {
        for (double s : {1.0, -1.0}) {
            double x = s * std::ldexp(1.0, p);
            v.insert(v.end(), {x, std::nextafter(x, inf), std::nextafter(x, -inf), x + s * 0.5,
                               x - s * 0.5});
        }
    }
    // Just below integers, and halves and quarters.
    for (double n : {0.0, 1.0, 2.0, 3.0, -1.0, -2.0, 2047.0, 2048.0, -2048.0, 1e9, -1e9}) {
        v.insert(v.end(), {std::nextafter(n, -inf), n + 0.5, n - 0.5, n + 0.25, n + 0.75});
    }
    return v;
}

void make_dir(const std::string &dir) {
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        std::perror(dir.c_str());
        std::exit(1);
    }
}

// Input number count of a target: a selector byte (none for the floor
// target), then the coordinates.
void write_input(const std::string &dir, int &count, int selector, const double *p, int dims) {
    std::string path = dir + "/" + std::to_string(count++);
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
    if (selector >= 0) std::fputc(selector & 255, f);
    std::fwrite(p, sizeof(double), dims, f);
    std::fclose(f);
}

struct Target {
    const char *group;
    int dims;
    double bound;  // where the lattice coordinates leave the domain
    std::vector<fuzz::Map> maps;
};

Target make_target(const char *group, bool smooth, int dims, std::vector<fuzz::Map> maps) {
    return {group, dims, smooth && dims == 4 ? 536870912.0 : 2147483648.0, maps};
}

#define DIMS_OF(fn, dims, map) dims,
#define MAP_OF(fn, dims, map) map,
#define TARGET(group, smooth, LIST) \
    make_target(#group, smooth, std::max({LIST(DIMS_OF) 0}), {LIST(MAP_OF)}),

void write_target(const std::string &out, const Target &t, const std::vector<double> &values) {
    std::string dir = out + "/" + t.group;
    make_dir(dir);

    int count = 0;
    int selector = 0;
    const double ordinary[4] = {0.3, -1.7, 2.45, 0.6};
    for (double x : values) {
        for (int slot = -1; slot < t.dims; slot++) {
            double p[4];
            for (int i = 0; i < t.dims; i++) p[i] = slot < 0 || slot == i ? x : ordinary[i];
            write_input(dir, count, selector++, p, t.dims);
        }
    }
    for (fuzz::Map map : t.maps) {
        for (int axis = 0; axis < t.dims; axis++) {
            double unit[4] = {0, 0, 0, 0}, m[4];
            unit[axis] = 1.0;
            map(unit, m);
            for (int j = 0; j < t.dims; j++) {
                if (m[j] == 0.0) continue;
                for (double b : {t.bound, -t.bound}) {
                    double x = b / m[j];
                    for (int step = 0; step < 3; step++) x = std::nextafter(x, -HUGE_VAL);
                    for (int step = 0; step < 7; step++, x = std::nextafter(x, HUGE_VAL)) {
                        double p[4] = {0, 0, 0, 0};
                        p[axis] = x;
                        write_input(dir, count, selector++, p, t.dims);
                    }
                }
            }
        }
    }
    std::printf("%s: %d seeds\n", t.group, count);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds OUT\n");
        return 2;
    }
    std::string out = argv[1];
    std::vector<double> values = adversarial();
    make_dir(out);
    for (const Target &t : std::vector<Target>{FUZZ_GROUPS(TARGET)}) write_target(out, t, values);

    std::string floor_dir = out + "/floor";
    make_dir(floor_dir);
    int count = 0;
    for (double x : values) write_input(floor_dir, count, -1, &x, 1);
    std::printf("floor: %d seeds\n", count);

    // Pairs of adversarial doubles for the arctangents.
    std::string angles_dir = out + "/angles";
    make_dir(angles_dir);
    count = 0;
    for (double y : values) {
        for (double x : {y, 1.0, -0.0, -2.5}) {
            const double pair[2] = {y, x};
            write_input(angles_dir, count, -1, pair, 2);
        }
    }
    std::printf("angles: %d seeds\n", count);

    FILE *dict = std::fopen((out + "/doubles.dict").c_str(), "w");
    for (double x : values) {
        unsigned char b[8];
        std::memcpy(b, &x, 8);
        std::fputc('"', dict);
        for (unsigned char c : b) std::fprintf(dict, "\\x%02x", c);
        std::fputs("\"\n", dict);
    }
    std::fclose(dict);
    return 0;
}
