/*
 * Produces uniform integers, Gaussian and Poisson values from one 32-bit linear congruential
 * state. Every draw advances m_state through step(), so a sequence repeats only if the same calls
 * are made in the same order after the same nonzero seed.
 */
#include "utilsQZ/Random.h"

#include <climits>
#include <cmath>
#include <ctime>
#include <resonara/Numbers.h>

Random Random::random;

Random::Random(int seed)
{
    init(seed);
}

Random::~Random() = default;

void Random::init(int seed)
{
    // Seed 0 means the current time, so such runs differ.
    m_state = seed != 0 ? seed : static_cast<std::int32_t>(std::time(nullptr));
}

// One step of the generator, computed in unsigned arithmetic so the wrap-around is
// defined.
std::int32_t Random::step()
{
    std::uint32_t next = static_cast<std::uint32_t>(m_state) * 314159269u + 453806245u;
    // Dropping the top bit keeps the state non-negative, which getInt needs for a remainder in 0
    // to n - 1.
    m_state = static_cast<std::int32_t>(next & 0x7FFFFFFFu);
    return m_state;
}

double Random::getGauss()
{
    // Box-Muller yields two values per pair of draws: one call returns the sine part, the next the
    // stored cosine part.
    m_hasCached = !m_hasCached;
    if (!m_hasCached)
        return m_cached;
    double u1;
    // The logarithm of 0 would make r infinite.
    do {
        u1 = getDouble();
    } while (u1 == 0.0);
    double r = std::sqrt(-2.0 * std::log(u1));
    double theta = getDouble() * 2.0 * Numbers::Pi;
    m_cached = r * std::cos(theta);
    return r * std::sin(theta);
}

int Random::getInt(int n)
{
    if (n < 1)
        return 0;
    return step() % n;
}

// Small means multiply uniform values until the product falls below exp(-mean); larger
// means, where that takes too many draws or exp(-mean) vanishes, use Hörmann's
// transformed rejection (PTRS).
int Random::getPoisson(double mean)
{
    // Written negated so that NaN also gives 0.
    if (!(mean > 0.0))
        return 0;
    if (mean < 10.0) {
        double limit = std::exp(-mean);
        double p = getDouble();
        int count = 0;
        // For mean 1 the limit is 0.3679: draws 0.8, 0.6, 0.5 give products 0.8, 0.48, 0.24 and
        // the count 2.
        while (!(limit > p)) {
            p *= getDouble();
            ++count;
        }
        return count;
    }
    if (mean >= static_cast<double>(INT_MAX))
        return INT_MAX;
    double root = std::sqrt(mean);
    double logMean = std::log(mean);
    double b = 0.931 + 2.53 * root;
    double a = -0.059 + 0.02483 * b;
    double invAlpha = 1.1239 + 1.1328 / (b - 3.4);
    double vr = 0.9277 - 3.6224 / (b - 2.0);
    for (;;) {
        double u = getDouble() - 0.5;
        double v = getDouble();
        double us = 0.5 - std::fabs(u);
        double k = std::floor((2.0 * a / us + b) * u + mean + 0.43);
        // Accepts most candidates without computing any logarithm.
        if (us >= 0.07 && v <= vr)
            return k >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(k);
        if (k < 0.0 || (us < 0.013 && v > us))
            continue;
        if (std::log(v) + std::log(invAlpha) - std::log(a / (us * us) + b)
            <= -mean + k * logMean - std::lgamma(k + 1.0))
            return k >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(k);
    }
}
