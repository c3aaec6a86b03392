/* nimbrel2.h - nimbrel2's noise from other packages' C and C++
 *
 * A package that computes in C or C++ samples nimbrel2's noise natively,
 * with no call back into R per point: it says in its DESCRIPTION
 *
 *   LinkingTo: nimbrel2
 *   Imports: nimbrel2
 *
 * (Imports loads nimbrel2 before the package; add `importFrom(nimbrel2,
 * noise_space)`, or any other import, to its NAMESPACE so that R CMD check
 * sees the import used), and includes this header, plain C that compiles
 * as C++ too.  Every function below is a static inline wrapper that finds
 * nimbrel2's own function through R_GetCCallable(): the package never
 * links against nimbrel2's shared library.  vignette("nimbrel2"), section
 * "From C and C++", has a complete client in C and in C++.
 *
 * The values are nimbrel2's, bit for bit: a space made here with a seed
 * holds the field of noise_space(variant, dimensions, seed = seed) in R,
 * and each function gives exactly what the R function it names gives
 * for that space, whatever the processor's kernel or the thread.
 *
 *   nimbrel2_space *nimbrel2_space_new(const char *variant, int dimensions, int seed)
 *       A new space: variant "fast" or "smooth" ("F" or "S" too),
 *       dimensions 2, 3 or 4, and seed any int but NA_INTEGER, as
 *       noise_space() and set.seed() take it.  NULL for other arguments,
 *       or when memory is exhausted; nothing is allocated then.
 *   nimbrel2_space *nimbrel2_space_new_field(const char *variant, int dimensions,
 *                                            double field_seed, int continuous)
 *       The same from the seed of the space's tables, the `field_seed` of
 *       summary() of a space in R, a whole number from 0 to 2^32 - 1, and
 *       with continuous not 0 the noise of noise_space(continuous = TRUE):
 *       smooth 3D and 4D noise summed over every lattice point within
 *       reach, which has no jumps (it changes nothing in the fast variant
 *       and in smooth 2D noise).  With the field seed of a space opened in
 *       R (seed = NULL or not), the same field as that space.  NULL for
 *       other arguments, or when memory is exhausted.
 *   double nimbrel2_field_seed(int seed)
 *       The field seed noise_space(seed = seed) records, so that
 *       nimbrel2_space_new(v, d, seed) is nimbrel2_space_new_field(v, d,
 *       nimbrel2_field_seed(seed), 0); -1 for NA_INTEGER.
 *   void nimbrel2_space_free(nimbrel2_space *space)
 *       Frees a space; NULL is allowed.
 *
 *   double nimbrel2_noise2(const nimbrel2_space *space, double x, double y)
 *   double nimbrel2_noise3(const nimbrel2_space *space, double x, double y, double z)
 *   double nimbrel2_noise4(const nimbrel2_space *space, double x, double y, double z,
 *                          double w)
 *       noise_sample() of the space at one point.  A space is sampled with
 *       as many coordinates as it has dimensions: the function of another
 *       count, or a NULL space, gives NA_REAL.
 *   void nimbrel2_noise_n(const nimbrel2_space *space, size_t n, const double *x,
 *                         const double *y, const double *z, const double *w,
 *                         double *out)
 *       noise_sample() at n points into out[0 .. n-1], the same bits as
 *       the functions above, several times faster: the points go through
 *       nimbrel2's batch kernels, on the calling thread.  z and w may be
 *       NULL where the space has fewer dimensions (they are not read).
 *   void nimbrel2_derivatives_n(const nimbrel2_space *space, size_t n, const double *x,
 *                               const double *y, const double *z, const double *w,
 *                               double *out, double *dx, double *dy, double *dz,
 *                               double *dw)
 *       gradient_sample() at n points: the value into out, the same bits
 *       as nimbrel2_noise_n, and its exact derivatives with respect to x,
 *       y (z, w) into dx, dy (dz, dw); dz and dw may be NULL where the
 *       space has fewer dimensions.
 *   int nimbrel2_fractal_n(const nimbrel2_space *space, size_t n, const double *x,
 *                          const double *y, const double *z, const double *w,
 *                          int octaves, double lacunarity, double gain,
 *                          const char *fractal, double *out, double *dx, double *dy,
 *                          double *dz, double *dw)
 *       fractal_sample() at n points, with its options: octaves, 1 or
 *       more; lacunarity and gain, positive and finite; fractal "fbm",
 *       "billow" or "ridged"; and octaves at most 1 + floor(960 /
 *       max(|log2(lacunarity)|, |log2(gain)|)), as fractal_sample() allows.
 *       With dx NULL, the values alone; otherwise dx, dy (dz, dw) get the
 *       derivatives gradient_sample() gives with the same options.
 *       Returns 0, or -1 for options fractal_sample() refuses (or a
 *       misused call, below).
 *
 *   int nimbrel2_abi(void)
 *       The version of this interface that the installed nimbrel2
 *       provides, NIMBREL2_ABI when it is the one this header describes;
 *       it checks nothing, so a package may ask before other calls.
 *
 * Points.  A point with a coordinate that is NA, NaN or infinite gives
 * NA_REAL, in the value and in every derivative, as in R.  Finite points
 * beyond the range noise_sample() documents give 0, without the warning R
 * gives.  The output arrays must not overlap the coordinates or each
 * other.
 *
 * Misuse.  None of these functions raises an R error for its arguments:
 * the constructors return NULL, nimbrel2_fractal_n returns -1, and a NULL
 * space, or a NULL array that the space's dimension count needs (some but
 * not all of nimbrel2_fractal_n's derivative arrays included), makes the
 * sampling functions write NA_REAL to every element of the outputs given
 * (those not NULL), or return NA_REAL.
 *
 * Threads.  A space is read-only once made: any number of threads may
 * sample one space at once, through any of the functions above, and each
 * space may be made and freed on any thread (but not freed while another
 * samples it).  Only the constructors allocate: 36 KB (2D) to 68 KB (4D)
 * of seeded tables per space and, the first time in the process, the
 * tables that every space of the variant shares, about 160 KB, which
 * stay until nimbrel2 is unloaded; they take a lock while they make them.
 * nimbrel2_space_free frees the space's own tables.  The sampling
 * functions allocate nothing and take no lock, and none of the functions
 * calls R or starts a thread.
 *
 * Finding the functions.  The first call of any other function of this
 * header in a source file looks all of them up, with R_GetCCallable(), and
 * checks the interface's version; later calls in that file go straight to
 * nimbrel2.  The lookup calls R, so make that first call on R's main
 * thread, before any other thread calls in (creating the space in the
 * function R calls does it).  When the installed nimbrel2 provides
 * another version of the interface than the one this header describes,
 * the lookup stops with an R error asking to reinstall the calling
 * package, rather than call functions whose arguments may have changed.
 * From C++, make that first call through cpp11::safe (or
 * cpp11::unwind_protect), so that the error unwinds the C++ frames.
 */
