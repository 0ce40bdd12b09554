// The generator: its documented sequence, reproducibility, and the distributions of its
// draws.
#include "utilsQZ/Random.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

struct Moments {
    double mean;
    double variance;
};

template<class Draw>
Moments Sample(int n, Draw draw)
{
    double sum = 0, sum2 = 0;
    for (int k = 0; k < n; ++k) {
        double x = draw();
        sum += x;
        sum2 += x * x;
    }
    double mean = sum / n;
    return { mean, sum2 / n - mean * mean };
}

} // namespace

TEST(Random, SeedOneGivesTheKnownSequence)
{
    // The states 767965514, 2108446039 and 1604999608 scaled by 4.656612873e-10.
    Random generator(1);
    EXPECT_EQ(generator.getDouble(), 767965514 * 4.656612873e-10);
    EXPECT_EQ(generator.getDouble(), 2108446039 * 4.656612873e-10);
    EXPECT_EQ(generator.getDouble(), 1604999608 * 4.656612873e-10);
    generator.init(1);
    EXPECT_NEAR(generator.getDouble(), 0.3576118098512462, 1e-16);
    EXPECT_NEAR(generator.getDouble(), 0.981821696723326, 1e-15);
    EXPECT_NEAR(generator.getDouble(), 0.7473861835772754, 1e-15);
}

TEST(Random, EqualSeedsGiveEqualSequences)
{
    Random a(12345), b(12345), c(54321);
    bool differs = false;
    for (int k = 0; k < 1000; ++k) {
        double x = a.getDouble();
        EXPECT_EQ(x, b.getDouble());
        differs |= x != c.getDouble();
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
    }
    EXPECT_TRUE(differs);
    // Negative seeds and the largest states stay in range.
    Random negative(INT_MIN);
    for (int k = 0; k < 1000; ++k) {
        double x = negative.getDouble();
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
    }
    // The largest state, 2^31 - 1, still maps below 1. The negative seed -1423355694
    // reaches it in one step: (s * 314159269 + 453806245) mod 2^31 = 2^31 - 1 for
    // s = 724127954 (by the modular inverse of the odd multiplier), and the seed's
    // unsigned form is s + 2^31, the same modulo 2^31.
    Random largest(-1423355694);
    const double top = largest.getDouble();
    EXPECT_EQ(top, 2147483647 * 4.656612873e-10);
    EXPECT_LT(top, 1.0);
}

TEST(Random, ProcessGeneratorCanBeSeeded)
{
    Random::random.init(77);
    Random twin(77);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(Random::random.getDouble(), twin.getDouble());
}

TEST(Random, IntegersCoverTheirRange)
{
    Random generator(3);
    std::set<int> seen;
    for (int k = 0; k < 1000; ++k) {
        int v = generator.getInt(6);
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 5);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(generator.getInt(1), 0);
    EXPECT_EQ(generator.getInt(0), 0);
    EXPECT_EQ(generator.getInt(-5), 0);
}

TEST(Random, GaussComesInPairs)
{
    Random a(9), b(9);
    a.getGauss();
    Random afterFirst = a;
    a.getGauss();
    b.skip();
    b.skip();
    // The first value of the pair took two steps, the second none.
    double next = a.getDouble();
    EXPECT_EQ(next, afterFirst.getDouble());
    EXPECT_EQ(next, b.getDouble());

    Random generator(5);
    Moments m = Sample(200000, [&] { return generator.getGauss(); });
    EXPECT_NEAR(m.mean, 0.0, 0.01);
    EXPECT_NEAR(m.variance, 1.0, 0.02);
}

TEST(Random, PoissonDrawsHaveTheirMean)
{
    Random generator(11);
    EXPECT_EQ(generator.getPoisson(0), 0);
    EXPECT_EQ(generator.getPoisson(-3), 0);
    EXPECT_EQ(generator.getPoisson(NAN), 0);
    // For a Poisson variable mean and variance both equal the parameter.
    for (double mean : { 0.3, 3.0, 9.5, 10.0, 40.0, 1000.0, 1e6 }) {
        int odd = 0;
        Moments m = Sample(40000, [&] {
            int k = generator.getPoisson(mean);
            EXPECT_GE(k, 0);
            odd += k % 2;
            return static_cast<double>(k);
        });
        double sigmaOfMean = std::sqrt(mean / 40000);
        EXPECT_NEAR(m.mean, mean, 5 * sigmaOfMean) << mean;
        EXPECT_NEAR(m.variance / mean, 1.0, 0.05) << mean;
        EXPECT_GT(odd, 0) << mean;
    }
    // Means far beyond exp(-mean) underflowing still end, near the mean.
    int big = generator.getPoisson(1e9);
    EXPECT_NEAR(big, 1e9, 6 * std::sqrt(1e9));
    EXPECT_EQ(generator.getPoisson(1e300), INT_MAX);
    EXPECT_EQ(generator.getPoisson(INFINITY), INT_MAX);
}

TEST(Random, SmallPoissonMeansFollowTheDistribution)
{
    // P(k) = e^-λ λ^k / k! for λ = 2.
    Random generator(21);
    const int n = 100000;
    std::vector<int> counts(20);
    for (int k = 0; k < n; ++k) {
        int v = generator.getPoisson(2.0);
        ASSERT_LT(v, 20);
        ++counts[static_cast<size_t>(v)];
    }
    double p = std::exp(-2.0);
    for (int k = 0; k < 7; ++k) {
        EXPECT_NEAR(counts[static_cast<size_t>(k)] / double(n), p, 5 * std::sqrt(p / n)) << k;
        p *= 2.0 / (k + 1);
    }
}
