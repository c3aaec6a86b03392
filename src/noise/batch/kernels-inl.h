// kernels-inl.h - the batch kernels, written once over the lanes of a target
//
// Included by each kernels_<target>.cpp inside the target's namespace,
// after its lanes_<target>.h, which defines W, D, I, M, MI and the
// primitives listed there; the target then lists its kernels.
//
// Each lane computes exactly the per-point evaluator of nimbrel_fast.c or
// nimbrel_smooth.c, operation for operation: every sum and product below
// stands for one IEEE operation on each lane, in the order written, so
// every kernel gives the per-point bits.  Where the per-point code
// branches, the lanes compute both sides and a mask picks one; where it
// walks, every lane steps through every node the walk might visit, and a
// mask says which ones its own walk does.
//
// A lane outside the domain (a lattice coordinate NaN, infinite or with a
// floor outside int32) is evaluated at the origin instead, so that every
// table index stays in range, and its result is replaced by +0.0, the
// per-point functions' value there.
//
// Every kernel is also written for its derivatives, which the same walks
// compute beside the value, in an order of operations fixed here too, so
// every kernel gives the same bits for them as well (see Derivatives below).
//
// A term that does not count is added as (dot * +0.0), a zero: the sum
// starts at +0.0 and a sum of doubles is -0.0 only when both addends are,
// so adding it leaves the value as it was.  The same holds for the
// derivatives' sums.

// For the small functions of the fractal sums, which run once per vector
// and octave, and which compilers would otherwise call.
#define NIMBREL_INLINE static inline __attribute__((always_inline))

// (base + offset) & 2047, the hash coordinate of a lattice point.
static inline I hashc(I base, I offset) { return (base + offset) & I(2047); }

// The cell of a point, along one axis: its floor as a double and as an
// int, and the point's position in the cell.
struct Cell {
    I base;
    D rel;
};
static inline Cell cell(D v) {
    D f = dfloor(v);
    return Cell{to_i(f), v - f};
}

// ---- Terms --------------------------------------------------------------

// The kernel weight's base: attn where the kernel reaches the point
// (attn > 0), else 0.0.
static inline D positive(D attn) { return keep(attn > D(0.0), attn); }

template <int dims, class T>
static inline T dot(const T *o, const T *g) {
    T s = o[0] * g[0] + o[1] * g[1];
    for (int i = 2; i < dims; i++) s = s + o[i] * g[i];
    return s;
}

// What a kernel sums, one term per lattice point, (offset . gradient) *
// attn^4, for one lane (T double) or for all (T D): Value the value alone,
// Derivatives the value and its derivatives with respect to the offset.
// part[0] is the value, part[1 + i] the derivative along axis i.
//
// term() is the term of the lattice point whose offset from the lane's
// point is o and whose gradient is g, where a is the point's attn if its
// term counts, else 0 (whose term is zero).  Since attn = r^2 - |o|^2, a
// term's derivative is
//   attn^4 * gradient - 8 * attn^3 * (o . gradient) * o.
template <int dims, class T>
struct Value {
    enum { parts = 1 };
    T part[parts];
    static Value term(const T *o, const T *g, T a) {
        T a2 = a * a;
        Value t;
        t.part[0] = dot<dims>(o, g) * (a2 * a2);
        return t;
    }
};

template <int dims, class T>
struct Derivatives {
    enum { parts = dims + 1 };
    T part[parts];
    static Derivatives term(const T *o, const T *g, T a) {
        T a2 = a * a, a4 = a2 * a2;
        T og = dot<dims>(o, g);
        T m = (og * (a2 * a)) * 8.0;
        Derivatives t;
        t.part[0] = og * a4;
        for (int i = 0; i < dims; i++) t.part[1 + i] = g[i] * a4 - o[i] * m;
        return t;
    }
};

template <class S>
static inline S zero() {
    S s;
    for (int p = 0; p < S::parts; p++) s.part[p] = 0.0;
    return s;
}
template <class S>
static inline void add(S &sum, const S &t) {
    for (int p = 0; p < S::parts; p++) sum.part[p] = sum.part[p] + t.part[p];
}
// Every part where m is set, +0.0 elsewhere.
template <class S>
static inline S keep(M m, S s) {
    for (int p = 0; p < S::parts; p++) s.part[p] = keep(m, s.part[p]);
    return s;
}

// The sums of the W lanes as one.
template <template <int, class> class S, int dims>
static inline S<dims, D> from_lanes(const S<dims, double> *sum) {
    S<dims, D> s;
    for (int p = 0; p < S<dims, D>::parts; p++) {
        double v[W];
        for (int l = 0; l < W; l++) v[l] = sum[l].part[p];
        s.part[p] = loadu(v);
    }
    return s;
}

// The derivatives carried back through the skew of a core, o = r + k (r_0 +
// .. + r_{dims-1}) + (a constant), from the offset o to the position r in
// the cell (which moves one for one with the core's coordinates).  Its
// matrix is symmetric, so it is its own transpose.  A Value has nothing to
// carry.
template <int dims>
static inline Value<dims, D> unskewed(Value<dims, D> s, double) {
    return s;
}
template <int dims>
static inline Derivatives<dims, D> unskewed(Derivatives<dims, D> s, double k) {
    D sum = s.part[1] + s.part[2];
    for (int i = 3; i <= dims; i++) sum = sum + s.part[i];
    sum = sum * k;
    for (int i = 1; i <= dims; i++) s.part[i] = s.part[i] + sum;
    return s;
}

// The (lattice point, lane) pairs whose term counts, in the order of the
// lattice points: a kernel computes the kernel weight of every lattice
// point a lane might sum for every lane, but reads the tables for these
// pairs only, one at a time, and adds each lane's terms in that order,
// which is the per-point order: the points whose kernel misses (or that a
// lane's walk passes over) add nothing there.  Building the list takes no
// branch that depends on the data, so its length is the only thing the
// processor has to guess.
template <int n>
struct Pairs {
    unsigned char at[n * W + 8];
    int count = 0;
    void add(int k, M counts) { count += append_lanes(at + count, k * W, counts); }
};

// ---- Fast 2D -----------------------------------------------------------

