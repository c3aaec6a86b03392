// The C interface other packages reach through inst/include/nimbrel2.h.
#ifndef NIMBREL2_C_API_H
#define NIMBREL2_C_API_H

namespace nimbrel2 {

// Registers the interface's functions, and its version, the header's
// NIMBREL2_ABI, with R_RegisterCCallable(), when the library is loaded.
void register_c_api();

}  // namespace nimbrel2

#endif
