// Gradient tables, seeding and the floor.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

#include "check.h"

// Checks the tables and seeding beneath the noise functions against recorded numbers and
// structural rules. The gradient builders return plain arrays that the tests release with free,
// while environments and seeded gradients go back through their own free functions. An environment
// holds the shared tables; seeding one gives a permutation of 2048 slots plus gradient arrays
// copied from those tables in that order. Doubles are compared by their bits, so a change in the
// last place fails. The floor is tested on its own, with no environment.
TEST(core_gradient_table_entries) {
    // Expected entries per variant: the first slot of the 2D table and the last slot of the 3D and
    // 4D ones. As 2047 % 48 = 31 and 2047 % 160 = 127, those last slots also depend on where the
    // repetition stops.
    struct {
        bool smooth;
        Grad2 e0;
        Grad3 e2047;
        Grad4 e2047_4;
        // clang-format off
    } cases[] = {
        {false, {13.031324456287654, 98.98273633310245},
         {0.0, 38.448924468736266, 101.23575520696082},
         {73.24258499101933, 35.20663655437469, 35.20663655437469, -62.96942689452883}},
        {true, {2.3810538312857545, 18.085899431608684},
         {0.0, 4.213452452462707, 11.093991495146318},
         {6.057172720527959, 2.9115941025954895, 2.9115941025954895, -5.207581011232565}},
    };
    // clang-format on
    for (const auto &c : cases) {
        Grad2 *g2 = c.smooth ? _newSGrad2ConstArray() : _newGrad2ConstArray();
        Grad3 *g3 = c.smooth ? _newSGrad3ConstArray() : _newGrad3ConstArray();
        Grad4 *g4 = c.smooth ? _newSGrad4ConstArray() : _newGrad4ConstArray();
        CHECK_BITS(g2[0].x, c.e0.x);
        CHECK_BITS(g2[0].y, c.e0.y);
        CHECK_BITS(g3[2047].x, c.e2047.x);
        CHECK_BITS(g3[2047].y, c.e2047.y);
        CHECK_BITS(g3[2047].z, c.e2047.z);
        CHECK_BITS(g4[2047].x, c.e2047_4.x);
        CHECK_BITS(g4[2047].y, c.e2047_4.y);
        CHECK_BITS(g4[2047].z, c.e2047_4.z);
        CHECK_BITS(g4[2047].w, c.e2047_4.w);
        free(g2);
        free(g3);
        free(g4);
    }
    // Slot 137 lies inside the first cycle of 160, so this entry comes straight from the 4D base
    // set and not from a repeat.
    Grad4 *g4 = _newGrad4ConstArray();
    CHECK_BITS(g4[137].x, -4.868564507830381);
    CHECK_BITS(g4[137].y, 4.868564507830381);
    CHECK_BITS(g4[137].z, 93.30749894107312);
    CHECK_BITS(g4[137].w, 55.27155050442849);
    free(g4);
}

// Every table repeats its base set over the 2048 slots, the last cycle cut
// short; and a division by the normaliser, not a multiplication by its
// reciprocal, gives each entry.
TEST(core_gradient_tables_repeat_their_base_sets) {
    for (int smooth = 0; smooth < 2; smooth++) {
        Grad2 *g2 = smooth ? _newSGrad2ConstArray() : _newGrad2ConstArray();
        Grad3 *g3 = smooth ? _newSGrad3ConstArray() : _newGrad3ConstArray();
        Grad4 *g4 = smooth ? _newSGrad4ConstArray() : _newGrad4ConstArray();
        // The comparisons of all 2048 slots gather in one flag, so a broken table is reported once
        // instead of once per slot.
        bool same = true;
        for (int i = 0; i < 2048; i++) {
            same = same && check::bits(g2[i].x) == check::bits(g2[i % 24].x) &&
                   check::bits(g2[i].y) == check::bits(g2[i % 24].y);
            same = same && check::bits(g3[i].z) == check::bits(g3[i % 48].z) &&
                   check::bits(g3[i].x) == check::bits(g3[i % 48].x);
            same = same && check::bits(g4[i].w) == check::bits(g4[i % 160].w) &&
                   check::bits(g4[i].y) == check::bits(g4[i % 160].y);
        }
        CHECK(same);
        // 85 whole cycles of 24 fill slots 0 to 2039, which leaves 8 slots: 2040 restarts at entry
        // 0 and 2047 ends on entry 7.
        CHECK_BITS(g2[2047].x, g2[7].x);
        CHECK_BITS(g2[2040].y, g2[0].y);
        // 3D vectors all share one length; 4D ones are unit before scaling.
        double norm3 = smooth ? 0.2781926117527186 : 0.030485933181293584;
        double norm4 = smooth ? 0.11127401889945551 : 0.009202377986303158;
        for (int k = 0; k < 48; k++) {
            // Multiplying by the normaliser undoes the division that scaled the entry. The
            // expected 3.3014 is a rounded figure, hence the tolerance of 1e-3; the 4D length
            // below is exactly 1 but for rounding and can be held to 1e-9.
            double len = std::sqrt(g3[k].x * g3[k].x + g3[k].y * g3[k].y + g3[k].z * g3[k].z);
            CHECK(std::fabs(len * norm3 - 3.3014) < 1e-3);
        }
        for (int k = 0; k < 160; k++) {
            double len = std::sqrt(g4[k].x * g4[k].x + g4[k].y * g4[k].y + g4[k].z * g4[k].z +
                                   g4[k].w * g4[k].w);
            CHECK(std::fabs(len * norm4 - 1.0) < 1e-9);
        }
        free(g2);
        free(g3);
        free(g4);
    }
}