template <template <int, class> class S>
static inline S<2, D> fast2(const Ctx &c, D xs, D ys) {
    M in = fits(xs) & fits(ys);
    Cell x = cell(keep(in, xs)), y = cell(keep(in, ys));
    D t = (x.rel + y.rel) * -0.211324865405187;
    D xi = x.rel + t, yi = y.rel + t;

    // The upper triangle uses lookup entries 1-3, the lower one 0-2.
    M upper = (y.rel - x.rel) * 0.5 + 1.0 >= D(1.0);
    MI upper_i = imask(upper);
    const FlatTables &f = *c.t;

    // Every vertex is at 0 or 1 along x.  With eight lanes, the permutation's
    // entries for the two, read once, serve all three vertices; with fewer,
    // reading each vertex's entry and gradient lane by lane in one pass
    // measured faster.
    I perm0 = 0, perm1 = 0;
    if (W >= 8) {
        perm0 = perm_at(c.perm, hashc(x.base, I(0)));
        perm1 = perm_at(c.perm, hashc(x.base, I(1)));
    }
    S<2, D> sum = zero<S<2, D>>();
    for (int k = 0; k < 3; k++) {
        D d[2], g[2];
        d[0] = select(upper, D(f.f2_dx[k + 1]), D(f.f2_dx[k])) + xi;
        d[1] = select(upper, D(f.f2_dy[k + 1]), D(f.f2_dy[k])) + yi;
        D attn = (0.5 - d[0] * d[0]) - d[1] * d[1];
        I cx = select(upper_i, I(f.f2_cx[k + 1]), I(f.f2_cx[k]));
        I hy = hashc(y.base, select(upper_i, I(f.f2_cy[k + 1]), I(f.f2_cy[k])));
        if (W >= 8) {
            grad2_at(c.g2, select(cx > I(0), perm1, perm0) ^ hy, g[0], g[1]);
        } else {
            slot_grad2(c.perm, c.g2, hashc(x.base, cx), hy, g[0], g[1]);
        }
        add(sum, S<2, D>::term(d, g, positive(attn)));
    }
    return keep(in, unskewed(sum, -0.211324865405187));
}

// ---- 3D walks -----------------------------------------------------------

// The walks of the 3D chains, written out per variant.  Along each axis
// every node of a chain lies at one of four places (see flat.h), so the
// offsets, their squares and the hash coordinates of the four places are
// computed once per axis and shared by all nodes, and so are the
// permutation's entries for nodes at the same place along x, and along x
// and y.  Every node is evaluated for every lane; the walk's choices are
// written out as masks, node by node, and a node's term counts where the
// lane's walk passes through it and its kernel reaches the point (attn >=
// 0).  The terms are added in node order, the order of the walk.

// One axis of a point: the offsets of the point from the four places,
// their squares and the places' hash coordinates.
struct Axis3 {
    D d[4], sq[4];
    I h[4];
};

static inline Axis3 axis3(const FlatPlaces &p, D v) {
    Cell c = cell(v);
    // The upper half along the axis from a relative coordinate of 0.5 on
    // (and from the double below it, which rounds up to 1.0).
    M up = c.rel + 0.5 >= D(1.0);
    MI up_i = imask(up);
    Axis3 a;
    for (int k = 0; k < 4; k++) {
        a.d[k] = select(up, D(p.d[k][1]), D(p.d[k][0])) + c.rel;
        a.sq[k] = a.d[k] * a.d[k];
        a.h[k] = hashc(c.base, select(up_i, I(p.c[k][1]), I(p.c[k][0])));
    }
    return a;
}

// A node: its places along x, y and z, and perm[perm[hx] ^ hy] for its x
// and y hash coordinates.
struct Node3 {
    Place x, y, z;
    I pxy;
};

// A walk's points and sum.  r2 is the kernel's squared radius.
template <template <int, class> class S>
struct Walk3 {
    const Ctx &c;
    double r2;
    Axis3 x, y, z;
    S<3, D> sum;

    // perm[hx] for the places along x.
    I perm_x(Place px) const { return perm_at(c.perm, x.h[px]); }
    // The node at places px, py, pz, from perm_x(px).
    Node3 node(I perm_px, Place px, Place py, Place pz) const {
        return Node3{px, py, pz, perm_at(c.perm, perm_px ^ y.h[py])};
    }
    // The node at the places of n along x and y, at pz along z.
    Node3 node(const Node3 &n, Place pz) const { return Node3{n.x, n.y, pz, n.pxy}; }

    D attn(const Node3 &n) const { return ((r2 - x.sq[n.x]) - y.sq[n.y]) - z.sq[n.z]; }

    // Adds the term of node n, whose kernel value is a, where counts is set.
    // A lone lane skips a term that does not count: with no other lane to
    // wait for, the branch costs less than the gradient's read and the term.
    void term(M counts, D a, const Node3 &n) {
        if (W == 1 && !lanes(counts)) return;
        D o[3] = {x.d[n.x], y.d[n.y], z.d[n.z]}, g[3];
        grad3_at(c.g3, n.pxy ^ z.h[n.z], g[0], g[1], g[2]);
        add(sum, S<3, D>::term(o, g, keep(counts, a)));
    }
    // A node that the walk always visits.
    M visit(const Node3 &n) {
        D a = attn(n);
        M success = a >= D(0.0);
        term(success, a, n);
        return success;
    }
};

template <template <int, class> class S>
static inline Walk3<S> walk3(const Ctx &c, const FlatPlaces &p, double r2, M in, D xr, D yr, D zr) {
    return Walk3<S>{c,
                    r2,
                    axis3(p, keep(in, xr)),
                    axis3(p, keep(in, yr)),
                    axis3(p, keep(in, zr)),
                    zero<S<3, D>>()};
}

