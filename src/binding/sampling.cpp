#include "sampling.h"

#include <cpp11/protect.hpp>

namespace nimbrel2 {

namespace {

using Eval2 = double (*)(NimbrelEnv *, NimbrelGradients *, double, double);
using Eval3 = double (*)(NimbrelEnv *, NimbrelGradients *, double, double, double);
using Eval4 = double (*)(NimbrelEnv *, NimbrelGradients *, double, double, double, double);

// Reads a coordinate vector in place: through its data pointer when R has
// one, element by element for alternative representations (such as the
// compact sequence behind as.double(1:10)) that have none.
class Coords {
   public:
    explicit Coords(const cpp11::doubles &v) : sexp_(v), data_(REAL_OR_NULL(v)) {}
    bool direct() const { return data_ != nullptr; }
    const double *data() const { return data_; }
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

// The loops take the evaluator as a template argument, so each point costs
// one direct call; when every vector has a data pointer they read through
// the pointers without testing each element.
template <Eval2 eval>
void fill2(const SimplexSpace *space, const Coords &x, const Coords &y, R_xlen_t n,
           double *out) {
    NimbrelEnv *env = space->getEnv();
    NimbrelGradients *grads = space->getGradients();
    if (x.direct() && y.direct()) {
        const double *xs = x.data(), *ys = y.data();
        for (R_xlen_t i = 0; i < n; i++) out[i] = eval(env, grads, xs[i], ys[i]);
    } else {
        for (R_xlen_t i = 0; i < n; i++) out[i] = eval(env, grads, x[i], y[i]);
    }
}

template <Eval3 eval>
void fill3(const SimplexSpace *space, const Coords &x, const Coords &y, const Coords &z,
           R_xlen_t n, double *out) {
    NimbrelEnv *env = space->getEnv();
    NimbrelGradients *grads = space->getGradients();
    if (x.direct() && y.direct() && z.direct()) {
        const double *xs = x.data(), *ys = y.data(), *zs = z.data();
        for (R_xlen_t i = 0; i < n; i++) out[i] = eval(env, grads, xs[i], ys[i], zs[i]);
    } else {
        for (R_xlen_t i = 0; i < n; i++) out[i] = eval(env, grads, x[i], y[i], z[i]);
    }
}

template <Eval4 eval>
void fill4(const SimplexSpace *space, const Coords &x, const Coords &y, const Coords &z,
           const Coords &w, R_xlen_t n, double *out) {
    NimbrelEnv *env = space->getEnv();
    NimbrelGradients *grads = space->getGradients();
    if (x.direct() && y.direct() && z.direct() && w.direct()) {
        const double *xs = x.data(), *ys = y.data(), *zs = z.data(), *ws = w.data();
        for (R_xlen_t i = 0; i < n; i++) out[i] = eval(env, grads, xs[i], ys[i], zs[i], ws[i]);
    } else {
        for (R_xlen_t i = 0; i < n; i++) out[i] = eval(env, grads, x[i], y[i], z[i], w[i]);
    }
}

}  // namespace

cpp11::sexp simplex_sample_space_2d(const handle &ptr, const cpp11::doubles &x,
                                    const cpp11::doubles &y) {
    SimplexSpace *space = open_space(ptr);
    R_xlen_t n = x.size();
    check_lengths(n, {&y});
    cpp11::sexp result = new_result(n);
    Coords xs(x), ys(y);
    double *out = REAL(result);
    if (space->get_type() == 'F') {
        fill2<noise2>(space, xs, ys, n, out);
    } else {
        fill2<noiseS2>(space, xs, ys, n, out);
    }
    return result;
}

cpp11::sexp simplex_sample_space_3d(const handle &ptr, const cpp11::doubles &x,
                                    const cpp11::doubles &y, const cpp11::doubles &z) {
    SimplexSpace *space = open_space(ptr);
    R_xlen_t n = x.size();
    check_lengths(n, {&y, &z});
    cpp11::sexp result = new_result(n);
    Coords xs(x), ys(y), zs(z);
    double *out = REAL(result);
    if (space->get_type() == 'F') {
        fill3<noise3_Classic>(space, xs, ys, zs, n, out);
    } else {
        fill3<noiseS3_Classic>(space, xs, ys, zs, n, out);
    }
    return result;
}

cpp11::sexp simplex_sample_space_4d(const handle &ptr, const cpp11::doubles &x,
                                    const cpp11::doubles &y, const cpp11::doubles &z,
                                    const cpp11::doubles &w) {
    SimplexSpace *space = open_space(ptr);
    R_xlen_t n = x.size();
    check_lengths(n, {&y, &z, &w});
    cpp11::sexp result = new_result(n);
    Coords xs(x), ys(y), zs(z), ws(w);
    double *out = REAL(result);
    if (space->get_type() == 'F') {
        fill4<noise4_Classic>(space, xs, ys, zs, ws, n, out);
    } else {
        fill4<noiseS4_Classic>(space, xs, ys, zs, ws, n, out);
    }
    return result;
}

}  // namespace nimbrel2
