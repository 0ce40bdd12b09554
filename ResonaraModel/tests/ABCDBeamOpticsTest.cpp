// Propagation, reflection, refraction and matrix application, checked against
// textbook Gaussian-beam optics (Siegman, "Lasers", ch. 17 and 20; Kogelnik & Li,
// Appl. Opt. 5, 1550 (1966); Self, Appl. Opt. 22, 658 (1983)). Literal numbers were
// worked out by hand from those formulas.
#include "RecordingBeam.h"
#include "utilsQZ/Material.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <resonara/Numbers.h>

namespace {

using ABCD::Beam;
using Q = std::complex<double>;

const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();
using Numbers::Pi;

// Beam radius and wavefront radius read from a reduced beam parameter by its definition
// 1/q = 1/R + i·λ·M²/(π·w²).
double RadiusOf(Q q, double lambda, double M2)
{
    return std::sqrt(lambda * M2 / (Pi * (1.0 / q).imag()));
}
double CurvatureOf(Q q)
{
    return 1.0 / (1.0 / q).real();
}

double Det(const ABCD::Matrix& m)
{
    return (m.A * m.D - m.B * m.C).real();
}

// Waist position and size behind a thin lens of focal length f for an input waist at
// the lens (Self's formula with s = 0).
double WaistDistanceBehindLens(double f, double zR)
{
    return f / (1.0 + (f / zR) * (f / zR));
}
double WaistBehindLens(double w0, double f, double zR)
{
    return w0 / std::sqrt(1.0 + (zR / f) * (zR / f));
}

TEST(BeamPropagation, GaussianBeamGrowsAsInFreeSpace)
{
    struct Case {
        double lambda, w0, M2, n;
    };
    // Rayleigh range zR = n·π·w0²/(M²·λ) for a beam inside a medium of index n.
    const Case cases[]
        = { { 1e-6, 1e-3, 1.0, 1.0 }, { 1064e-9, 0.5e-3, 1.3, 1.0 }, { 800e-9, 2e-3, 2.0, 1.5 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.M2);
        const double zR = c.n * Pi * c.w0 * c.w0 / (c.M2 * c.lambda);
        RecordingBeam beam;
        beam.Create(Beam::Params(c.lambda, 1.0, c.w0, c.M2));
        beam.SetIndex(0, c.n);
        beam.Propagate(3.0 * zR, 12);

        ASSERT_EQ(beam.Count("DoApply"), 12u);
        for (const auto& call : beam.calls) {
            const double z = call.z;
            const double w = c.w0 * std::sqrt(1.0 + (z / zR) * (z / zR));
            EXPECT_NEAR(RadiusOf(call.q_s, c.lambda, c.M2), w, 1e-9 * w) << "z = " << z;
            EXPECT_NEAR(RadiusOf(call.q_t, c.lambda, c.M2), w, 1e-9 * w) << "z = " << z;
            if (c.n == 1.0) {
                const double R = z * (1.0 + (zR / z) * (zR / z));
                EXPECT_NEAR(CurvatureOf(call.q_s), R, 1e-9 * R) << "z = " << z;
            }
        }
        EXPECT_NEAR(beam.GetZ(), 3.0 * zR, 1e-12 * zR);
    }
}

TEST(BeamPropagation, RayleighRangeValuesWorkedByHand)
{
    // λ = 1 µm, w0 = 1 mm: zR = π m; at z = zR the radius is √2 mm and R = 2·zR.
    Beam beam;
    beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
    beam.Propagate(Pi, 1);
    EXPECT_NEAR(RadiusOf(beam.Get(0).q_s, 1e-6, 1.0), 1.41421356e-3, 1e-11);
    EXPECT_NEAR(CurvatureOf(beam.Get(0).q_s), 6.28318531, 1e-8);

    // M² = 2 halves the Rayleigh range: √2 mm already at π/2 m, and the far field opens
    // with the half-angle M²·λ/(π·w0) = 0.63662 mrad.
    Beam poor;
    poor.Create(Beam::Params(1e-6, 1.0, 1e-3, 2.0));
    poor.Propagate(Pi / 2, 1);
    EXPECT_NEAR(RadiusOf(poor.Get(0).q_t, 1e-6, 2.0), 1.41421356e-3, 1e-11);
    poor.Propagate(2000.0 - Pi / 2, 1);
    EXPECT_NEAR(RadiusOf(poor.Get(0).q_t, 1e-6, 2.0) / 2000.0, 0.63662e-3, 1e-8);
}

TEST(BeamPropagation, StepsStartFromTheSameParameterAndRunFromTheLastSubBeam)
{
    // Index 1.5, q = -i·zR: each of four steps adds 0.25/1.5 to the real part.
    const double zR = 2.0;
    RecordingBeam beam;
    beam.Create(Beam::Params(800e-9, 1.0, Q(0.0, -zR), Q(0.0, -zR), 1.0, 1.0));
    beam.Create(Beam::Params(800e-9, 1.0, Q(0.0, -zR), Q(0.0, -zR), 1.0, 1.0));
    beam.SetIndices(1.5);
    beam.Propagate(1.0, 4);

    // Each sub-beam takes all its steps before the next one starts, so that its records
    // are written one after another.
    ASSERT_EQ(beam.calls.size(), 8u);
    for (int k = 1; k <= 4; ++k) {
        const auto& last = beam.calls[k - 1];
        const auto& first = beam.calls[4 + k - 1];
        EXPECT_EQ(last.index, 1u);
        EXPECT_EQ(first.index, 0u);
        for (const auto* call : { &last, &first }) {
            EXPECT_DOUBLE_EQ(call->z, 0.25 * k);
            EXPECT_NEAR(call->q_s.real(), 0.25 * k / 1.5, 1e-15);
            EXPECT_EQ(call->q_s.imag(), -zR);
        }
    }
    EXPECT_DOUBLE_EQ(beam.GetZ(), 1.0) << "the beam ends where the space ends";
    EXPECT_NEAR(beam.Get(0).q_t.real(), 0.6666666667, 1e-10);
    for (const ABCD::Matrix* m : { &beam.Get(0).abcd_s, &beam.Get(0).abcd_t }) {
        EXPECT_NEAR(m->B.real(), 0.6666666667, 1e-10);
        EXPECT_EQ(m->A, Q(1.0));
        EXPECT_EQ(m->D, Q(1.0));
    }

    // Against the direction after a mirror, z falls.
    beam.Mirror();
    beam.Propagate(1.0, 2);
    EXPECT_DOUBLE_EQ(beam.GetZ(), 0.0);
}

TEST(BeamPropagation, UnselectedSubBeamsStayWhereTheyWere)
{
    RecordingBeam beam;
    beam.Create(Beam::Params(800e-9, 1.0, 1e-3, 1.0));
    beam.Create(Beam::Params(800e-9, 1.0, 1e-3, 1.0));
    beam.Select(0, false);
    beam.Propagate(0.5, 5);
    EXPECT_EQ(beam.Indices("DoApply"), (std::vector<unsigned>(5, 1u)));
    EXPECT_EQ(beam.Get(0).q_s.real(), 0.0);
    EXPECT_EQ(beam.Get(0).abcd_s.B, Q(0.0));
    EXPECT_DOUBLE_EQ(beam.Get(1).q_s.real(), 0.5);
}

TEST(BeamPropagation, MergedPartsTakeOneStepAndNoLength)
{
    RecordingBeam beam;
    beam.Create(Beam::Params(800e-9, 1.0, 1e-3, 1.0));
    beam.Propagate(0.1, 1);
    beam.SetHidden(Beam::Merged);
    beam.calls.clear();
    beam.Propagate(0.4, 50);
    EXPECT_EQ(beam.Count("DoApply"), 1u);
    EXPECT_DOUBLE_EQ(beam.Get(0).q_s.real(), 0.5);
    EXPECT_DOUBLE_EQ(beam.GetZ(), 0.1);
}

TEST(BeamPropagation, NoStepsAdvanceOnlyTheMatrices)
{
    RecordingBeam beam;
    beam.Create(Beam::Params(800e-9, 1.0, 1e-3, 1.0));
    beam.SetIndex(0, 2.0);
    beam.Propagate(0.6, 0);
    EXPECT_TRUE(beam.calls.empty());
    EXPECT_EQ(beam.GetZ(), 0.0);
    EXPECT_EQ(beam.Get(0).q_s.real(), 0.0);
    EXPECT_DOUBLE_EQ(beam.Get(0).abcd_s.B.real(), 0.3);
    EXPECT_DOUBLE_EQ(beam.Get(0).abcd_t.B.real(), 0.3);
}

TEST(BeamLens, ThinLensFocusesToTheTextbookWaist)
{
    // λ = 1 µm, w0 = 1 mm at the lens (zR = π m), f = 0.1 m: the new waist lies
    // 0.0998988 m behind the lens and measures 31.8149 µm.
    const double lambda = 1e-6, w0 = 1e-3, f = 0.1, zR = Pi;
    const double s = WaistDistanceBehindLens(f, zR);
    EXPECT_NEAR(s, 0.0998988, 1e-7);
    EXPECT_NEAR(WaistBehindLens(w0, f, zR), 31.8149e-6, 1e-10);

    Beam beam;
    beam.Create(Beam::Params(lambda, 1.0, w0, 1.0));
    beam.Apply(0, 1.0, 0.0, -1.0 / f, 1.0, 1.0, 0.0, -1.0 / f, 1.0);
    // Distance to the focus is -Re(q) in air.
    EXPECT_NEAR(-beam.Get(0).q_s.real(), s, 1e-12);
    beam.Propagate(s, 1);
    const Q q = beam.Get(0).q_t;
    EXPECT_NEAR(q.real(), 0.0, 1e-12);
    EXPECT_NEAR(RadiusOf(q, lambda, 1.0), WaistBehindLens(w0, f, zR), 1e-12);

    // Accumulated: propagation after lens, [[1 - s/f, s], [-1/f, 1]].
    const ABCD::Matrix& m = beam.Get(0).abcd_s;
    EXPECT_NEAR(m.A.real(), 1.0 - s / f, 1e-12);
    EXPECT_NEAR(m.B.real(), s, 1e-12);
    EXPECT_NEAR(m.C.real(), -1.0 / f, 1e-12);
    EXPECT_NEAR(m.D.real(), 1.0, 1e-12);
}

TEST(BeamLens, MatricesAccumulateFromTheLeft)
{
    // Propagation d then lens f: [[1, 0], [-1/f, 1]]·[[1, d], [0, 1]] = [[1, d], [-1/f, 1 - d/f]].
    Beam beam;
    beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
    beam.Propagate(0.3, 1);
    beam.Apply(0, 1.0, 0.0, -5.0, 1.0, 1.0, 0.0, -5.0, 1.0);
    const ABCD::Matrix& m = beam.Get(0).abcd_t;
    EXPECT_DOUBLE_EQ(m.A.real(), 1.0);
    EXPECT_DOUBLE_EQ(m.B.real(), 0.3);
    EXPECT_DOUBLE_EQ(m.C.real(), -5.0);
    EXPECT_DOUBLE_EQ(m.D.real(), 1.0 - 0.3 * 5.0);
}

TEST(BeamApply, ReportsUnselectedSubBeamsButSkipsBlockedOnes)
{
    RecordingBeam beam;
    for (int i = 0; i < 3; ++i)
        beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
    beam.Select(1, false);
    beam.Block(2);
    beam.calls.clear();
    for (unsigned i = 0; i < 3; ++i)
        beam.Apply(i, 1.0, 0.0, -2.0, 1.0, 1.0, 0.0, -2.0, 1.0);
    EXPECT_EQ(beam.Indices("DoApply"), (std::vector<unsigned> { 0, 1 }));
    EXPECT_EQ(beam.Get(0).abcd_s.C, Q(-2.0));
    EXPECT_EQ(beam.Get(1).abcd_s.C, Q(0.0));
    EXPECT_EQ(beam.Get(1).q_s, Beam::Params(1e-6, 1.0, 1e-3, 1.0).q_s);
}

// A standing wave's pass starts on the end mirror that turned the beam at the end of the
// pass before: until something acts on a selected sub-beam, reflections wait, and only
// reflections. Each case ends with a mirror of R = 0.5 m (C = -4/m in air, -6/m in n = 1.5).
TEST(BeamSkip, AtTheStartOfAPassOnlyReflectionsWaitUntilSomethingActs)
{
    using Step = void (*)(RecordingBeam&);
    const struct {
        const char* what;
        Step before;
        double C; // sagittal C of the accumulated matrix after the closing mirror
        double B;
    } cases[] = {
        { "nothing: the mirror waits", [](RecordingBeam&) {}, 0, 0 },
        { "two mirrors wait", [](RecordingBeam& b) { b.Reflect(0.0, 0.25, 0.25, false); }, 0, 0 },
        { "a lens acts and ends the wait",
            [](RecordingBeam& b) { b.Apply<double>(0, 1, 0, -2, 1, 1, 0, -2, 1); }, -6, 0 },
        { "a mirror used in transmission is a lens",
            [](RecordingBeam& b) { b.Reflect(0.0, 1.0, 1.0, true); }, -6, 0 },
        { "a refraction into n = 1.5 acts; the mirror reflects in glass",
            [](RecordingBeam& b) { b.Refract(0, 1.5, Inf, Inf, 0.0); }, -6, 0 },
        { "a propagation acts",
            [](RecordingBeam& b) { b.Propagate(0.1, 1); }, -4, 0.1 },
        { "a lens that acts on no sub-beam leaves the wait",
            [](RecordingBeam& b) {
                b.Select(0, false);
                b.Apply<double>(0, 1, 0, -2, 1, 1, 0, -2, 1);
                b.Select(0, true);
            },
            0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingBeam beam;
        beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
        beam.skipToNextPropagation(true);
        c.before(beam);
        beam.Reflect(0.0, 0.5, 0.5, false);
        EXPECT_DOUBLE_EQ(beam.Get(0).abcd_s.C.real(), c.C);
        EXPECT_DOUBLE_EQ(beam.Get(0).abcd_t.C.real(), c.C);
        EXPECT_DOUBLE_EQ(beam.Get(0).abcd_s.B.real(), c.B);
    }
}

// A mirror that waits leaves the beam and its observers alone; ended by hand, the wait
// lets the next mirror reflect.
TEST(BeamSkip, AWaitingMirrorReportsNothingUntilTheWaitEnds)
{
    RecordingBeam beam;
    beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
    const Q q = beam.Get(0).q_s;
    beam.calls.clear();
    beam.skipToNextPropagation(true);
    beam.Reflect(0.0, 0.5, 0.5, false);
    EXPECT_EQ(beam.Get(0).q_s, q);
    EXPECT_EQ(beam.Count("DoApply"), 0u);
    beam.skipToNextPropagation(false);
    beam.Reflect(0.0, 0.5, 0.5, false);
    EXPECT_EQ(beam.Get(0).abcd_s.C, Q(-4.0));
    EXPECT_EQ(beam.Count("DoApply"), 1u);
}

// Each sub-beam keeps its own start of a pass: where conditions give two wavelengths their
// own end mirrors, the one that propagates to its mirror ends its own start only, and the
// end mirror of the other, met on the way back, still waits for it. A sub-beam that the
// pass leaves out (unselected as it starts) takes no part in it. Mirrors of R = 0.5 m:
// C = -4/m where one reflects.
TEST(BeamSkip, EachSubBeamWaitsForItsOwnPropagation)
{
    RecordingBeam beam;
    beam.Create(Beam::Params(1064e-9, 1.0, 1e-3, 1.0));
    beam.Create(Beam::Params(532e-9, 1.0, 1e-3, 1.0));
    beam.skipToNextPropagation(true);
    beam.Select(1, false);
    beam.Propagate(0.1, 1);
    beam.Select(1, true);
    beam.calls.clear();
    beam.Reflect(0.0, 0.5, 0.5, false);
    EXPECT_DOUBLE_EQ(beam.Get(0).abcd_s.C.real(), -4.0);
    EXPECT_DOUBLE_EQ(beam.Get(0).abcd_s.B.real(), 0.1);
    EXPECT_DOUBLE_EQ(beam.Get(1).abcd_s.C.real(), 0.0) << "its pass has not started to move";
    EXPECT_DOUBLE_EQ(beam.Get(1).abcd_t.C.real(), 0.0);
    EXPECT_EQ(beam.Indices("DoApply"), std::vector<unsigned>({ 0 })) << "the waiting one reports nothing";
    beam.Propagate(0.1, 1);
    beam.Reflect(0.0, 0.5, 0.5, false);
    EXPECT_DOUBLE_EQ(beam.Get(1).abcd_s.C.real(), -4.0);

    RecordingBeam outside;
    outside.Create(Beam::Params(1064e-9, 1.0, 1e-3, 1.0));
    outside.Create(Beam::Params(532e-9, 1.0, 1e-3, 1.0));
    outside.Select(1, false);
    outside.skipToNextPropagation(true);
    outside.Select(1, true);
    outside.Reflect(0.0, 0.5, 0.5, false);
    EXPECT_DOUBLE_EQ(outside.Get(0).abcd_s.C.real(), 0.0);
    EXPECT_DOUBLE_EQ(outside.Get(1).abcd_s.C.real(), -4.0) << "no pass starts for a sub-beam left out";
}

TEST(BeamMirror, NormalIncidenceFocusesWithHalfTheRadius)
{
    RecordingBeam beam;
    beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
    beam.Reflect(0.0, 0.5, 0.5, false);
    EXPECT_DOUBLE_EQ(beam.Get(0).abcd_s.C.real(), -4.0);
    EXPECT_DOUBLE_EQ(beam.Get(0).abcd_t.C.real(), -4.0);
    EXPECT_EQ(beam.Direction(), 1.0);
    EXPECT_EQ(beam.Count("DoApply"), 1u);
}

TEST(BeamMirror, TiltedMirrorHasTheTextbookFocalLengthsInBothPlanes)
{
    // R = 0.2 m at 30°: f_sag = R/(2·cos θ) = 0.1154701 m, f_tan = R·cos θ/2 = 0.0866025 m.
    const double R = 0.2, theta = Pi / 6;
    const double fSag = 0.1154701, fTan = 0.0866025;
    EXPECT_NEAR(R / (2 * std::cos(theta)), fSag, 1e-7);
    EXPECT_NEAR(R * std::cos(theta) / 2, fTan, 1e-7);

    Beam beam;
    beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0)); // waist at the mirror, zR = π m
    beam.Reflect(theta, R, R, false);
    const Beam::Params& p = beam.Get(0);
    EXPECT_NEAR(-1.0 / p.abcd_s.C.real(), fSag, 1e-7);
    EXPECT_NEAR(-1.0 / p.abcd_t.C.real(), fTan, 1e-7);
    EXPECT_NEAR(Det(p.abcd_s), 1.0, 1e-15);
    EXPECT_NEAR(Det(p.abcd_t), 1.0, 1e-15);
    // The astigmatic foci lie where a thin lens of each focal length puts them.
    EXPECT_NEAR(-p.q_s.real(), WaistDistanceBehindLens(fSag, Pi), 1e-7);
    EXPECT_NEAR(-p.q_t.real(), WaistDistanceBehindLens(fTan, Pi), 1e-7);
}

