#include "../noise/fp_strict.h"
#include "sampling.h"

#include <cmath>

#include <cpp11/protect.hpp>

#include "engine.h"
#include "field_record.h"
#include "results.h"

namespace nimbrel2 {

namespace {

// The space's noise at the points of `coords`, vectors of one length,
// through the engine, which gives every point the evaluator's bits: the
// plain noise of the space's variant, in its standard orientation, and
// +0.0, the evaluators' own value, where a coordinate is not finite.
cpp11::sexp sample(const handle &ptr, std::initializer_list<const cpp11::doubles *> coords) {
    SimplexSpace *space = open_space(ptr);
    R_xlen_t n = (*coords.begin())->size();
    for (const cpp11::doubles *v : coords) {
        if (v->size() != n) cpp11::stop("All dimension args should have same length");
    }
    int dims = (int)coords.size();
    NimbrelBatchFn fn = standard_evaluator(variant_of_letter(space->get_type()), false, dims);
    NimbrelField f = field_of(fn, space->getEnv(), space->getGradients(), dims, 0.0);
    int d = 0;
    for (const cpp11::doubles *v : coords) {
        // REAL() materialises an alternative representation (such as the
        // compact sequence behind as.double(1:10)) here, on the main thread.
        f.coord[d] = REAL(static_cast<SEXP>(*v));
        f.length[d++] = (size_t)n;
    }
    cpp11::sexp result = new_result(n);
    double *out[1] = {REAL(result)};
    Task task{Output::value, &f, nullptr, 0.0};
    if (n > 0) fill_field(task, (size_t)n, out, NAN, nullptr, R_NilValue);
    return result;
}

}  // namespace

cpp11::sexp simplex_sample_space_2d(const handle &ptr, const cpp11::doubles &x,
                                    const cpp11::doubles &y) {
    return sample(ptr, {&x, &y});
}

cpp11::sexp simplex_sample_space_3d(const handle &ptr, const cpp11::doubles &x,
                                    const cpp11::doubles &y, const cpp11::doubles &z) {
    return sample(ptr, {&x, &y, &z});
}

cpp11::sexp simplex_sample_space_4d(const handle &ptr, const cpp11::doubles &x,
                                    const cpp11::doubles &y, const cpp11::doubles &z,
                                    const cpp11::doubles &w) {
    return sample(ptr, {&x, &y, &z, &w});
}

}  // namespace nimbrel2
