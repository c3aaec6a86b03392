/* A source built against another version of nimbrel2's C interface than
 * the installed nimbrel2 provides, as an old build of a package would be. */
#include <R.h>
#include <Rinternals.h>

#define NIMBREL2_ABI 0
#include <nimbrel2.h>

SEXP client_abi_other_c(void) {
    nimbrel2_space *space = nimbrel2_space_new("fast", 2, 1);
    double value = nimbrel2_noise2(space, 0.5, 0.25);
    nimbrel2_space_free(space);
    return ScalarReal(value);
}
