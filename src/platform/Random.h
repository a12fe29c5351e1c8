#pragma once

#include <cstdint>
#include <random>

// The program's seeded random generator. Deal numbers seed it, so its
// sequence must be the same on every machine and with every library:
// std::mt19937 with our own unbiased mapping onto a range, never the
// standard distributions (whose results differ between libraries).
class Random
{
public:
    Random(); // seeded from std::random_device
    explicit Random(std::int64_t seed);

    void Seed(std::int64_t seed); // the engine takes the low 32 bits

    // An integer in [a, b], both included; a when b < a.
    int InRange(int a, int b);
    // An integer in [0, n - 1]; 0 when n < 1.
    int LessThan(int n);

private:
    std::mt19937 mEngine;
};
