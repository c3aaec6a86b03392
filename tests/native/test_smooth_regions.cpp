// Smooth 4D region lists: the generated table and the environment built
// from it, against an independent exact computation of the rule.
//
// Rule: region r (quarters qx..qw, a box of side 1/4 in the cell) lists
// vertex v (coordinates -1..2) when m, the least unskewed squared distance
// D(q) = |q|^2 - (sum q)^2 / 5 from the box to v, is below 51/64, or equals
// 51/64 and v's coordinate sum is negative.  Here m is found in a different
// way from the generator: the minimiser over a box is q_i = clamp(t, lo_i,
// hi_i) with t = (sum q) / 5, and t is the single root of the increasing
// function 5 t - sum clamp(t, lo_i, hi_i).
#include <algorithm>
#include <vector>

#include "check.h"
#include "nimbrel_smooth_regions.h"

namespace {

const long long kBelow = 765;   // 960 * 51/64
const long long kRadius = 768;  // 960 * 4/5

// 960 * m for the box [lo_i, lo_i + 1] (coordinates in quarters, Q = 4 q),
// with exact rationals t = p / k.
long long minScaledDistance(const long long lo[4]) {
    std::vector<long long> breaks;
    for (int i = 0; i < 4; i++) {
        breaks.push_back(lo[i]);
        breaks.push_back(lo[i] + 1);
    }
    std::sort(breaks.begin(), breaks.end());

    // Candidate roots: each breakpoint, and on each linear piece (between
    // and beyond the breakpoints) the zero of that piece.
    struct Candidate {
        long long p, k;
    };
    std::vector<Candidate> candidates;
    for (long long b : breaks) candidates.push_back(Candidate{b, 1});
    for (size_t j = 0; j <= breaks.size(); j++) {
        // A point strictly inside piece j, doubled to stay integral.
        long long twice = j == 0               ? 2 * breaks[0] - 1
                          : j == breaks.size() ? 2 * breaks.back() + 1
                                               : breaks[j - 1] + breaks[j];
        long long bounded = 0, free = 0;
        for (int i = 0; i < 4; i++) {
            if (twice <= 2 * lo[i])
                bounded += lo[i];
            else if (twice >= 2 * (lo[i] + 1))
                bounded += lo[i] + 1;
            else
                free++;
        }
        candidates.push_back(Candidate{bounded, 5 - free});
    }

    for (const Candidate &c : candidates) {
        long long kq[4], sum = 0, squares = 0;  // k * Q_i
        for (int i = 0; i < 4; i++) {
            kq[i] = std::min(std::max(c.p, lo[i] * c.k), (lo[i] + 1) * c.k);
            sum += kq[i];
            squares += kq[i] * kq[i];
        }
        if (5 * c.p != sum) continue;
        // 960 m = 60 D(Q) = (60 sum (kQ)^2 - 12 (sum kQ)^2) / k^2.
        long long n = 60 * squares - 12 * sum * sum;
        if (n % (c.k * c.k) != 0) std::abort();
        return n / (c.k * c.k);
    }
    std::abort();
}

int coord(int code, int axis) { return ((code >> (2 * axis)) & 3) - 1; }

struct Rule {
    std::vector<int> lists[256];
    std::vector<int> continuous[256];  // every vertex with m below 4/5
    int removedPairs = 0, removedRegions = 0, keptPairs = 0, keptRegions = 0;
    bool gap = false;  // some m strictly between 51/64 and 4/5

