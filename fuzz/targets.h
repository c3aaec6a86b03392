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

// Each orientation's map, from the core's list of them: map<dims><snake
// suffix>_<variant letter>, such as map3_xy_before_z_F.
#define FUZZ_MAP2(suffix, snake, O, V)                          \
    inline void map2##snake##_##V(const double *p, double *m) { \
        NIMBREL_ORIENT2_##O(double, V, p[0], p[1], m[0], m[1]); \
    }
#define FUZZ_MAP3(suffix, snake, O, V)                                      \
    inline void map3##snake##_##V(const double *p, double *m) {             \
        NIMBREL_ORIENT3_##O(double, V, p[0], p[1], p[2], m[0], m[1], m[2]); \
    }
#define FUZZ_MAP4(suffix, snake, O, V)                                                  \
    inline void map4##snake##_##V(const double *p, double *m) {                         \
        NIMBREL_ORIENT4_##O(double, V, p[0], p[1], p[2], p[3], m[0], m[1], m[2], m[3]); \
    }
NIMBREL_ORIENTATIONS2(FUZZ_MAP2, F)
NIMBREL_ORIENTATIONS3(FUZZ_MAP3, F)
NIMBREL_ORIENTATIONS4(FUZZ_MAP4, F)
NIMBREL_ORIENTATIONS4(FUZZ_MAP4, S)
#undef FUZZ_MAP2
#undef FUZZ_MAP3
#undef FUZZ_MAP4

}  // namespace fuzz

// X(function, dimensions, map) for every evaluator of a group; the core
// evaluator comes first.
#define FUZZ_FAST2(X)               \
    X(_noise2_Base, 2, fuzz::same2) \
    X(noise2, 2, fuzz::map2_F)      \
    X(noise2_XBeforeY, 2, fuzz::map2_x_before_y_F)

#define FUZZ_FAST3(X)                                \
    X(_noise3_BCC, 3, fuzz::same3)                   \
    X(noise3_Classic, 3, fuzz::map3_F)               \
    X(noise3_XYBeforeZ, 3, fuzz::map3_xy_before_z_F) \
    X(noise3_XZBeforeY, 3, fuzz::map3_xz_before_y_F)

#define FUZZ_FAST4(X)                                  \
    X(_noise4_Base, 4, fuzz::same4)                    \
    X(noise4_Classic, 4, fuzz::map4_F)                 \
    X(noise4_XYBeforeZW, 4, fuzz::map4_xy_before_zw_F) \
    X(noise4_XZBeforeYW, 4, fuzz::map4_xz_before_yw_F) \
    X(noise4_XYZBeforeW, 4, fuzz::map4_xyz_before_w_F)

#define FUZZ_SMOOTH2(X)              \
    X(_noiseS2_Base, 2, fuzz::same2) \
    X(noiseS2, 2, fuzz::map2_F)      \
    X(noiseS2_XBeforeY, 2, fuzz::map2_x_before_y_F)

#define FUZZ_SMOOTH3(X)                               \
    X(_noiseS3_BCC, 3, fuzz::same3)                   \
    X(noiseS3_Classic, 3, fuzz::map3_F)               \
    X(noiseS3_XYBeforeZ, 3, fuzz::map3_xy_before_z_F) \
    X(noiseS3_XZBeforeY, 3, fuzz::map3_xz_before_y_F)

#define FUZZ_SMOOTH4(X)                                 \
    X(_noiseS4_Base, 4, fuzz::same4)                    \
    X(noiseS4_Classic, 4, fuzz::map4_S)                 \
    X(noiseS4_XYBeforeZW, 4, fuzz::map4_xy_before_zw_S) \
    X(noiseS4_XZBeforeYW, 4, fuzz::map4_xz_before_yw_S) \
    X(noiseS4_XYZBeforeW, 4, fuzz::map4_xyz_before_w_S)

#define FUZZ_SMOOTH3_CONTINUOUS(X)                                         \
    X(nimbrel_smooth3_continuous_bcc, 3, fuzz::same3)                      \
    X(nimbrel_smooth3_continuous, 3, fuzz::map3_F)                         \
    X(nimbrel_smooth3_continuous_xy_before_z, 3, fuzz::map3_xy_before_z_F) \
    X(nimbrel_smooth3_continuous_xz_before_y, 3, fuzz::map3_xz_before_y_F)

#define FUZZ_SMOOTH4_CONTINUOUS(X)                                           \
    X(nimbrel_smooth4_continuous_base, 4, fuzz::same4)                       \
    X(nimbrel_smooth4_continuous, 4, fuzz::map4_S)                           \
    X(nimbrel_smooth4_continuous_xy_before_zw, 4, fuzz::map4_xy_before_zw_S) \
    X(nimbrel_smooth4_continuous_xz_before_yw, 4, fuzz::map4_xz_before_yw_S) \
    X(nimbrel_smooth4_continuous_xyz_before_w, 4, fuzz::map4_xyz_before_w_S)

// G(group, variant is smooth, X-list); the group names are the targets'.
#define FUZZ_GROUPS(G)                                   \
    G(fast2, false, FUZZ_FAST2)                          \
    G(fast3, false, FUZZ_FAST3)                          \
    G(fast4, false, FUZZ_FAST4)                          \
    G(smooth2, true, FUZZ_SMOOTH2)                       \
    G(smooth3, true, FUZZ_SMOOTH3)                       \
    G(smooth4, true, FUZZ_SMOOTH4)                       \
    G(smooth_continuous3, true, FUZZ_SMOOTH3_CONTINUOUS) \
    G(smooth_continuous4, true, FUZZ_SMOOTH4_CONTINUOUS)

#endif