// The fast chain: c0 P(i1, j1, k1), c1 Q(1, 1, 1), c2 P(i1 ^ 1, j1, k1),
// c3 P(i1, j1 ^ 1, k1), c4 P(i1, j1, k1 ^ 1), c5 Q(2 i1, 1, 1),
// c6 Q(1, 2 j1, 1), c7 Q(1, 1, 2 k1).
template <template <int, class> class S>
static inline S<3, D> fast3(const Ctx &c, D xr, D yr, D zr) {
    M in = fits(xr) & fits(yr) & fits(zr);
    Walk3<S> w = walk3<S>(c, c.t->f3, 0.5, in, xr, yr, zr);
    I x_own = w.perm_x(OWN), x_centre = w.perm_x(CENTRE);
    Node3 c0 = w.node(x_own, OWN, OWN, OWN), c1 = w.node(x_centre, CENTRE, CENTRE, CENTRE);
    Node3 c2 = w.node(w.perm_x(OTHER), OTHER, OWN, OWN), c3 = w.node(x_own, OWN, OTHER, OWN);
    Node3 c4 = w.node(c0, OTHER), c5 = w.node(w.perm_x(BEYOND), BEYOND, CENTRE, CENTRE);
    Node3 c6 = w.node(x_centre, CENTRE, BEYOND, CENTRE), c7 = w.node(c1, BEYOND);

    // c0, c1 and c2 are always visited.  A success at c2 goes on to c6;
    // after a failure, c3 and c4 (skipped after a success at c3) lead to
    // c5, and a failure there to c6.  A success at c5 or c6 ends the walk,
    // a failure at c6 goes on to c7.
    w.visit(c0);
    w.visit(c1);
    M s2 = w.visit(c2);
    D a3 = w.attn(c3), a4 = w.attn(c4), a5 = w.attn(c5), a6 = w.attn(c6), a7 = w.attn(c7);
    M s3 = a3 >= D(0.0), s5 = a5 >= D(0.0), s6 = a6 >= D(0.0);
    w.term(~s2 & s3, a3, c3);
    w.term(~s2 & ~s3 & (a4 >= D(0.0)), a4, c4);
    w.term(~s2 & s5, a5, c5);
    M at6 = s2 | ~s5;
    w.term(at6 & s6, a6, c6);
    w.term(at6 & ~s6 & (a7 >= D(0.0)), a7, c7);
    // The chains do not skew: the offsets move with the coordinates.
    return keep(in, w.sum);
}

// The smooth chain: nodes 1 and 2, then three groups of four, (3, 4, 5,
// 6), (7, 8, 9, 10) and (11, 12, 13, 14), each two nodes a and b of the
// integer lattice and two, e and f, of the second lattice.  The walk
// visits a; a success there goes on to f (to e in the continuous walk), a
// failure to b and then e; a success at e leaves the group, a failure goes
// on to f; the next group starts after f.  The continuous walk differs only
// in its success link from a.
template <bool continuous, template <int, class> class S>
static inline void group3(Walk3<S> &w, const Node3 &a, const Node3 &b, const Node3 &e,
                          const Node3 &f) {
    M sa = w.visit(a);
    D ab = w.attn(b), ae = w.attn(e), af = w.attn(f);
    M se = ae >= D(0.0);
    w.term(~sa & (ab >= D(0.0)), ab, b);
    w.term(continuous ? se : ~sa & se, ae, e);
    w.term((continuous ? ~se : sa | ~se) & (af >= D(0.0)), af, f);
}

// Nodes 1 to 14 with their places along x, y and z (x0 the octant bit of
// x, x1 = 1 - x0):
//   1 (x0, y0, z0)  2 Q(1, 1, 1)          3 (x1, y0, z0)   4 (x0, y1, z1)
//   5 Q(2 x0, 1, 1)  6 Q(1, 2 y0, 2 z0)   7 (x0, y1, z0)   8 (x1, y0, z1)
//   9 Q(1, 2 y0, 1) 10 Q(2 x0, 1, 2 z0)  11 (x0, y0, z1)  12 (x1, y1, z0)
//  13 Q(1, 1, 2 z0) 14 Q(2 x0, 2 y0, 1)
template <bool continuous, template <int, class> class S>
static inline S<3, D> smooth3_walk(const Ctx &c, D xr, D yr, D zr) {
    M in = fits(xr) & fits(yr) & fits(zr);
    Walk3<S> w = walk3<S>(c, c.t->s3, 0.75, in, xr, yr, zr);
    I x_own = w.perm_x(OWN), x_other = w.perm_x(OTHER), x_centre = w.perm_x(CENTRE),
      x_beyond = w.perm_x(BEYOND);
    Node3 n1 = w.node(x_own, OWN, OWN, OWN), n2 = w.node(x_centre, CENTRE, CENTRE, CENTRE);
    Node3 n3 = w.node(x_other, OTHER, OWN, OWN), n4 = w.node(x_own, OWN, OTHER, OTHER);
    Node3 n5 = w.node(x_beyond, BEYOND, CENTRE, CENTRE);
    Node3 n6 = w.node(x_centre, CENTRE, BEYOND, BEYOND);
    Node3 n7 = w.node(n4, OWN), n8 = w.node(n3, OTHER), n9 = w.node(n6, CENTRE);
    Node3 n10 = w.node(n5, BEYOND), n11 = w.node(n1, OTHER);
    Node3 n12 = w.node(x_other, OTHER, OTHER, OWN), n13 = w.node(n2, BEYOND);
    Node3 n14 = w.node(x_beyond, BEYOND, BEYOND, CENTRE);

    w.visit(n1);
    w.visit(n2);
    group3<continuous>(w, n3, n4, n5, n6);
    group3<continuous>(w, n7, n8, n9, n10);
    group3<continuous>(w, n11, n12, n13, n14);
    return keep(in, w.sum);
}

template <template <int, class> class S>
static inline S<3, D> smooth3(const Ctx &c, D xr, D yr, D zr) {
    return smooth3_walk<false, S>(c, xr, yr, zr);
}
template <template <int, class> class S>
static inline S<3, D> smooth3_continuous(const Ctx &c, D xr, D yr, D zr) {
    return smooth3_walk<true, S>(c, xr, yr, zr);
}

// ---- 4D terms ----------------------------------------------------------

