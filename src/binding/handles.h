// Noise-space handles: external pointers that own a SimplexSpace.
#ifndef NIMBREL2_HANDLES_H
#define NIMBREL2_HANDLES_H

#include <string>

#include <cpp11/external_pointer.hpp>
#include <cpp11/sexp.hpp>

#include "simplex_space.h"

namespace nimbrel2 {

// Handles are passed by reference everywhere: copying a
// cpp11::external_pointer duplicates the R object, and clearing a copy
// would leave the caller's handle pointing at freed memory.
using handle = cpp11::external_pointer<SimplexSpace>;

// A handle to a new space whose seed is one draw from R's generator: 'S'
// for type "S", the fast variant for any other string.
SEXP simplex_space_(std::string type, int dimensions);
cpp11::sexp simplex_sample_close(const handle &ptr);

// Fails with "External pointer is no longer valid" on a closed handle.
void check_ss_pointer(const handle &ptr);

// The open space behind a handle.  Also refuses an external pointer that
// some other code made, without ever reading through its address.
SimplexSpace *open_space(const handle &ptr);

// The routines space_open(record), a handle to a new space with the
// tables of a field record (see field_record.h; R's generator is not
// touched), and space_count(), the number of spaces built and not yet
// freed, through any routine, are declared in routines.h.

}  // namespace nimbrel2

#endif
