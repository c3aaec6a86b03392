// The fuzzed functions of the noise core, in groups of one dimension and
// variant, with the map each orientation applies before its core
// evaluator (_noise2_Base, _noise3_BCC, ...).
//
// The maps repeat the core's arithmetic operation by operation, so that
// the harness knows the lattice coordinates a point reaches and hence
// whether it is inside the domain: every lattice coordinate finite with a
// floor in the int32_t range (for smooth 4D, four times each coordinate).
// Compile with -ffp-contract=off, as the core is.
#ifndef NIMBREL_FUZZ_TARGETS_H
#define NIMBREL_FUZZ_TARGETS_H

namespace fuzz {

using Map = void (*)(const double *in, double *out);

inline void same2(const double *p, double *m) { m[0] = p[0], m[1] = p[1]; }
inline void same3(const double *p, double *m) { m[0] = p[0], m[1] = p[1], m[2] = p[2]; }
inline void same4(const double *p, double *m) {
    m[0] = p[0], m[1] = p[1], m[2] = p[2], m[3] = p[3];
}

inline void standard2(const double *p, double *m) {
    double s = (p[0] + p[1]) * 0.366025403784439;
    m[0] = p[0] + s;
    m[1] = p[1] + s;
}

inline void x_before_y(const double *p, double *m) {
    double xx = p[0] * 0.7071067811865476;
    double yy = p[1] * 1.224744871380249;
    m[0] = yy + xx;
    m[1] = yy - xx;
}

inline void classic3(const double *p, double *m) {
    double r = ((p[0] + p[1]) + p[2]) * 0.6666666666666666;
    m[0] = r - p[0];
    m[1] = r - p[1];
    m[2] = r - p[2];
}

inline void xy_before_z(const double *p, double *m) {
    double xy = p[0] + p[1];
    double s2 = xy * -0.211324865405187;
    double zz = p[2] * 0.577350269189626;
    m[0] = (p[0] + s2) - zz;
    m[1] = (p[1] + s2) - zz;
    m[2] = xy * 0.577350269189626 + zz;
}

inline void xz_before_y(const double *p, double *m) {
    double xz = p[0] + p[2];
    double s2 = xz * -0.211324865405187;
    double yy = p[1] * 0.577350269189626;
    m[0] = (p[0] + s2) - yy;
    m[1] = xz * 0.577350269189626 + yy;
    m[2] = (p[2] + s2) - yy;
}

// The 4D maps differ between the variants only in their constants.
template <int V>
struct Coef4;

template <>
struct Coef4<0> {
    static constexpr double classic = -0.138196601125011;
    static constexpr double s_a = -0.17827565795139938, s_b = 0.21562339328884284;
    static constexpr double t_a = -0.4039497625802071, t_b = -0.3751990830100753;
    static constexpr double w = 0.2236067977499788;
};

template <>
struct Coef4<1> {
    static constexpr double classic = 0.309016994374947;
    static constexpr double s_a = -0.2852251398743488, s_b = 0.8389706547061143;
    static constexpr double t_a = 0.21939749883706436, t_b = -0.48214856493302477;
    static constexpr double w = 1.118033988749894;
};

template <int V>
void classic4(const double *p, double *m) {
    double s = (((p[0] + p[1]) + p[2]) + p[3]) * Coef4<V>::classic;
    for (int i = 0; i < 4; i++) m[i] = p[i] + s;
}

// XYBeforeZW with (a, b, c, d) = (0, 1, 2, 3); XZBeforeYW with (0, 2, 1, 3).
template <int V, int A, int B, int C, int D>
void plane_before4(const double *p, double *m) {
    double ab = p[A] + p[B];
    double cd = p[C] + p[D];
    double s2 = (Coef4<V>::s_a * ab) + (Coef4<V>::s_b * cd);
    double t2 = (cd * Coef4<V>::t_a) + (ab * Coef4<V>::t_b);
    m[A] = p[A] + s2;
    m[B] = p[B] + s2;
    m[C] = p[C] + t2;
    m[D] = p[D] + t2;
}

template <int V>
void xyz_before_w(const double *p, double *m) {
    double xyz = (p[0] + p[1]) + p[2];
    double ww = p[3] * Coef4<V>::w;
    double s2 = (xyz * -0.16666666666666666) + ww;
    m[0] = p[0] + s2;
    m[1] = p[1] + s2;
    m[2] = p[2] + s2;
    m[3] = (xyz * -0.5) + ww;
}

}  // namespace fuzz

// X(function, dimensions, map) for every evaluator of a group; the core
// evaluator comes first.
#define FUZZ_FAST2(X)                  \
    X(_noise2_Base, 2, fuzz::same2)    \
    X(noise2, 2, fuzz::standard2)      \
    X(noise2_XBeforeY, 2, fuzz::x_before_y)

#define FUZZ_FAST3(X)                           \
    X(_noise3_BCC, 3, fuzz::same3)              \
    X(noise3_Classic, 3, fuzz::classic3)        \
    X(noise3_XYBeforeZ, 3, fuzz::xy_before_z)   \
    X(noise3_XZBeforeY, 3, fuzz::xz_before_y)

#define FUZZ_FAST4(X)                                                 \
    X(_noise4_Base, 4, fuzz::same4)                                   \
    X(noise4_Classic, 4, (fuzz::classic4<0>))                         \
    X(noise4_XYBeforeZW, 4, (fuzz::plane_before4<0, 0, 1, 2, 3>))     \
    X(noise4_XZBeforeYW, 4, (fuzz::plane_before4<0, 0, 2, 1, 3>))     \
    X(noise4_XYZBeforeW, 4, (fuzz::xyz_before_w<0>))

#define FUZZ_SMOOTH2(X)                \
    X(_noiseS2_Base, 2, fuzz::same2)   \
    X(noiseS2, 2, fuzz::standard2)     \
    X(noiseS2_XBeforeY, 2, fuzz::x_before_y)

#define FUZZ_SMOOTH3(X)                          \
    X(_noiseS3_BCC, 3, fuzz::same3)              \
    X(noiseS3_Classic, 3, fuzz::classic3)        \
    X(noiseS3_XYBeforeZ, 3, fuzz::xy_before_z)   \
    X(noiseS3_XZBeforeY, 3, fuzz::xz_before_y)

#define FUZZ_SMOOTH4(X)                                               \
    X(_noiseS4_Base, 4, fuzz::same4)                                  \
    X(noiseS4_Classic, 4, (fuzz::classic4<1>))                        \
    X(noiseS4_XYBeforeZW, 4, (fuzz::plane_before4<1, 0, 1, 2, 3>))    \
    X(noiseS4_XZBeforeYW, 4, (fuzz::plane_before4<1, 0, 2, 1, 3>))    \
    X(noiseS4_XYZBeforeW, 4, (fuzz::xyz_before_w<1>))

// G(group, variant is smooth, X-list); the group names are the targets'.
#define FUZZ_GROUPS(G)            \
    G(fast2, false, FUZZ_FAST2)   \
    G(fast3, false, FUZZ_FAST3)   \
    G(fast4, false, FUZZ_FAST4)   \
    G(smooth2, true, FUZZ_SMOOTH2) \
    G(smooth3, true, FUZZ_SMOOTH3) \
    G(smooth4, true, FUZZ_SMOOTH4)

#endif