// The 4D kernels store, in vectors, the offsets o, kernel values attn and
// hash coordinates h (reduced with & 2047) of the up to n lattice points
// each lane might sum, and list the (point, lane) pairs whose kernel
// reaches the point (attn > 0).  Their terms are then computed one by one,
// the permutation and the gradient read for them alone, each lane's added
// in the order of the points.
template <template <int, class> class S, int n>
NIMBREL_INLINE S<4, D> terms4(const Ctx &c, const Pairs<n> &pairs, const double (*o)[4][W],
                              const double (*attn)[W], const int32_t (*h)[4][W]) {
    S<4, double> lane[W];
    for (int l = 0; l < W; l++) lane[l] = zero<S<4, double>>();
    for (int j = 0; j < pairs.count; j++) {
        int k = pairs.at[j] / W, l = pairs.at[j] % W;
        int slot = c.perm[c.perm[c.perm[h[k][0][l]] ^ h[k][1][l]] ^ h[k][2][l]] ^ h[k][3][l];
        const Grad4 &gr = c.g4[slot];
        const double d[4] = {o[k][0][l], o[k][1][l], o[k][2][l], o[k][3][l]};
        const double g[4] = {gr.x, gr.y, gr.z, gr.w};
        add(lane[l], S<4, double>::term(d, g, attn[k][l]));
    }
    return from_lanes(lane);
}

// ---- Fast 4D -----------------------------------------------------------

// The code of the walk's first corner, from the relative coordinates r as
// they stand after the lower half's mirror and t, their sum.
static inline D start_code(const FlatTables &f, const D r[4], D t) {
    D p0 = ((r[0] + r[1]) - r[2]) - r[3];
    D p1 = ((r[0] - r[1]) + r[2]) - r[3];
    D p2 = ((r[0] - r[1]) - r[2]) + r[3];
    D a0 = dabs(p0), a1 = dabs(p1), a2 = dabs(p2);

    // The winning score, ties going to the later one, and its sign.
    M win0 = (a0 > a1) & (a0 > a2);
    M win1 = ~win0 & (a1 > a2);
    M win2 = ~(win0 | win1);
    M row[6] = {win0 & (p0 > D(0.0)),  win0 & ~(p0 > D(0.0)), win1 & (p1 > D(0.0)),
                win1 & ~(p1 > D(0.0)), win2 & (p2 > D(0.0)),  win2 & ~(p2 > D(0.0))};

    D e = 0.0, g = 0.0, pair = 0.0, ext_e = 0.0, ext_g = 0.0;
    for (int k = 0; k < 6; k++) {
        e = select(row[k], r[f.f4_e[k]], e);
        g = select(row[k], r[f.f4_f[k]], g);
        pair = select(row[k], D(f.f4_pair[k]), pair);
        ext_e = select(row[k], D(f.f4_extE[k]), ext_e);
        ext_g = select(row[k], D(f.f4_extF[k]), ext_g);
    }
    M e_wins = e > g;
    D big = select(e_wins, e, g), small = select(e_wins, g, e);
    D ext = select(e_wins, ext_e, ext_g);
    return select(big + t > D(3.0), select(t + small > D(4.0), D(15.0), ext), pair);
}

// The corner of the next copy, as its coordinates a (each 0.0 or 1.0): one
// unit along the axis of the largest relative coordinate (the first of
// equals) if that reaches q, else the corner at 0.  Masks give the
// coordinates directly, which keeps the walk's chain of dependent
// operations from one copy to the next short.
static inline void next_corner(const D r[4], D q, D a[4]) {
    M b10 = r[1] > r[0], b20 = r[2] > r[0], b30 = r[3] > r[0];
    M b21 = r[2] > r[1], b31 = r[3] > r[1], b32 = r[3] > r[2];
    M is1 = b10 & ~b21 & ~b31;
    M is2 = b20 & b21 & ~b32;
    M is3 = b30 & b31 & b32;
    M is0 = ~(is1 | is2 | is3);
    a[0] = keep(is0 & (r[0] >= q), D(1.0));
    a[1] = keep(is1 & (r[1] >= q), D(1.0));
    a[2] = keep(is2 & (r[2] >= q), D(1.0));
    a[3] = keep(is3 & (r[3] >= q), D(1.0));
}

template <template <int, class> class S>
static inline S<4, D> fast4(const Ctx &c, D xs, D ys, D zs, D ws) {
    M in = fits(xs) & fits(ys) & fits(zs) & fits(ws);
    Cell cx = cell(keep(in, xs)), cy = cell(keep(in, ys)), cz = cell(keep(in, zs)),
         cw = cell(keep(in, ws));
    D r[4] = {cx.rel, cy.rel, cz.rel, cw.rel};

    D s = ((r[0] + r[1]) + r[2]) + r[3];
    D u = D(0.309016994374947) * s;

    // The lower half is handled as the mirror image of the upper one; the
    // walk then uses the coordinates mirrored back, 1 - (1 - r).
    M lower = s < D(2.0);
    D t = select(lower, 4.0 - s, s);
    for (int i = 0; i < 4; i++) r[i] = select(lower, 1.0 - r[i], r[i]);
    D start = start_code(*c.t, r, t);
    I code = to_i(select(lower, 15.0 - start, start));
    for (int i = 0; i < 4; i++) r[i] = select(lower, 1.0 - r[i], r[i]);

    // The hash coordinates collect every visited corner's, 409 further
    // per copy, wrapping.  The corners are computed, not read lane by lane.
    I hx = cx.base, hy = cy.base, hz = cz.base, hw = cw.base;
    const I offset = I(NIMBREL_F4_HASH_OFFSET);
    D a[4] = {to_d(code & I(1)), to_d((code >> 1) & I(1)), to_d((code >> 2) & I(1)),
              to_d(code >> 3)};
    Pairs<5> pairs;
    double d_of[5][4][W], attn_of[5][W];
    int32_t h_of[5][4][W];
    for (int step = 0;; step++) {
        D vx, vy, vz, vw, sx, sy, sz, sw, su;
        NIMBREL_F4_VERTEX(D, a[0], a[1], a[2], a[3], vx, vy, vz, vw, sx, sy, sz, sw, su);
        hx = hx + (to_i(a[0]) + offset);
        hy = hy + (to_i(a[1]) + offset);
        hz = hz + (to_i(a[2]) + offset);
        hw = hw + (to_i(a[3]) + offset);

        D ox = (r[0] + u) + vx, oy = (r[1] + u) + vy, oz = (r[2] + u) + vz, ow = (r[3] + u) + vw;
        D attn = (((0.5 - ox * ox) - oy * oy) - oz * oz) - ow * ow;
        storeu(d_of[step][0], ox);
        storeu(d_of[step][1], oy);
        storeu(d_of[step][2], oz);
        storeu(d_of[step][3], ow);
        storeu(attn_of[step], attn);
        store_i(h_of[step][0], hx & I(2047));
        store_i(h_of[step][1], hy & I(2047));
        store_i(h_of[step][2], hz & I(2047));
        store_i(h_of[step][3], hw & I(2047));
        pairs.add(step, attn > D(0.0));
        if (step == 4) break;

        u = u + su;
        r[0] = r[0] + sx;
        r[1] = r[1] + sy;
        r[2] = r[2] + sz;
        r[3] = r[3] + sw;
        next_corner(r, u * -3.2360679774997942 + 1.0, a);
    }
    // Each offset is r + u plus a constant, u = 0.309.. (r_0 + .. + r_3).
    return keep(in, unskewed(terms4<S>(c, pairs, d_of, attn_of, h_of), 0.309016994374947));
}