// The law of reflection gives a mirror the focal length R/2 (R/(2·cos θ) sagittal, R·cos θ/2
// tangential) in any medium; for reduced slopes, index times slope, that is the power
// n·2·cos θ/R and n·2/(R·cos θ). R = 0.2 m at 30° in n = 1.5: C = −12.990381/m sagittal and
// −17.320508/m tangential. Used in transmission, a mirror is a lens of the power it has in
// air, whatever the medium: −8.660254/m and −11.547005/m.
TEST(BeamMirror, AMirrorKeepsItsRadiusInAnyMedium)
{
    const double R = 0.2, theta = Pi / 6;
    const struct {
        double n;
        bool transmit;
        double Cs, Ct;
    } cases[] = {
        { 1.0, false, -8.660254, -11.547005 },
        { 1.5, false, -12.990381, -17.320508 },
        { 1.5, true, -8.660254, -11.547005 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + (c.transmit ? " transmitting" : " reflecting"));
        Beam beam;
        beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
        beam.SetIndex(0, c.n);
        beam.Reflect(theta, R, R, c.transmit);
        EXPECT_NEAR(beam.Get(0).abcd_s.C.real(), c.Cs, 1e-6);
        EXPECT_NEAR(beam.Get(0).abcd_t.C.real(), c.Ct, 1e-6);
    }

    // In glass a beam whose wavefront has the mirror's radius goes back on itself: the
    // reduced parameter carries n/R, and leaves with −n/R.
    Beam beam;
    const double n = 1.5, lambda = 1e-6, w = 1e-3;
    const Q inverse(n / R, lambda / (Pi * w * w));
    beam.Create(Beam::Params(lambda, 1.0, 1.0 / inverse, 1.0 / inverse, 1.0, 1.0));
    beam.SetIndex(0, n);
    beam.Reflect(0.0, R, R, false);
    EXPECT_NEAR((1.0 / beam.Get(0).q_s).real(), -n / R, 1e-9);
    EXPECT_NEAR((1.0 / beam.Get(0).q_s).imag(), inverse.imag(), 1e-9);
}

