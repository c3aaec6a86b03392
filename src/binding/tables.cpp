/*
 * Builds each variant's seedless tables on first use and keeps them for the session, and builds
 * seeded tables that their caller owns.
 */
#include "../noise/fp_strict.h"
#include "tables.h"

#include <cpp11/protect.hpp>

namespace nimbrel2 {

namespace {

struct SharedEnvs {
    NimbrelEnv *env[2];  // fast, smooth
};

void free_shared(SEXP ptr) {
    SharedEnvs *shared = (SharedEnvs *)R_ExternalPtrAddr(ptr);
    if (!shared) return;
    // Cleared first, so a second run finds null and returns.
    R_ClearExternalPtr(ptr);
    freeNimbrel(shared->env[0]);
    freeNimbrelS(shared->env[1]);
    delete shared;
}

}  // namespace

NimbrelEnv *shared_env(Variant v) {
    static SharedEnvs *shared = nullptr;
    if (!shared) {
        // Owns the struct until the finalizer is registered, as the R calls between may throw.
        std::unique_ptr<SharedEnvs> made(new SharedEnvs{{nullptr, nullptr}});
        SEXP ptr = cpp11::safe[R_MakeExternalPtr](made.get(), R_NilValue, R_NilValue);
        cpp11::safe[R_PreserveObject](ptr);
        cpp11::safe[R_RegisterCFinalizerEx](ptr, free_shared, TRUE);
        shared = made.release();
    }
    int k = v == Variant::smooth;
    // A failed build leaves the slot null, so a later call tries again.
    if (!shared->env[k]) shared->env[k] = k ? initNimbrelS() : initNimbrel();
    if (!shared->env[k]) cpp11::stop("Cannot allocate the tables of a noise space");
    return shared->env[k];
}

SeededTables seeded_tables(const FieldRecord &r, NimbrelEnv *env) {
    SeededTables g(nimbrel_new_gradients(env, r.field_seed, r.dimensions), freeNimbrelGradients);
    if (!g) cpp11::stop("Cannot allocate the tables of a noise space");
    return g;
}

}  // namespace nimbrel2
