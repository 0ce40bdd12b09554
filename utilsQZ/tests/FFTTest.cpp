// The Fourier transform against the DFT summed directly, closed forms of known signals and
// the transform's theorems, at every size from 4 to 2^19.
#include "utilsQZ/Data/FFT.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using C = std::complex<double>;
// Good enough for signals in double. The direct sum uses a longer literal, since this one would
// limit its long double angles.
const double Pi = 3.141592653589793238;

// A fixed seed gives the same signal on every run, so a failure can be repeated. Both parts lie in
// [-1, 1).
std::vector<C> Random(std::size_t n, unsigned seed)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<C> v(n);
    for (C& c : v)
        c = C(u(engine), u(engine));
    return v;
}

double Norm(const std::vector<C>& v)
{
    double s = 0;
    for (const C& c : v)
        s += std::norm(c);
    return std::sqrt(s);
}

// Runs over the length of a, so b must be at least as long. Most tests divide out the scale by
// comparing this with a small multiple of Norm.
double Distance(const std::vector<C>& a, const std::vector<C>& b)
{
    double s = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        s += std::norm(a[i] - b[i]);
    return std::sqrt(s);
}

// The DFT by its definition, summed in long double over a table of the N roots of unity.
std::vector<C> DirectDFT(const std::vector<C>& x, int sign)
{
    // The double loop costs N² steps, which is why the callers stay at 1024 points or fewer. The
    // result is not scaled: a sign of +1 gives N times the inverse.
    const std::size_t n = x.size();
    std::vector<std::complex<long double>> roots(n);
    for (std::size_t j = 0; j < n; ++j) {
        const long double angle = sign * 2 * 3.14159265358979323846264338L * j / n;
        roots[j] = std::complex<long double>(std::cos(angle), std::sin(angle));
    }
    std::vector<C> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::complex<long double> s = 0;
        // The roots repeat after N, so the index is reduced: for N = 8, j = 3 and k = 5 the
        // product 15 picks root 7. This avoids the rounding of large angles.
        for (std::size_t j = 0; j < n; ++j)
            s += std::complex<long double>(x[j].real(), x[j].imag()) * roots[(j * k) % n];
        out[k] = C(static_cast<double>(s.real()), static_cast<double>(s.imag()));
    }
    return out;
}

} // namespace

TEST(FFT, SizesAndStates)
{
    struct Case {
        unsigned size;
        bool valid;
        int n;
    };
    // Requests are rounded up to a power of two, 5 to 8 and 1000 to 1024. Below 4 or above 2^19
    // the object is invalid and a fresh one has size 0.
    const Case cases[] = { { 0, false, 0 }, { 3, false, 0 }, { 4, true, 4 }, { 5, true, 8 }, { 6, true, 8 },
        { 1000, true, 1024 }, { 1u << 19, true, 1 << 19 }, { (1u << 19) + 1, false, 0 },
        { 4294967295u, false, 0 } };
    for (const Case& c : cases) {
        FFT fft(c.size);
        EXPECT_EQ(fft.m_valid, c.valid) << c.size;
        EXPECT_EQ(fft.m_size, c.n) << c.size;
        // Invalid cases have n = 0 but still need real data, so that the check below can show that
        // a refused Compute leaves it alone.
        const std::size_t n = std::max(8, c.n);
        std::vector<C> data(n, C(1, 2));
        EXPECT_EQ(fft.Compute(data.data(), false), c.valid);
        if (!c.valid) {
            EXPECT_EQ(data, std::vector<C>(n, C(1, 2)));
        }
        EXPECT_FALSE(fft.Compute(nullptr, false));
    }

    FFT fft(16);
    // The test plants a buffer of its own so that its address tells whether SetSize kept the state
    // or rebuilt it.
    fft.m_buffer.reset(new C[16]());
    C* buffer = fft.m_buffer.get();
    // The same request keeps everything.
    EXPECT_TRUE(fft.SetSize(16));
    EXPECT_EQ(fft.m_buffer.get(), buffer);
    // Too small: invalid, tables kept; the old size is valid again.
    EXPECT_FALSE(fft.SetSize(2));
    std::vector<C> data(16, C(1, 0));
    EXPECT_FALSE(fft.Compute(data.data(), false));
    EXPECT_TRUE(fft.SetSize(16));
    EXPECT_EQ(fft.m_buffer.get(), buffer);
    EXPECT_TRUE(fft.Compute(data.data(), false));
    // Sixteen ones add up to 16 in X[0]. This also relies on the refused Compute above having left
    // the data unchanged.
    EXPECT_LT(std::abs(data[0] - C(16, 0)), 1e-13);
    // Another request of the same N rebuilds and frees the buffer.
    EXPECT_TRUE(fft.SetSize(15));
    // 15 also rounds up to 16, but the comparison is with the requested size and not with N, so
    // the state is rebuilt.
    EXPECT_EQ(fft.m_buffer, nullptr);
    EXPECT_EQ(fft.m_size, 16);
    // Too large, also when asked again.
    EXPECT_FALSE(fft.SetSize(1u << 20));
    // The repeated request must not pass as already done merely because it equals the last one.
    // The size stays 16, so m_valid and not m_size tells whether Compute will work.
    EXPECT_FALSE(fft.SetSize(1u << 20));
    EXPECT_EQ(fft.m_size, 16);
    EXPECT_FALSE(fft.Compute(data.data(), false));

    // The invalid state moves along with the rest, and SetSize can make the new object valid
    // again.
    FFT moved(std::move(fft));
    EXPECT_FALSE(moved.m_valid);
    moved.SetSize(8);
    FFT target(4);
    target = std::move(moved);
    EXPECT_TRUE(target.m_valid);
    EXPECT_EQ(target.m_size, 8);
    // Reading the source after the move is intended: it must report itself invalid, so that it
    // does not compute with tables it gave away.
    EXPECT_FALSE(moved.m_valid);
}

