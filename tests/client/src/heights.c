/* Fractal heights of a smooth 2D field at any points: the C client of
 * nimbrel2's vignette ("From C and C++"). */
#include <R.h>
#include <Rinternals.h>

#include <nimbrel2.h>

/* fractal_sample(noise_space("smooth", 2, seed = seed), x, y, octaves = 5)
 * in R, on `threads` threads, a batch of 1024 points at a time. */
SEXP heights_c(SEXP seed, SEXP x, SEXP y, SEXP threads) {
    if (!isReal(x) || !isReal(y) || XLENGTH(x) != XLENGTH(y)) {
        error("`x` and `y` must be double vectors of one length");
    }
    R_xlen_t n = XLENGTH(x);
    int nthreads = asInteger(threads);
    SEXP out = PROTECT(allocVector(REALSXP, n));
    /* The space is made after the last call that can stop with an R error,
     * and freed before the next, so that it cannot leak. */
    nimbrel2_space *space = nimbrel2_space_new("smooth", 2, asInteger(seed));
    if (space == NULL) error("`seed` must be a whole number, not NA");
    const double *px = REAL(x), *py = REAL(y);
    double *pout = REAL(out);
    R_xlen_t batches = (n + 1023) / 1024;
#ifdef _OPENMP
#pragma omp parallel for num_threads(nthreads > 0 ? nthreads : 1) schedule(dynamic)
#endif
    for (R_xlen_t b = 0; b < batches; b++) {
        R_xlen_t start = b * 1024, count = n - start < 1024 ? n - start : 1024;
        nimbrel2_fractal_n(space, (size_t)count, px + start, py + start, NULL, NULL, 5, 2.0, 0.5,
                           "fbm", pout + start, NULL, NULL, NULL, NULL);
    }
    nimbrel2_space_free(space);
    UNPROTECT(1);
    return out;
}
