#include "sampling.h"

#include <functional>

#include <cpp11/protect.hpp>

namespace nimbrel2 {

namespace {

// Reads a coordinate vector in place: through its data pointer when R has
// one, element by element for alternative representations (such as the
// compact sequence behind as.double(1:10)) that have none.
class Coords {
   public:
    explicit Coords(const cpp11::doubles &v) : sexp_(v), data_(REAL_OR_NULL(v)) {}
    double operator[](R_xlen_t i) const { return data_ ? data_[i] : REAL_ELT(sexp_, i); }

   private:
    SEXP sexp_;
    const double *data_;
};

void check_lengths(R_xlen_t n, std::initializer_list<const cpp11::doubles *> others) {
    for (const cpp11::doubles *v : others) {
        if (v->size() != n) cpp11::stop("All dimension args should have same length");
    }
}

cpp11::sexp new_result(R_xlen_t n) { return cpp11::safe[Rf_allocVector](REALSXP, n); }

}  // namespace

cpp11::sexp simplex_sample_space_2d(const handle &ptr, const cpp11::doubles &x,
                                    const cpp11::doubles &y) {
    SimplexSpace *space = open_space(ptr);
    R_xlen_t n = x.size();
    check_lengths(n, {&y});
    cpp11::sexp result = new_result(n);
    std::function<double(NimbrelEnv *, NimbrelGradients *, double, double)> eval =
        space->get_type() == 'F' ? noise2 : noiseS2;
    NimbrelEnv *env = space->getEnv();
    NimbrelGradients *grads = space->getGradients();
    Coords xs(x), ys(y);
    double *out = REAL(result);
    for (R_xlen_t i = 0; i < n; i++) out[i] = eval(env, grads, xs[i], ys[i]);
    return result;
}

cpp11::sexp simplex_sample_space_3d(const handle &ptr, const cpp11::doubles &x,
                                    const cpp11::doubles &y, const cpp11::doubles &z) {
    SimplexSpace *space = open_space(ptr);
    R_xlen_t n = x.size();
    check_lengths(n, {&y, &z});
    cpp11::sexp result = new_result(n);
    std::function<double(NimbrelEnv *, NimbrelGradients *, double, double, double)> eval =
        space->get_type() == 'F' ? noise3_Classic : noiseS3_Classic;
    NimbrelEnv *env = space->getEnv();
    NimbrelGradients *grads = space->getGradients();
    Coords xs(x), ys(y), zs(z);
    double *out = REAL(result);
    for (R_xlen_t i = 0; i < n; i++) out[i] = eval(env, grads, xs[i], ys[i], zs[i]);
    return result;
}

cpp11::sexp simplex_sample_space_4d(const handle &ptr, const cpp11::doubles &x,
                                    const cpp11::doubles &y, const cpp11::doubles &z,
                                    const cpp11::doubles &w) {
    SimplexSpace *space = open_space(ptr);
    R_xlen_t n = x.size();
    check_lengths(n, {&y, &z, &w});
    cpp11::sexp result = new_result(n);
    std::function<double(NimbrelEnv *, NimbrelGradients *, double, double, double, double)>
        eval = space->get_type() == 'F' ? noise4_Classic : noiseS4_Classic;
    NimbrelEnv *env = space->getEnv();
    NimbrelGradients *grads = space->getGradients();
    Coords xs(x), ys(y), zs(z), ws(w);
    double *out = REAL(result);
    for (R_xlen_t i = 0; i < n; i++) out[i] = eval(env, grads, xs[i], ys[i], zs[i], ws[i]);
    return result;
}

}  // namespace nimbrel2
