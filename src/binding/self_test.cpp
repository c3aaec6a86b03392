/*
 * Runs the kernel check on both variants' shared tables and turns a failure of the per-point
 * functions into an R warning, so the package still loads.
 */
#include "../noise/fp_strict.h"
// The self-test at load; see self_test.h.
#include "self_test.h"

#include <cstdlib>

#include <cpp11/declarations.hpp>
#include <cpp11/protect.hpp>

#include "../noise/nimbrel_batch.h"
#include "tables.h"

namespace nimbrel2 {

SEXP self_test_at_load() {
    BEGIN_CPP11
    const char *perturb = std::getenv("NIMBREL2_SELF_TEST_PERTURB");
    // A variable that is set but empty counts as unset.
    if (perturb && !*perturb) perturb = nullptr;
    if (nimbrel_self_test(shared_env(Variant::fast), shared_env(Variant::smooth), perturb)) {
        cpp11::warning(
            "nimbrel2 was compiled with flags that fuse multiply-adds (such as "
            "-ffp-contract=fast or -ffast-math): its values will differ from other machines'. "
            "Reinstall it without them.");
    }
    return R_NilValue;
    END_CPP11
}

}  // namespace nimbrel2