// ---- Smooth 2D ---------------------------------------------------------

template <template <int, class> class S>
static inline S<2, D> smooth2(const Ctx &c, D xs, D ys) {
    M in = fits(xs) & fits(ys);
    Cell x = cell(keep(in, xs)), y = cell(keep(in, ys));

    // The region's first lookup entry, as the per-point code computes it
    // (a relative coordinate of exactly 1.0 included); b of 2 is 1.
    I s = to_i(x.rel + y.rel);
    I a = to_i(((x.rel - y.rel * 0.5) + 1.0) - to_d(s) * 0.5);
    I b = to_i(((y.rel - x.rel * 0.5) + 1.0) - to_d(s) * 0.5);
    b = select(b > I(1), I(1), b);
    I region = ((s << 2) | (a << 3) | (b << 4)) >> 2;

    D t = (x.rel + y.rel) * -0.211324865405187;
    D dx0 = x.rel + t, dy0 = y.rel + t;
    const FlatTables &f = *c.t;

    S<2, D> sum = zero<S<2, D>>();
    for (int k = 0; k < 4; k++) {
        // Entries 0 and 1 are the same in every region.
        D d[2], g[2];
        d[0] = (k < 2 ? D(f.s2_dx[k][0]) : table8_d(f.s2_dx[k], region)) + dx0;
        d[1] = (k < 2 ? D(f.s2_dy[k][0]) : table8_d(f.s2_dy[k], region)) + dy0;
        I cx = k < 2 ? I(f.s2_cx[k][0]) : table8_i(f.s2_cx[k], region);
        I cy = k < 2 ? I(f.s2_cy[k][0]) : table8_i(f.s2_cy[k], region);
        D attn = (0.6666666666666666 - d[0] * d[0]) - d[1] * d[1];
        slot_grad2(c.perm, c.g2, hashc(x.base, cx), hashc(y.base, cy), g[0], g[1]);
        add(sum, S<2, D>::term(d, g, positive(attn)));
    }
    return keep(in, unskewed(sum, -0.211324865405187));
}

// ---- Smooth 4D ---------------------------------------------------------

// The points' lists differ in length and content.  The offsets and kernel
// values of every lane's entries are computed in vectors, entry by entry,
// as far as the longest list of the W points reaches (shorter lists are
// padded with a vertex out of reach); then the terms of the (entry, lane)
// pairs whose kernel reaches the point, about half of them, are computed
// one by one, each lane's added in list order.
template <template <int, class> class S>
static inline S<4, D> lists4(const Ctx &c, const FlatLists &lists, D xs, D ys, D zs, D ws) {
    // The region index floors four times each coordinate.
    M in = fits(xs * 4.0) & fits(ys * 4.0) & fits(zs * 4.0) & fits(ws * 4.0);
    xs = keep(in, xs);
    ys = keep(in, ys);
    zs = keep(in, zs);
    ws = keep(in, ws);
    Cell cx = cell(xs), cy = cell(ys), cz = cell(zs), cw = cell(ws);

    D t = (((cx.rel + cy.rel) + cz.rel) + cw.rel) * -0.138196601125011;
    D rx = cx.rel + t, ry = cy.rel + t, rz = cz.rel + t, rw = cw.rel + t;
    I region = (to_i(dfloor(xs * 4.0)) & I(3)) | ((to_i(dfloor(ys * 4.0)) & I(3)) << 2) |
               ((to_i(dfloor(zs * 4.0)) & I(3)) << 4) | ((to_i(dfloor(ws * 4.0)) & I(3)) << 6);
    int longest = max_lane(table_i(lists.count, region));
    Codes codes(lists.code, region);

    // Entry i of lane l: offsets, kernel value and hash coordinates.
    double o_of[FLAT_LIST][4][W], attn_of[FLAT_LIST][W];
    int32_t h_of[FLAT_LIST][4][W];
    Pairs<FLAT_LIST> pairs;
    for (int i = 0; i < longest; i++) {
        I code = codes[i];
        I a = (code & I(3)) - I(1), b = ((code >> 2) & I(3)) - I(1),
          cc = ((code >> 4) & I(3)) - I(1), dd = (code >> 6) - I(1);
        D ox, oy, oz, ow;
        NIMBREL_S4_VERTEX(D, to_d(a), to_d(b), to_d(cc), to_d(dd), ox, oy, oz, ow);
        ox = ox + rx;
        oy = oy + ry;
        oz = oz + rz;
        ow = ow + rw;
        D attn = (((0.8 - ox * ox) - oy * oy) - oz * oz) - ow * ow;
        storeu(o_of[i][0], ox);
        storeu(o_of[i][1], oy);
        storeu(o_of[i][2], oz);
        storeu(o_of[i][3], ow);
        storeu(attn_of[i], attn);
        store_i(h_of[i][0], hashc(cx.base, a));
        store_i(h_of[i][1], hashc(cy.base, b));
        store_i(h_of[i][2], hashc(cz.base, cc));
        store_i(h_of[i][3], hashc(cw.base, dd));
        pairs.add(i, attn > D(0.0));
    }

    return keep(in, unskewed(terms4<S>(c, pairs, o_of, attn_of, h_of), -0.138196601125011));
}

template <template <int, class> class S>
static inline S<4, D> smooth4(const Ctx &c, D xs, D ys, D zs, D ws) {
    return lists4<S>(c, c.t->s4, xs, ys, zs, ws);
}
template <template <int, class> class S>
static inline S<4, D> smooth4_continuous(const Ctx &c, D xs, D ys, D zs, D ws) {
    return lists4<S>(c, c.t->s4_continuous, xs, ys, zs, ws);
}

