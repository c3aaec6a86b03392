// The noise of a fast 2D field and its slopes at any points: the C++
// client of nimbrel2's vignette ("From C and C++").
#include <memory>

#include <cpp11.hpp>
#include <nimbrel2.h>

using namespace cpp11::literals;

// gradient_sample(noise_space("fast", 2, seed = seed), x, y) in R, as a
// list of its columns.
[[cpp11::register]] cpp11::writable::list slopes(int seed, cpp11::doubles x, cpp11::doubles y) {
    if (x.size() != y.size()) cpp11::stop("`x` and `y` must have one length");
    R_xlen_t n = x.size();
    cpp11::writable::doubles value(n), dx(n), dy(n);
    // The first call of the file looks nimbrel2's functions up, which can
    // stop with an R error: through cpp11::safe, it unwinds as C++ does.
    std::unique_ptr<nimbrel2_space, void (*)(nimbrel2_space *)> space(
        cpp11::safe[nimbrel2_space_new]("fast", 2, seed), nimbrel2_space_free);
    if (!space) cpp11::stop("`seed` must be a whole number, not NA");
    nimbrel2_derivatives_n(space.get(), n, REAL(x), REAL(y), nullptr, nullptr, REAL(value),
                           REAL(dx), REAL(dy), nullptr, nullptr);
    return cpp11::writable::list({"value"_nm = value, "dx"_nm = dx, "dy"_nm = dy});
}