TEST(BeamMirror, FlatPlaneIsLeftAloneButStillReported)
{
    RecordingBeam beam;
    beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
    const Q q = beam.Get(0).q_t;
    beam.Reflect(0.3, 0.4, Inf, false);
    EXPECT_EQ(beam.Get(0).q_t, q);
    EXPECT_EQ(beam.Get(0).abcd_t.C, Q(0.0));
    EXPECT_NE(beam.Get(0).abcd_s.C, Q(0.0));
    EXPECT_EQ(beam.Count("DoApply"), 1u);
}

TEST(BeamMirror, ReportsEveryUnblockedSubBeamInOrderAndTurnsOnlySelectedOnes)
{
    RecordingBeam beam;
    for (int i = 0; i < 4; ++i)
        beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
    beam.Select(1, false);
    beam.Block(2);
    beam.calls.clear();
    beam.Reflect(0.0, 1.0, 1.0, true);
    EXPECT_EQ(beam.Indices("DoApply"), (std::vector<unsigned> { 0, 1, 3 }));
    EXPECT_EQ(beam.Get(1).abcd_s.C, Q(0.0));
    EXPECT_EQ(beam.Get(3).abcd_s.C, Q(-2.0));
}

TEST(BeamRefraction, SnellAtATiltedFlatInterface)
{
    // Air to n = 1.5 at 30°: θ' = asin(sin 30°/1.5) = 19.4712206°. The tangential width
    // grows by cos θ'/cos θ = 1.0886621; the sagittal one stays.
    const double theta = Pi / 6;
    RecordingBeam beam;
    beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
    const double refracted = beam.Refract(0, 1.5, Inf, Inf, theta);
    EXPECT_NEAR(refracted * 180 / Pi, 19.4712206, 1e-7);
    EXPECT_EQ(beam.GetIndex(0), 1.5);
    EXPECT_EQ(beam.Count("DoApply"), 1u);

    const Beam::Params& p = beam.Get(0);
    EXPECT_NEAR(Det(p.abcd_s), 1.0, 1e-15);
    EXPECT_NEAR(Det(p.abcd_t), 1.0, 1e-15);
    EXPECT_NEAR(p.abcd_t.A.real(), 1.0886621, 1e-7);
    EXPECT_NEAR(RadiusOf(p.q_s, 1e-6, 1.0), 1e-3, 1e-12);
    EXPECT_NEAR(RadiusOf(p.q_t, 1e-6, 1.0), 1.0886621e-3, 1e-10);

    // Leaving the medium under the inner angle restores the direction and the beam.
    const double out = beam.Refract(0, 1.0, Inf, Inf, refracted);
    EXPECT_NEAR(out, theta, 1e-15);
    EXPECT_NEAR(beam.Get(0).abcd_t.A.real(), 1.0, 1e-15);
    EXPECT_NEAR(std::abs(beam.Get(0).q_t - Beam::Params(1e-6, 1.0, 1e-3, 1.0).q_t), 0.0, 1e-12);
}

