/*
 * Turns the SEXP arguments of each .Call into C++ values, passes them to the function of the same
 * name in namespace nimbrel2 and hands its result back as a SEXP. Each body sits between
 * BEGIN_CPP11 and END_CPP11, which catch a C++ exception from a conversion or from the call and
 * raise it as an R error only after the locals are destroyed, since R's own jump out would skip
 * their destructors. The wrappers made from the routine list at the end do no conversion and pass
 * their SEXPs straight on.
 */
#include "../noise/fp_strict.h"
// The .Call wrappers of every routine (see routines.h).
//
// The eleven of the noise-space interface are in the form the cpp11 code
// generator writes: each converts its arguments from the last to the
// first, into locals, so that with several bad arguments the error names
// the last one whatever order a compiler evaluates call arguments in.
#include <string>

#include <cpp11/declarations.hpp>

#include "convert.h"
#include "grids.h"
#include "handles.h"
#include "routines.h"
#include "sampling.h"

using cpp11::as_cpp;
using cpp11::as_sexp;
using cpp11::doubles;
using nimbrel2::as_int;
using nimbrel2::handle;

extern "C" SEXP _nimbrel2_noise2dS_(SEXP nx, SEXP ny, SEXP freq) {
    BEGIN_CPP11
    double freq_ = as_cpp<double>(freq);
    // With a bad ny and a bad freq, the error is for freq, already converted above.
    int ny_ = as_int(ny);
    int nx_ = as_int(nx);
    return as_sexp(nimbrel2::noise2dS_(nx_, ny_, freq_));
    END_CPP11
}

extern "C" SEXP _nimbrel2_noise2d_(SEXP nx, SEXP ny, SEXP freq) {
    BEGIN_CPP11
    double freq_ = as_cpp<double>(freq);
    int ny_ = as_int(ny);
    int nx_ = as_int(nx);
    return as_sexp(nimbrel2::noise2d_(nx_, ny_, freq_));
    END_CPP11
}

extern "C" SEXP _nimbrel2_noise3dS_(SEXP nx, SEXP ny, SEXP nz, SEXP freq) {
    BEGIN_CPP11
    double freq_ = as_cpp<double>(freq);
    int nz_ = as_int(nz);
    int ny_ = as_int(ny);
    int nx_ = as_int(nx);
    return as_sexp(nimbrel2::noise3dS_(nx_, ny_, nz_, freq_));
    END_CPP11
}

extern "C" SEXP _nimbrel2_noise3d_(SEXP nx, SEXP ny, SEXP nz, SEXP freq) {
    BEGIN_CPP11
    double freq_ = as_cpp<double>(freq);
    int nz_ = as_int(nz);
    int ny_ = as_int(ny);
    int nx_ = as_int(nx);
    return as_sexp(nimbrel2::noise3d_(nx_, ny_, nz_, freq_));
    END_CPP11
}

extern "C" SEXP _nimbrel2_noise4dS_(SEXP nx, SEXP ny, SEXP nz, SEXP nw, SEXP freq) {
    BEGIN_CPP11
    double freq_ = as_cpp<double>(freq);
    int nw_ = as_int(nw);
    int nz_ = as_int(nz);
    int ny_ = as_int(ny);
    int nx_ = as_int(nx);
    return as_sexp(nimbrel2::noise4dS_(nx_, ny_, nz_, nw_, freq_));
    END_CPP11
}

extern "C" SEXP _nimbrel2_noise4d_(SEXP nx, SEXP ny, SEXP nz, SEXP nw, SEXP freq) {
    BEGIN_CPP11
    double freq_ = as_cpp<double>(freq);
    int nw_ = as_int(nw);
    int nz_ = as_int(nz);
    int ny_ = as_int(ny);
    int nx_ = as_int(nx);
    return as_sexp(nimbrel2::noise4d_(nx_, ny_, nz_, nw_, freq_));
    END_CPP11
}

extern "C" SEXP _nimbrel2_simplex_sample_close(SEXP ptr) {
    BEGIN_CPP11
    handle ptr_(ptr);
    return as_sexp(nimbrel2::simplex_sample_close(ptr_));
    END_CPP11
}

extern "C" SEXP _nimbrel2_simplex_sample_space_2d(SEXP ptr, SEXP x, SEXP y) {
    BEGIN_CPP11
    doubles y_(y);
    // Constructing doubles checks the type and does not coerce: an integer vector such as 1:10 is
    // refused with an R error.
    doubles x_(x);
    handle ptr_(ptr);
    // The conversions do not compare lengths; sample() in sampling.cpp does, after it has fetched
    // the space.
    return as_sexp(nimbrel2::simplex_sample_space_2d(ptr_, x_, y_));
    END_CPP11
}

extern "C" SEXP _nimbrel2_simplex_sample_space_3d(SEXP ptr, SEXP x, SEXP y, SEXP z) {
    BEGIN_CPP11
    doubles z_(z);
    doubles y_(y);
    doubles x_(x);
    handle ptr_(ptr);
    return as_sexp(nimbrel2::simplex_sample_space_3d(ptr_, x_, y_, z_));
    END_CPP11
}

extern "C" SEXP _nimbrel2_simplex_sample_space_4d(SEXP ptr, SEXP x, SEXP y, SEXP z, SEXP w) {
    BEGIN_CPP11
    doubles w_(w);
    doubles z_(z);
    doubles y_(y);
    doubles x_(x);
    handle ptr_(ptr);
    return as_sexp(nimbrel2::simplex_sample_space_4d(ptr_, x_, y_, z_, w_));
    END_CPP11
}

extern "C" SEXP _nimbrel2_simplex_space_(SEXP type, SEXP dimensions) {
    BEGIN_CPP11
    int dimensions_ = as_int(dimensions);
    std::string type_ = as_cpp<std::string>(type);
    // Returned without as_sexp, unlike the other written-out wrappers: the result converts to SEXP
    // by itself.
    return nimbrel2::simplex_space_(type_, dimensions_);
    END_CPP11
}

// The rest, one wrapper each, as routines.h lists them.
#define NIMBREL2_WRAPPER(name, n)                           \
    extern "C" SEXP _nimbrel2_##name(NIMBREL2_PARAMS_##n) { \
        BEGIN_CPP11                                         \
        return nimbrel2::name(NIMBREL2_ARGS_##n);           \
        END_CPP11                                           \
    }
// One definition per row: X(circle, 2) becomes _nimbrel2_circle(SEXP a1, SEXP a2), which returns
// nimbrel2::circle(a1, a2). The same rows make the declarations and init.cpp's table, so a count
// that differs from the function's real parameters leaves the declared function undefined.
NIMBREL2_ROUTINES(NIMBREL2_WRAPPER)
