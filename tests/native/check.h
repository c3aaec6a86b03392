// A small test harness for the native tests of the noise core.
//
// TEST(name) { ... } registers a test case; CHECK* record failures with
// their location and let the case run on.  main.cpp runs every case (or
// those whose names contain the first argument) and ends with the line
// "native: N passed, M failed", counting test cases.
#ifndef NIMBREL_CHECK_H
#define NIMBREL_CHECK_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "nimbrel.h"

namespace check {

struct Case {
    const char *name;
    void (*fn)();
};

std::vector<Case> &cases();
void fail(const char *file, int line, const char *what);
void fail_bits(const char *file, int line, const char *what, double actual, double expected);
void fail_int(const char *file, int line, const char *what, long long actual, long long expected);

struct Registrar {
    Registrar(const char *name, void (*fn)()) { cases().push_back(Case{name, fn}); }
};

inline uint64_t bits(double x) {
    uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

// A seeded environment of one variant, freed when it goes out of scope.
struct Space {
    NimbrelEnv *env;
    NimbrelGradients *g;
    bool smooth;
    Space(bool smooth_variant, int64_t seed) : smooth(smooth_variant) {
        env = smooth ? initNimbrelS() : initNimbrel();
        g = smooth ? newNimbrelSGradients(env, seed) : newNimbrelGradients(env, seed);
    }
    ~Space() {
        freeNimbrelGradients(g);
        if (smooth)
            freeNimbrelS(env);
        else
            freeNimbrel(env);
    }
    Space(const Space &) = delete;
    Space &operator=(const Space &) = delete;
};

}  // namespace check

#define TEST(name)                                         \
    static void name();                                    \
    static check::Registrar name##_registrar(#name, name); \
    static void name()

#define CHECK(cond)                                          \
    do {                                                     \
        if (!(cond)) check::fail(__FILE__, __LINE__, #cond); \
    } while (0)

// Doubles equal bit for bit (so 0.0 and -0.0 differ, and NaN can match).
#define CHECK_BITS(actual, expected)                               \
    do {                                                           \
        double a_ = (actual), e_ = (expected);                     \
        if (check::bits(a_) != check::bits(e_))                    \
            check::fail_bits(__FILE__, __LINE__, #actual, a_, e_); \
    } while (0)

#define CHECK_INT(actual, expected)                                         \
    do {                                                                    \
        long long a_ = (long long)(actual), e_ = (long long)(expected);     \
        if (a_ != e_) check::fail_int(__FILE__, __LINE__, #actual, a_, e_); \
    } while (0)

#endif