TEST(FFT, FourPointExamples)
{
    FFT fft(4);
    std::vector<C> impulse = { 1, 0, 0, 0 };
    ASSERT_TRUE(fft.Compute(impulse.data(), false));
    // Exact equality is fair here, because with a single 1 at index 0 each output is that 1 plus
    // zeros.
    EXPECT_EQ(impulse, std::vector<C>({ 1, 1, 1, 1 }));
    std::vector<C> shifted = { 0, 1, 0, 0 };
    fft.Compute(shifted.data(), false);
    // A 1 at index 1 gives e^(-2πik/4), that is 1, -i, -1, i. This fixes the sign of the forward
    // exponent; the opposite sign would swap the entries for k = 1 and k = 3.
    const std::vector<C> expected = { 1, C(0, -1), -1, C(0, 1) };
    EXPECT_LT(Distance(shifted, expected), 1e-15);
    // X[0] = N and nothing else: the inverse is all ones.
    for (int n : { 4, 8, 1024 }) {
        FFT f(n);
        std::vector<C> spectrum(n, 0);
        // The inverse divides by N, so a spectrum of N at k = 0 comes back as ones and not as N.
        spectrum[0] = n;
        f.Compute(spectrum.data(), true);
        EXPECT_LT(Distance(spectrum, std::vector<C>(n, 1)), 1e-13);
    }
}

TEST(FFT, AgreesWithTheDirectSum)
{
    for (int n : { 8, 64, 1024 }) {
        FFT fft(n);
        const std::vector<C> x = Random(n, n);
        std::vector<C> forward = x, inverse = x;
        fft.Compute(forward.data(), false);
        fft.Compute(inverse.data(), true);
        std::vector<C> direct = DirectDFT(x, -1);
        EXPECT_LT(Distance(forward, direct), 1e-12 * Norm(direct)) << n;
        // The direct sum lacks the factor 1/N of the inverse transform, so it is applied before
        // comparing.
        direct = DirectDFT(x, 1);
        for (C& c : direct)
            c /= n;
        EXPECT_LT(Distance(inverse, direct), 1e-12 * Norm(direct)) << n;
    }
}

TEST(FFT, ClosedFormsUpToTheLargestSize)
{
    // x[n] = a^n has X[k] = (1 - a^N) / (1 - a e^(-2 pi i k / N)); a tone of frequency f
    // has N at k = f only.
    for (int n : { 16, 1 << 13, 1 << 19 }) {
        FFT fft(n);
        // A modulus below 1 keeps the denominator away from 0 for every k. At N = 16, |a^N| is
        // still 0.998 and matters; at 2^19 it has decayed to about e^-52.
        const C a = std::polar(0.9999, 0.3);
        std::vector<C> x(n), expected(n);
        for (int j = 0; j < n; ++j)
            x[j] = std::pow(a, j);
        const C aN = std::pow(a, n);
        for (int k = 0; k < n; ++k)
            expected[k] = (1.0 - aN) / (1.0 - a * std::polar(1.0, -2 * Pi * k / n));
        fft.Compute(x.data(), false);
        EXPECT_LT(Distance(x, expected), 1e-12 * Norm(expected)) << n;

        // N/3 is not a power of two, for example 5 for N = 16, so the tone does not fall on a
        // specially simple frequency.
        const int f = n / 3;
        // f * j reaches about 9e10 at the largest size, beyond a 32-bit int, hence the long long.
        // Reducing it modulo N first keeps the angle below 2π and its rounding small.
        for (int j = 0; j < n; ++j)
            x[j] = std::polar(1.0, 2 * Pi * static_cast<double>((static_cast<long long>(f) * j) % n) / n);
        fft.Compute(x.data(), false);
        std::vector<C> tone(n, 0);
        tone[f] = n;
        EXPECT_LT(Distance(x, tone), 1e-12 * n) << n;
    }
}

