// The SVD least-squares fit against exact rational least squares
// (data/numerics/golden_numerics.py) and its documented properties.
#include "utilsQZ/Data/SvdFit.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

using Vector = std::vector<double>;
using Matrix = std::vector<std::vector<double>>;

// Basis functions fill f from index 1, as the fit's arrays do; f[0] stays unused. The last
// argument, the number of functions, is ignored because each basis here has a fixed size.
void Quadratic(double x, Vector& f, int)
{
    f[1] = 1, f[2] = x, f[3] = x * x;
}
void Line(double x, Vector& f, int)
{
    f[1] = 1, f[2] = x;
}
// Two identical columns make the design matrix rank deficient, so only the sum of both
// coefficients is determined.
void TwinConstants(double, Vector& f, int)
{
    f[1] = 1, f[2] = 1;
}

// Sizes of one fit, indexed from 1.
struct Fit {
    // Each array has one spare element for the unused index 0. Coefficients start at -7 so that a
    // test can tell whether the fit wrote them. In the initialisers ndata and ma are the
    // parameters, which matters because the members of that name are initialised last.
    Fit(int ndata, int ma)
        : x(ndata + 1)
        , y(ndata + 1)
        , sig(ndata + 1, 1.0)
        , a(ma + 1, -7.0)
        , w(ma + 1)
        , u(ndata + 1, Vector(ma + 1))
        , v(ma + 1, Vector(ma + 1))
        , ndata(ndata)
        , ma(ma)
    {
    }
    // Returns chi-square and leaves the coefficients in a and the decomposition in u, w and v.
    double Run(void (*funcs)(double, Vector&, int))
    {
        return svdfit(x, y, sig, ndata, a, ma, u, v, w, funcs);
    }
    Vector x, y, sig, a, w;
    Matrix u, v;
    int ndata, ma;
};

} // namespace

TEST(SvdFit, WeightedQuadraticAgainstExactLeastSquares)
{
    Fit fit(8, 3);
    const double sig[] = { 1, 2, 0.5, 1, 1.5, 1, 2, 0.25 };
    for (int i = 1; i <= 8; ++i) {
        const double x = (i - 1) / 2.0;
        fit.x[i] = x;
        // The alternating 0.1 keeps the points off the parabola, so chi-square is not zero: the
        // first two values are 3.1 and 2.025.
        fit.y[i] = 3 - 2 * x + 0.5 * x * x + ((i - 1) % 2 ? -0.1 : 0.1);
        fit.sig[i] = sig[i - 1];
    }
    const double chi2 = fit.Run(Quadratic);
    EXPECT_NEAR(fit.a[1], 3.1137428792675843, 1e-12);
    EXPECT_NEAR(fit.a[2], -2.0538670752539416, 1e-12);
    EXPECT_NEAR(fit.a[3], 0.49794648531474195, 1e-12);
    EXPECT_NEAR(chi2, 0.04839550983741631, 1e-12);
    // The singular values as a set: the invariants of A^T A.
    const double w1 = fit.w[1] * fit.w[1], w2 = fit.w[2] * fit.w[2], w3 = fit.w[3] * fit.w[3];
    // The order of the singular values is left open, so only symmetric sums of their squares are
    // compared. This one is the trace, the sum of (1 + x^2 + x^4) / sig^2, to which the last
    // point, x = 3.5 with sig 0.25, adds 2613.
    EXPECT_NEAR(w1 + w2 + w3, 2713.0364583333335, 1e-9);
    EXPECT_NEAR(w1 * w2 + w1 * w3 + w2 * w3, 23904.051215277777, 1e-8);
    EXPECT_NEAR(w1 * w2 * w3, 11554.0390625, 1e-8);
    // U and V are orthonormal and put the weighted design matrix back together.
    for (int i = 1; i <= 8; ++i)
        for (int j = 1; j <= 3; ++j) {
            // For the last point and the square term the product must give 3.5^2 / 0.25 = 49.
            double a = 0;
            for (int k = 1; k <= 3; ++k)
                a += fit.u[i][k] * fit.w[k] * fit.v[j][k];
            EXPECT_NEAR(a, std::pow(fit.x[i], j - 1) / fit.sig[i], 1e-12);
        }

    // Every sig times 10: the same coefficients, chi-square divided by 100.
    Fit scaled = fit;
    for (int i = 1; i <= 8; ++i)
        scaled.sig[i] *= 10;
    EXPECT_NEAR(scaled.Run(Quadratic), chi2 / 100, 1e-14);
    for (int j = 1; j <= 3; ++j)
        EXPECT_NEAR(scaled.a[j], fit.a[j], 1e-12);
    // This call reuses the arrays the first run filled, so their old contents must not influence
    // the result.
    EXPECT_NEAR(pf_svdfit(fit.x, fit.y, fit.sig, 8, fit.a, 3, fit.u, fit.v, fit.w, Quadratic), chi2, 1e-14);
}

