// Beam quantities in display units against textbook Gaussian-beam results (Siegman,
// "Lasers", ch. 17): w(z) = w0·√(1 + (z/zR)²), R(z) = z·(1 + (zR/z)²), far-field
// half-angle θ = M²·λ/(n·π·w0), peak intensity 2·P/(π·w1·w2). Literal numbers were
// worked out by hand from those formulas.
#include "ResonaraMath/BeamInfo.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <resonara/Numbers.h>

namespace {

using ABCD::BeamInfo;
using ABCD::BeamInfoCalculator;
using Q = std::complex<double>;

using Numbers::Pi;

// Reduced parameter of a beam of waist w0 (vacuum wavelength λ, quality M²) that has
// travelled a geometric length L from its waist inside a medium of index n.
Q ReducedQ(double lambda, double w0, double M2, double n, double L)
{
    return Q(L / n, -Pi * w0 * w0 / (lambda * M2));
}

BeamInfo Computed(Q q, double lambda, double M2, double n)
{
    BeamInfo info;
    BeamInfoCalculator().tryComputeProperties(info, q, lambda * M2, n);
    return info;
}

TEST(BeamInfo, StartsWithoutValues)
{
    BeamInfo info;
    for (double v : { info.z, info.radius, info.intensity, info.focusDistance, info.focalWaist,
             info.focalIntensity, info.divergence, info.curvature })
        EXPECT_TRUE(std::isnan(v));
}

TEST(BeamInfo, AtTheWaist)
{
    // λ = 1 µm, w0 = 1 mm: θ = λ/(π·w0) = 0.3183099 mrad; a flat wavefront.
    const BeamInfo info = Computed(ReducedQ(1e-6, 1e-3, 1.0, 1.0, 0.0), 1e-6, 1.0, 1.0);
    EXPECT_NEAR(info.radius, 1000.0, 1e-9);
    EXPECT_NEAR(info.focalWaist, 1000.0, 1e-9);
    EXPECT_EQ(info.focusDistance, 0.0);
    EXPECT_NEAR(info.divergence, 0.3183099, 1e-7);
    EXPECT_TRUE(std::isinf(info.curvature));
    EXPECT_TRUE(std::isnan(info.z));
    EXPECT_TRUE(std::isnan(info.intensity));
}

TEST(BeamInfo, OneMetrePastTheWaist)
{
    // zR = π m: w = 1 mm·√(1 + 1/π²) = 1049.4385 µm, R = 1 + π² = 10.869604 m, and the
    // focus lies 1 m behind.
    const BeamInfo info = Computed(ReducedQ(1e-6, 1e-3, 1.0, 1.0, 1.0), 1e-6, 1.0, 1.0);
    EXPECT_NEAR(info.radius, 1049.4385, 1e-4);
    EXPECT_NEAR(info.curvature, 10.869604, 1e-6);
    EXPECT_NEAR(info.focusDistance, -1000.0, 1e-9);
    EXPECT_NEAR(info.focalWaist, 1000.0, 1e-9);
}

TEST(BeamInfo, FollowsTheTextbookBeamWithBeamQualityAndInAMedium)
{
    struct Case {
        double lambda, w0, M2, n;
    };
    const Case cases[]
        = { { 1e-6, 1e-3, 1.0, 1.0 }, { 1064e-9, 0.4e-3, 1.8, 1.0 }, { 800e-9, 1.5e-3, 1.2, 1.76 } };
    for (const Case& c : cases) {
        const double zR = c.n * Pi * c.w0 * c.w0 / (c.M2 * c.lambda);
        const double theta = c.M2 * c.lambda / (c.n * Pi * c.w0);
        for (double L : { -2.0 * zR, 0.3 * zR, zR, 5.0 * zR }) {
            SCOPED_TRACE(testing::Message() << "M2 " << c.M2 << " n " << c.n << " L/zR " << L / zR);
            const BeamInfo info = Computed(ReducedQ(c.lambda, c.w0, c.M2, c.n, L), c.lambda, c.M2, c.n);
            const double w = c.w0 * std::sqrt(1.0 + (L / zR) * (L / zR));
            const double R = L * (1.0 + (zR / L) * (zR / L));
            EXPECT_NEAR(info.radius, w * 1e6, 1e-9 * w * 1e6);
            EXPECT_NEAR(info.focalWaist, c.w0 * 1e6, 1e-9 * c.w0 * 1e6);
            EXPECT_NEAR(info.focusDistance, -L * 1000, 1e-9 * std::fabs(L) * 1000);
            EXPECT_NEAR(info.divergence, std::atan(theta) * 1000, 1e-9);
            EXPECT_NEAR(info.curvature, R, 1e-9 * std::fabs(R));
        }
    }
}

TEST(BeamInfo, InsideACrystalWorkedByHand)
{
    // n = 1.5, λ = 1 µm, w0 = 1 mm: θ = λ/(n·π·w0) = 0.2122066 mrad; 1 m from the waist
    // (zR = 1.5·π m) the wavefront radius is 1 + (1.5·π)² = 23.20661 m.
    const BeamInfo info = Computed(ReducedQ(1e-6, 1e-3, 1.0, 1.5, 1.0), 1e-6, 1.0, 1.5);
    EXPECT_NEAR(info.divergence, 0.2122066, 1e-7);
    EXPECT_NEAR(info.curvature, 23.20661, 1e-5);
    EXPECT_NEAR(info.focusDistance, -1000.0, 1e-9);
}

TEST(BeamInfo, UnconfinedParametersLeaveTheRecordAlone)
{
    for (Q q : { Q(2.0, 0.0), Q(0.0, 1.0), Q(1.0, 0.5) }) {
        BeamInfo info;
        info.radius = 5.0;
        BeamInfoCalculator().tryComputeProperties(info, q, 1e-6, 1.0);
        EXPECT_EQ(info.radius, 5.0);
        EXPECT_TRUE(std::isnan(info.focusDistance));
        EXPECT_TRUE(std::isnan(info.curvature));
    }
}

TEST(BeamInfo, PeakIntensityOfAnEllipticalBeam)
{
    // 1 W in 1 mm × 1 mm: 2/(π·10⁻⁶) W/m² = 63.66198 W/cm². 3 W in 1 mm × 2 mm: 95.49297.
    EXPECT_NEAR(ABCD::getIntensity(1.0, 1e-3, 1e-3) * 1e-4, 63.66198, 1e-5);
    EXPECT_NEAR(ABCD::getRelativeIntensity(-1e-3, 2e-3) * 3 * 1e-4, 95.49297, 1e-5);

    BeamInfo s, t;
    s.radius = 1000.0;
    t.radius = 2000.0;
    s.focalWaist = 1000.0;
    t.focalWaist = 1000.0;
    BeamInfoCalculator().computeIntensity(s, t, 3.0);
    EXPECT_NEAR(s.intensity, 95.49297, 1e-5);
    EXPECT_EQ(s.intensity, t.intensity);
    EXPECT_NEAR(t.focalIntensity, 190.98593, 1e-5);
    EXPECT_EQ(s.focalIntensity, t.focalIntensity);

    BeamInfo gap, other;
    other.radius = 10.0;
    BeamInfoCalculator().computeIntensity(gap, other, 1.0);
    EXPECT_TRUE(std::isnan(gap.intensity));
    EXPECT_TRUE(std::isnan(other.focalIntensity));
}

TEST(BeamInfo, PositionIsInMillimetresRoundedToANanomillimetre)
{
    const BeamInfoCalculator calculator;
    BeamInfo info;
    calculator.assignZ(info, 0.1234567891234);
    EXPECT_DOUBLE_EQ(info.z, 123.456789123);
    calculator.assignZ(info, -0.1234567891236);
    EXPECT_DOUBLE_EQ(info.z, -123.456789124);
    calculator.assignZ(info, 2.5);
    EXPECT_DOUBLE_EQ(info.z, 2500.0);
}

BeamInfo Record(double z, double base)
{
    BeamInfo r;
    r.z = z;
    r.radius = base;
    r.intensity = base + 1;
    r.focusDistance = base + 2;
    r.focalWaist = base + 3;
    r.focalIntensity = base + 4;
    r.divergence = base + 5;
    r.curvature = base + 6;
    return r;
}

TEST(BeamInfoInterpolation, MidwayGivesTheMeanOfEveryField)
{
    const BeamInfo r = BeamInfoCalculator::TryGetInterpolated(15.0, Record(10.0, 100.0), Record(20.0, 200.0));
    EXPECT_EQ(r.z, 15.0);
    EXPECT_DOUBLE_EQ(r.radius, 150.0);
    EXPECT_DOUBLE_EQ(r.intensity, 151.0);
    EXPECT_DOUBLE_EQ(r.focusDistance, 152.0);
    EXPECT_DOUBLE_EQ(r.focalWaist, 153.0);
    EXPECT_DOUBLE_EQ(r.focalIntensity, 154.0);
    EXPECT_DOUBLE_EQ(r.divergence, 155.0);
    EXPECT_DOUBLE_EQ(r.curvature, 156.0);

    const BeamInfo quarter
        = BeamInfoCalculator::TryGetInterpolated(12.5, Record(10.0, 100.0), Record(20.0, 200.0));
    EXPECT_DOUBLE_EQ(quarter.radius, 125.0);
}

TEST(BeamInfoInterpolation, RecordsRunningBackwardsTurnTheFocusDistance)
{
    const BeamInfo r = BeamInfoCalculator::TryGetInterpolated(15.0, Record(20.0, 100.0), Record(10.0, 200.0));
    EXPECT_DOUBLE_EQ(r.radius, 150.0);
    EXPECT_DOUBLE_EQ(r.focusDistance, -152.0);
}

TEST(BeamInfoInterpolation, SamePositionOrAGapGivesNoValues)
{
    const BeamInfo same = BeamInfoCalculator::TryGetInterpolated(10.0, Record(10.0, 1.0), Record(10.0, 2.0));
    EXPECT_EQ(same.z, 10.0);
    for (double v : { same.radius, same.intensity, same.focusDistance, same.focalWaist, same.focalIntensity,
             same.divergence, same.curvature })
        EXPECT_TRUE(std::isnan(v));

    BeamInfo gap;
    gap.z = 20.0;
    const BeamInfo r = BeamInfoCalculator::TryGetInterpolated(12.0, Record(10.0, 1.0), gap);
    EXPECT_EQ(r.z, 12.0);
    for (double v :
        { r.radius, r.intensity, r.focusDistance, r.focalWaist, r.focalIntensity, r.divergence, r.curvature })
        EXPECT_TRUE(std::isnan(v));
}

} // namespace