TEST(core_perm_of_listed_seeds) {
    // Both ends of perm are listed because one slot may not tell seeds apart: -1 and INT64_MAX,
    // which differ only in the sign bit, both give 577 at slot 2047 but 272 and 440 at slot 0.
    struct {
        int64_t seed;
        int idx;
        int value;
        // clang-format off
    } cases[] = {
        {0, 2047, 366}, {0, 2046, 637}, {0, 2045, 1654}, {0, 1, 523}, {0, 0, 1952},
        {1, 2047, 155}, {1, 0, 548}, {123456789, 2047, 287}, {123456789, 0, 1184},
        {-1, 2047, 577}, {-1, 0, 272},
        {INT64_MIN, 2047, 366}, {INT64_MIN, 0, 1968},
        {INT64_MAX, 2047, 577}, {INT64_MAX, 0, 440},
    };
    // clang-format on
    NimbrelEnv *env = initNimbrel();
    for (const auto &c : cases) {
        NimbrelGradients *g = newNimbrelGradients(env, c.seed);
        CHECK_INT(g->perm[c.idx], c.value);
        freeNimbrelGradients(g);
    }
    freeNimbrel(env);
}

// For random seeds perm is a permutation, every per-slot gradient is the
// table entry it names, and both variants shuffle alike.
TEST(core_seeding_is_a_permutation_with_copied_gradients) {
    // A fixed generator seed makes the 20 trial seeds the same on every run, so a failure can be
    // repeated.
    std::mt19937_64 rng(20261217);
    NimbrelEnv *fast = initNimbrel();
    NimbrelEnv *smooth = initNimbrelS();
    for (int trial = 0; trial < 20; trial++) {
        // The cast keeps all 64 bits, so negative seeds occur too.
        int64_t seed = (int64_t)rng();
        NimbrelGradients *gf = newNimbrelGradients(fast, seed);
        NimbrelGradients *gs = newNimbrelSGradients(smooth, seed);
        std::vector<int> seen(2048, 0);
        bool copies = true, same_perm = true;
        for (int i = 0; i < 2048; i++) {
            int p = gf->perm[i];
            // The range test protects seen from a bad index. A value left out here still fails the
            // test, since some count then stays at 0.
            if (p >= 0 && p < 2048) seen[p]++;
            same_perm = same_perm && gf->perm[i] == gs->perm[i];
            copies = copies &&
                     std::memcmp(&gf->permGrad2[i], &fast->grad2[p], sizeof(Grad2)) == 0 &&
                     std::memcmp(&gf->permGrad3[i], &fast->grad3[p], sizeof(Grad3)) == 0 &&
                     std::memcmp(&gf->permGrad4[i], &fast->grad4[p], sizeof(Grad4)) == 0 &&
                     std::memcmp(&gs->permGrad4[i], &smooth->grad4[p], sizeof(Grad4)) == 0;
        }
        bool permutation = true;
        // With 2048 slots and 2048 possible values, a duplicate necessarily leaves another value
        // at 0, so a count of exactly 1 throughout proves a permutation.
        for (int k = 0; k < 2048; k++) permutation = permutation && seen[k] == 1;
        CHECK(permutation);
        CHECK(copies);
        CHECK(same_perm);
        freeNimbrelGradients(gf);
        freeNimbrelGradients(gs);
    }
    freeNimbrel(fast);
    freeNimbrelS(smooth);
}

