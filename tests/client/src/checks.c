/* The loops the tests run: nimbrel2's noise through its C interface at
 * many points, per point and in batches, on one thread or several. */
#ifdef _OPENMP
#include <omp.h>
#endif
#include <string.h>

#include <R.h>
#include <Rinternals.h>

#include <nimbrel2.h>

/* An entry of a named list, or R's NULL. */
static SEXP entry(SEXP list, const char *name) {
    SEXP names = getAttrib(list, R_NamesSymbol);
    for (R_xlen_t i = 0; i < XLENGTH(list); i++) {
        if (strcmp(CHAR(STRING_ELT(names, i)), name) == 0) return VECTOR_ELT(list, i);
    }
    return R_NilValue;
}

static const char *string_or_null(SEXP x) {
    return x == R_NilValue ? NULL : CHAR(STRING_ELT(x, 0));
}

/* The space of `field`, list(variant, dimensions, seed, continuous,
 * field_seed): from the seed, as nimbrel2_space_new() makes it, or, with
 * continuous TRUE or a field seed, from the field seed.  NULL when the
 * constructor refuses. */
static nimbrel2_space *space_of(SEXP field) {
    const char *variant = string_or_null(entry(field, "variant"));
    int dims = asInteger(entry(field, "dimensions"));
    int continuous = asLogical(entry(field, "continuous")) == TRUE;
    SEXP field_seed = entry(field, "field_seed");
    if (field_seed != R_NilValue) {
        return nimbrel2_space_new_field(variant, dims, asReal(field_seed), continuous);
    }
    int seed = asInteger(entry(field, "seed"));
    if (continuous) return nimbrel2_space_new_field(variant, dims, nimbrel2_field_seed(seed), 1);
    return nimbrel2_space_new(variant, dims, seed);
}

/* Whether the constructor makes a space of `field`. */
SEXP client_space_made_c(SEXP field) {
    nimbrel2_space *space = space_of(field);
    nimbrel2_space_free(space);
    return ScalarLogical(space != NULL);
}

SEXP client_field_seed_c(SEXP seeds) {
    SEXP out = PROTECT(allocVector(REALSXP, XLENGTH(seeds)));
    for (R_xlen_t i = 0; i < XLENGTH(seeds); i++) {
        REAL(out)[i] = nimbrel2_field_seed(INTEGER(seeds)[i]);
    }
    UNPROTECT(1);
    return out;
}

/* The interface's version as the installed nimbrel2 and the header give
 * it. */
SEXP client_abi_c(void) {
    SEXP out = PROTECT(allocVector(INTSXP, 2));
    INTEGER(out)[0] = nimbrel2_abi();
    INTEGER(out)[1] = NIMBREL2_ABI;
    UNPROTECT(1);
    return out;
}

/* The coordinates of a list of 2 to 4 double vectors, NULL for the one
 * whose index (from 1) is `drop`. */
static int coordinates_of(SEXP coords, int drop, const double *c[4]) {
    int dims = (int)XLENGTH(coords);
    for (int d = 0; d < 4; d++)
        c[d] = d < dims && d + 1 != drop ? REAL(VECTOR_ELT(coords, d)) : NULL;
    return dims;
}

static int threads_of(SEXP threads) { return asInteger(threads) > 0 ? asInteger(threads) : 1; }

/* The noise at the points of `coords` (the field's count of coordinates,
 * or another, for the per-point functions), per point (`chunk` 0) or in
 * batches of `chunk` points, on `threads` threads.  `drop` passes one
 * coordinate array as NULL to the batches. */
SEXP client_noise_c(SEXP field, SEXP coords, SEXP chunk, SEXP threads, SEXP drop) {
    const double *c[4];
    int dims = coordinates_of(coords, asInteger(drop), c);
    R_xlen_t n = XLENGTH(VECTOR_ELT(coords, 0));
    R_xlen_t size = asInteger(chunk);
    int nthreads = threads_of(threads);
    SEXP result = PROTECT(allocVector(REALSXP, n));
    double *out = REAL(result);
    nimbrel2_space *space = space_of(field);
    if (size == 0) {
#ifdef _OPENMP
#pragma omp parallel for num_threads(nthreads) schedule(dynamic, 4096)
#endif
        for (R_xlen_t i = 0; i < n; i++) {
            if (dims == 2) out[i] = nimbrel2_noise2(space, c[0][i], c[1][i]);
            if (dims == 3) out[i] = nimbrel2_noise3(space, c[0][i], c[1][i], c[2][i]);
            if (dims == 4) out[i] = nimbrel2_noise4(space, c[0][i], c[1][i], c[2][i], c[3][i]);
        }
    } else {
        R_xlen_t batches = (n + size - 1) / size;
#ifdef _OPENMP
#pragma omp parallel for num_threads(nthreads) schedule(dynamic)
#endif
        for (R_xlen_t b = 0; b < batches; b++) {
            R_xlen_t s = b * size, count = n - s < size ? n - s : size;
            const double *at[4];
            for (int d = 0; d < 4; d++) at[d] = c[d] ? c[d] + s : NULL;
            nimbrel2_noise_n(space, (size_t)count, at[0], at[1], at[2], at[3], out + s);
        }
    }
    nimbrel2_space_free(space);
    UNPROTECT(1);
    return result;
}

