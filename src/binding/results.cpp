/*
 * Allocates R double vectors, advising the kernel on page size for large ones before they are
 * filled.
 */
#include "../noise/fp_strict.h"
#include "results.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <cstdint>

#include <cpp11/protect.hpp>

namespace nimbrel2 {

SEXP new_result(R_xlen_t n) {
    SEXP result = cpp11::safe[Rf_allocVector](REALSXP, n);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const uintptr_t huge = (uintptr_t)1 << 21;
    if ((uintptr_t)n * sizeof(double) >= 4 * huge) {
        // Rounding the start up and the end down to 2 MiB limits the advice to pages wholly inside
        // the vector.
        uintptr_t first = ((uintptr_t)REAL(result) + huge - 1) & ~(huge - 1);
        uintptr_t last = ((uintptr_t)(REAL(result) + n)) & ~(huge - 1);
        if (last > first) madvise((void *)first, last - first, MADV_HUGEPAGE);
    }
#endif
    return result;
}

}  // namespace nimbrel2