#ifndef NIMBREL2_H
#define NIMBREL2_H

#include <stddef.h>

#include <R_ext/Error.h>
#include <R_ext/Rdynload.h>

/* The version of the interface this header describes.  It changes only
 * when a function's arguments or meaning change, or a function is added
 * or removed; a package built against one version is refused by a
 * nimbrel2 providing another. */
#ifndef NIMBREL2_ABI
#define NIMBREL2_ABI 1
#endif

typedef struct nimbrel2_space nimbrel2_space;

/* The types of nimbrel2's functions, and their table, filled once per
 * source file.  Not for direct use. */
typedef int nimbrel2_abi_t_(void);
typedef nimbrel2_space *nimbrel2_space_new_t_(const char *, int, int);
typedef nimbrel2_space *nimbrel2_space_new_field_t_(const char *, int, double, int);
typedef double nimbrel2_field_seed_t_(int);
typedef void nimbrel2_space_free_t_(nimbrel2_space *);
typedef double nimbrel2_noise2_t_(const nimbrel2_space *, double, double);
typedef double nimbrel2_noise3_t_(const nimbrel2_space *, double, double, double);
typedef double nimbrel2_noise4_t_(const nimbrel2_space *, double, double, double, double);
typedef void nimbrel2_noise_n_t_(const nimbrel2_space *, size_t, const double *, const double *,
                                 const double *, const double *, double *);
typedef void nimbrel2_derivatives_n_t_(const nimbrel2_space *, size_t, const double *,
                                       const double *, const double *, const double *, double *,
                                       double *, double *, double *, double *);
typedef int nimbrel2_fractal_n_t_(const nimbrel2_space *, size_t, const double *, const double *,
                                  const double *, const double *, int, double, double, const char *,
                                  double *, double *, double *, double *, double *);