TEST(BeamRefraction, CurvedInterfaceFocusesAtTheParaxialFocalDistance)
{
    // A collimated beam entering glass n = 1.5 through a surface of radius 50 mm comes to
    // a focus n·R/(n - 1) = 150 mm inside the glass. The focus distance inside a medium
    // is n times the reduced -Re(q).
    Beam beam;
    beam.Create(Beam::Params(1e-6, 1.0, 5e-3, 1.0)); // zR = 78.5 m: nearly collimated
    beam.Refract(0, 1.5, 0.05, 0.05, 0.0);
    EXPECT_NEAR(-1.5 * beam.Get(0).q_s.real(), 0.150, 1e-6);
    EXPECT_NEAR(-1.5 * beam.Get(0).q_t.real(), 0.150, 1e-6);
    EXPECT_NEAR(beam.Get(0).abcd_s.C.real(), -(1.5 - 1.0) / 0.05, 1e-12);
}

TEST(BeamRefraction, TiltedCurvedInterfaceFollowsCoddington)
{
    // Powers of an oblique spherical surface: sagittal (n'·cos θ' - n·cos θ)/R, tangential
    // the same divided by cos θ·cos θ'.
    const double n1 = 1.0, n2 = 1.7, R = 0.08, theta = 0.5;
    const double t2 = std::asin(n1 * std::sin(theta) / n2);
    const double power = n2 * std::cos(t2) - n1 * std::cos(theta);
    Beam beam;
    beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
    beam.Refract(0, n2, R, R, theta);
    const Beam::Params& p = beam.Get(0);
    EXPECT_NEAR(p.abcd_s.C.real(), -power / R, 1e-12);
    EXPECT_NEAR(p.abcd_t.C.real(), -power / (R * std::cos(theta) * std::cos(t2)), 1e-12);
    EXPECT_NEAR(Det(p.abcd_s), 1.0, 1e-14);
    EXPECT_NEAR(Det(p.abcd_t), 1.0, 1e-14);
}

