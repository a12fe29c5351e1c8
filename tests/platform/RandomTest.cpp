#include "platform/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

// Deal numbers must give the same deals on every machine: the mapping onto a
// range is ours and fixed, so its results are frozen here.
TEST(Random, SameSeedSameSequence)
{
    Random a(12345), b(12345);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(a.InRange(1, 999999999), b.InRange(1, 999999999));
}

TEST(Random, SeedTakesLow32Bits)
{
    Random a(1), b(std::int64_t(1) + (std::int64_t(1) << 32));
    EXPECT_EQ(a.InRange(0, 1000), b.InRange(0, 1000));
}

TEST(Random, FirstDrawsOfSeedOneAreFrozen)
{
    // mt19937 seeded with 1 gives 1791095845, 4282876139, 3093770124, ...
    Random r(1);
    EXPECT_EQ(r.InRange(0, 51), int(1791095845u % 52u));
    Random whole(1);
    EXPECT_EQ(std::uint32_t(whole.InRange(0, 2147483647)), 1791095845u % 2147483648u);
}

TEST(Random, StaysInRangeAndCoversIt)
{
    struct Case
    {
        int a, b;
    };
    for (Case c : {Case{0, 0}, Case{1, 6}, Case{-3, 3}, Case{0, 51}, Case{1, 999999999}}) {
        Random r(7);
        std::map<int, int> seen;
        for (int i = 0; i < 2000; ++i) {
            int x = r.InRange(c.a, c.b);
            ASSERT_GE(x, c.a);
            ASSERT_LE(x, c.b);
            ++seen[x];
        }
        if (c.b - c.a < 60) {
            EXPECT_EQ(int(seen.size()), c.b - c.a + 1) << c.a << ".." << c.b;
        }
    }
}

TEST(Random, EmptyRangesGiveTheirLowerBound)
{
    Random r(3);
    EXPECT_EQ(r.InRange(5, 4), 5);
    EXPECT_EQ(r.LessThan(0), 0);
    EXPECT_EQ(r.LessThan(1), 0);
}

TEST(Random, FullIntRangeDoesNotOverflow)
{
    // The widest spans: 2^32 values (no draw rejected, every result is the
    // engine's draw shifted down by 2^31) and spans just past 2^31, where a
    // 32-bit sum or difference would wrap.
    Random r(9);
    std::mt19937 engine(9);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        const int x = r.InRange(INT_MIN, INT_MAX);
        ASSERT_EQ(std::int64_t(x), std::int64_t(engine()) - (std::int64_t(1) << 31)) << "draw " << i;
        (x < 0 ? negative : positive) = true;
    }
    EXPECT_TRUE(negative && positive);

    struct Case
    {
        int a, b;
    };
    for (Case c : {Case{-1, INT_MAX}, Case{INT_MIN, 0}, Case{INT_MIN, INT_MIN + 1}, Case{INT_MAX - 1, INT_MAX},
                   Case{INT_MIN + 1, INT_MAX - 1}}) {
        Random wide(11);
        const std::int64_t half = (std::int64_t(c.b) - std::int64_t(c.a) + 1) / 2;
        int below = 0;
        for (int i = 0; i < 1000; ++i) {
            const int x = wide.InRange(c.a, c.b);
            ASSERT_GE(x, c.a) << c.a << ".." << c.b;
            ASSERT_LE(x, c.b) << c.a << ".." << c.b;
            below += std::int64_t(x) - c.a < half;
        }
        // Both halves of the range are reached.
        EXPECT_GT(below, 0) << c.a << ".." << c.b;
        EXPECT_LT(below, 1000) << c.a << ".." << c.b;
    }
}
