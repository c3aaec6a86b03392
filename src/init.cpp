// The entry point R calls when it loads the library, and the routine
// table it registers.  (It sits at the top of src/ because R CMD check
// looks there for sources; the wrappers are in binding/.)
#include <cstdlib>

#include "binding/threads.h"
#include "binding/wrappers.h"
#include "noise/nimbrel_batch.h"

#include <R_ext/Rdynload.h>
#include <R_ext/Visibility.h>

extern "C" {

// The first eleven in ascending byte order of the names; later routines
// follow them in the order they were added.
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
    {"_nimbrel2_simplex_space_count_", (DL_FUNC)&_nimbrel2_simplex_space_count_, 0},
    {"_nimbrel2_space_open_", (DL_FUNC)&_nimbrel2_space_open_, 1},
    {"_nimbrel2_sample_points_", (DL_FUNC)&_nimbrel2_sample_points_, 6},
    {"_nimbrel2_sample_grid_", (DL_FUNC)&_nimbrel2_sample_grid_, 5},
    {"_nimbrel2_noise_threads_", (DL_FUNC)&_nimbrel2_noise_threads_, 1},
    {"_nimbrel2_noise_simd_", (DL_FUNC)&_nimbrel2_noise_simd_, 1},
    {"_nimbrel2_grid_axes_", (DL_FUNC)&_nimbrel2_grid_axes_, 1},
    {"_nimbrel2_circle_", (DL_FUNC)&_nimbrel2_circle_, 2},
    {"_nimbrel2_field_seed_", (DL_FUNC)&_nimbrel2_field_seed_, 1},
    {NULL, NULL, 0}};

attribute_visible void R_init_nimbrel2(DllInfo *dll) {
    R_registerRoutines(dll, NULL, CallEntries, NULL, NULL);
    R_useDynamicSymbols(dll, FALSE);
    R_forceSymbols(dll, TRUE);
    nimbrel2::init_threads();
    // The batch kernel: the best the processor supports, unless
    // NIMBREL2_SIMD names one.
    const char *simd = std::getenv("NIMBREL2_SIMD");
    if (simd && !*simd) simd = nullptr;
    if (!nimbrel_simd_select(simd)) {
        nimbrel_simd_select("auto");
        Rf_warning("NIMBREL2_SIMD is \"%s\", not auto, scalar, avx2 or avx512: using %s", simd,
                   nimbrel_simd_name());
    }
}
}