typedef struct nimbrel2_api_ {
    nimbrel2_space_new_t_ *space_new;
    nimbrel2_space_new_field_t_ *space_new_field;
    nimbrel2_field_seed_t_ *field_seed;
    nimbrel2_space_free_t_ *space_free;
    nimbrel2_noise2_t_ *noise2;
    nimbrel2_noise3_t_ *noise3;
    nimbrel2_noise4_t_ *noise4;
    nimbrel2_noise_n_t_ *noise_n;
    nimbrel2_derivatives_n_t_ *derivatives_n;
    nimbrel2_fractal_n_t_ *fractal_n;
} nimbrel2_api_;

/* Through void (*)(void), the type that converts to any other without a
 * warning. */
#define NIMBREL2_FIND_(name) \
    ((nimbrel2_##name##_t_ *)(void (*)(void))R_GetCCallable("nimbrel2", "nimbrel2_" #name))

static inline int nimbrel2_abi(void) {
    static nimbrel2_abi_t_ *abi = NULL;
    if (abi == NULL) abi = NIMBREL2_FIND_(abi);
    return abi();
}

static inline const nimbrel2_api_ *nimbrel2_api_get_(void) {
    static nimbrel2_api_ api;
    static int found = 0;
    if (!found) {
        int provided = nimbrel2_abi();
        if (provided != NIMBREL2_ABI) {
            Rf_error(
                "This package was built against version %d of nimbrel2's C interface, but the "
                "installed nimbrel2 provides version %d: reinstall this package from source.",
                NIMBREL2_ABI, provided);
        }
        api.space_new = NIMBREL2_FIND_(space_new);
        api.space_new_field = NIMBREL2_FIND_(space_new_field);
        api.field_seed = NIMBREL2_FIND_(field_seed);
        api.space_free = NIMBREL2_FIND_(space_free);
        api.noise2 = NIMBREL2_FIND_(noise2);
        api.noise3 = NIMBREL2_FIND_(noise3);
        api.noise4 = NIMBREL2_FIND_(noise4);
        api.noise_n = NIMBREL2_FIND_(noise_n);
        api.derivatives_n = NIMBREL2_FIND_(derivatives_n);
        api.fractal_n = NIMBREL2_FIND_(fractal_n);
        found = 1;
    }
    return &api;
}

static inline nimbrel2_space *nimbrel2_space_new(const char *variant, int dimensions, int seed) {
    return nimbrel2_api_get_()->space_new(variant, dimensions, seed);
}

static inline nimbrel2_space *nimbrel2_space_new_field(const char *variant, int dimensions,
                                                       double field_seed, int continuous) {
    return nimbrel2_api_get_()->space_new_field(variant, dimensions, field_seed, continuous);
}

static inline double nimbrel2_field_seed(int seed) { return nimbrel2_api_get_()->field_seed(seed); }

static inline void nimbrel2_space_free(nimbrel2_space *space) {
    nimbrel2_api_get_()->space_free(space);
}

static inline double nimbrel2_noise2(const nimbrel2_space *space, double x, double y) {
    return nimbrel2_api_get_()->noise2(space, x, y);
}

static inline double nimbrel2_noise3(const nimbrel2_space *space, double x, double y, double z) {
    return nimbrel2_api_get_()->noise3(space, x, y, z);
}

static inline double nimbrel2_noise4(const nimbrel2_space *space, double x, double y, double z,
                                     double w) {
    return nimbrel2_api_get_()->noise4(space, x, y, z, w);
}

static inline void nimbrel2_noise_n(const nimbrel2_space *space, size_t n, const double *x,
                                    const double *y, const double *z, const double *w,
                                    double *out) {
    nimbrel2_api_get_()->noise_n(space, n, x, y, z, w, out);
}

static inline void nimbrel2_derivatives_n(const nimbrel2_space *space, size_t n, const double *x,
                                          const double *y, const double *z, const double *w,
                                          double *out, double *dx, double *dy, double *dz,
                                          double *dw) {
    nimbrel2_api_get_()->derivatives_n(space, n, x, y, z, w, out, dx, dy, dz, dw);
}

static inline int nimbrel2_fractal_n(const nimbrel2_space *space, size_t n, const double *x,
                                     const double *y, const double *z, const double *w, int octaves,
                                     double lacunarity, double gain, const char *fractal,
                                     double *out, double *dx, double *dy, double *dz, double *dw) {
    return nimbrel2_api_get_()->fractal_n(space, n, x, y, z, w, octaves, lacunarity, gain, fractal,
                                          out, dx, dy, dz, dw);
}

#endif
