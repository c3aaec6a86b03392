// Argument conversion shared by the routine wrappers.
#ifndef NIMBREL2_CONVERT_H
#define NIMBREL2_CONVERT_H

#include <cpp11/R.hpp>

namespace nimbrel2 {

// An R scalar as an int, accepting and refusing exactly what
// cpp11::as_cpp<int> does, with the same message.  Unlike it, an infinite
// or whole out-of-range double becomes NA_integer_ instead of an undefined
// conversion.
int as_int(SEXP from);

// The entry of a named list, or R's NULL when it has none of that name.
SEXP list_entry(SEXP list, const char *name);

}  // namespace nimbrel2

#endif
