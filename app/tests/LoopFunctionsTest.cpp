// The sweep quantities on sub-beams worked by hand. Beam parameters follow the model's
// convention 1/q = 1/R + i·λ·M²/(π·w²) (reduced, vacuum here), so a beam of waist w0 that
// has travelled z from its waist has q = z − i·zR with zR = π·w0²/(λ·M²). Textbook values
// (Siegman, "Lasers", ch. 17 and 19): w(zR) = √2·w0, R(zR) = 2·zR, the focus zR behind,
// far-field divergence M²·λ/(π·w0), peak intensity 2·P/(π·ws·wt); a round trip's
// stability |A+D|/2, misalignment sensitivity |1/C| and focal length −A/C.
#include "UI/sweep/LoopFunctions.h"

#include "UI/sweep/LoopRowEvaluator.h"

#include <cmath>
#include <gtest/gtest.h>
#include <resonara/Numbers.h>

namespace {

using Numbers::Pi;
const double Lambda = 1064e-9;
const double W0 = 1e-3;

// zR = π·(1 mm)²/1064 nm = 2.952624 m.
double Rayleigh(double w0, double m2)
{
    return Pi * w0 * w0 / (Lambda * m2);
}

// A sub-beam of 2 W a distance z behind its waist in both planes.
ABCD::Beam::Params Beam(double z, double w0s, double m2s, double w0t, double m2t)
{
    ABCD::Beam::Params p;
    p.wavelength = Lambda;
    p.power = 2;
    p.M2_s = m2s;
    p.M2_t = m2t;
    p.q_s = std::complex<double>(z, -Rayleigh(w0s, m2s));
    p.q_t = std::complex<double>(z, -Rayleigh(w0t, m2t));
    p.abcd_s.B = z;
    p.abcd_t.B = z;
    return p;
}

std::vector<double> Values(size_t row, const ABCD::Beam::Params& beam, double z)
{
    LoopRowEvaluator evaluator(LoopFunctions[row]);
    EXPECT_TRUE(evaluator.IsCompiled()) << evaluator.GetError();
    std::vector<double> values;
    EXPECT_TRUE(evaluator.Evaluate(beam, z, values)) << evaluator.GetError();
    return values;
}

} // namespace

TEST(LoopFunctions, EveryRowGivesItsQuantityInTheUnitOfItsCaption)
{
    // One round beam of w0 = 1 mm, 2 W, one Rayleigh range past its waist in both planes
    // (zR = π·1 mm²/1064 nm = 2.952625 m, so q = zR·(1 − i)), taken at z = 3 m, whose
    // accumulated matrix is [[0.5, 0.65 m], [−1 /m, 0.7]] in both planes. By hand:
    // |A+D|/2 = 0.6; |1/C| = 1 m; far-field angle atan(λ/(π·w0)) = 0.3386817 mrad;
    // R = 2·zR = 5.905249 m; w = √2·w0 = 1414.214 µm; I = 2·P/(π·w²) = P/(π·w0²)
    // = 63.66198 W/cm²; focused waist w0; focused intensity 2·P/(π·w0²) = 127.3240 W/cm²;
    // −A/C = 0.5 m; the focus at z − zR = 47.37533 mm, zR = 2952.625 mm before the beam.
    ABCD::Beam::Params beam = Beam(Rayleigh(W0, 1), W0, 1, W0, 1);
    beam.abcd_s = { 0.5, 0.65, -1.0, 0.7 };
    beam.abcd_t = beam.abcd_s;
    const double expected[LoopFunctionCount] = { 0.6, 1000, 0.33868171, 5.9052493, 1414.2136, 63.661977, 1000,
        127.32395, 500, 47.375326, -2952.6247 };
    for (size_t row = 0; row < LoopFunctionCount; ++row) {
        SCOPED_TRACE(LoopFunctions[row].caption.utf8_string());
        const std::vector<double> values = Values(row, beam, 3.0);
        ASSERT_FALSE(values.empty());
        for (double value : values)
            EXPECT_NEAR(value, expected[row], 1e-7 * std::fabs(expected[row]));
        // A quantity per plane gives a sagittal and a tangential value; the intensities
        // are one value for both planes.
        EXPECT_EQ(values.size(), row == 5 || row == 7 ? 1u : 2u);
        // Only the two round-trip quantities are the same wherever they are taken.
        EXPECT_EQ(LoopFunctions[row].positionDependent, row > 1);
    }
}

