/*
 * Turns R arguments into C++ values, with two ways of failing: as_int throws on a wrong type,
 * length or fraction, while list_entry returns R's NULL for its caller to check.
 */
#include "../noise/fp_strict.h"
#include "convert.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace nimbrel2 {

int as_int(SEXP from) {
    if (Rf_isInteger(from)) {
        if (Rf_xlength(from) == 1) return INTEGER_ELT(from, 0);
    } else if (Rf_isReal(from)) {
        if (Rf_xlength(from) == 1) {
            double value = REAL_ELT(from, 0);
            // A plain NaN is not NA: modf returns NaN for it, which fails the test against 0, so
            // it reaches the throw, as 2.5 does with its fraction 0.5.
            if (ISNA(value)) return NA_INTEGER;
            double whole;
            if (std::modf(value, &whole) == 0.0) {
                // modf calls infinities whole; they, and whole values past
                // the int range, are NA as R's own coercion makes them.
                if (value >= -2147483647.0 && value <= 2147483647.0) return (int)value;
                return NA_INTEGER;
            }
        }
    } else if (Rf_isLogical(from)) {
        // A bare NA in R is logical, so it passes; TRUE and FALSE reach the throw.
        if (Rf_xlength(from) == 1 && LOGICAL_ELT(from, 0) == NA_LOGICAL) return NA_INTEGER;
    }
    throw std::length_error("Expected single integer value");
}

SEXP list_entry(SEXP list, const char *name) {
    SEXP names = Rf_getAttrib(list, R_NamesSymbol);
    if (TYPEOF(list) != VECSXP || TYPEOF(names) != STRSXP) return R_NilValue;
    for (R_xlen_t i = 0; i < Rf_xlength(list); i++) {
        // Of duplicate names, the first wins.
        if (std::strcmp(CHAR(STRING_ELT(names, i)), name) == 0) return VECTOR_ELT(list, i);
    }
    return R_NilValue;
}

}  // namespace nimbrel2
