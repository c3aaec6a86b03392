#include "seeded.h"

#include <cstdint>
#include <memory>

#include <cpp11/protect.hpp>

#include "handles.h"

namespace nimbrel2 {

int64_t checked_seed(double seed) {
    // Written so that NaN fails too; the upper bound keeps the conversion
    // defined and matches the seeds a uniform draw scales to.
    if (!(seed >= 0.0 && seed < 4294967296.0 && seed == (double)(int64_t)seed)) {
        cpp11::stop("Seed out of range: a whole number from 0 to 4294967295 is needed");
    }
    return (int64_t)seed;
}

SEXP simplex_space_seeded_(std::string type, int dimensions, double seed) {
    char letter = type == "S" ? 'S' : 'F';
    std::unique_ptr<SimplexSpace> space(new SimplexSpace(letter, dimensions, checked_seed(seed)));
    // Built in place, as simplex_space_ does, so the handle keeps its
    // finalizer.
    handle h(space.get(), true, true);
    space.release();
    return h;
}

int simplex_space_count_() { return (int)SimplexSpace::live_count(); }

}  // namespace nimbrel2
