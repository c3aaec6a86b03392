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

// The chains as the kernels of kernels-inl.h walk them: each node's place
// along x, y and z, and the node a success leads to (n: the walk ends).
// clang-format off
const uint8_t fast_nodes[8][3] = {
    {OWN, OWN, OWN},       {CENTRE, CENTRE, CENTRE}, {OTHER, OWN, OWN},
    {OWN, OTHER, OWN},     {OWN, OWN, OTHER},        {BEYOND, CENTRE, CENTRE},
    {CENTRE, BEYOND, CENTRE}, {CENTRE, CENTRE, BEYOND}};
const uint8_t fast_success[8] = {1, 2, 6, 5, 5, 8, 8, 8};

const uint8_t smooth_nodes[14][3] = {
    {OWN, OWN, OWN},          {CENTRE, CENTRE, CENTRE}, {OTHER, OWN, OWN},
    {OWN, OTHER, OTHER},      {BEYOND, CENTRE, CENTRE}, {CENTRE, BEYOND, BEYOND},
    {OWN, OTHER, OWN},        {OTHER, OWN, OTHER},      {CENTRE, BEYOND, CENTRE},
    {BEYOND, CENTRE, BEYOND}, {OWN, OWN, OTHER},        {OTHER, OTHER, OWN},
    {CENTRE, CENTRE, BEYOND}, {BEYOND, BEYOND, CENTRE}};
const uint8_t smooth_success[14] = {1, 2, 5, 4, 6, 6, 9, 8, 10, 10, 13, 12, 14, 14};
// clang-format on
const uint8_t continuous_success[14] = {1, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14};

// The places, from the coordinate v and lattice h of each, as the chains'
// records are built.
FlatPlaces places() {
    FlatPlaces p;
    for (int b = 0; b < 2; b++) {
        const int32_t v[4] = {b, 1 - b, 1, 2 * b}, h[4] = {0, 0, 1, 1};
        for (int k = 0; k < 4; k++) {
            p.d[k][b] = nimbrel_offset3(v[k], h[k]);
            p.c[k][b] = nimbrel_hash3(v[k], h[k]);
        }
    }
    return p;
}

// True if the 8 chains of heads, one per octant, are the chains of n nodes
// that nodes and success describe, with the places p.
template <int n>
bool chains_are(LatticePoint3D **heads, const uint8_t (&nodes)[n][3], const uint8_t (&success)[n],
                const FlatPlaces &p) {
    for (int r = 0; r < 8; r++) {
        const LatticePoint3D *chain[n];
        const LatticePoint3D *q = heads[r];
        for (int k = 0; k < n; k++, q = q->nextOnFailure) {
            if (!q) return false;
            chain[k] = q;
        }
        if (q) return false;
        for (int k = 0; k < n; k++) {
            q = chain[k];
            const double d[3] = {q->dx, q->dy, q->dz};
            const int32_t c[3] = {q->cx, q->cy, q->cz};
            for (int a = 0; a < 3; a++) {
                int b = (r >> a) & 1;
                if (d[a] != p.d[nodes[k][a]][b] || c[a] != p.c[nodes[k][a]][b]) return false;
            }
            if (q->nextOnSuccess != (success[k] < n ? chain[success[k]] : nullptr)) return false;
        }
    }
    return true;
}

bool copy_fast(const NimbrelEnv *env, FlatTables &t) {
    // The kernels take every vertex to be at 0 or 1 along x.
    LatticePoint2D **lookup = (LatticePoint2D **)env->lookup2D;
    for (int k = 0; k < 4; k++) {
        t.f2_dx[k] = lookup[k]->dx;
        t.f2_dy[k] = lookup[k]->dy;
        t.f2_cx[k] = lookup[k]->cx;
        t.f2_cy[k] = lookup[k]->cy;
        if (t.f2_cx[k] != 0 && t.f2_cx[k] != 1) return false;
    }
    for (int row = 0; row < 6; row++) {
        t.f4_pair[row] = nimbrel_start4[row].pair;
        t.f4_extE[row] = nimbrel_start4[row].extE;
        t.f4_extF[row] = nimbrel_start4[row].extF;
        t.f4_e[row] = nimbrel_start4[row].e;
        t.f4_f[row] = nimbrel_start4[row].f;
    }
    t.f3 = places();
    return chains_are((LatticePoint3D **)env->lookup3D, fast_nodes, fast_success, t.f3);
}

// Region r's list of n codes, padded.
void set_list(FlatLists &lists, int r, const int32_t *codes, int n) {
    lists.count[r] = n;
    for (int i = 0; i < FLAT_ROW; i++)
        lists.code[r][i] = (uint8_t)(i < n ? codes[i] : FLAT_FAR_CODE);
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
    for (int r = 0; r < NIMBREL_S4_REGIONS; r++) {
        int32_t codes[FLAT_LIST];
        const Vect &region = env->lookup4D[r];
        if (region.count > FLAT_LIST) return false;
        for (uint32_t i = 0; i < region.count; i++) {
            const SLatticePoint4D &v = region.points[i];
            codes[i] = (v.cx + 1) | (v.cy + 1) << 2 | (v.cz + 1) << 4 | (v.cw + 1) << 6;
        }
        set_list(t.s4, r, codes, (int)region.count);
        int start = nimbrel_smooth4_continuous_start[r],
            n = nimbrel_smooth4_continuous_start[r + 1] - start;
        if (n > FLAT_LIST) return false;
        for (int i = 0; i < n; i++) codes[i] = nimbrel_smooth4_continuous_codes[start + i];
        set_list(t.s4_continuous, r, codes, n);
    }
    t.s3 = places();
    for (int k = 0; k < 14; k++) {
        if (nimbrel_smooth3_continuous_on_success[k] != continuous_success[k]) return false;
    }
    return chains_are((SLatticePoint3D **)env->lookup3D, smooth_nodes, smooth_success, t.s3);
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
