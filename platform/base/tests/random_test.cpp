#include "platform/base/random.h"

#include <gtest/gtest.h>

#include <cstdint>

// The generator's published first outputs for seed 1, and an independent evaluation of the
// recurrence in 64-bit arithmetic for another seed.
TEST(SuiteRandom, RepeatsTheClassicSequence) {
    SuiteSrand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int v : expected)
        EXPECT_EQ(SuiteRand(), v);

    SuiteSrand(0xDEADBEEF);
    uint64_t x = 0xDEADBEEF;
    for (int i = 0; i < 1000; ++i) {
        x = (x * 214013 + 2531011) % 4294967296ull;
        ASSERT_EQ(SuiteRand(), int((x >> 16) & 0x7FFF));
    }
}

TEST(SuiteRandom, ReseedingFromItsOwnOutputIsReproducible) {
    SuiteSrand(12345);
    SuiteSrand(unsigned(SuiteRand()));
    const int a = SuiteRand() % 7;
    SuiteSrand(12345);
    SuiteSrand(unsigned(SuiteRand()));
    EXPECT_EQ(SuiteRand() % 7, a);
    for (int i = 0; i < 100; ++i) {
        const int v = SuiteRand();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, SUITE_RAND_MAX);
    }
}