    Rule() {
        for (int r = 0; r < 256; r++) {
            bool removedHere = false, keptHere = false;
            for (int code = 0; code < 256; code++) {
                long long lo[4];
                int sum = 0;
                for (int a = 0; a < 4; a++) {
                    lo[a] = ((r >> (2 * a)) & 3) - 4LL * coord(code, a);
                    sum += coord(code, a);
                }
                long long m = minScaledDistance(lo);
                if (m > kBelow && m < kRadius) gap = true;
                bool listed = m < kBelow || (m == kBelow && sum < 0);
                if (listed) lists[r].push_back(code);
                if (m < kRadius) continuous[r].push_back(code);
                if (m == kBelow && sum >= 0) removedPairs++, removedHere = true;
                if (m == kBelow && sum < 0) keptPairs++, keptHere = true;
            }
            removedRegions += removedHere;
            keptRegions += keptHere;
        }
    }
};

const Rule &rule() {
    static const Rule r;
    return r;
}

std::vector<int> generatedList(int r) {
    return std::vector<int>(nimbrel_smooth4_region_codes + nimbrel_smooth4_region_start[r],
                            nimbrel_smooth4_region_codes + nimbrel_smooth4_region_start[r + 1]);
}

std::vector<int> completeList(int r) {
    return std::vector<int>(
        nimbrel_smooth4_continuous_codes + nimbrel_smooth4_continuous_start[r],
        nimbrel_smooth4_continuous_codes + nimbrel_smooth4_continuous_start[r + 1]);
}

}  // namespace

TEST(smooth_regions_rule_facts) {
    const Rule &ru = rule();
    CHECK(!ru.gap);
    CHECK_INT(ru.removedPairs, 156);
    CHECK_INT(ru.removedRegions, 56);
    CHECK_INT(ru.keptPairs, 36);
    CHECK_INT(ru.keptRegions, 20);
}

TEST(smooth_regions_generated_table) {
    // clang-format off
    static const int lengths[256] = {
        20, 15, 16, 17, 15, 16, 12, 15, 16, 12, 10, 14, 17, 15, 14, 17, 15, 16, 12, 15, 16, 14, 14, 13, 12, 14, 11, 12, 15, 13, 12, 14,
        16, 12, 10, 14, 12, 14, 11, 12, 10, 11, 10, 13, 14, 12, 13, 15, 17, 15, 14, 17, 15, 13, 12, 14, 14, 12, 13, 15, 17, 14, 15, 17,
        15, 16, 12, 15, 16, 14, 14, 13, 12, 14, 11, 12, 15, 13, 12, 14, 16, 14, 14, 13, 14, 16, 16, 10, 14, 16, 19, 11, 13, 10, 11, 10,
        12, 14, 11, 12, 14, 16, 19, 11, 11, 19, 13, 14, 12, 11, 14, 13, 15, 13, 12, 14, 13, 10, 11, 10, 12, 11, 14, 13, 14, 10, 13, 13,
        16, 12, 10, 14, 12, 14, 11, 12, 10, 11, 10, 13, 14, 12, 13, 15, 12, 14, 11, 12, 14, 16, 19, 11, 11, 19, 13, 14, 12, 11, 14, 13,
        10, 11, 10, 13, 11, 19, 13, 14, 10, 13, 16, 14, 13, 14, 14, 16, 14, 12, 13, 15, 12, 11, 14, 13, 13, 14, 14, 16, 15, 13, 16, 15,
        17, 15, 14, 17, 15, 13, 12, 14, 14, 12, 13, 15, 17, 14, 15, 17, 15, 13, 12, 14, 13, 10, 11, 10, 12, 11, 14, 13, 14, 10, 13, 13,
        14, 12, 13, 15, 12, 11, 14, 13, 13, 14, 14, 16, 15, 13, 16, 15, 17, 14, 15, 17, 14, 10, 13, 13, 15, 13, 16, 15, 17, 13, 15, 20,
    };
    // clang-format on
    CHECK_INT(nimbrel_smooth4_region_start[0], 0);
    CHECK_INT(nimbrel_smooth4_region_start[256], 3476);
    int total = 0;
    for (int r = 0; r < 256; r++) {
        std::vector<int> list = generatedList(r);
        CHECK_INT(list.size(), lengths[r]);
        total += (int)rule().lists[r].size();
        if (list != rule().lists[r]) {
            std::printf("  region %d differs from the rule\n", r);
            CHECK(list == rule().lists[r]);
        }
    }
    CHECK_INT(total, 3476);
}

