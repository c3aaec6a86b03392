#include "noise/fp_strict.h"
// The entry point R calls when it loads the library, and the routine
// table it registers.  (It sits at the top of src/ because R CMD check
// looks there for sources; the wrappers are in binding/.)
#include <cstdlib>

#include "binding/c_api.h"
#include "binding/routines.h"
#include "binding/self_test.h"
#include "binding/threads.h"
#include "noise/nimbrel_batch.h"

#include <R_ext/Rdynload.h>
#include <R_ext/Visibility.h>

extern "C" {

// The eleven routines of the noise-space interface, in ascending byte
// order of their names, then the package's own in the order routines.h
// lists them.
static const R_CallMethodDef CallEntries[] = {
    {"_nimbrel2_noise2dS_", (DL_FUNC)&_nimbrel2_noise2dS_, 3},
    {"_nimbrel2_noise2d_", (DL_FUNC)&_nimbrel2_noise2d_, 3},
    {"_nimbrel2_noise3dS_", (DL_FUNC)&_nimbrel2_noise3dS_, 4},
    {"_nimbrel2_noise3d_", (DL_FUNC)&_nimbrel2_noise3d_, 4},
    {"_nimbrel2_noise4dS_", (DL_FUNC)&_nimbrel2_noise4dS_, 5},
    {"_nimbrel2_noise4d_", (DL_FUNC)&_nimbrel2_noise4d_, 5},
    {"_nimbrel2_simplex_sample_close", (DL_FUNC)&_nimbrel2_simplex_sample_close, 1},
    {"_nimbrel2_simplex_sample_space_2d", (DL_FUNC)&_nimbrel2_simplex_sample_space_2d, 3},
    {"_nimbrel2_simplex_sample_space_3d", (DL_FUNC)&_nimbrel2_simplex_sample_space_3d, 4},
    {"_nimbrel2_simplex_sample_space_4d", (DL_FUNC)&_nimbrel2_simplex_sample_space_4d, 5},
    {"_nimbrel2_simplex_space_", (DL_FUNC)&_nimbrel2_simplex_space_, 2},
#define NIMBREL2_ROW(name, n) {"_nimbrel2_" #name, (DL_FUNC)&_nimbrel2_##name, n},
    NIMBREL2_ROUTINES(NIMBREL2_ROW)
#undef NIMBREL2_ROW
        {NULL, NULL, 0}};

attribute_visible void R_init_nimbrel2(DllInfo *dll) {
    R_registerRoutines(dll, NULL, CallEntries, NULL, NULL);
    R_useDynamicSymbols(dll, FALSE);
    R_forceSymbols(dll, TRUE);
    nimbrel2::init_threads();
    nimbrel2::register_c_api();
    // The kernels that give the known answers, before one is chosen.
    nimbrel2::self_test_at_load();
    // The batch kernel: the best the processor supports (of those the
    // self-test kept), unless NIMBREL2_SIMD names one.
    const char *simd = std::getenv("NIMBREL2_SIMD");
    if (simd && !*simd) simd = nullptr;
    if (!nimbrel_simd_select(simd)) {
        nimbrel_simd_select("auto");
        Rf_warning("NIMBREL2_SIMD is \"%s\", not auto, scalar, avx2 or avx512: using %s", simd,
                   nimbrel_simd_name());
    }
}
}