TEST(BeamRefraction, TotalInternalReflectionBlocksBeyondTheCriticalAngle)
{
    // Glass 1.5 to air: critical angle asin(1/1.5) = 0.7297277 rad.
    RecordingBeam beam;
    beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
    beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
    beam.SetIndices(1.5);
    EXPECT_NEAR(beam.Refract(0, 1.0, Inf, Inf, 0.72), 1.4228576, 1e-7);
    EXPECT_FALSE(beam.Get(0).blocked);

    beam.calls.clear();
    EXPECT_TRUE(std::isnan(beam.Refract(1, 1.0, Inf, Inf, 0.74)));
    EXPECT_TRUE(beam.Get(1).blocked);
    EXPECT_EQ(beam.GetIndex(1), 1.0);
    EXPECT_EQ(beam.Indices("Block"), std::vector<unsigned> { 1 }); // through the override
    EXPECT_EQ(beam.Count("DoApply"), 0u);

    // At normal incidence 1 rad inside 1.5 is far beyond: sin 1·1.5 > 1.
    Beam other;
    other.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
    other.SetIndex(0, 1.5);
    EXPECT_TRUE(std::isnan(other.Refract(0, 1.0, Inf, Inf, 1.0)));
    EXPECT_TRUE(other.Get(0).blocked);
}