TEST(FFT, TheoremsAtEverySize)
{
    // Orders 2 to 19 cover each valid size, with even and odd powers of two alike.
    for (int order = 2; order <= 19; ++order) {
        const int n = 1 << order;
        FFT fft(n);
        // Different seeds keep x and y independent; with equal signals the linearity check would
        // show less.
        const std::vector<C> x = Random(n, order), y = Random(n, order + 100);
        std::vector<C> X = x, Y = y;
        fft.Compute(X.data(), false);
        fft.Compute(Y.data(), false);
        // Parseval: sum |x|^2 = sum |X|^2 / N.
        EXPECT_NEAR(Norm(x) * Norm(x), Norm(X) * Norm(X) / n, 1e-12 * n) << n;
        // Inverse of forward.
        std::vector<C> back = X;
        fft.Compute(back.data(), true);
        EXPECT_LT(Distance(back, x), 1e-13 * Norm(x)) << n;
        // Linearity.
        const C alpha(0.5, -2);
        std::vector<C> mix(n);
        for (int j = 0; j < n; ++j)
            mix[j] = alpha * x[j] + y[j];
        fft.Compute(mix.data(), false);
        std::vector<C> sum(n);
        for (int j = 0; j < n; ++j)
            sum[j] = alpha * X[j] + Y[j];
        EXPECT_LT(Distance(mix, sum), 1e-12 * Norm(sum)) << n;
        // Shift theorem: x[j - s] transforms to X[k] e^(-2 pi i k s / N).
        const int s = n / 4 + 1;
        std::vector<C> shifted(n);
        for (int j = 0; j < n; ++j)
            shifted[j] = x[(j - s + n) % n];
        fft.Compute(shifted.data(), false);
        for (int k = 0; k < n; ++k)
            sum[k] = X[k]
                * std::polar(1.0, -2 * Pi * static_cast<double>((static_cast<long long>(k) * s) % n) / n);
        EXPECT_LT(Distance(shifted, sum), 1e-12 * Norm(sum)) << n;
    }
}

TEST(FFT, RowsAndFirstLevel)
{
    const int n = 32;
    FFT fft(n);
    // Three rows of 32 values lie one after another in a single array, and the copy holds the
    // input for the comparison.
    std::vector<C> rows = Random(3 * n, 5), untouched = rows;
    // The size is passed as its logarithm, 5 for 32, followed by the number of rows. Zero rows
    // must touch nothing. The cosine table belongs to fft, which must have the same size and stay
    // alive.
    ffts(reinterpret_cast<double*>(rows.data()), 5, 0, fft.m_cosTable.get(), false);
    EXPECT_EQ(rows, untouched);
    ffts(reinterpret_cast<double*>(rows.data()), 5, 3, fft.m_cosTable.get(), false);
    for (int r = 0; r < 3; ++r) {
        // Each row is checked on its own, so a transform that ran across row borders would fail.
        const std::vector<C> row(untouched.begin() + r * n, untouched.begin() + (r + 1) * n);
        const std::vector<C> got(rows.begin() + r * n, rows.begin() + (r + 1) * n);
        const std::vector<C> direct = DirectDFT(row, -1);
        EXPECT_LT(Distance(got, direct), 1e-12 * Norm(direct)) << r;
    }
    // Bit reversal of 8 values (positions 0..7 take 0 4 2 6 1 5 3 7), pair sums and
    // differences, scaled.
    std::vector<C> v = { 0, 1, 2, 3, 4, 5, 6, 7 };
    // After reordering, the first pair is 0 and 4: the sum 4 and the difference -4, times 0.5,
    // give 2 and -2. The pairs 2 6, 1 5 and 3 7 follow in the same way. All values are exact in
    // binary, so equality can be tested.
    ffts_BitrevR2(v.data(), 3, 0.5);
    EXPECT_EQ(v, std::vector<C>({ 2, -2, 4, -2, 3, -2, 5, -2 }));
}
