#include "convert.h"

#include <cmath>
#include <stdexcept>

namespace nimbrel2 {

int as_int(SEXP from) {
    if (Rf_isInteger(from)) {
        if (Rf_xlength(from) == 1) return INTEGER_ELT(from, 0);
    } else if (Rf_isReal(from)) {
        if (Rf_xlength(from) == 1) {
            double value = REAL_ELT(from, 0);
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
        if (Rf_xlength(from) == 1 && LOGICAL_ELT(from, 0) == NA_LOGICAL) return NA_INTEGER;
    }
    throw std::length_error("Expected single integer value");
}

}  // namespace nimbrel2
