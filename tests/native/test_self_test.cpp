// The self-test the library runs when it loads: a sound build passes it
// on every kernel, and a kernel (or the per-point functions) giving other
// bits is caught, set aside and never selected.
#include <string>

#include "batch/target.h"
#include "check.h"
#include "nimbrel_batch.h"

namespace {

// The self-test with environments of its own.
int self_test(const char *perturb) {
    check::Space fast(false, 1), smooth(true, 1);
    return nimbrel_self_test(fast.env, smooth.env, perturb);
}

// The names of the kernels set aside, in order.
std::string set_aside_names() {
    std::string names;
    for (int k = 0; nimbrel_simd_set_aside(k); k++) {
        names += (k ? "," : "") + std::string(nimbrel_simd_set_aside(k));
    }
    return names;
}

}  // namespace

TEST(self_test_passes_on_every_kernel) {
    CHECK_INT(self_test(NULL), 0);
    CHECK(set_aside_names().empty());
    for (int k = 0; k < nimbrel::target_count(); k++) {
        if (nimbrel::target_at(k)) CHECK(nimbrel::target_agrees(*nimbrel::target_at(k)));
    }
#ifdef NIMBREL_TEST_EMULATED_AVX512
    CHECK(nimbrel::target_agrees(nimbrel::avx512_emulated_kernels::target));
#endif
}

TEST(self_test_sets_aside_a_kernel_that_disagrees) {
    int kernels = 0;
    for (int k = 0; k < nimbrel::target_count(); k++) kernels += nimbrel::target_at(k) != NULL;
    for (int k = 0; k < nimbrel::target_count(); k++) {
        const nimbrel::BatchTarget *t = nimbrel::target_at(k);
        if (!t) continue;
        std::string name = t->name;
        CHECK_INT(self_test(name.c_str()), 0);
        CHECK(set_aside_names() == name);
        // Neither asked for by name nor picked as the best, unless it is
        // the only kernel there is.
        if (kernels == 1) {
            CHECK(name == nimbrel_simd_select("auto"));
            continue;
        }
        CHECK(name != nimbrel_simd_select(name.c_str()));
        CHECK(name != nimbrel_simd_select("auto"));
        CHECK(name != nimbrel_simd_name());
    }
    // Each run decides afresh.
    CHECK_INT(self_test(NULL), 0);
    CHECK(set_aside_names().empty());
    CHECK(std::string(nimbrel_simd_select("scalar")) == "scalar");
    nimbrel_simd_select("auto");
}

TEST(self_test_reports_per_point_functions_that_disagree) {
    CHECK_INT(self_test("per point"), 1);
    CHECK(set_aside_names().empty());
    CHECK_INT(self_test(NULL), 0);
}
