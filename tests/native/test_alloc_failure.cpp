// Allocation failure in the core's builders.
//
// The native tests link with --wrap=malloc,--wrap=calloc,--wrap=free (see
// the Makefile), so every heap call that the core makes comes through the
// wrappers below.  Outside a watch they pass straight through.  Inside one
// they count the calls, make the k-th call fail (or every call from the
// k-th on, as when the heap is exhausted) and track the blocks still live,
// so a case can show that a builder hit by a failure returns NULL and
// leaves nothing allocated.  The tracking set itself allocates through
// operator new, which does not come back here.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "check.h"

extern "C" {
void *__real_malloc(size_t size);
void *__real_calloc(size_t count, size_t size);
void __real_free(void *p);
}

namespace {

struct Watch {
    bool on = false;
    long calls = 0;
    long fail_at = 0;  // 0: no call fails
    bool keep_failing = false;
    std::unordered_set<void *> live;
    long unknown_frees = 0;  // frees of blocks the watch never handed out

    void start(long k, bool persistent) {
        on = true;
        calls = 0;
        fail_at = k;
        keep_failing = persistent;
        live.clear();
        unknown_frees = 0;
    }
    bool next_fails() {
        ++calls;
        return fail_at > 0 && (keep_failing ? calls >= fail_at : calls == fail_at);
    }
    void *track(void *p) {
        if (p) live.insert(p);
        return p;
    }
};

Watch watch;

}  // namespace

extern "C" void *__wrap_malloc(size_t size) {
    if (!watch.on) return __real_malloc(size);
    return watch.next_fails() ? nullptr : watch.track(__real_malloc(size));
}

extern "C" void *__wrap_calloc(size_t count, size_t size) {
    if (!watch.on) return __real_calloc(count, size);
    return watch.next_fails() ? nullptr : watch.track(__real_calloc(count, size));
}

extern "C" void __wrap_free(void *p) {
    if (watch.on && p && watch.live.erase(p) == 0) watch.unknown_frees++;
    __real_free(p);
}

