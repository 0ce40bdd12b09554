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

// The records of both planes at z (m) of a beam whose sagittal waist w0s lies at 0 and
// whose tangential waist w0t lies at zt, as the beam-trace evaluator writes them.
struct Records {
    BeamInfo sagittal, tangential;
};

struct Beam {
    double lambda, M2, n, power, w0s, w0t, zt;

    Records At(double z, double direction = 1.0) const
    {
        Records r;
        const BeamInfoCalculator calculator;
        calculator.assignZ(r.sagittal, direction * z);
        calculator.assignZ(r.tangential, direction * z);
        calculator.tryComputeProperties(r.sagittal, ReducedQ(lambda, w0s, M2, n, z), lambda * M2, n);
        calculator.tryComputeProperties(r.tangential, ReducedQ(lambda, w0t, M2, n, z - zt), lambda * M2, n);
        calculator.computeIntensity(r.sagittal, r.tangential, power);
        return r;
    }
    // Textbook values at a geometric distance L past a waist w0.
    double Rayleigh(double w0) const { return n * Pi * w0 * w0 / (M2 * lambda); }
    double Radius(double w0, double L) const
    {
        const double x = L / Rayleigh(w0);
        return w0 * std::sqrt(1.0 + x * x);
    }
    double Curvature(double w0, double L) const { return L + Rayleigh(w0) * Rayleigh(w0) / L; }
};

TEST(BeamInfoInterpolation, BetweenTwoRecordsEveryValueIsTheBeamsOwn)
{
    // Records far apart on both sides of a focus: on a straight line between them the
    // radius would miss the waist and the curvature would pass through 0 instead of
    // through infinity.
    const Beam beams[] = { { 1064e-9, 1.0, 1.0, 1.0, 0.16e-3, 0.16e-3, 0.0 },
        { 800e-9, 1.3, 1.76, 2.0, 0.3e-3, 0.2e-3, 0.05 } };
    for (const Beam& beam : beams) {
        const Records a = beam.At(-0.2), b = beam.At(0.3);
        for (double L : { -0.15, -0.00149, 0.0005, 0.01, 0.29 }) {
            SCOPED_TRACE(testing::Message() << "n " << beam.n << " L " << L);
            const BeamInfo s = BeamInfoCalculator::TryGetInterpolated(
                L * 1000, a.sagittal, b.sagittal, a.tangential, b.tangential);
            const double w = beam.Radius(beam.w0s, L), R = beam.Curvature(beam.w0s, L);
            EXPECT_EQ(s.z, L * 1000);
            EXPECT_NEAR(s.radius, w * 1e6, 1e-9 * w * 1e6);
            EXPECT_NEAR(s.curvature, R, 1e-9 * std::fabs(R));
            EXPECT_NEAR(s.focusDistance, -L * 1000, 1e-9);
            EXPECT_NEAR(s.focalWaist, beam.w0s * 1e6, 1e-9);
            EXPECT_NEAR(
                s.divergence, std::atan(beam.M2 * beam.lambda / (beam.n * Pi * beam.w0s)) * 1000, 1e-12);
            // Peak intensity 2·P/(π·ws·wt) with the tangential radius at the same place.
            const double I = 2 * beam.power / (Pi * w * beam.Radius(beam.w0t, L - beam.zt)) * 1e-4;
            EXPECT_NEAR(s.intensity, I, 1e-9 * I);
            EXPECT_NEAR(s.focalIntensity, a.sagittal.focalIntensity, 1e-9 * a.sagittal.focalIntensity);

            const BeamInfo t = BeamInfoCalculator::TryGetInterpolated(
                L * 1000, a.tangential, b.tangential, a.sagittal, b.sagittal);
            const double wt = beam.Radius(beam.w0t, L - beam.zt);
            EXPECT_NEAR(t.radius, wt * 1e6, 1e-9 * wt * 1e6);
            EXPECT_NEAR(t.intensity, I, 1e-9 * I);
        }
    }
}

TEST(BeamInfoInterpolation, ARoundBeamNeedsNoOtherPlane)
{
    const Beam beam { 1064e-9, 1.0, 1.0, 1.0, 0.16e-3, 0.16e-3, 0.0 };
    const Records a = beam.At(-0.1), b = beam.At(0.1);
    const BeamInfo r = BeamInfoCalculator::TryGetInterpolated(20, a.sagittal, b.sagittal);
    const double w = beam.Radius(beam.w0s, 0.02);
    EXPECT_NEAR(r.radius, w * 1e6, 1e-9 * w * 1e6);
    const double I = 2 / (Pi * w * w) * 1e-4;
    EXPECT_NEAR(r.intensity, I, 1e-9 * I);
}

TEST(BeamInfoInterpolation, AtTheFocusTheWavefrontIsPlane)
{
    // A focus 1 m and 0.5 m from the records: rounding leaves its distance at about
    // 1e-13 mm.
    const Beam beam { 1064e-9, 1.0, 1.0, 1.0, 0.5e-3, 0.5e-3, 0.0 };
    const Records a = beam.At(-1.0), b = beam.At(0.5);
    for (double z : { 0.0, 1e-11, -1e-11 }) {
        SCOPED_TRACE(z);
        const BeamInfo r = BeamInfoCalculator::TryGetInterpolated(z, a.sagittal, b.sagittal);
        EXPECT_EQ(r.focusDistance, 0.0);
        EXPECT_FALSE(std::signbit(r.focusDistance));
        EXPECT_TRUE(std::isinf(r.curvature));
        EXPECT_NEAR(r.radius, 500.0, 1e-9);
    }
    // A nanometre off the focus is no longer at it: R = zR²/L = 0.738²/1e-9 m.
    const BeamInfo off = BeamInfoCalculator::TryGetInterpolated(1e-6, a.sagittal, b.sagittal);
    EXPECT_NEAR(off.focusDistance, -1e-6, 1e-9);
    const double R = std::pow(Pi * 0.25e-6 / 1064e-9, 2) / 1e-9;
    EXPECT_NEAR(off.curvature, R, 1e-6 * R);
}

TEST(BeamInfoInterpolation, RecordsRunningBackwardsTurnTheFocusDistance)
{
    // Behind a mirror z falls while the beam goes on: the records at z = -100 and -300 mm
    // are 100 and 300 mm past the waist, which lies at z = 0, ahead in z.
    const Beam beam { 1064e-9, 1.0, 1.0, 1.0, 0.5e-3, 0.5e-3, 0.0 };
    const Records a = beam.At(0.1, -1.0), b = beam.At(0.3, -1.0);
    const BeamInfo r = BeamInfoCalculator::TryGetInterpolated(-150, a.sagittal, b.sagittal);
    EXPECT_NEAR(r.focusDistance, 150.0, 1e-9);
    const double w = beam.Radius(beam.w0s, 0.15), R = beam.Curvature(beam.w0s, 0.15);
    EXPECT_NEAR(r.radius, w * 1e6, 1e-9 * w * 1e6);
    EXPECT_NEAR(r.curvature, R, 1e-9 * R);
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
