// The tables of a field that a call samples without an open space.
#ifndef NIMBREL2_TABLES_H
#define NIMBREL2_TABLES_H

#include <memory>

#include "../noise/nimbrel.h"
#include "field_record.h"

namespace nimbrel2 {

// The tables of a variant that depend on no seed, built once per session
// (on the main thread) and only read after: every call's field of its own
// shares them.  An R object that R finalizes at exit frees them.
NimbrelEnv *shared_env(Variant v);

using SeededTables = std::unique_ptr<NimbrelGradients, void (*)(NimbrelGradients *)>;

// The seeded tables of a field of its own, those of its dimension count
// only, freed on every path out of the call, an interrupt included.
SeededTables seeded_tables(const FieldRecord &r, NimbrelEnv *env);

}  // namespace nimbrel2

#endif