TEST(BeamRefraction, ZeroIndexKeepsTheMediumAndTheAngle)
{
    RecordingBeam beam;
    beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
    beam.SetIndex(0, 1.3);
    beam.calls.clear();
    EXPECT_DOUBLE_EQ(beam.Refract(0, 0.0, 0.1, 0.2, 0.4), 0.4);
    EXPECT_EQ(beam.GetIndex(0), 1.3);
    EXPECT_EQ(beam.Count("DoApply"), 1u);
}

TEST(BeamRefraction, UnselectedSubBeamGetsItsAngleBackUntouched)
{
    RecordingBeam beam;
    beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
    beam.Select(0, false);
    beam.calls.clear();
    EXPECT_EQ(beam.Refract(0, 1.5, 0.1, 0.1, 0.3), 0.3);
    EXPECT_EQ(beam.GetIndex(0), 1.0);
    EXPECT_EQ(beam.Count("DoApply"), 0u);
}

// N-BK7 from its Sellmeier coefficients (Schott data sheet): n = 1.5168 at the helium
// d line (587.56 nm), 1.50663 at 1064 nm.
Material Bk7()
{
    return Material(
        0, "N-BK7", { 1.03961212, 0.231792344, 1.01046945 }, { 0.00600069867, 0.0200179144, 103.560653 });
}

