/* nimbrel_core.h - gradient tables, environments, seeding and floor
 *
 * The shared half of the noise core.  Both variants (fast and smooth) use
 * the same records:
 *
 *   Grad2, Grad3, Grad4    gradient vectors of 2, 3 and 4 doubles
 *   NimbrelEnv             the tables of one variant: three gradient tables
 *                          and the lattice tables its evaluators walk
 *   NimbrelGradients       a seeded permutation of the 2048 hash slots and,
 *                          per slot, a copy of the gradient it selects
 *
 * Typical use from C or C++ (see nimbrel.h for the evaluators):
 *
 *   NimbrelEnv *env = initNimbrel();                    fast variant
 *   NimbrelGradients *g = newNimbrelGradients(env, 42);
 *   double v = noise2(env, g, 0.5, 0.25);
 *   freeNimbrelGradients(g);
 *   freeNimbrel(env);
 *
 * The smooth variant uses initNimbrelS, newNimbrelSGradients and
 * freeNimbrelS.  An environment must be freed by the free function of its
 * own variant; gradients and environment may be freed in either order.
 *
 * Builders
 *   _newGrad2/3/4(...)          a gradient record holding the arguments
 *   _newGrad2Arr/3Arr/4Arr(n)   uninitialised heap array of n records
 *   _newShortArr(n)             uninitialised heap array of n int16_t
 *   _newGrad2ConstArray() ...   the fast variant's 2048-entry tables
 *   _newSGrad2ConstArray() ...  the smooth variant's 2048-entry tables
 *   initNimbrel(), initNimbrelS()
 *   newNimbrelGradients(env, seed), newNimbrelSGradients(env, seed)
 *   nimbrel_new_gradients(env, seed, dims)
 *       The same permutation for either variant's environment, with the
 *       per-slot gradients of dims coordinates only (2, 3 or 4); the other
 *       two tables are NULL.  Enough for the evaluators of that dimension
 *       count, and cheaper to make, for callers that build tables for one
 *       short-lived use.
 *
 * Every builder returns NULL when the heap is exhausted, after freeing
 * whatever it had built; no builder returns a partial object.
 *
 * Free functions
 *   freeNimbrel(env), freeNimbrelS(env), freeNimbrelGradients(g)
 * Each accepts NULL and skips fields that are NULL.
 *
 * _fastFloor(x)
 *   The floor of x as int32_t.  Inside the int32_t range this is the exact
 *   floor; below the range, and for NaN, it is INT32_MIN; above the range
 *   it is INT32_MAX.  It never performs an out-of-range conversion.
 */
#ifndef NIMBREL_CORE_H
#define NIMBREL_CORE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Number of hash slots; lattice coordinates are reduced with & 2047. */
#define NIMBREL_SLOTS 2048

typedef struct Grad2 {
    double x, y;
} Grad2;

typedef struct Grad3 {
    double x, y, z;
} Grad3;

typedef struct Grad4 {
    double x, y, z, w;
} Grad4;

struct Vect;

/* One record type for both variants.  The lattice fields hold the
 * variant's own record types (LatticePoint2D** or SLatticePoint2D**, ...),
 * which the evaluators of that variant cast back; see nimbrel_fast.h and
 * nimbrel_smooth.h.  lookup4D is used by the smooth variant only and is
 * NULL in a fast environment. */
typedef struct NimbrelEnv {
    Grad2 *grad2;
    Grad3 *grad3;
    Grad4 *grad4;
    void *lookup2D;
    void *lookup3D;
    void *vertices4D;
    struct Vect *lookup4D;
} NimbrelEnv;

typedef struct NimbrelGradients {
    int16_t *perm;
    Grad2 *permGrad2;
    Grad3 *permGrad3;
    Grad4 *permGrad4;
} NimbrelGradients;

Grad2 _newGrad2(double x, double y);
Grad3 _newGrad3(double x, double y, double z);
Grad4 _newGrad4(double x, double y, double z, double w);

Grad2 *_newGrad2Arr(uint32_t count);
Grad3 *_newGrad3Arr(uint32_t count);
Grad4 *_newGrad4Arr(uint32_t count);
int16_t *_newShortArr(uint32_t count);

Grad2 *_newGrad2ConstArray(void);
Grad3 *_newGrad3ConstArray(void);
Grad4 *_newGrad4ConstArray(void);
Grad2 *_newSGrad2ConstArray(void);
Grad3 *_newSGrad3ConstArray(void);
Grad4 *_newSGrad4ConstArray(void);

NimbrelEnv *initNimbrel(void);
NimbrelEnv *initNimbrelS(void);
NimbrelGradients *newNimbrelGradients(NimbrelEnv *env, int64_t seed);
NimbrelGradients *newNimbrelSGradients(NimbrelEnv *env, int64_t seed);
NimbrelGradients *nimbrel_new_gradients(NimbrelEnv *env, int64_t seed, int dims);

void freeNimbrel(NimbrelEnv *env);
void freeNimbrelS(NimbrelEnv *env);
void freeNimbrelGradients(NimbrelGradients *g);

int32_t _fastFloor(double x);

#ifdef __cplusplus
}
#endif

#endif
