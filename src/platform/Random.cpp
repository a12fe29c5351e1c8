/*
 * Implements the seeded generator over mt19937, using rejection sampling for ranges.
 */
#include "platform/Random.h"

Random::Random()
{
    std::random_device device;
    mEngine.seed(device());
}

Random::Random(std::int64_t seed)
{
    Seed(seed);
}

void Random::Seed(std::int64_t seed)
{
    mEngine.seed(static_cast<std::uint32_t>(seed));
}

int Random::InRange(int a, int b)
{
    if (b < a)
        return a;
    // A 64-bit span lets [INT_MIN, INT_MAX] give 2^32 without overflow.
    const std::uint64_t span = std::uint64_t(std::int64_t(b) - std::int64_t(a)) + 1;
    const std::uint64_t range = std::uint64_t(1) << 32;
    // Reject the top values that would make the smaller results more likely.
    const std::uint64_t limit = range - (range % span);
    std::uint64_t x;
    do {
        x = mEngine();
    } while (x >= limit);
    return int(std::int64_t(a) + std::int64_t(x % span));
}

int Random::LessThan(int n)
{
    return n < 1 ? 0 : InRange(0, n - 1);
}
