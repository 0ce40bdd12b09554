#pragma once

#include "utilsQZ/Export.h"

#include <cstdint>

// A small linear congruential generator with uniform, normal, integer and Poisson draws.
// Instances made with the same non-zero seed give the same sequences.
class UTILSQZ_API Random {
public:
    // Seeds with the given value, or with the clock when it is 0.
    explicit Random(int seed = 0);
    virtual ~Random();

    // Restarts the sequence from seed, or from the clock when seed is 0. A waiting
    // second normal value stays waiting.
    void init(int seed);
    void skip() { step(); }
    // Uniform in [0, 1).
    double getDouble() { return step() * Scale; }
    // Standard normal; values come in pairs, the second served by the next call.
    double getGauss();
    // Uniform in 0 .. n - 1; 0 when n is less than 1.
    int getInt(int n);
    // Poisson-distributed count with the given mean; 0 for a mean of 0 or less.
    int getPoisson(double mean);

    // The process-wide generator, seeded from the clock when the library is loaded.
    static Random random;

private:
    static constexpr double Scale = 4.656612873e-10;

    std::int32_t step();

    std::int32_t m_state = 0;
    bool m_hasCached = false;
    double m_cached = 0.0;
};
