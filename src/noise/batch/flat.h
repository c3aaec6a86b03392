// flat.h - the batch kernels' flat copies of the lattice tables
//
// The lattice tables that do not depend on the seed, copied once per
// process from environments built by initNimbrel and initNimbrelS, and
// laid out for lanes: arrays indexed by small integers instead of linked
// records.  The 3D chains are walked by kernels written out for them
// (kernels-inl.h), which need only the places of their candidates along each
// axis; nimbrel_flat() checks that the environments' chains are the ones
// those kernels walk.
#ifndef NIMBREL_BATCH_FLAT_H
#define NIMBREL_BATCH_FLAT_H

#include <stdint.h>

#include "../nimbrel_smooth_regions.h"

namespace nimbrel {

// Along each axis, every candidate of a 3D chain lies at one of four
// places relative to the point's cell, whatever its octant: with b the
// octant bit of that axis, at the corner b of the integer lattice (OWN),
// at the other corner 1 - b (OTHER), at the cell's centre on the second
// lattice (CENTRE), or on the second lattice at the centre of the
// neighbouring cell beyond the face nearest the point, 2b (BEYOND).
enum Place { OWN, OTHER, CENTRE, BEYOND };

// Offset and hash coordinate of each place when the octant bit is b.
struct FlatPlaces {
    double d[4][2];
    int32_t c[4][2];
};

// The vertex lists of the smooth 4D regions, each padded to 32 entries:
// region r's vertex codes are code[r][0] .. code[r][count[r] - 1], and the
// rest of code[r] holds FLAT_FAR_CODE, the code of the vertex (2, 2, -1,
// -1), whose kernel reaches no point of the cell (its squared distance
// from any is at least 3.2, beyond the kernel's 0.8).  Rows of 32 bytes
// are read whole, by vector loads.
enum { FLAT_LIST = 20, FLAT_ROW = 32, FLAT_FAR_CODE = 0x0F };
struct FlatLists {
    int32_t count[NIMBREL_S4_REGIONS];
    uint8_t code[NIMBREL_S4_REGIONS][FLAT_ROW];
};

struct FlatTables {
    // Fast 2D: the four triangle vertices (cx 0 or 1).
    double f2_dx[4], f2_dy[4];
    int32_t f2_cx[4], f2_cy[4];
    FlatPlaces f3;
    // Fast 4D: how the walk starts, by row of nimbrel_start4 (codes as
    // doubles, axes 0 x .. 3 w).
    double f4_pair[6], f4_extE[6], f4_extF[6];
    int f4_e[6], f4_f[6];
    // Smooth 2D: entries 4r + k of region r; entries 0 and 1 are the same
    // in every region.
    double s2_dx[4][8], s2_dy[4][8];
    int32_t s2_cx[4][8], s2_cy[4][8];
    // Smooth 3D, for the variant's walk and the continuous one.
    FlatPlaces s3;
    // Smooth 4D: the variant's lists and the continuous ones.
    FlatLists s4, s4_continuous;
};

// The tables, built on first use; NULL if they cannot be built, in which
// case the batch functions fall back on the per-point evaluators.
const FlatTables *nimbrel_flat();

}  // namespace nimbrel

#endif