/* The value and its derivatives, as a matrix with a column each, at the
 * points of `coords`: with `options` NULL, nimbrel2_derivatives_n; else
 * list(octaves, lacunarity, gain, fractal), nimbrel2_fractal_n, with
 * derivatives when `derivatives` is TRUE (else one column).  In batches of
 * 1000 points on `threads` threads.  Gives list(status, values), status 0
 * or that of the first batch that failed. */
SEXP client_fractal_c(SEXP field, SEXP coords, SEXP options, SEXP derivatives, SEXP threads) {
    const double *c[4];
    int dims = coordinates_of(coords, 0, c);
    R_xlen_t n = XLENGTH(VECTOR_ELT(coords, 0));
    int columns = asLogical(derivatives) == TRUE ? dims + 1 : 1;
    int nthreads = threads_of(threads);
    int octaves = 0;
    double lacunarity = 0, gain = 0;
    const char *fractal = NULL;
    if (options != R_NilValue) {
        octaves = asInteger(entry(options, "octaves"));
        lacunarity = asReal(entry(options, "lacunarity"));
        gain = asReal(entry(options, "gain"));
        fractal = string_or_null(entry(options, "fractal"));
    }
    SEXP values = PROTECT(allocMatrix(REALSXP, (int)n, columns));
    SEXP result = PROTECT(allocVector(VECSXP, 2));
    SET_VECTOR_ELT(result, 1, values);
    double *out = REAL(values);
    int status = 0;
    nimbrel2_space *space = space_of(field);
    R_xlen_t batches = (n + 999) / 1000;
#ifdef _OPENMP
#pragma omp parallel for num_threads(nthreads) schedule(dynamic)
#endif
    for (R_xlen_t b = 0; b < batches; b++) {
        R_xlen_t s = b * 1000, count = n - s < 1000 ? n - s : 1000;
        const double *at[4];
        double *to[5] = {NULL, NULL, NULL, NULL, NULL};
        for (int d = 0; d < 4; d++) at[d] = c[d] ? c[d] + s : NULL;
        for (int k = 0; k < columns; k++) to[k] = out + k * n + s;
        int got = 0;
        if (options == R_NilValue) {
            nimbrel2_derivatives_n(space, (size_t)count, at[0], at[1], at[2], at[3], to[0], to[1],
                                   to[2], to[3], to[4]);
        } else {
            got = nimbrel2_fractal_n(space, (size_t)count, at[0], at[1], at[2], at[3], octaves,
                                     lacunarity, gain, fractal, to[0], to[1], to[2], to[3], to[4]);
        }
        if (got != 0) {
#ifdef _OPENMP
#pragma omp critical
#endif
            status = got;
        }
    }
    nimbrel2_space_free(space);
    SET_VECTOR_ELT(result, 0, ScalarInteger(status));
    UNPROTECT(2);
    return result;
}

/* Spaces made and freed on the threads themselves: column j of the result
 * is the noise at the points of `coords` of the space that
 * nimbrel2_space_new(variant, dimensions, seeds[j]) makes on whichever
 * thread takes j. */
SEXP client_spaces_on_threads_c(SEXP variant, SEXP seeds, SEXP coords, SEXP threads) {
    const double *c[4];
    int dims = coordinates_of(coords, 0, c);
    const char *name = CHAR(STRING_ELT(variant, 0));
    R_xlen_t n = XLENGTH(VECTOR_ELT(coords, 0));
    int count = (int)XLENGTH(seeds);
    int nthreads = threads_of(threads);
    const int *seed = INTEGER(seeds);
    SEXP result = PROTECT(allocMatrix(REALSXP, (int)n, count));
    double *out = REAL(result);
    /* The first call looks the functions up, on R's thread. */
    nimbrel2_space_free(NULL);
#ifdef _OPENMP
#pragma omp parallel for num_threads(nthreads) schedule(dynamic, 1)
#endif
    for (int j = 0; j < count; j++) {
        nimbrel2_space *space = nimbrel2_space_new(name, dims, seed[j]);
        nimbrel2_noise_n(space, (size_t)n, c[0], c[1], c[2], c[3], out + j * n);
        nimbrel2_space_free(space);
    }
    UNPROTECT(1);
    return result;
}