TEST(BeamMaterialRefraction, EachSubBeamEntersAtItsOwnIndex)
{
    // Snell at 30°: asin(0.5/1.51680) = 0.3359236 rad, asin(0.5/1.50663) = 0.3382804 rad.
    const Material glass = Bk7();
    RecordingBeam beam;
    beam.Create(Beam::Params(587.56e-9, 1.0, 1e-3, 1.0));
    beam.Create(Beam::Params(1064e-9, 1.0, 1e-3, 1.0));
    beam.Create(Beam::Params(800e-9, 1.0, 1e-3, 1.0));
    beam.Create(Beam::Params(800e-9, 1.0, 1e-3, 1.0));
    beam.Select(2, false);
    beam.Block(3);
    beam.calls.clear();

    std::vector<double> angles { 7.0, 7.0, 7.0, 7.0, 7.0, 7.0 };
    beam.Refract(&glass, Inf, Inf, Pi / 6, &angles);
    ASSERT_EQ(angles.size(), 4u);
    EXPECT_NEAR(angles[0], 0.3359236, 1e-6);
    EXPECT_NEAR(angles[1], 0.3382804, 1e-6);
    EXPECT_EQ(angles[2], Pi / 6); // not selected: the angle of incidence comes back
    EXPECT_EQ(angles[3], 7.0); // blocked: left as it was
    EXPECT_NEAR(beam.GetIndex(0), 1.5168, 1e-4);
    EXPECT_NEAR(beam.GetIndex(1), 1.5066, 1e-4);
    EXPECT_EQ(beam.GetIndex(2), 1.0);
    // Every unblocked sub-beam passes through the overridable single refraction, last first.
    EXPECT_EQ(beam.Indices("Refract"), (std::vector<unsigned> { 2, 1, 0 }));

    std::vector<double> fresh;
    beam.Refract(&glass, Inf, Inf, 0.0, &fresh);
    EXPECT_EQ(fresh, (std::vector<double> { 0.0, 0.0, 0.0, 0.0 }));
}

TEST(BeamMaterialRefraction, WithoutAMaterialTheIndicesStay)
{
    RecordingBeam beam;
    beam.Create(Beam::Params(800e-9, 1.0, 1e-3, 1.0));
    beam.SetIndex(0, 1.45);
    beam.calls.clear();
    std::vector<double> angles;
    beam.Refract(nullptr, Inf, Inf, 0.2, &angles);
    EXPECT_EQ(beam.GetIndex(0), 1.45);
    EXPECT_DOUBLE_EQ(angles[0], 0.2);
    EXPECT_EQ(beam.Count("DoApply"), 1u);
}

TEST(BeamMaterialRefraction, MaterialsWithoutAUsableIndexBlock)
{
    // An unknown formula type gives 0; a negative n² gives NaN.
    const Material unknown(7, "Unknown", { 1.0, 0.0, 0.0 }, { 0.0, 0.0, 0.0 });
    const Material negative(1, "Negative", { -1.0, 0.0, 0.0 }, { 0.0, 0.0, 0.0 });
    for (const Material* material : { &unknown, &negative }) {
        SCOPED_TRACE(material->getName());
        RecordingBeam beam;
        beam.Create(Beam::Params(800e-9, 1.0, 1e-3, 1.0));
        beam.Create(Beam::Params(800e-9, 1.0, 1e-3, 1.0));
        beam.Select(1, false);
        beam.calls.clear();
        std::vector<double> angles;
        beam.Refract(material, Inf, Inf, 0.2, &angles);
        EXPECT_TRUE(beam.Get(0).blocked);
        EXPECT_TRUE(std::isnan(angles[0]));
        EXPECT_EQ(beam.GetIndex(0), 1.0);
        EXPECT_FALSE(beam.Get(1).blocked); // the element does not act on it
        EXPECT_EQ(angles[1], 0.2);
        EXPECT_EQ(beam.Count("DoApply"), 0u);
    }
}

