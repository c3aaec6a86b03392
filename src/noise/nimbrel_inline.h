/* nimbrel_inline.h - small helpers shared by the evaluators of both
 * variants (internal; static inline so every evaluator inlines them). */
#ifndef NIMBREL_INLINE_H
#define NIMBREL_INLINE_H

#include <stdint.h>
#include <string.h>

/* True when floor(v) is a valid int32_t.  NaN fails both comparisons, and
 * so does every infinity. */
static inline int floor_fits(double v) { return v >= -2147483648.0 && v < 2147483648.0; }

/* floor(v) for v accepted by floor_fits: truncate, then step down when the
 * truncation went up.  Subtracting the comparison keeps random signs from
 * costing mispredicted branches. */
static inline int32_t floor_i32(double v) {
    int32_t t = (int32_t)v;
    return t - ((double)t > v);
}

/* (base + offset) & 2047 with the 32-bit sum wrapping as two's complement;
 * the sum is taken unsigned because it may leave the int32_t range. */
static inline int hash_coord(int32_t base, int32_t offset) {
    return (int)(((uint32_t)base + (uint32_t)offset) & 2047u);
}

/* attn^4 for a kernel that reaches the point (attn > 0), else 0.0.
 *
 * Whether a kernel reaches the point changes at random from one point to
 * the next, so a branch around the term is mispredicted often.  Adding the
 * term of a kernel that does not reach the point, dot * 0.0 = +-0.0,
 * instead leaves the sum exactly as it was: the sum starts at +0.0, and a
 * sum of doubles is never -0.0 unless both addends are.  Masking the bits
 * keeps compilers from turning the choice back into a branch. */
static inline double falloff(double attn) {
    uint64_t bits;
    memcpy(&bits, &attn, sizeof bits);
    bits &= (uint64_t)0 - (uint64_t)(attn > 0);
    memcpy(&attn, &bits, sizeof bits);
    double a2 = attn * attn;
    return a2 * a2;
}

#endif
