// The fuzzed functions of the noise core, in groups of one dimension and
// variant, with the map each orientation applies before its core
// evaluator (_noise2_Base, _noise3_BCC, ...).
//
// The maps are the core's own (nimbrel_maps.h), so the harness knows the
// lattice coordinates a point reaches and hence whether it is inside the
// domain: every lattice coordinate finite with a floor in the int32_t range
// (for smooth 4D, four times each coordinate).  Compile with
// -ffp-contract=off, as the core is.
#ifndef NIMBREL_FUZZ_TARGETS_H
#define NIMBREL_FUZZ_TARGETS_H

#include "nimbrel_maps.h"

namespace fuzz {

using Map = void (*)(const double *in, double *out);

inline void same2(const double *p, double *m) { m[0] = p[0], m[1] = p[1]; }
inline void same3(const double *p, double *m) { m[0] = p[0], m[1] = p[1], m[2] = p[2]; }
inline void same4(const double *p, double *m) {
    m[0] = p[0], m[1] = p[1], m[2] = p[2], m[3] = p[3];
}

inline void standard2(const double *p, double *m) { NIMBREL_MAP2(double, p[0], p[1], m[0], m[1]); }
inline void x_before_y(const double *p, double *m) {
    NIMBREL_MAP2_XBEFOREY(double, p[0], p[1], m[0], m[1]);
}

inline void classic3(const double *p, double *m) {
    NIMBREL_MAP3_CLASSIC(double, p[0], p[1], p[2], m[0], m[1], m[2]);
}
inline void xy_before_z(const double *p, double *m) {
    NIMBREL_MAP3_PLANE(double, p[0], p[1], p[2], m[0], m[1], m[2]);
}
inline void xz_before_y(const double *p, double *m) {
    NIMBREL_MAP3_PLANE(double, p[0], p[2], p[1], m[0], m[2], m[1]);
}

inline void classic4_fast(const double *p, double *m) {
    NIMBREL_MAP4_CLASSIC(double, NIMBREL_F4_CLASSIC, p[0], p[1], p[2], p[3], m[0], m[1], m[2], m[3]);
}
inline void xy_before_zw_fast(const double *p, double *m) {
    NIMBREL_MAP4_PLANE(double, F, p[0], p[1], p[2], p[3], m[0], m[1], m[2], m[3]);
}
inline void xz_before_yw_fast(const double *p, double *m) {
    NIMBREL_MAP4_PLANE(double, F, p[0], p[2], p[1], p[3], m[0], m[2], m[1], m[3]);
}
inline void xyz_before_w_fast(const double *p, double *m) {
    NIMBREL_MAP4_XYZBEFOREW(double, F, p[0], p[1], p[2], p[3], m[0], m[1], m[2], m[3]);
}

inline void classic4_smooth(const double *p, double *m) {
    NIMBREL_MAP4_CLASSIC(double, NIMBREL_S4_CLASSIC, p[0], p[1], p[2], p[3], m[0], m[1], m[2], m[3]);
}
inline void xy_before_zw_smooth(const double *p, double *m) {
    NIMBREL_MAP4_PLANE(double, S, p[0], p[1], p[2], p[3], m[0], m[1], m[2], m[3]);
}
inline void xz_before_yw_smooth(const double *p, double *m) {
    NIMBREL_MAP4_PLANE(double, S, p[0], p[2], p[1], p[3], m[0], m[2], m[1], m[3]);
}
inline void xyz_before_w_smooth(const double *p, double *m) {
    NIMBREL_MAP4_XYZBEFOREW(double, S, p[0], p[1], p[2], p[3], m[0], m[1], m[2], m[3]);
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
    X(noise4_Classic, 4, fuzz::classic4_fast)                         \
    X(noise4_XYBeforeZW, 4, fuzz::xy_before_zw_fast)     \
    X(noise4_XZBeforeYW, 4, fuzz::xz_before_yw_fast)     \
    X(noise4_XYZBeforeW, 4, fuzz::xyz_before_w_fast)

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
    X(noiseS4_Classic, 4, fuzz::classic4_smooth)                        \
    X(noiseS4_XYBeforeZW, 4, fuzz::xy_before_zw_smooth)    \
    X(noiseS4_XZBeforeYW, 4, fuzz::xz_before_yw_smooth)    \
    X(noiseS4_XYZBeforeW, 4, fuzz::xyz_before_w_smooth)

#define FUZZ_SMOOTH3_CONTINUOUS(X)                          \
    X(nimbrel_smooth3_continuous_bcc, 3, fuzz::same3)              \
    X(nimbrel_smooth3_continuous, 3, fuzz::classic3)        \
    X(nimbrel_smooth3_continuous_xy_before_z, 3, fuzz::xy_before_z)   \
    X(nimbrel_smooth3_continuous_xz_before_y, 3, fuzz::xz_before_y)

#define FUZZ_SMOOTH4_CONTINUOUS(X)                                  \
    X(nimbrel_smooth4_continuous_base, 4, fuzz::same4)                      \
    X(nimbrel_smooth4_continuous, 4, fuzz::classic4_smooth)          \
    X(nimbrel_smooth4_continuous_xy_before_zw, 4, fuzz::xy_before_zw_smooth)   \
    X(nimbrel_smooth4_continuous_xz_before_yw, 4, fuzz::xz_before_yw_smooth)   \
    X(nimbrel_smooth4_continuous_xyz_before_w, 4, fuzz::xyz_before_w_smooth)

// G(group, variant is smooth, X-list); the group names are the targets'.
#define FUZZ_GROUPS(G)                                   \
    G(fast2, false, FUZZ_FAST2)                          \
    G(fast3, false, FUZZ_FAST3)                          \
    G(fast4, false, FUZZ_FAST4)                          \
    G(smooth2, true, FUZZ_SMOOTH2)                       \
    G(smooth3, true, FUZZ_SMOOTH3)                       \
    G(smooth4, true, FUZZ_SMOOTH4)                       \
    G(smooth_continuous3, true, FUZZ_SMOOTH3_CONTINUOUS)     \
    G(smooth_continuous4, true, FUZZ_SMOOTH4_CONTINUOUS)

#endif