// ---- Orientations ------------------------------------------------------

// The derivatives of a Derivatives sum carried back through an
// orientation's map:
// back(g) turns those by the map's outputs into those by its inputs (see
// nimbrel_maps_back.h).  A Value has none.
template <void (*back)(D *), int dims>
static inline Value<dims, D> carried(Value<dims, D> s) {
    return s;
}
template <void (*back)(D *), int dims>
static inline Derivatives<dims, D> carried(Derivatives<dims, D> s) {
    back(s.part + 1);
    return s;
}

// One kernel per function of NIMBREL_BATCH_LIST, named k_<name>, for
// either sum S, generated from the orientation lists of nimbrel_maps.h:
// the orientation's map, the core, and the map carried back; and the
// core alone, k_<stem>_base (k_<stem>_bcc in 3D).  A stem names a family
// of functions of one dimension count (fast2, smooth3_continuous, ...); V
// is the variant's letter (F or S), whose constants the 4D maps use.
#define NIMBREL_KERNEL2(suffix, snake, O, V, stem, core2)             \
    static inline void back_##stem##snake(D *g) {                     \
        NIMBREL_ORIENT2_##O##_BACK(D, V, g[0], g[1], g[0], g[1]);     \
    }                                                                 \
    template <template <int, class> class S>                          \
    static inline S<2, D> k_##stem##snake(const Ctx &c, const D *p) { \
        D xs, ys;                                                     \
        NIMBREL_ORIENT2_##O(D, V, p[0], p[1], xs, ys);                \
        return carried<back_##stem##snake>(core2<S>(c, xs, ys));      \
    }
#define NIMBREL_KERNEL3(suffix, snake, O, V, stem, core3)                     \
    static inline void back_##stem##snake(D *g) {                             \
        NIMBREL_ORIENT3_##O##_BACK(D, V, g[0], g[1], g[2], g[0], g[1], g[2]); \
    }                                                                         \
    template <template <int, class> class S>                                  \
    static inline S<3, D> k_##stem##snake(const Ctx &c, const D *p) {         \
        D xr, yr, zr;                                                         \
        NIMBREL_ORIENT3_##O(D, V, p[0], p[1], p[2], xr, yr, zr);              \
        return carried<back_##stem##snake>(core3<S>(c, xr, yr, zr));          \
    }
#define NIMBREL_KERNEL4(suffix, snake, O, V, stem, core4)                                 \
    static inline void back_##stem##snake(D *g) {                                         \
        NIMBREL_ORIENT4_##O##_BACK(D, V, g[0], g[1], g[2], g[3], g[0], g[1], g[2], g[3]); \
    }                                                                                     \
    template <template <int, class> class S>                                              \
    static inline S<4, D> k_##stem##snake(const Ctx &c, const D *p) {                     \
        D xs, ys, zs, ws;                                                                 \
        NIMBREL_ORIENT4_##O(D, V, p[0], p[1], p[2], p[3], xs, ys, zs, ws);                \
        return carried<back_##stem##snake>(core4<S>(c, xs, ys, zs, ws));                  \
    }

NIMBREL_ORIENTATIONS2(NIMBREL_KERNEL2, F, fast2, fast2)
NIMBREL_ORIENTATIONS3(NIMBREL_KERNEL3, F, fast3, fast3)
NIMBREL_ORIENTATIONS4(NIMBREL_KERNEL4, F, fast4, fast4)
NIMBREL_ORIENTATIONS2(NIMBREL_KERNEL2, S, smooth2, smooth2)
NIMBREL_ORIENTATIONS3(NIMBREL_KERNEL3, S, smooth3, smooth3)
NIMBREL_ORIENTATIONS4(NIMBREL_KERNEL4, S, smooth4, smooth4)
NIMBREL_ORIENTATIONS3(NIMBREL_KERNEL3, S, smooth3_continuous, smooth3_continuous)
NIMBREL_ORIENTATIONS4(NIMBREL_KERNEL4, S, smooth4_continuous, smooth4_continuous)
#undef NIMBREL_KERNEL2
#undef NIMBREL_KERNEL3
#undef NIMBREL_KERNEL4

// The cores alone, on lattice coordinates.
#define NIMBREL_CORE_KERNEL(name, core, dims)                     \
    template <template <int, class> class S>                      \
    static inline S<dims, D> k_##name(const Ctx &c, const D *p) { \
        return NIMBREL_CORE_CALL_##dims(core);                    \
    }
#define NIMBREL_CORE_CALL_2(core) core<S>(c, p[0], p[1])
#define NIMBREL_CORE_CALL_3(core) core<S>(c, p[0], p[1], p[2])
#define NIMBREL_CORE_CALL_4(core) core<S>(c, p[0], p[1], p[2], p[3])
NIMBREL_CORE_KERNEL(fast2_base, fast2, 2)
NIMBREL_CORE_KERNEL(fast3_bcc, fast3, 3)
NIMBREL_CORE_KERNEL(fast4_base, fast4, 4)
NIMBREL_CORE_KERNEL(smooth2_base, smooth2, 2)
NIMBREL_CORE_KERNEL(smooth3_bcc, smooth3, 3)
NIMBREL_CORE_KERNEL(smooth4_base, smooth4, 4)
NIMBREL_CORE_KERNEL(smooth3_continuous_bcc, smooth3_continuous, 3)
NIMBREL_CORE_KERNEL(smooth4_continuous_base, smooth4_continuous, 4)
#undef NIMBREL_CORE_KERNEL
#undef NIMBREL_CORE_CALL_2
#undef NIMBREL_CORE_CALL_3
#undef NIMBREL_CORE_CALL_4

// ---- The loop over the points ------------------------------------------