// Geometry that has no finite answer stops the sub-beam instead of filling it with
// infinities.
TEST(BeamValidity, ImpossibleRefractionsBlockAndReturnNaN)
{
    struct Case {
        const char* what;
        double n, radius, angle;
    };
    const Case cases[] = { { "negative index", -1.5, Inf, 0.1 }, { "NaN index", NaN, Inf, 0.1 },
        { "infinite index", Inf, Inf, 0.1 }, { "grazing incidence", 1.5, Inf, Pi / 2 },
        { "beyond grazing", 1.5, 0.1, 2.0 }, { "NaN angle", 1.5, 0.1, NaN },
        { "zero radius", 1.5, 0.0, 0.2 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingBeam beam;
        beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
        const Beam::Params before = beam.Get(0);
        EXPECT_TRUE(std::isnan(beam.Refract(0, c.n, c.radius, c.radius, c.angle)));
        const Beam::Params& p = beam.Get(0);
        EXPECT_TRUE(p.blocked);
        EXPECT_TRUE(std::isfinite(p.index));
        EXPECT_EQ(p.q_s, before.q_s);
        EXPECT_EQ(p.q_t, before.q_t);
        EXPECT_EQ(p.abcd_t.A, Q(1.0));
        EXPECT_EQ(beam.Count("DoApply"), 0u);
    }
}

TEST(BeamValidity, MirrorAtOrBeyondGrazingBlocksTheSelectedSubBeams)
{
    for (double angle : { Pi / 2, -Pi / 2, 2.5, NaN }) {
        SCOPED_TRACE(angle);
        RecordingBeam beam;
        beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
        beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
        beam.Select(1, false);
        beam.calls.clear();
        beam.Reflect(angle, 0.1, 0.1, false);
        EXPECT_TRUE(beam.Get(0).blocked);
        EXPECT_EQ(beam.Get(0).abcd_t.C, Q(0.0));
        EXPECT_FALSE(beam.Get(1).blocked);
        EXPECT_EQ(beam.Indices("DoApply"), std::vector<unsigned> { 1 });
    }
}

TEST(BeamValidity, SingularMatricesBlockWithoutTouchingEitherPlane)
{
    struct Case {
        const char* what;
        double Ct, Dt;
    };
    // C·q + D = 0 needs C = D = 0 for a beam of finite Rayleigh range; non-finite entries
    // have no image at all.
    const Case cases[] = { { "C = D = 0", 0.0, 0.0 }, { "infinite C", -Inf, 1.0 }, { "NaN D", 0.0, NaN } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingBeam beam;
        beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
        const Beam::Params before = beam.Get(0);
        beam.Apply(0, 1.0, 0.0, -1.0, 1.0, 1.0, 0.0, c.Ct, c.Dt);
        const Beam::Params& p = beam.Get(0);
        EXPECT_TRUE(p.blocked);
        EXPECT_EQ(p.q_s, before.q_s);
        EXPECT_EQ(p.abcd_s.C, Q(0.0));
        EXPECT_EQ(p.q_t, before.q_t);
        EXPECT_EQ(beam.Count("DoApply"), 0u);
    }
}

TEST(BeamValidity, RealBeamParameterOnTheMirrorFocusIsBlocked)
{
    // A parameter without imaginary part (an unconfined mode) at q = R/2 in front of a
    // mirror of radius R makes C·q + 1 vanish.
    Beam beam;
    beam.Create(Beam::Params(1e-6, 1.0, Q(0.05, 0.0), Q(0.05, -1.0), 1.0, 1.0));
    beam.Reflect(0.0, 0.1, 0.1, false);
    EXPECT_TRUE(beam.Get(0).blocked);
    EXPECT_EQ(beam.Get(0).q_s, Q(0.05, 0.0));
}

TEST(BeamValidity, ZeroRadiusMirrorBlocks)
{
    Beam beam;
    beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
    beam.Reflect(0.1, 0.0, 0.1, false);
    EXPECT_TRUE(beam.Get(0).blocked);
    EXPECT_TRUE(std::isfinite(beam.Get(0).abcd_s.C.real()));
}

TEST(BeamValidity, NonFiniteLengthBlocksTheSelectedSubBeamsAndKeepsThePosition)
{
    RecordingBeam beam;
    beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
    beam.Create(Beam::Params(1e-6, 1.0, 1e-3, 1.0));
    beam.Propagate(0.2, 1);
    beam.Select(1, false);
    beam.calls.clear();
    beam.Propagate(NaN, 10);
    EXPECT_TRUE(beam.Get(0).blocked);
    EXPECT_FALSE(beam.Get(1).blocked);
    EXPECT_DOUBLE_EQ(beam.GetZ(), 0.2);
    EXPECT_DOUBLE_EQ(beam.Get(0).abcd_s.B.real(), 0.2);
    EXPECT_EQ(beam.Count("DoApply"), 0u);
}

} // namespace