TEST(smooth_regions_listed_in_full) {
    struct Listed {
        int region;
        std::vector<int> codes;
    };
    // clang-format off
    const Listed listed[] = {
        {0, {0x15, 0x45, 0x51, 0x54, 0x55, 0x56, 0x59, 0x5A, 0x65, 0x66, 0x69, 0x6A, 0x95, 0x96, 0x99, 0x9A,
             0xA5, 0xA6, 0xA9, 0xAA}},
        {255, {0x55, 0x56, 0x59, 0x5A, 0x65, 0x66, 0x69, 0x6A, 0x95, 0x96, 0x99, 0x9A, 0xA5, 0xA6, 0xA9, 0xAA,
               0xAB, 0xAE, 0xBA, 0xEA}},
        // 05, 11, 41 sit at 51/64 with negative coordinate sums: listed.
        {2, {0x01, 0x05, 0x11, 0x15, 0x41, 0x45, 0x51, 0x55, 0x56, 0x5A, 0x66, 0x6A, 0x96, 0x9A, 0xA6, 0xAA}},
        // A6 and AB sit at 51/64 with positive sums: left out.
        {6, {0x05, 0x15, 0x45, 0x55, 0x56, 0x59, 0x5A, 0x66, 0x6A, 0x96, 0x9A, 0xAA}},
    };
    // clang-format on
    for (const Listed &l : listed) {
        CHECK(generatedList(l.region) == l.codes);
        CHECK(rule().lists[l.region] == l.codes);
    }
}

// The environment's vertex records, and its region lists as copies of them
// in the rule's order.
TEST(smooth_regions_environment) {
    check::Space sp(true, 0);
    SLatticePoint4D **vertices = (SLatticePoint4D **)sp.env->vertices4D;
    for (int code = 0; code < 256; code++) {
        const SLatticePoint4D *v = vertices[code];
        CHECK_INT(v->cx, coord(code, 0));
        CHECK_INT(v->cy, coord(code, 1));
        CHECK_INT(v->cz, coord(code, 2));
        CHECK_INT(v->cw, coord(code, 3));
    }
    const SLatticePoint4D *ones = vertices[0xAA], *back = vertices[0x15];
    CHECK_BITS(ones->dx, -0.447213595499956);
    CHECK_BITS(ones->dw, -0.447213595499956);
    CHECK_BITS(back->dx, -0.138196601125011);
    CHECK_BITS(back->dz, -0.138196601125011);
    CHECK_BITS(back->dw, 0.861803398874989);

    for (int r = 0; r < 256; r++) {
        const Vect &e = sp.env->lookup4D[r];
        const std::vector<int> &expected = rule().lists[r];
        CHECK_INT(e.count, expected.size());
        for (uint32_t k = 0; k < e.count && k < expected.size(); k++) {
            const SLatticePoint4D &p = e.points[k], *v = vertices[expected[k]];
            CHECK(&p != v);
            CHECK(p.cx == v->cx && p.cy == v->cy && p.cz == v->cz && p.cw == v->cw);
            CHECK(check::bits(p.dx) == check::bits(v->dx) &&
                  check::bits(p.dy) == check::bits(v->dy) &&
                  check::bits(p.dz) == check::bits(v->dz) &&
                  check::bits(p.dw) == check::bits(v->dw));
        }
    }
}

// The continuous lists hold every vertex the rule finds within reach of the
// region, in ascending order: the variant's lists with the vertices at
// 51/64 that they leave out put back in their places.
TEST(smooth_regions_complete_lists) {
    CHECK_INT(nimbrel_smooth4_continuous_start[0], 0);
    CHECK_INT(nimbrel_smooth4_continuous_start[256], 3632);
    size_t longest = 0, added = 0;
    for (int r = 0; r < 256; r++) {
        std::vector<int> list = completeList(r), own = generatedList(r);
        if (list != rule().continuous[r]) {
            std::printf("  continuous list of region %d differs from the rule\n", r);
            CHECK(list == rule().continuous[r]);
        }
        CHECK(std::is_sorted(list.begin(), list.end()));
        CHECK(std::includes(list.begin(), list.end(), own.begin(), own.end()));
        longest = std::max(longest, list.size());
        added += list.size() - own.size();
    }
    CHECK_INT(longest, 20);
    CHECK_INT(added, 156);
}