TEST(SvdFit, ExactLineAndLargeOffsets)
{
    Fit fit(5, 2);
    for (int i = 1; i <= 5; ++i) {
        fit.x[i] = i * 0.7;
        fit.y[i] = 2 + 3 * fit.x[i];
    }
    EXPECT_NEAR(fit.Run(Line), 0, 1e-24);
    EXPECT_NEAR(fit.a[1], 2, 1e-13);
    EXPECT_NEAR(fit.a[2], 3, 1e-13);
}

TEST(SvdFit, TwinBasisGivesTheMinimumNormSplit)
{
    Fit fit(4, 2);
    for (int i = 1; i <= 4; ++i)
        fit.y[i] = 5;
    // Any pair adding up to 5 fits exactly; the shortest is (2.5, 2.5), with squared length 12.5
    // against 25 for (5, 0).
    EXPECT_NEAR(fit.Run(TwinConstants), 0, 1e-20);
    EXPECT_NEAR(fit.a[1], 2.5, 1e-12);
    EXPECT_NEAR(fit.a[2], 2.5, 1e-12);
    // The squared singular values are 8 and 0. The small one must be exactly zero, as a rounding
    // remnant would be divided by and blow up the coefficients.
    EXPECT_EQ(std::min(fit.w[1], fit.w[2]), 0.0);
}

TEST(SvdFit, FailuresAreNotPerfectFits)
{
    Fit few(1, 2);
    few.x[1] = 1;
    // One point cannot determine two coefficients: the result is 0 and the untouched -7 shows that
    // nothing was fitted.
    EXPECT_EQ(few.Run(Line), 0.0);
    EXPECT_EQ(few.a[1], -7.0);
    for (double bad :
        { 0.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() }) {
        Fit fit(4, 2);
        for (int i = 1; i <= 4; ++i)
            fit.x[i] = fit.y[i] = i;
        fit.sig[3] = bad;
        // One unusable sigma among four spoils the whole fit; NaN equals nothing, itself included,
        // hence isnan.
        EXPECT_TRUE(std::isnan(fit.Run(Line))) << bad;
    }
    // A non-finite value never converges.
    Fit nan(4, 2);
    for (int i = 1; i <= 4; ++i)
        nan.x[i] = nan.y[i] = i;
    nan.x[2] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(nan.Run(Line)));
}

TEST(SvdFit, BackSubstitutionIgnoresZeroSingularValues)
{
    // U = I, w = (2, 0), V = I: b = (4, 9) gives x = (2, 0).
    Matrix u = { {}, { 0, 1, 0 }, { 0, 0, 1 } }, v = u;
    // The -1 entries show which elements are written: 4 / 2 gives 2, and the zero singular value
    // contributes 0 in place of 9 / 0. With no columns, x keeps both.
    Vector w = { 0, 2, 0 }, b = { 0, 4, 9 }, x = { 0, -1, -1 };
    svbksb(u, w, v, 2, 2, b, x);
    EXPECT_EQ(x, Vector({ 0, 2, 0 }));
    x = { 0, -1, -1 };
    svbksb(u, w, v, 2, 0, b, x);
    EXPECT_EQ(x, Vector({ 0, -1, -1 }));
}