// W points at a time; the last few, fewer than W, are copied into a full
// vector so that nothing is read or written past either array's end.
// eval(p, valid) gives the sum S of the W points p, of which the first
// `valid` are the caller's; part k of each point's sum goes to to[k].
template <int dims, class S, class Eval>
static void run_parts(const double *const *coords, double *const *to, size_t n, Eval eval) {
    D p[dims];
    size_t i = 0;
    for (; i + W <= n; i += W) {
        for (int d = 0; d < dims; d++) p[d] = loadu(coords[d] + i);
        S s = eval(p, W);
        for (int k = 0; k < S::parts; k++) storeu(to[k] + i, s.part[k]);
    }
    if (i < n) {
        size_t rest = n - i;
        double in[dims][W] = {}, result[W];
        for (int d = 0; d < dims; d++) {
            memcpy(in[d], coords[d] + i, rest * sizeof(double));
            p[d] = loadu(in[d]);
        }
        S s = eval(p, (int)rest);
        for (int k = 0; k < S::parts; k++) {
            storeu(result, s.part[k]);
            memcpy(to[k] + i, result, rest * sizeof(double));
        }
    }
}

template <int dims, Value<dims, D> (*F)(const Ctx &, const D *)>
static void run(const Ctx &c, const double *const *coords, double *out, size_t n) {
    double *const to[1] = {out};
    run_parts<dims, Value<dims, D>>(coords, to, n, [&](const D *p, int) { return F(c, p); });
}

// The value into out and its derivative by coordinate d into deriv[d].
template <int dims, Derivatives<dims, D> (*F)(const Ctx &, const D *)>
static void run_derivatives(const Ctx &c, const double *const *coords, double *out,
                            double *const *deriv, size_t n) {
    double *to[dims + 1] = {out};
    for (int d = 0; d < dims; d++) to[1 + d] = deriv[d];
    run_parts<dims, Derivatives<dims, D>>(coords, to, n, [&](const D *p, int) { return F(c, p); });
}

// ---- Fractal sums --------------------------------------------------------

// An octave's noise n shaped, and the shape's derivative by n, taken as 0
// at the crease of the billow and ridged shapes, n = 0 (see
// nimbrel_field.h).
NIMBREL_INLINE D shaped(NimbrelShape shape, D n) {
    switch (shape) {
        case NIMBREL_BILLOW:
            return 2.0 * dabs(n) - 1.0;
        case NIMBREL_RIDGED: {
            D r = 1.0 - dabs(n);
            return 2.0 * (r * r) - 1.0;
        }
        default:
            return n;
    }
}
NIMBREL_INLINE D shape_derivative(NimbrelShape shape, D n) {
    D sign = select(n > D(0.0), D(1.0), select(n < D(0.0), D(-1.0), D(0.0)));
    switch (shape) {
        case NIMBREL_BILLOW:
            return 2.0 * sign;
        case NIMBREL_RIDGED:
            return (-4.0 * (1.0 - dabs(n))) * sign;
        default:
            return D(1.0);
    }
}

// What zeros says where the noise of s is exactly 0 at one of the first
// `valid` points p (as nimbrel_batch.h describes): missing throughout if a
// coordinate is not finite, else a count in *far when the point lies
// beyond reach.  The noise is 0 at few points, so they are dealt with one
// by one, out of line.
template <int dims, class S>
static void at_zeros(const NimbrelZeros &z, size_t *far, const D *p, S &s, unsigned zero) {
    double c[dims][W], part[S::parts][W];
    for (int d = 0; d < dims; d++) storeu(c[d], p[d]);
    for (int k = 0; k < S::parts; k++) storeu(part[k], s.part[k]);
    for (int l = 0; l < W; l++) {
        if (!((zero >> l) & 1u)) continue;
        bool finite = true;
        double largest = 0.0;
        for (int d = 0; d < dims; d++) {
            finite = finite && std::isfinite(c[d][l]);
            if (std::fabs(c[d][l]) > largest) largest = std::fabs(c[d][l]);
        }
        if (!finite) {
            for (int k = 0; k < S::parts; k++) part[k][l] = z.missing;
        } else if (far && largest > z.reach) {
            (*far)++;
        }
    }
    for (int k = 0; k < S::parts; k++) s.part[k] = loadu(part[k]);
}
template <int dims, class S>
static inline void check_zeros(const NimbrelZeros &z, size_t *far, const D *p, S &s, int valid) {
    unsigned zero = lanes(s.part[0] == D(0.0)) & ((2u << (valid - 1)) - 1u);
    if (zero) at_zeros<dims>(z, far, p, s, zero);
}

// The fractal sum S at W points, the octaves one after another, each
// point's sums held in registers throughout.
template <int dims, class S, S (*F)(const Ctx &, const D *)>
static inline S octave_sum(const Ctx &c, const NimbrelOctaves &o, const NimbrelZeros &z,
                           const D *point, int valid) {
    if (o.count == 0) {
        S s = F(c, point);
        check_zeros<dims>(z, z.far, point, s, valid);
        return s;
    }
    S total = zero<S>();
    double weight = 0.0, scale = 1.0, amplitude = 1.0;
    for (int i = 0; i < o.count; i++) {
        D p[dims];
        for (int d = 0; d < dims; d++) p[d] = point[d] * scale;
        S s = F(c, p);
        check_zeros<dims>(z, z.far ? z.far + i : nullptr, p, s, valid);
        D n = s.part[0];
        if (S::parts > 1) {
            D dshape = shape_derivative(o.shape, n);
            for (int k = 1; k < S::parts; k++) {
                total.part[k] = total.part[k] + amplitude * ((dshape * s.part[k]) * scale);
            }
        }
        total.part[0] = total.part[0] + amplitude * shaped(o.shape, n);
        weight = weight + amplitude;
        scale = scale * o.lacunarity;
        amplitude = amplitude * o.gain;
    }
    for (int k = 0; k < S::parts; k++) total.part[k] = total.part[k] / weight;
    return total;
}

// The fractal sums of the value V, or with deriv not NULL, of the value and
// derivatives G.
template <int dims, Value<dims, D> (*V)(const Ctx &, const D *),
          Derivatives<dims, D> (*G)(const Ctx &, const D *)>
static void run_fractal(const Ctx &c, const NimbrelOctaves &o, const NimbrelZeros &z,
                        const double *const *coords, double *out, double *const *deriv, size_t n) {
    if (!deriv) {
        double *const to[1] = {out};
        run_parts<dims, Value<dims, D>>(coords, to, n, [&](const D *p, int valid) {
            return octave_sum<dims, Value<dims, D>, V>(c, o, z, p, valid);
        });
        return;
    }
    double *to[dims + 1] = {out};
    for (int d = 0; d < dims; d++) to[1 + d] = deriv[d];
    run_parts<dims, Derivatives<dims, D>>(coords, to, n, [&](const D *p, int valid) {
        return octave_sum<dims, Derivatives<dims, D>, G>(c, o, z, p, valid);
    });
}

