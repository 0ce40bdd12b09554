// Savitzky-Golay coefficients against exact rational least squares
// (data/numerics/golden_numerics.py), and filtering through the transform's buffer.
#include "utilsQZ/Data/SavitzkyGolayFilter.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using MathUtils::SavitzkyGolayFilter;

namespace {

// Coefficients by offset -nl .. nr, from the wrap-around order.
std::vector<double> ByOffset(const std::vector<double>& c, int nl, int nr)
{
    const int np = nl + nr + 1;
    std::vector<double> out;
    for (int k = -nl; k <= nr; ++k)
        out.push_back(c[(np - k) % np]);
    return out;
}

void Fill(FFT& fft, double (*f)(double), double dx)
{
    fft.m_buffer.reset(new std::complex<double>[fft.m_size]());
    for (int i = 0; i < fft.m_size; ++i)
        fft.m_buffer[i] = f(i * dx);
}

} // namespace

TEST(SavitzkyGolay, CoefficientsAgainstExactLeastSquares)
{
    struct Case {
        int nl, nr, m, ld;
        std::vector<double> byOffset;
    };
    const Case cases[] = {
        { 2, 2, 2, 0, { -3.0 / 35, 12.0 / 35, 17.0 / 35, 12.0 / 35, -3.0 / 35 } },
        { 2, 2, 2, 1, { -0.2, -0.1, 0, 0.1, 0.2 } },
        { 2, 2, 2, 2, { 1.0 / 7, -1.0 / 14, -1.0 / 7, -1.0 / 14, 1.0 / 7 } },
        { 0, 4, 2, 0, { 31.0 / 35, 9.0 / 35, -3.0 / 35, -1.0 / 7, 3.0 / 35 } },
        { 3, 1, 3, 1, { 5.0 / 42, -13.0 / 42, -2.0 / 7, 1.0 / 42, 19.0 / 42 } },
    };
    for (const Case& c : cases) {
        std::vector<double> coefficients;
        ASSERT_TRUE(SavitzkyGolayFilter::ComputeCoefficients(coefficients, c.nl, c.nr, c.m, c.ld));
        const std::vector<double> got = ByOffset(coefficients, c.nl, c.nr);
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.byOffset[i], 1e-14) << c.nl << c.nr << c.m << c.ld << " at " << i;
    }
    // The wrap-around order of the documented example.
    std::vector<double> c;
    SavitzkyGolayFilter::ComputeCoefficients(c, 2, 2, 2, 1);
    const std::vector<double> expected = { 0, -0.1, -0.2, 0.2, 0.1 };
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(c[i], expected[i], 1e-15);
    // A wide window stays exact to 1e-11.
    ASSERT_TRUE(SavitzkyGolayFilter::ComputeCoefficients(c, 50, 50, 8, 0));
    const std::vector<double> wide = ByOffset(c, 50, 50);
    EXPECT_NEAR(wide[50], 0.06004905294060896, 1e-11);
    EXPECT_NEAR(wide[51], 0.05970327396086966, 1e-11);
    EXPECT_NEAR(wide[75], -0.01332849255357053, 1e-11);
    EXPECT_NEAR(wide[100], 0.01571648421317468, 1e-11);
}

TEST(SavitzkyGolay, ImpossibleWindowsHaveNoCoefficients)
{
    struct Case {
        int nl, nr, m, ld;
    };
    for (const Case& c :
        { Case { 2, 2, 2, 3 }, Case { 1, 1, 3, 0 }, Case { -1, 2, 1, 0 }, Case { 2, -1, 1, 0 } }) {
        std::vector<double> coefficients = { 42 };
        EXPECT_FALSE(SavitzkyGolayFilter::ComputeCoefficients(coefficients, c.nl, c.nr, c.m, c.ld));
        EXPECT_EQ(coefficients, std::vector<double>({ 42 }));
        SavitzkyGolayFilter filter(c.nl, c.nr, c.m, c.ld, nullptr);
        EXPECT_TRUE(filter.GetCoefficients().empty());
        filter.GetFFT().SetSize(16);
        EXPECT_FALSE(filter.DoConvolve(1, true));
    }
}