// The same beam inside glass of n = 1.82, worked in the medium's own lengths: there the
// wavelength is λ/n, so the Rayleigh range is zR = π·w0²·n/λ = 5.373777 m and the far field
// opens with atan(λ/(π·w0·n)) = 0.1860889 mrad; one zR past the waist the wavefront's
// radius is 2·zR and the focus lies zR behind (Siegman, "Lasers", ch. 17, with λ/n for λ).
// The model carries the reduced parameter q/n = (zR − i·zR)/n, 1/q̂ = n/R + i·λ/(π·w²)
// (Siegman, ch. 20: the reduced ray slope and distance). Behind a mirror that turned the
// beam to run against z, what lies ahead lies towards smaller z: the focus, zR ahead,
// lies zR further along z there.
TEST(LoopFunctions, QuantitiesInAMediumAreThoseOfTheMedium)
{
    const double n = 1.82;
    const double zR = Pi * W0 * W0 * n / Lambda;
    const double z = 0.010; // metres along the set-up
    ABCD::Beam::Params beam;
    beam.wavelength = Lambda;
    beam.power = 2;
    beam.M2_s = beam.M2_t = 1;
    beam.index = n;
    beam.q_s = beam.q_t = std::complex<double>(zR, -zR) / n;
    const struct Case {
        const char* what;
        size_t row;
        double direction;
        double expected;
    } cases[] = {
        { "divergence", 2, 1, std::atan(Lambda / (Pi * W0 * n)) * 1e3 },
        { "radius of curvature", 3, 1, 2 * zR },
        { "waist", 4, 1, std::sqrt(2.0) * W0 * 1e6 },
        { "focused waist", 6, 1, W0 * 1e6 },
        { "focus position", 9, 1, (z - zR) * 1e3 },
        { "focus distance", 10, 1, -zR * 1e3 },
        { "focus position behind a mirror", 9, -1, (z + zR) * 1e3 },
        { "focus distance behind a mirror", 10, -1, zR * 1e3 },
        { "divergence behind a mirror", 2, -1, std::atan(Lambda / (Pi * W0 * n)) * 1e3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopRowEvaluator evaluator(LoopFunctions[c.row]);
        ASSERT_TRUE(evaluator.IsCompiled());
        std::vector<double> values;
        ASSERT_TRUE(evaluator.Evaluate(beam, z, values, c.direction));
        ASSERT_EQ(values.size(), 2u);
        for (double value : values)
            EXPECT_NEAR(value, c.expected, 1e-9 * std::fabs(c.expected));
    }
    // The intensities: 2·P/(π·w²) one zR on, and 2·P/(π·w0²) at the focus, in W/cm².
    EXPECT_NEAR(Values(5, beam, z)[0], 2 * 2 / (Pi * 2 * W0 * W0) * 1e-4, 1e-9);
    EXPECT_NEAR(Values(7, beam, z)[0], 2 * 2 / (Pi * W0 * W0) * 1e-4, 1e-9);
}

TEST(LoopRowEvaluator, QuantitiesOfARoundBeamAtItsWaistAndOneRayleighRangeOn)
{
    const double zR = Rayleigh(W0, 1);
    // The far-field half-angle atan(λ/(π·w0)), 0.338682 mrad.
    const double theta = std::atan(Lambda / (Pi * W0)) * 1e3;
    struct Case {
        const char* what;
        size_t row;
        double z;
        double expected;
        double tolerance;
    };
    const Case cases[] = {
        { "waist at the waist", 4, 0, 1000, 1e-9 },
        { "waist one zR on", 4, zR, std::sqrt(2.0) * 1000, 1e-9 },
        { "curvature one zR on", 3, zR, 2 * zR, 1e-9 },
        { "focus distance", 10, zR, -zR * 1000, 1e-9 },
        { "focus position: the waist at the start", 9, zR, 0, 1e-9 },
        { "focused waist", 6, zR, 1000, 1e-9 },
        { "divergence", 2, zR, theta, 1e-9 },
        { "divergence at the waist", 2, 0, theta, 1e-9 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> values = Values(c.row, Beam(c.z, W0, 1, W0, 1), c.z);
        ASSERT_EQ(values.size(), 2u);
        EXPECT_NEAR(values[0], c.expected, c.tolerance);
        EXPECT_NEAR(values[1], c.expected, c.tolerance);
    }
}

TEST(LoopRowEvaluator, BeamQualityWidensDivergenceButNotTheWaist)
{
    // M² = 4 in the sagittal plane only: its q carries 4·λ, so with λ·M² bound to
    // "lambda" the waist stays 1 mm and the divergence becomes 4·λ/(π·w0).
    const double zR = Rayleigh(W0, 4);
    const ABCD::Beam::Params beam = Beam(zR, W0, 4, W0, 1);
    const double theta = Lambda / (Pi * W0);
    EXPECT_NEAR(Values(4, Beam(0, W0, 4, W0, 1), 0)[0], 1000, 1e-9);
    EXPECT_NEAR(Values(4, beam, zR)[0], std::sqrt(2.0) * 1000, 1e-9);
    EXPECT_NEAR(Values(6, beam, zR)[0], 1000, 1e-9);
    const std::vector<double> divergence = Values(2, beam, zR);
    EXPECT_NEAR(divergence[0], std::atan(4 * theta) * 1e3, 1e-12);
    EXPECT_NEAR(divergence[1], std::atan(theta) * 1e3, 1e-12);
}

TEST(LoopRowEvaluator, IntensitiesOfAnEllipticalBeamNeedNoMatrixOrPlaneParameter)
{
    // ws = 1 mm with M² = 4, wt = 2 mm with M² = 1, 2 W: 2·P/(π·ws·wt) = 4/(π·0.1·0.2 cm²)
    // = 63.662 W/cm² at the waist, both for the intensity and the focused intensity.
    const double expected = 4 / (Pi * 0.1 * 0.2);
    for (size_t row : { 5u, 7u }) {
        SCOPED_TRACE(row);
        const std::vector<double> values = Values(row, Beam(0, W0, 4, 2 * W0, 1), 0);
        ASSERT_EQ(values.size(), 1u);
        EXPECT_NEAR(values[0], expected, 1e-9);
    }
    // One zR (of the tangential plane) on, the focused intensity stays; the intensity
    // drops by the growth of both radii.
    const double zRt = Rayleigh(2 * W0, 1);
    const double zRs = Rayleigh(W0, 4);
    const double ws = W0 * std::sqrt(1 + (zRt / zRs) * (zRt / zRs));
    const double wt = 2 * W0 * std::sqrt(2.0);
    EXPECT_NEAR(Values(7, Beam(zRt, W0, 4, 2 * W0, 1), zRt)[0], expected, 1e-9);
    EXPECT_NEAR(Values(5, Beam(zRt, W0, 4, 2 * W0, 1), zRt)[0], 4 / (Pi * ws * wt * 1e4), 1e-9);

    // A quantity taken once for both planes has no "A" and no "q".
    for (const char* formula : { "A", "q", "B*2", "real(D)" }) {
        LoopRowEvaluator evaluator(LoopFunction("x", formula, false, true));
        EXPECT_FALSE(evaluator.IsCompiled()) << formula;
        EXPECT_NE(evaluator.GetError().find("Position"), std::string::npos);
        std::vector<double> values;
        EXPECT_FALSE(evaluator.Evaluate(Beam(0, W0, 1, W0, 1), 0, values));
        EXPECT_TRUE(values.empty());
    }
}

TEST(LoopRowEvaluator, RoundTripQuantitiesPerPlane)
{
    // A round trip with A + D = 1.2 sagittally: [[0.5, 0.65 m], [−1 /m, 0.7]], and a
    // tangential one with A + D = −1.6: [[−0.8, 0.3 m], [−1.2 /m, −0.8]].
    ABCD::Beam::Params beam = Beam(0, W0, 1, W0, 1);
    beam.abcd_s = { 0.5, 0.65, -1.0, 0.7 };
    beam.abcd_t = { -0.8, 0.3, -1.2, -0.8 };
    const std::vector<double> stability = Values(0, beam, 0);
    EXPECT_NEAR(stability[0], 0.6, 1e-12);
    EXPECT_NEAR(stability[1], 0.8, 1e-12);
    const std::vector<double> sensitivity = Values(1, beam, 0);
    EXPECT_NEAR(sensitivity[0], 1000, 1e-9);
    EXPECT_NEAR(sensitivity[1], 1000 / 1.2, 1e-9);
    const std::vector<double> focal = Values(8, beam, 0);
    EXPECT_NEAR(focal[0], 500, 1e-9);
    EXPECT_NEAR(focal[1], -800 / 1.2, 1e-9);
    // The matrices of both planes are there under their own names, too.
    LoopRowEvaluator both(LoopFunction("x", "As+Dt+Cs*Bt", true, false));
    std::vector<double> values;
    ASSERT_TRUE(both.Evaluate(beam, 0, values));
    EXPECT_NEAR(values[0], 0.5 - 0.8 - 0.3, 1e-12);
}