// The tables of one dimension count are those of the full seeding.
TEST(core_seeding_for_one_dimension_count) {
    // The order matters at the end, where each environment goes to the free function of its own
    // variant.
    NimbrelEnv *envs[2] = {initNimbrel(), initNimbrelS()};
    for (NimbrelEnv *env : envs) {
        // The casts give the list a single element type, which its deduction requires: int64_t
        // need not be long long.
        for (int64_t seed : {(int64_t)0, (int64_t)3000779708LL, INT64_MIN}) {
            NimbrelGradients *all = newNimbrelGradients(env, seed);
            for (int dims = 2; dims <= 4; dims++) {
                NimbrelGradients *one = nimbrel_new_gradients(env, seed, dims);
                CHECK(std::memcmp(one->perm, all->perm, 2048 * sizeof(int16_t)) == 0);
                // Only the array for the requested dimension count exists, the other two pointers
                // are null. The dims tests below therefore also keep memcmp away from null arrays.
                CHECK((one->permGrad2 != nullptr) == (dims == 2));
                CHECK((one->permGrad3 != nullptr) == (dims == 3));
                CHECK((one->permGrad4 != nullptr) == (dims == 4));
                if (dims == 2)
                    CHECK(std::memcmp(one->permGrad2, all->permGrad2, 2048 * sizeof(Grad2)) == 0);
                if (dims == 3)
                    CHECK(std::memcmp(one->permGrad3, all->permGrad3, 2048 * sizeof(Grad3)) == 0);
                if (dims == 4)
                    CHECK(std::memcmp(one->permGrad4, all->permGrad4, 2048 * sizeof(Grad4)) == 0);
                // This also exercises freeing gradients of which two arrays are null.
                freeNimbrelGradients(one);
            }
            freeNimbrelGradients(all);
        }
    }
    // 1 and 5 lie just outside the accepted 2 to 4; the result is null, so there is nothing to
    // free.
    CHECK(nimbrel_new_gradients(envs[0], 1, 1) == nullptr);
    CHECK(nimbrel_new_gradients(envs[0], 1, 5) == nullptr);
    freeNimbrel(envs[0]);
    freeNimbrelS(envs[1]);
}

TEST(core_fast_environment_leaves_lookup4D_null) {
    NimbrelEnv *env = initNimbrel();
    CHECK(env->lookup4D == nullptr);
    CHECK(env->lookup2D && env->lookup3D && env->vertices4D);
    freeNimbrel(env);
    NimbrelEnv *senv = initNimbrelS();
    CHECK(senv->lookup2D && senv->lookup3D && senv->vertices4D && senv->lookup4D);
    freeNimbrelS(senv);
}

// There is nothing to compare here: the test passes by returning without a crash.
TEST(core_free_functions_accept_null) {
    freeNimbrel(nullptr);
    freeNimbrelS(nullptr);
    freeNimbrelGradients(nullptr);
}

TEST(core_fast_floor) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Truncation alone would turn -2.5 into -2, so negative fractions must step down, even
    // -4.9e-324 to -1, while the whole number -3.0 must stay. At the limits, -2147483647.5 still
    // floors to INT32_MIN in range, whereas -2147483648.5 would floor to one below it and
    // saturates. A plain cast of such a value to int32_t is undefined in C++.
    struct {
        double x;
        int32_t floor;
        // clang-format off
    } cases[] = {
        {2.5, 2}, {-2.5, -3}, {-3.0, -3}, {-0.0, 0}, {-0.5, -1}, {3.0, 3},
        {0.0, 0}, {4.9e-324, 0}, {-4.9e-324, -1}, {-1e-20, -1}, {0.9999999999999999, 0},
        {2147483647.0, INT32_MAX}, {2147483647.9, INT32_MAX},
        {-2147483648.0, INT32_MIN}, {-2147483647.5, INT32_MIN},
        // Outside the int32_t range, and NaN, saturate.
        {2147483648.0, INT32_MAX}, {1e300, INT32_MAX}, {inf, INT32_MAX},
        {std::numeric_limits<double>::max(), INT32_MAX},
        {-2147483648.5, INT32_MIN}, {-1e300, INT32_MIN}, {-inf, INT32_MIN}, {nan, INT32_MIN},
        {-std::numeric_limits<double>::max(), INT32_MIN},
    };
    // clang-format on
    for (const auto &c : cases) CHECK_INT(_fastFloor(c.x), c.floor);
}