TEST(SavitzkyGolay, SecondDerivativeCoefficientsCarryTheFactorial)
{
    std::vector<double> plain;
    SavitzkyGolayFilter::ComputeCoefficients(plain, 2, 2, 2, 2);
    SavitzkyGolayFilter filter(2, 2, 2, 2, nullptr);
    ASSERT_EQ(filter.GetCoefficients().size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(filter.GetCoefficients()[i], 2 * plain[i]);
}

TEST(SavitzkyGolay, ReproducesAPolynomialOfItsOrder)
{
    FFT fft(64);
    SavitzkyGolayFilter filter(3, 3, 3, 0, &fft);
    auto cubic = [](double x) { return 1 - 2 * x + 0.5 * x * x - 0.01 * x * x * x; };
    Fill(fft, +cubic, 0.5);
    ASSERT_TRUE(filter.DoConvolve(0.5, true));
    for (int i = 3; i < 61; ++i)
        EXPECT_NEAR(fft.m_buffer[i].real(), cubic(i * 0.5), 1e-11) << i;
    // The window wraps around the buffer ends: sample 0 mixes in samples 61 .. 63.
    EXPECT_GT(std::fabs(fft.m_buffer[0].real() - cubic(0)), 1e-3);
}

TEST(SavitzkyGolay, SlopeOfALineTwiceInARow)
{
    FFT fft(32);
    SavitzkyGolayFilter filter(2, 2, 2, 1, &fft);
    auto line = [](double x) { return 1 + 3 * x; };
    for (bool recompute : { true, false }) {
        Fill(fft, +line, 0.5);
        ASSERT_TRUE(filter.DoConvolve(0.5, recompute));
        for (int i = 2; i < 30; ++i)
            EXPECT_NEAR(fft.m_buffer[i].real(), 3, 1e-12) << i << (recompute ? " first" : " again");
    }
    // With dx = 1 the slope per sample is the result.
    Fill(fft, +line, 0.5);
    ASSERT_TRUE(filter.DoConvolve(1, false));
    EXPECT_NEAR(fft.m_buffer[10].real(), 1.5, 1e-12);
}

TEST(SavitzkyGolay, OneSidedWindowAndCircularWrap)
{
    FFT fft(8);
    SavitzkyGolayFilter filter(0, 4, 2, 0, &fft);
    fft.m_buffer.reset(new std::complex<double>[8]());
    // A single sample at 5, seen by samples 1 .. 5 through offsets +4 .. 0
    // (31, 9, -3, -5, 3) / 35.
    fft.m_buffer[5] = 35;
    ASSERT_TRUE(filter.DoConvolve(1, true));
    const double expected[8] = { 0, 3, -5, -3, 9, 31, 0, 0 };
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(fft.m_buffer[i].real(), expected[i], 1e-12) << i;
    // Sample 7 sees samples 7, 0, 1, 2, 3 around the end.
    fft.m_buffer.reset(new std::complex<double>[8]());
    fft.m_buffer[1] = 35;
    ASSERT_TRUE(filter.DoConvolve(1, false));
    EXPECT_NEAR(fft.m_buffer[7].real(), -3, 1e-12);
    EXPECT_NEAR(fft.m_buffer[5].real(), 3, 1e-12);
}

namespace {

// Closed forms of the symmetric windows of half width M (Savitzky and Golay 1964; Press et
// al., Numerical Recipes, 14.8): the quadratic smoothing weight of offset k is
// 3(3M^2 + 3M - 1 - 5k^2) / ((2M + 3)(2M + 1)(2M - 1)), M = 2 giving (-3, 12, 17, 12, -3)/35;
// the slope of a straight-line fit weighs offset k with 3k / (M(M + 1)(2M + 1)).
double QuadraticSmoothing(int M, int k)
{
    return 3.0 * (3 * M * M + 3 * M - 1 - 5 * k * k) / ((2 * M + 3) * (2 * M + 1) * (2 * M - 1));
}

double LineSlope(int M, int k)
{
    return 3.0 * k / (M * (M + 1) * (2 * M + 1));
}

} // namespace

TEST(SavitzkyGolay, EveryWindowLengthAgainstATextbookConvolutionAndItsPolynomial)
{
    // Windows of 3 to 11 points slide with their own unrolled code, longer ones are summed
    // in groups, the longest go through the transform; each case is filtered twice:
    // - a rough complex signal with impulses next to both ends, against the circular
    //   convolution written out below. Its weights come from the closed forms for the
    //   symmetric quadratic smoothing and line slopes, otherwise from the coefficients the
    //   filter holds (checked against exact least squares above) divided by dx^ld;
    // - a complex polynomial of the fit's order sampled dx apart: away from the ends the
    //   result is the polynomial's ld-th derivative, taken term by term.
    enum class Weights { ClosedQuadratic, ClosedSlope, Held };
    struct Case {
        int nl, nr, m, ld;
        double dx;
        int n;
        bool throughFFT;
        Weights weights;
    };
    const Case cases[] = {
        { 1, 1, 1, 1, 0.25, 8, false, Weights::ClosedSlope },
        { 0, 2, 1, 1, 0.5, 8, false, Weights::Held },
        { 2, 2, 2, 0, 1, 16, false, Weights::ClosedQuadratic },
        { 3, 1, 3, 1, 0.5, 16, false, Weights::Held },
        { 0, 4, 2, 2, 0.25, 16, false, Weights::Held },
        { 3, 3, 2, 0, 1, 16, false, Weights::ClosedQuadratic },
        { 1, 5, 3, 1, 2, 32, false, Weights::Held },
        { 4, 4, 1, 1, 0.5, 16, false, Weights::ClosedSlope },
        { 6, 2, 3, 2, 0.5, 32, false, Weights::Held },
        { 5, 5, 2, 0, 1, 16, false, Weights::ClosedQuadratic },
        { 8, 2, 3, 1, 0.5, 64, false, Weights::Held },
        // Longer windows, over a buffer shorter than two windows and over several blocks
        // of 256 samples.
        { 6, 6, 2, 0, 1, 16, false, Weights::ClosedQuadratic },
        { 5, 14, 3, 1, 0.5, 1024, false, Weights::Held },
        { 30, 30, 1, 1, 0.01, 1024, false, Weights::ClosedSlope },
        { 40, 0, 2, 2, 0.01, 1024, false, Weights::Held },
        // Through the transform.
        { 40, 40, 2, 0, 1, 128, true, Weights::ClosedQuadratic },
        { 10, 45, 3, 1, 0.5, 64, true, Weights::Held },
    };
    for (const Case& c : cases) {
        const int np = c.nl + c.nr + 1;
        const std::string name = std::to_string(c.nl) + "," + std::to_string(c.nr) + " m"
            + std::to_string(c.m) + " ld" + std::to_string(c.ld) + " of " + std::to_string(c.n);
        EXPECT_EQ(SavitzkyGolayFilter::ConvolvesThroughFFT(np, c.n), c.throughFFT) << name;
        FFT fft(c.n);
        SavitzkyGolayFilter filter(c.nl, c.nr, c.m, c.ld, &fft);
        const double scale = std::pow(c.dx, c.ld);
        std::vector<double> weights = ByOffset(filter.GetCoefficients(), c.nl, c.nr);
        for (int k = -c.nl; k <= c.nr; ++k) {
            double& w = weights[k + c.nl];
            if (c.weights == Weights::ClosedQuadratic)
                w = QuadraticSmoothing(c.nl, k);
            else if (c.weights == Weights::ClosedSlope)
                w = LineSlope(c.nl, k) / c.dx;
            else
                w /= scale;
        }

        std::vector<std::complex<double>> x(c.n);
        for (int i = 0; i < c.n; ++i)
            x[i] = { std::sin(0.7 * i) + (i == 1 ? 35 : 0), double(i % 5) + (i == c.n - 2 ? 20 : 0) };
        fft.m_buffer.reset(new std::complex<double>[c.n]);
        std::copy(x.begin(), x.end(), fft.m_buffer.get());
        ASSERT_TRUE(filter.DoConvolve(c.dx, true)) << name;
        for (int i = 0; i < c.n; ++i) {
            std::complex<double> expected;
            for (int k = -c.nl; k <= c.nr; ++k)
                expected += weights[k + c.nl] * x[(i + k + c.n) % c.n];
            const double tolerance = 1e-11 * (1 + std::abs(expected));
            EXPECT_NEAR(fft.m_buffer[i].real(), expected.real(), tolerance) << name << " at " << i;
            EXPECT_NEAR(fft.m_buffer[i].imag(), expected.imag(), tolerance) << name << " at " << i;
        }

        // p(t) = 0.3 - 1.2 t + 0.7 t^2 - 0.05 t^3 and i q(t), q(t) = 2 + 0.5 t - 0.1 t^2 + 0.02 t^3,
        // cut to the order m.
        const double p[4] = { 0.3, -1.2, 0.7, -0.05 }, q[4] = { 2, 0.5, -0.1, 0.02 };
        auto derivative = [&](const double* a, double t) {
            double sum = 0;
            for (int power = c.ld; power <= c.m; ++power) {
                double term = a[power];
                for (int f = power; f > power - c.ld; --f)
                    term *= f;
                sum += term * std::pow(t, power - c.ld);
            }
            return sum;
        };
        for (int i = 0; i < c.n; ++i) {
            const double t = i * c.dx;
            double re = 0, im = 0;
            for (int power = 0; power <= c.m; ++power) {
                re += p[power] * std::pow(t, power);
                im += q[power] * std::pow(t, power);
            }
            fft.m_buffer[i] = { re, im };
        }
        ASSERT_TRUE(filter.DoConvolve(c.dx, false)) << name;
        for (int i = c.nl; i < c.n - c.nr; ++i) {
            const double t = i * c.dx;
            const double tolerance = 1e-9 * (1 + std::fabs(derivative(p, t)) + std::fabs(derivative(q, t)));
            EXPECT_NEAR(fft.m_buffer[i].real(), derivative(p, t), tolerance)
                << name << " polynomial at " << i;
            EXPECT_NEAR(fft.m_buffer[i].imag(), derivative(q, t), tolerance)
                << name << " polynomial at " << i;
        }
    }
}

TEST(SavitzkyGolay, FivePointSmoothingOfImpulsesAtBothEnds)
{
    FFT fft(16);
    SavitzkyGolayFilter filter(2, 2, 2, 0, &fft);
    fft.m_buffer.reset(new std::complex<double>[16]());
    // 35 at sample 1 spreads (-3, 12, 17, 12, -3) over samples 15, 0, 1, 2, 3; 70i at
    // sample 14 twice that over 12 .. 15 and 0.
    fft.m_buffer[1] = 35;
    fft.m_buffer[14] = std::complex<double>(0, 70);
    ASSERT_TRUE(filter.DoConvolve(1, true));
    const std::complex<double> expected[16] = { { 12, -6 }, { 17, 0 }, { 12, 0 }, { -3, 0 }, {}, {}, {}, {}, {},
        {}, {}, {}, { 0, -6 }, { 0, 24 }, { 0, 34 }, { -3, 24 } };
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(fft.m_buffer[i].real(), expected[i].real(), 1e-12) << i;
        EXPECT_NEAR(fft.m_buffer[i].imag(), expected[i].imag(), 1e-12) << i;
    }
}

TEST(SavitzkyGolay, RefusesWhatItCannotFilter)
{
    FFT small(4);
    SavitzkyGolayFilter filter(2, 2, 2, 0, &small);
    EXPECT_FALSE(filter.DoConvolve(1, true));
    small.SetSize(16);
    // No kernel for this size yet.
    EXPECT_FALSE(filter.DoConvolve(1, false));
    EXPECT_TRUE(filter.DoConvolve(1, true));
    // A first call creates the buffer zeroed.
    ASSERT_NE(small.m_buffer, nullptr);
    EXPECT_EQ(small.m_buffer[3], std::complex<double>(0, 0));
    small.SetSize(32);
    EXPECT_FALSE(filter.DoConvolve(1, false));
    {
        SavitzkyGolayFilter owner(1, 1, 1, 0, nullptr);
        owner.GetFFT().SetSize(8);
        EXPECT_TRUE(owner.DoConvolve(1, true));
    }
    // The caller's transform outlives the filter.
    EXPECT_TRUE(small.m_valid);
}