// ---- Arctangents ----------------------------------------------------------

// nimbrel_atan() and nimbrel_atan2() of nimbrel_angles.c, lane by lane: the
// same operations in the same order, their branches turned into masks, so
// every lane gives the per-point bits.  A lane computes every case, and
// the masks pick its own; the cases not picked may divide by 0 or meet
// infinities, which only makes values that are thrown away.

// Q(z) by Estrin's scheme, as estrin() sums it.
NIMBREL_INLINE D atan_polynomial(D z) {
    const double *a = nimbrel_atan_q;
    D z2 = z * z, z4 = z2 * z2;
    D p01 = a[0] + a[1] * z, p23 = a[2] + a[3] * z, p45 = a[4] + a[5] * z, p67 = a[6] + a[7] * z,
      p89 = a[8] + a[9] * z, p1011 = a[10] + a[11] * z;
    D q03 = p01 + z2 * p23, q47 = p45 + z2 * p67, q811 = p89 + z2 * p1011;
    return q03 + z4 * (q47 + z4 * q811);
}

// atan(a + c) for a >= 0, as atanTail() computes it.
NIMBREL_INLINE D atan_tail(D a, D c) {
    D num = a, den = 1.0, hi = 0.0, lo = 0.0;
    M m = a >= D(0.4375);
    num = select(m, 2.0 * a - 1.0, num);
    den = select(m, 2.0 + a, den);
    hi = select(m, D(nimbrel_atan_hi[0]), hi);
    lo = select(m, D(nimbrel_atan_lo[0]), lo);
    m = a >= D(0.6875);
    num = select(m, a - 1.0, num);
    den = select(m, a + 1.0, den);
    hi = select(m, D(nimbrel_atan_hi[1]), hi);
    lo = select(m, D(nimbrel_atan_lo[1]), lo);
    m = a >= D(1.1875);
    num = select(m, a - 1.5, num);
    den = select(m, 1.0 + 1.5 * a, den);
    hi = select(m, D(nimbrel_atan_hi[2]), hi);
    lo = select(m, D(nimbrel_atan_lo[2]), lo);
    m = a >= D(2.4375);
    num = select(m, D(-1.0), num);
    den = select(m, a, den);
    hi = select(m, D(nimbrel_atan_hi[3]), hi);
    lo = select(m, D(nimbrel_atan_lo[3]), lo);
    D x = num / den;
    D z = x * x;
    D q = atan_polynomial(z);
    return hi - ((x * (z * q) - (lo + c)) - x);
}

// Veltkamp's split, as split() makes it.
NIMBREL_INLINE void split(D v, D &head, D &rest) {
    D big = 134217729.0 * v;
    head = big - (big - v);
    rest = v - head;
}

// Lanes holding NaN.
NIMBREL_INLINE M nan_lanes(D v) { return ~(v == v); }

NIMBREL_INLINE D atan_lanes(D t) {
    D r = flip(atan_tail(dabs(t), D(0.0)), t);
    return select(nan_lanes(t), t + t, r);
}

NIMBREL_INLINE D atan2_lanes(D y, D x) {
    D ax = dabs(x), ay = dabs(y);
    D t = ay / ax;
    M large = (ax > D(0x1p+995)) | (ay > D(0x1p+995));
    D sx = select(large, ax * 0x1p-512, ax), sy = select(large, ay * 0x1p-512, ay);
    D th, tl, xh, xl;
    split(t, th, tl);
    split(sx, xh, xl);
    D p = t * sx;
    D e = ((th * xh - p) + th * xl + tl * xh) + tl * xl;
    D c = (((sy - p) - e) / sx) / (1.0 + t * t);
    c = keep((t < D(0x1p+512)) & ~(t == D(0.0)), c);
    D z = atan_tail(t, c);
    M behind = negative(x);
    z = select(behind, nimbrel_pi_hi - (z - nimbrel_pi_lo), z);
    z = select(ax == D(0.0), D(nimbrel_atan_hi[3]) + nimbrel_atan_lo[3], z);
    z = select(ay == D(0.0), select(behind, D(nimbrel_pi_hi) + nimbrel_pi_lo, D(0.0)), z);
    z = flip(z, y);
    return select(nan_lanes(x) | nan_lanes(y), x + y, z);
}

// Runs F over n lanes' worth of arguments from `in` (one array per
// argument) into out, which may be the first argument's array; the last
// few, fewer than W, go through a full vector of copies.
template <int args, D (*F)(const D *)>
static void run_lanes(const double *const *in, double *out, size_t n) {
    D a[args];
    size_t i = 0;
    for (; i + W <= n; i += W) {
        for (int k = 0; k < args; k++) a[k] = loadu(in[k] + i);
        storeu(out + i, F(a));
    }
    if (i < n) {
        size_t rest = n - i;
        double part[args][W] = {}, result[W];
        for (int k = 0; k < args; k++) {
            memcpy(part[k], in[k] + i, rest * sizeof(double));
            a[k] = loadu(part[k]);
        }
        storeu(result, F(a));
        memcpy(out + i, result, rest * sizeof(double));
    }
}
static D atan_of(const D *a) { return atan_lanes(a[0]); }
static D atan2_of(const D *a) { return atan2_lanes(a[0], a[1]); }

static void run_atan(const double *t, double *out, size_t n) {
    const double *in[1] = {t};
    run_lanes<1, atan_of>(in, out, n);
}
static void run_atan2(const double *y, const double *x, double *out, size_t n) {
    const double *in[2] = {y, x};
    run_lanes<2, atan2_of>(in, out, n);
}

// The entries of function fn in a target's tables (see kernels_<target>.cpp).
#define NIMBREL_KERNEL_ENTRY(ID, fn, name, dims) &run<dims, k_##name<Value>>,
#define NIMBREL_DERIVATIVES_ENTRY(ID, fn, name, dims) &run_derivatives<dims, k_##name<Derivatives>>,
#define NIMBREL_FRACTAL_ENTRY(ID, fn, name, dims) \
    &run_fractal<dims, k_##name<Value>, k_##name<Derivatives>>,
