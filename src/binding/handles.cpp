#include "handles.h"

#include <memory>

#include <cpp11/protect.hpp>

namespace nimbrel2 {

SEXP simplex_space_(std::string type, int dimensions) {
    char letter = type == "S" ? 'S' : 'F';
    std::unique_ptr<SimplexSpace> space(new SimplexSpace(letter, dimensions));
    // Built in place and returned as a SEXP: moving a cpp11 external
    // pointer would make a new R object without the finalizer.
    handle h(space.get(), true, true);
    space.release();
    return h;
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

int simplex_space_count_() { return (int)SimplexSpace::live_count(); }

cpp11::sexp simplex_sample_close(const handle &ptr) {
    delete open_space(ptr);
    R_ClearExternalPtr(ptr);
    return R_NilValue;
}

}  // namespace nimbrel2
