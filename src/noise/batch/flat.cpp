#include "../fp_strict.h"
// flat.cpp - the batch kernels' flat copies of the lattice tables
#include "flat.h"

#include <atomic>
#include <mutex>

#include "../nimbrel.h"
#include "../nimbrel_fast_internal.h"
#include "../nimbrel_smooth_internal.h"

namespace nimbrel {

namespace {

// Copies one variant's 8 chains of n nodes; false unless every node's
// coordinates along an axis depend on that axis's octant bit alone and
// all chains are linked alike.
template <int n>
bool copy_chains(LatticePoint3D **heads, FlatChain<n> &out) {
    const LatticePoint3D *nodes[8][n];
    for (int r = 0; r < 8; r++) {
        const LatticePoint3D *p = heads[r];
        for (int k = 0; k < n; k++, p = p->nextOnFailure) {
            if (!p) return false;
            nodes[r][k] = p;
        }
        if (p) return false;
    }
    // Octant 0 gives every node's coordinates for the lower half of each
    // axis, octants 1, 2 and 4 those for the upper half of x, y and z;
    // every other octant must agree with them.
    static const int order[8] = {0, 1, 2, 4, 3, 5, 6, 7};
    for (int r : order) {
        for (int k = 0; k < n; k++) {
            const LatticePoint3D *p = nodes[r][k];
            const double d[3] = {p->dx, p->dy, p->dz};
            const int32_t c[3] = {p->cx, p->cy, p->cz};
            for (int a = 0; a < 3; a++) {
                int b = (r >> a) & 1;
                if (r == b << a) {
                    out.d[k][a][b] = d[a];
                    out.c[k][a][b] = c[a];
                } else if (d[a] != out.d[k][a][b] || c[a] != out.c[k][a][b]) {
                    return false;
                }
            }
            int next = n;
            for (int j = 0; j < n; j++) {
                if (nodes[r][j] == p->nextOnSuccess) next = j;
            }
            if (p->nextOnSuccess && next == n) return false;
            if (r == 0) out.success[k] = next;
            if (out.success[k] != next) return false;
        }
    }
    return true;
}

bool copy_fast(const NimbrelEnv *env, FlatTables &t) {
    LatticePoint2D **lookup = (LatticePoint2D **)env->lookup2D;
    for (int k = 0; k < 4; k++) {
        t.f2_dx[k] = lookup[k]->dx;
        t.f2_dy[k] = lookup[k]->dy;
        t.f2_cx[k] = lookup[k]->cx;
        t.f2_cy[k] = lookup[k]->cy;
    }
    for (int row = 0; row < 6; row++) {
        t.f4_pair[row] = nimbrel_start4[row].pair;
        t.f4_extE[row] = nimbrel_start4[row].extE;
        t.f4_extF[row] = nimbrel_start4[row].extF;
        t.f4_e[row] = nimbrel_start4[row].e;
        t.f4_f[row] = nimbrel_start4[row].f;
    }
    return copy_chains((LatticePoint3D **)env->lookup3D, t.f3);
}

bool copy_smooth(const NimbrelEnv *env, FlatTables &t) {
    SLatticePoint2D **lookup = (SLatticePoint2D **)env->lookup2D;
    for (int r = 0; r < 8; r++) {
        for (int k = 0; k < 4; k++) {
            const SLatticePoint2D *p = lookup[4 * r + k];
            t.s2_dx[k][r] = p->dx;
            t.s2_dy[k][r] = p->dy;
            t.s2_cx[k][r] = p->cx;
            t.s2_cy[k][r] = p->cy;
            if (k < 2 && (p->dx != t.s2_dx[k][0] || p->cx != t.s2_cx[k][0] ||
                          p->dy != t.s2_dy[k][0] || p->cy != t.s2_cy[k][0]))
                return false;
        }
    }
    // The 4D lists, as the codes of the vertices they copy.
    for (int r = 0, at = 0; r < NIMBREL_S4_REGIONS; r++) {
        const Vect &region = env->lookup4D[r];
        t.s4.start[r] = at;
        t.s4.count[r] = (int32_t)region.count;
        for (uint32_t i = 0; i < region.count; i++, at++) {
            const SLatticePoint4D &v = region.points[i];
            t.s4.code[at] = (v.cx + 1) | (v.cy + 1) << 2 | (v.cz + 1) << 4 | (v.cw + 1) << 6;
        }
    }
    for (int r = 0; r < NIMBREL_S4_REGIONS; r++) {
        t.s4_complete.start[r] = nimbrelS4CompleteStart[r];
        t.s4_complete.count[r] = nimbrelS4CompleteStart[r + 1] - nimbrelS4CompleteStart[r];
    }
    for (int i = 0; i < NIMBREL_S4_COMPLETE_CODES; i++) {
        t.s4_complete.code[i] = nimbrelS4CompleteCodes[i];
    }
    if (!copy_chains((SLatticePoint3D **)env->lookup3D, t.s3)) return false;
    t.s3_complete = t.s3;
    for (int k = 0; k < 14; k++) t.s3_complete.success[k] = nimbrelS3CompleteOnSuccess[k];
    return true;
}

FlatTables tables;
std::atomic<const FlatTables *> built{nullptr};
std::mutex building;

}  // namespace

const FlatTables *nimbrel_flat() {
    const FlatTables *t = built.load(std::memory_order_acquire);
    if (t) return t;
    std::lock_guard<std::mutex> lock(building);
    t = built.load(std::memory_order_relaxed);
    if (t) return t;
    NimbrelEnv *fast = initNimbrel();
    NimbrelEnv *smooth = initNimbrelS();
    if (fast && smooth && copy_fast(fast, tables) && copy_smooth(smooth, tables)) {
        t = &tables;
        built.store(t, std::memory_order_release);
    }
    freeNimbrel(fast);
    freeNimbrelS(smooth);
    return t;
}

}  // namespace nimbrel
