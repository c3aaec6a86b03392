/*
 * Turns the named list describing a noise field into a checked FieldRecord, then picks the batch
 * evaluator and coordinate limit that suit it. Small readers fetch one entry each and check its
 * type and length before its value, stopping with an error that names the entry, so read_field()
 * returns a complete record or does not return. The selection functions below it check nothing
 * themselves and rely on the variant and dimension count having been checked first.
 */
#include "../noise/fp_strict.h"
#include "field_record.h"

#include <cmath>
#include <cstring>

#include <cpp11/protect.hpp>

#include "convert.h"
#include "routines.h"

namespace nimbrel2 {

namespace {

bool is_scalar(SEXP x, SEXPTYPE type) { return TYPEOF(x) == type && Rf_xlength(x) == 1; }

// The pointer returned is into R's own string, not a copy, so it holds only while the list stays
// reachable.
const char *string_of(SEXP list, const char *name) {
    SEXP x = list_entry(list, name);
    if (!is_scalar(x, STRSXP) || STRING_ELT(x, 0) == NA_STRING) {
        cpp11::stop("The field's `%s` must be one string", name);
    }
    return CHAR(STRING_ELT(x, 0));
}

double number_of(SEXP list, const char *name) {
    SEXP x = list_entry(list, name);
    if (!is_scalar(x, REALSXP) && !is_scalar(x, INTSXP)) {
        cpp11::stop("The field's `%s` must be one number", name);
    }
    // An integer NA becomes a real NA here, so the finite test below refuses it along with NaN and
    // infinities.
    double v = Rf_asReal(x);
    if (!std::isfinite(v)) cpp11::stop("The field's `%s` must be finite", name);
    return v;
}

// A whole number from `low` to `high`.
double whole_of(SEXP list, const char *name, double low, double high) {
    double v = number_of(list, name);
    // The range test is what makes the callers' casts to integer types well defined; 2.5 fails
    // because its floor is 2.
    if (!(v >= low && v <= high && v == std::floor(v))) {
        cpp11::stop("The field's `%s` must be a whole number from %.0f to %.0f", name, low, high);
    }
    return v;
}

Variant variant_of(const char *name) {
    if (std::strcmp(name, "fast") == 0) return Variant::fast;
    if (std::strcmp(name, "smooth") == 0) return Variant::smooth;
    cpp11::stop("Unknown noise variant \"%s\": \"fast\" or \"smooth\" is needed", name);
}

NimbrelShape shape_of(const char *fractal) {
    if (std::strcmp(fractal, "fbm") == 0) return NIMBREL_FBM;
    if (std::strcmp(fractal, "billow") == 0) return NIMBREL_BILLOW;
    if (std::strcmp(fractal, "ridged") == 0) return NIMBREL_RIDGED;
    cpp11::stop("Unknown fractal \"%s\": \"fbm\", \"billow\" or \"ridged\" is needed", fractal);
}

}  // namespace

FieldRecord read_field(SEXP record) {
    if (TYPEOF(record) != VECSXP || Rf_getAttrib(record, R_NamesSymbol) == R_NilValue) {
        cpp11::stop("A field must be described by a named list");
    }
    FieldRecord f;
    f.variant = variant_of(string_of(record, "variant"));
    f.dimensions = (int)whole_of(record, "dimensions", 2, 4);
    f.field_seed = (int64_t)whole_of(record, "field_seed", 0, 4294967295.0);
    SEXP continuous = list_entry(record, "continuous");
    // NA is tested before the conversion to bool because R stores it as a nonzero integer, which
    // would otherwise read as TRUE.
    if (!is_scalar(continuous, LGLSXP) || LOGICAL(continuous)[0] == NA_LOGICAL) {
        cpp11::stop("The field's `continuous` must be TRUE or FALSE");
    }
    f.continuous = LOGICAL(continuous)[0] != 0;
    // A count of 0 stands for the plain noise; without `octaves`, the other fractal entries are
    // not even looked at.
    f.octaves = NimbrelOctaves{0, 1.0, 1.0, NIMBREL_FBM};
    if (list_entry(record, "octaves") != R_NilValue) {
        f.octaves.count = (int)whole_of(record, "octaves", 1, 2147483647.0);
        f.octaves.lacunarity = number_of(record, "lacunarity");
        f.octaves.gain = number_of(record, "gain");
        f.octaves.shape = shape_of(string_of(record, "fractal"));
    }
    return f;
}

char letter_of(Variant v) { return v == Variant::smooth ? 'S' : 'F'; }

// Any letter but 'S' gives fast, with no error.
Variant variant_of_letter(char letter) { return letter == 'S' ? Variant::smooth : Variant::fast; }

// `continuous` changes the result only for smooth noise in 3D and 4D. A `dims` other than 2 or 3
// falls through to the 4D evaluator, so callers must check it.
NimbrelBatchFn standard_evaluator(Variant variant, bool continuous, int dims) {
    if (variant == Variant::fast) {
        return dims == 2 ? NIMBREL_FAST2 : dims == 3 ? NIMBREL_FAST3 : NIMBREL_FAST4;
    }
    switch (dims) {
        case 2:
            return NIMBREL_SMOOTH2;
        case 3:
            return continuous ? NIMBREL_SMOOTH3_CONTINUOUS : NIMBREL_SMOOTH3;
        default:
            return continuous ? NIMBREL_SMOOTH4_CONTINUOUS : NIMBREL_SMOOTH4;
    }
}

NimbrelBatchFn evaluator(const FieldRecord &field, int dims) {
    return standard_evaluator(field.variant, field.continuous, dims);
}

// Every coordinate's lattice cell must fit a 32-bit integer (in smooth 4D
// noise, 2^29), and mapping a point onto the lattice can enlarge a
// coordinate by up to sqrt(3) in 2D, 5/3 in 3D, 1.28 in fast 4D and
// sqrt(5) in smooth 4D: the limits are those bounds, rounded down.
double reach_limit_of(Variant v, int dims) {
    // 2^31 / sqrt(3) is about 1.24e9 and 2^31 / (5/3) about 1.29e9, so one limit below both serves
    // 2D and 3D.
    if (dims < 4) return 1.2e9;
    return v == Variant::smooth ? 2.4e8 : 1.6e9;
}

SEXP reach_limit(SEXP variant, SEXP dimensions) {
    if (TYPEOF(variant) != STRSXP || Rf_xlength(variant) != 1 ||
        STRING_ELT(variant, 0) == NA_STRING) {
        cpp11::stop("variant must be one string");
    }
    int dims = as_int(dimensions);
    // Checked here because reach_limit_of() would give 5 dimensions the 4D limit.
    if (dims < 2 || dims > 4) cpp11::stop("dimensions must be 2, 3 or 4");
    double limit = reach_limit_of(variant_of(CHAR(STRING_ELT(variant, 0))), dims);
    return cpp11::safe[Rf_ScalarReal](limit);
}

}  // namespace nimbrel2
