// flat.h - the batch kernels' flat copies of the lattice tables
//
// The lattice tables that do not depend on the seed, copied once per
// process from environments built by initNimbrel and initNimbrelS, and
// laid out for lanes: arrays indexed by small integers instead of linked
// records.  The 3D chains are held as choices per node and axis: every
// coordinate of a chain's node depends only on the point's octant bit
// along that axis, and every chain links its nodes alike, so lanes in
// different octants share one walk.  nimbrel_flat() checks those
// properties while it copies.
#ifndef NIMBREL_BATCH_FLAT_H
#define NIMBREL_BATCH_FLAT_H

#include <stdint.h>

#include "../nimbrel_smooth_regions.h"

namespace nimbrel {

// A chain of n candidates: offset and hash coordinate of node k along
// axis a when the octant bit of that axis is b, and the node the walk
// goes to after a successful test (n: the walk ends); a failed test
// always goes on to node k + 1.
template <int n>
struct FlatChain {
    double d[n][3][2];
    int32_t c[n][3][2];
    double success[n];
};

// The vertex lists of the smooth 4D regions: region r's vertex codes are
// code[start[r]] .. code[start[r] + count[r] - 1], followed by room for a
// vector's read past the last list.
template <int codes>
struct FlatLists {
    int32_t start[NIMBREL_S4_REGIONS], count[NIMBREL_S4_REGIONS];
    int32_t code[codes + 8];
};

struct FlatTables {
    // Fast 2D: the four triangle vertices.
    double f2_dx[4], f2_dy[4];
    int32_t f2_cx[4], f2_cy[4];
    FlatChain<8> f3;
    // Fast 4D: how the walk starts, by row of nimbrel_start4 (codes as
    // doubles, axes 0 x .. 3 w).
    double f4_pair[6], f4_extE[6], f4_extF[6];
    int f4_e[6], f4_f[6];
    // Smooth 2D: entries 4r + k of region r; entries 0 and 1 are the same
    // in every region.
    double s2_dx[4][8], s2_dy[4][8];
    int32_t s2_cx[4][8], s2_cy[4][8];
    FlatChain<14> s3;
    // The complete smooth 3D walk: the same chain with its own links.
    FlatChain<14> s3_complete;
    // Smooth 4D: the variant's lists and the complete ones.
    FlatLists<NIMBREL_S4_REGION_CODES> s4;
    FlatLists<NIMBREL_S4_COMPLETE_CODES> s4_complete;
};

// The tables, built on first use; NULL if they cannot be built, in which
// case the batch functions fall back on the per-point evaluators.
const FlatTables *nimbrel_flat();

}  // namespace nimbrel

#endif
