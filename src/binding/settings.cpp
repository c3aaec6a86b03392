#include "../noise/fp_strict.h"
// The routines behind noise_threads() and noise_simd(): the engine's
// settings, which every later call uses.
//
// thread_count(n)   gets (n NULL) or sets the number of threads (see
//                   threads.h), returning the count before.
// simd_kernel(name) gets (name NULL) or selects the batch kernel,
//                   returning its name.
#include <cpp11/protect.hpp>

#include "../noise/nimbrel_batch.h"
#include "routines.h"
#include "threads.h"

namespace nimbrel2 {

SEXP thread_count(SEXP n) {
    if (n == R_NilValue) return cpp11::safe[Rf_ScalarInteger](threads());
    int k = Rf_asInteger(n);
    if (Rf_xlength(n) != 1 || k == NA_INTEGER || k < 0) {
        cpp11::stop("n must be NULL or a single whole number, 0 or more");
    }
    return cpp11::safe[Rf_ScalarInteger](set_threads(k));
}

SEXP simd_kernel(SEXP name) {
    if (name == R_NilValue) return cpp11::safe[Rf_mkString](nimbrel_simd_name());
    if (TYPEOF(name) != STRSXP || Rf_xlength(name) != 1 || STRING_ELT(name, 0) == NA_STRING) {
        cpp11::stop("name must be NULL or one string");
    }
    const char *selected = nimbrel_simd_select(CHAR(STRING_ELT(name, 0)));
    if (!selected) cpp11::stop("Unknown kernel: \"%s\"", CHAR(STRING_ELT(name, 0)));
    return cpp11::safe[Rf_mkString](selected);
}

}  // namespace nimbrel2
