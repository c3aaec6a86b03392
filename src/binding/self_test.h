// The known-answer self-test, run once when the library loads.
#ifndef NIMBREL2_SELF_TEST_H
#define NIMBREL2_SELF_TEST_H

#include <cpp11/R.hpp>

namespace nimbrel2 {

// Checks the per-point functions and every kernel the processor has
// against the table of known answers (nimbrel_self_test(), which sets
// aside the kernels that disagree), with the session's shared tables,
// which it builds.  Warns when the per-point functions themselves
// disagree: the build does not give the package's values.  For tests, the
// environment variable NIMBREL2_SELF_TEST_PERTURB names a kernel, or "per
// point", to be taken as wrong.  Returns R's NULL, or raises an R error
// when the tables cannot be built.
SEXP self_test_at_load();

}  // namespace nimbrel2

#endif