namespace {

NimbrelEnv *fast_env;
NimbrelEnv *smooth_env;
SLatticePoint4D *vertices4D[256];

void free_slattice2d(void *p) {
    SLatticePoint2D **points = static_cast<SLatticePoint2D **>(p);
    for (int i = 0; i < 32; i++) free(points[i]);
    free(points);
}

void free_slattice4d(void *p) {
    freeLatticePointS4DArray(static_cast<Vect *>(p));
    for (SLatticePoint4D *&v : vertices4D) {
        free(v);
        v = nullptr;
    }
}

bool vertices4D_cleared() {
    for (SLatticePoint4D *v : vertices4D) {
        if (v) return false;
    }
    return true;
}

// Every builder of the core with the free function that undoes it.
// after_failure, when set, checks what a failed build must leave behind
// besides an empty heap.
struct Builder {
    const char *name;
    void *(*build)();
    void (*release)(void *);
    bool (*after_failure)();
};

// clang-format off
const Builder builders[] = {
    {"initNimbrel", [] { return (void *)initNimbrel(); },
     [](void *p) { freeNimbrel((NimbrelEnv *)p); }, nullptr},
    {"initNimbrelS", [] { return (void *)initNimbrelS(); },
     [](void *p) { freeNimbrelS((NimbrelEnv *)p); }, nullptr},
    {"newNimbrelGradients", [] { return (void *)newNimbrelGradients(fast_env, 42); },
     [](void *p) { freeNimbrelGradients((NimbrelGradients *)p); }, nullptr},
    {"newNimbrelSGradients", [] { return (void *)newNimbrelSGradients(smooth_env, -7); },
     [](void *p) { freeNimbrelGradients((NimbrelGradients *)p); }, nullptr},
    {"_newGrad2ConstArray", [] { return (void *)_newGrad2ConstArray(); }, free, nullptr},
    {"_newGrad3ConstArray", [] { return (void *)_newGrad3ConstArray(); }, free, nullptr},
    {"_newGrad4ConstArray", [] { return (void *)_newGrad4ConstArray(); }, free, nullptr},
    {"_newSGrad2ConstArray", [] { return (void *)_newSGrad2ConstArray(); }, free, nullptr},
    {"_newSGrad3ConstArray", [] { return (void *)_newSGrad3ConstArray(); }, free, nullptr},
    {"_newSGrad4ConstArray", [] { return (void *)_newSGrad4ConstArray(); }, free, nullptr},
    {"_newLatticePoint2DConstArray", [] { return (void *)_newLatticePoint2DConstArray(); },
     [](void *p) { freeLatticePoint2DArray((LatticePoint2D **)p, 4); }, nullptr},
    {"_newLatticePoint3DConstArray", [] { return (void *)_newLatticePoint3DConstArray(); },
     [](void *p) { freeLatticePoint3DArray((LatticePoint3D **)p); }, nullptr},
    {"_newLatticePoint4DConstArray", [] { return (void *)_newLatticePoint4DConstArray(); },
     [](void *p) { freeLatticePoint4DArray((LatticePoint4D **)p, 16); }, nullptr},
    {"_newSLatticePoint2DConstArray", [] { return (void *)_newSLatticePoint2DConstArray(); },
     free_slattice2d, nullptr},
    {"_newSLatticePoint3DConstArray", [] { return (void *)_newSLatticePoint3DConstArray(); },
     [](void *p) { freeLatticePointS3DArray((SLatticePoint3D **)p); }, nullptr},
    {"_newSLatticePoint4DConstArray",
     [] { return (void *)_newSLatticePoint4DConstArray(vertices4D); }, free_slattice4d,
     vertices4D_cleared},
    {"_newLatticePoint2D", [] { return (void *)_newLatticePoint2D(1, 0); }, free, nullptr},
    {"_newLatticePoint3D", [] { return (void *)_newLatticePoint3D(1, 0, 1, 1); },
     [](void *p) { freeLatticePoint((LatticePoint3D *)p); }, nullptr},
    {"_newLatticePoint4D", [] { return (void *)_newLatticePoint4D(1, 0, 1, 0); }, free, nullptr},
    {"_newSLatticePoint2D", [] { return (void *)_newSLatticePoint2D(2, 1); }, free, nullptr},
    {"_newSLatticePoint3D", [] { return (void *)_newSLatticePoint3D(1, 0, 1, 1); },
     [](void *p) { freeLatticePointS((SLatticePoint3D *)p); }, nullptr},
    {"_newSLatticePoint4D", [] { return (void *)_newSLatticePoint4D(-1, 2, 0, 1); }, free,
     nullptr},
    {"_newGrad2Arr", [] { return (void *)_newGrad2Arr(2048); }, free, nullptr},
    {"_newGrad3Arr", [] { return (void *)_newGrad3Arr(2048); }, free, nullptr},
    {"_newGrad4Arr", [] { return (void *)_newGrad4Arr(2048); }, free, nullptr},
    {"_newShortArr", [] { return (void *)_newShortArr(2048); }, free, nullptr},
};
// clang-format on

void fail_with(int line, const char *fmt, ...) {
    char what[200];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(what, sizeof what, fmt, args);
    va_end(args);
    check::fail(__FILE__, line, what);
}

// The heap calls a successful build makes; the build is undone at once and
// must leave nothing allocated.
long count_allocations(const Builder &b) {
    watch.start(0, false);
    void *p = b.build();
    long n = watch.calls;
    if (p) b.release(p);
    watch.on = false;
    if (!p) fail_with(__LINE__, "%s returned NULL though no allocation failed", b.name);
    if (!watch.live.empty() || watch.unknown_frees) {
        fail_with(__LINE__, "%s and its free function leave %ld blocks, free %ld foreign ones",
                  b.name, (long)watch.live.size(), watch.unknown_frees);
    }
    return n;
}

void fail_each_allocation(bool persistent) {
    fast_env = initNimbrel();
    smooth_env = initNimbrelS();
    for (const Builder &b : builders) {
        long n = count_allocations(b);
        for (long k = 1; k <= n; k++) {
            watch.start(k, persistent);
            void *p = b.build();
            watch.on = false;
            if (p) {
                b.release(p);
                fail_with(__LINE__, "%s returned an object although allocation %ld of %ld failed",
                          b.name, k, n);
                break;
            }
            if (!watch.live.empty() || watch.unknown_frees ||
                (b.after_failure && !b.after_failure())) {
                fail_with(__LINE__, "%s did not undo its work when allocation %ld of %ld failed",
                          b.name, k, n);
                break;
            }
        }
    }
    freeNimbrel(fast_env);
    freeNimbrelS(smooth_env);
}

}  // namespace

TEST(alloc_failure_once_leaves_nothing_allocated) { fail_each_allocation(false); }

TEST(alloc_failure_from_then_on_leaves_nothing_allocated) { fail_each_allocation(true); }
