#include "../noise/fp_strict.h"
#include "handles.h"

#include <memory>

#include <cpp11/protect.hpp>

#include "field_record.h"
#include "routines.h"

namespace nimbrel2 {

namespace {

// The handle of a space made here: built in place and returned as a SEXP,
// since moving a cpp11 external pointer would make a new R object without
// the finalizer.
SEXP handle_of(std::unique_ptr<SimplexSpace> space) {
    handle h(space.get(), true, true);
    space.release();
    return h;
}

}  // namespace

SEXP simplex_space_(std::string type, int dimensions) {
    char letter = type == "S" ? 'S' : 'F';
    return handle_of(std::unique_ptr<SimplexSpace>(new SimplexSpace(letter, dimensions)));
}

void check_ss_pointer(const handle &ptr) {
    if (ptr.get() == nullptr) cpp11::stop("External pointer is no longer valid");
}

SimplexSpace *open_space(const handle &ptr) {
    check_ss_pointer(ptr);
    SimplexSpace *space = ptr.get();
    if (!SimplexSpace::is_live(space)) {
        cpp11::stop("External pointer is not a noise space handle made by nimbrel2");
    }
    return space;
}

cpp11::sexp simplex_sample_close(const handle &ptr) {
    delete open_space(ptr);
    R_ClearExternalPtr(ptr);
    return R_NilValue;
}

SEXP space_open(SEXP record) {
    FieldRecord r = read_field(record);
    return handle_of(std::unique_ptr<SimplexSpace>(
        new SimplexSpace(letter_of(r.variant), r.dimensions, r.field_seed)));
}

SEXP space_count() { return cpp11::safe[Rf_ScalarInteger]((int)SimplexSpace::live_count()); }

}  // namespace nimbrel2
