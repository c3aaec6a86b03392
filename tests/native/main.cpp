// Runs the registered native test cases; see check.h.
#include <cstdlib>

#include "check.h"

namespace check {

// Failed checks in the case now running. main zeroes it before each case and reads it after, so
// several failures still count as one failed case.
static int failures_in_case = 0;

// A local static is built on the first call, so code running during another file's static
// initialization can already add to it.
std::vector<Case> &cases() {
    static std::vector<Case> all;
    return all;
}

void fail(const char *file, int line, const char *what) {
    failures_in_case++;
    std::printf("  %s:%d: CHECK(%s) failed\n", file, line, what);
}

// The hex bits tell apart NaNs with different payloads, which %.17g prints alike.
void fail_bits(const char *file, int line, const char *what, double actual, double expected) {
    failures_in_case++;
    std::printf("  %s:%d: %s is %.17g (0x%016llx), expected %.17g (0x%016llx)\n", file, line, what,
                actual, (unsigned long long)bits(actual), expected,
                (unsigned long long)bits(expected));
}

void fail_int(const char *file, int line, const char *what, long long actual, long long expected) {
    failures_in_case++;
    std::printf("  %s:%d: %s is %lld, expected %lld\n", file, line, what, actual, expected);
}

}  // namespace check

int main(int argc, char **argv) {
    const char *filter = argc > 1 ? argv[1] : nullptr;
    int passed = 0, failed = 0;
    for (const check::Case &c : check::cases()) {
        // Matches anywhere in the name; with no match both counts stay 0 and the run succeeds.
        if (filter && !std::strstr(c.name, filter)) continue;
        check::failures_in_case = 0;
        c.fn();
        if (check::failures_in_case == 0) {
            passed++;
        } else {
            failed++;
            std::printf("FAIL %s\n", c.name);
        }
    }
    std::printf("native: %d passed, %d failed\n", passed, failed);
    return failed == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
