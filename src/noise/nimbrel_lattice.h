/* nimbrel_lattice.h - lattice records that both variants share
 *
 * The 2D vertex and the 3D chain record have the same layout and the same
 * construction in the fast and the smooth variant; each variant keeps its
 * own names for them (LatticePoint2D and SLatticePoint2D, ...), which are
 * one type.  nimbrel_fast.h and nimbrel_smooth.h document them.
 *
 * The inline helpers give a record's offsets, for the builders here and
 * for the batch kernels' flat copies of the tables, so both hold the same
 * bits.
 */
#ifndef NIMBREL_LATTICE_H
#define NIMBREL_LATTICE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A 2D vertex (cx, cy) of a skewed cell and the offset (dx, dy) that,
 * added to a point's unskewed position in the cell, measures from it. */
typedef struct LatticePoint2D {
    int32_t cx, cy;
    double dx, dy;
} LatticePoint2D;
typedef LatticePoint2D SLatticePoint2D;

/* A candidate of a 3D chain: the integer lattice (h = 0) or the lattice of
 * cell centres (h = 1, hashed 1024 further along every axis), and where
 * the walk goes after a failed or a successful kernel test. */
typedef struct LatticePoint3D {
    double dx, dy, dz;
    int32_t cx, cy, cz;
    struct LatticePoint3D *nextOnFailure;
    struct LatticePoint3D *nextOnSuccess;
} LatticePoint3D;
typedef LatticePoint3D SLatticePoint3D;

/* Integer sums and negations are taken in double, where they are exact
 * and cannot overflow; 0.0 - v is double(-v), the sign of zero included. */
static inline void nimbrel_offsets2(int32_t cx, int32_t cy, double *dx, double *dy) {
    double s = ((double)cx + (double)cy) * -0.211324865405187;
    *dx = (0.0 - (double)cx) - s;
    *dy = (0.0 - (double)cy) - s;
}

/* One coordinate of a 3D candidate: its offset, and its hash coordinate
 * (the half-lattice offset added with 32-bit wraparound). */
static inline double nimbrel_offset3(int32_t v, int32_t h) {
    return (0.0 - (double)v) + (double)h * 0.5;
}
static inline int32_t nimbrel_hash3(int32_t v, int32_t h) {
    return (int32_t)((uint32_t)v + (uint32_t)h * 1024u);
}

/* The fast variant hashes its 4D corners 409 further along every axis
 * for each copy of the lattice the walk passes through. */
#define NIMBREL_F4_HASH_OFFSET 409

/* The offsets and steps of the fast variant's 4D corner (a, b, c, d),
 * each 0 or 1, given as doubles; and the offsets of the smooth variant's
 * 4D vertex (a, b, c, d), each -1 to 2.  Macros over the number type T,
 * so the builders and the batch kernels compute them alike. */
#define NIMBREL_F4_VERTEX(T, da, db, dc, dd, dx, dy, dz, dw, sx, sy, sz, sw, su) \
    do {                                                                         \
        T k_ = ((((da) + (db)) + (dc)) + (dd)) * 0.309016994374947;              \
        (dx) = (0.0 - (da)) - k_;                                                \
        (dy) = (0.0 - (db)) - k_;                                                \
        (dz) = (0.0 - (dc)) - k_;                                                \
        (dw) = (0.0 - (dd)) - k_;                                                \
        (sx) = 0.2 - (da);                                                       \
        (sy) = 0.2 - (db);                                                       \
        (sz) = 0.2 - (dc);                                                       \
        (sw) = 0.2 - (dd);                                                       \
        (su) = ((((0.8 - (da)) - (db)) - (dc)) - (dd)) * 0.309016994374947;      \
    } while (0)

#define NIMBREL_S4_VERTEX(T, da, db, dc, dd, dx, dy, dz, dw)         \
    do {                                                             \
        T k_ = ((((da) + (db)) + (dc)) + (dd)) * -0.138196601125011; \
        (dx) = (0.0 - (da)) - k_;                                    \
        (dy) = (0.0 - (db)) - k_;                                    \
        (dz) = (0.0 - (dc)) - k_;                                    \
        (dw) = (0.0 - (dd)) - k_;                                    \
    } while (0)

LatticePoint2D *nimbrel_new_point2(int32_t cx, int32_t cy);
LatticePoint3D *nimbrel_new_point3(int32_t x, int32_t y, int32_t z, int32_t h);

/* Frees the records of one chain, following the failure links, which
 * reach every record exactly once. */
void nimbrel_free_chain(LatticePoint3D *head);

#ifdef __cplusplus
}
#endif

#endif
