#include "../noise/fp_strict.h"
// The routines behind noise_threads() and noise_simd(): the engine's
// settings, which every later call uses.
//
// thread_count(n)   gets (n NULL) or sets the number of threads (see
//                   threads.h), returning the count before.
// simd_kernel(name) gets (name NULL) or selects the batch kernel,
//                   returning its name, with the attribute "set_aside"
//                   naming the kernels the self-test set aside, if any.
#include <cpp11/protect.hpp>
#include <cpp11/strings.hpp>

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

namespace {

// The name of a kernel, and the kernels set aside.
SEXP kernel_report(const char *name) {
    cpp11::writable::strings kernel({name});
    int aside = 0;
    while (nimbrel_simd_set_aside(aside)) aside++;
    if (aside > 0) {
        cpp11::writable::strings names((R_xlen_t)aside);
        for (int k = 0; k < aside; k++) names[k] = nimbrel_simd_set_aside(k);
        kernel.attr("set_aside") = names;
    }
    return kernel;
}

}  // namespace

SEXP simd_kernel(SEXP name) {
    if (name == R_NilValue) return kernel_report(nimbrel_simd_name());
    if (TYPEOF(name) != STRSXP || Rf_xlength(name) != 1 || STRING_ELT(name, 0) == NA_STRING) {
        cpp11::stop("name must be NULL or one string");
    }
    const char *selected = nimbrel_simd_select(CHAR(STRING_ELT(name, 0)));
    if (!selected) cpp11::stop("Unknown kernel: \"%s\"", CHAR(STRING_ELT(name, 0)));
    return kernel_report(selected);
}

}  // namespace nimbrel2
