// The cavity beam's eigenmode of a round-trip matrix and the output coupler's captures.
// A round trip (A, B, C, D) maps q onto (A·q + B)/(C·q + D); its eigenmode is the fixed
// point with Im q < 0 (1/q = 1/R + i·λ/(π·w²)), a root of C·q² + (D − A)·q − B = 0.
#include "CavityTestSupport.h"
#include "ResonaraElements/ABCDCavityBeam.h"
#include "ResonaraModel/ABCDBeam.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <tinyxml.h>

namespace {

using cavitytest::Maker;
using Complex = std::complex<double>;

ABCD::Matrix MakeMatrix(Complex A, Complex B, Complex C, Complex D)
{
    return ABCD::Matrix { A, B, C, D };
}

Complex MapThrough(const ABCD::Matrix& m, Complex q)
{
    return (m.A * q + m.B) / (m.C * q + m.D);
}

TEST(PlaneEigenmode, RoundTripsWorkedByHand)
{
    struct Case {
        const char* what;
        ABCD::Matrix m;
        double stability;
        bool confined;
        Complex q;
    };
    const double s3 = std::sqrt(3.0);
    const Case cases[] = {
        // x = (A − D)/(2C) = −1, x² + B/C = 1 − 4 = −3, q = −1 − i·√3
        { "stable", MakeMatrix(1.0, 2.0, -0.5, 0.0), 0.5, true, Complex(-1.0, -s3) },
        // x = 0, radicand −0.75, q = −i·√0.75
        { "stable, symmetric", MakeMatrix(0.5, 0.75, -1.0, 0.5), 0.5, true, Complex(0.0, -std::sqrt(0.75)) },
        // x = 0.5, radicand 1.25: a real q, no beam
        { "unstable", MakeMatrix(2.0, 1.0, 1.0, 1.0), 1.5, false, Complex(0.5 - std::sqrt(1.25), 0.0) },
    };
    for (const Case& c : cases) {
        const ABCD::PlaneEigenmode mode = ABCD::PlaneEigenmode::FromRoundTrip(c.m);
        EXPECT_DOUBLE_EQ(mode.stability, c.stability) << c.what;
        EXPECT_EQ(mode.confined, c.confined) << c.what;
        EXPECT_NEAR(mode.q.real(), c.q.real(), 1e-12) << c.what;
        EXPECT_NEAR(mode.q.imag(), c.q.imag(), 1e-12) << c.what;
        if (c.confined) {
            const Complex back = MapThrough(c.m, mode.q);
            EXPECT_NEAR(std::abs(back - mode.q), 0.0, 1e-12) << c.what;
        }
    }
}

// A = D = 0.5, B = 0.75, C = −1: the radicand's imaginary part is a zero whose sign comes
// from the signs of the zero imaginary parts of the entries. Every combination must give the
// confined root −i·√0.75, although the principal root alone gives +i·√0.75 for some.
TEST(PlaneEigenmode, SignedZeroRadicandStillGivesTheConfinedRoot)
{
    const double zeros[] = { 0.0, -0.0 };
    bool principalRootFails = false;
    for (double a : zeros)
        for (double b : zeros)
            for (double c : zeros)
                for (double d : zeros) {
                    const ABCD::Matrix m = MakeMatrix({ 0.5, a }, { 0.75, b }, { -1.0, c }, { 0.5, d });
                    const Complex x = ((m.A - m.D) / m.C) * 0.5;
                    principalRootFails |= (x - std::sqrt(x * x + m.B / m.C)).imag() > 0.0;

                    const ABCD::PlaneEigenmode mode = ABCD::PlaneEigenmode::FromRoundTrip(m);
                    EXPECT_TRUE(mode.confined) << a << b << c << d;
                    EXPECT_NEAR(mode.q.imag(), -std::sqrt(0.75), 1e-12) << a << b << c << d;
                    EXPECT_NEAR(mode.q.real(), 0.0, 1e-12) << a << b << c << d;
                }
    EXPECT_TRUE(principalRootFails) << "no combination shows the fault this test is about";
}

TEST(PlaneEigenmode, NoFocusingPowerConfinesNothing)
{
    // Two flat mirrors 0.3 m apart: a round trip of 0.6 m of free space.
    const ABCD::PlaneEigenmode mode = ABCD::PlaneEigenmode::FromRoundTrip(MakeMatrix(1.0, 0.6, 0.0, 1.0));
    EXPECT_DOUBLE_EQ(mode.stability, 1.0);
    EXPECT_FALSE(mode.confined);
}

TEST(CavityMode, NeedsBothPlanesConfined)
{
    const ABCD::Matrix stable = MakeMatrix(1.0, 2.0, -0.5, 0.0);
    const ABCD::Matrix unstable = MakeMatrix(2.0, 1.0, 1.0, 1.0);
    EXPECT_TRUE(ABCD::CavityMode::FromRoundTrip(stable, stable).IsConfined());
    EXPECT_FALSE(ABCD::CavityMode::FromRoundTrip(stable, unstable).IsConfined());
    EXPECT_FALSE(ABCD::CavityMode::FromRoundTrip(unstable, stable).IsConfined());
}

class CavityBeamTest : public ::testing::Test {
protected:
    Maker<ABCD::CavityBeam> maker { "CavityBeam" };
};

TEST_F(CavityBeamTest, ReadsWavelengthAndPower)
{
    auto beam = maker.Make();
    EXPECT_DOUBLE_EQ(beam->wavelength, 800e-9);
    EXPECT_DOUBLE_EQ(beam->power, 1.0);
    EXPECT_EQ(*beam->GetParameter()->Attribute(std::string("wavelength")), "800");
    EXPECT_EQ(*beam->GetParameter()->Attribute(std::string("power")), "1");

    beam->SetParameter("wavelength", "1064");
    beam->SetParameter("power", "2*3");
    EXPECT_TRUE(beam->UpdateParameter());
    EXPECT_DOUBLE_EQ(beam->wavelength, 1064e-9);
    EXPECT_DOUBLE_EQ(beam->power, 6.0);

    beam->SetParameter("wavelength", "1064*");
    beam->UpdateParameter();
    EXPECT_DOUBLE_EQ(beam->wavelength, 800e-9);
    EXPECT_FALSE(beam->GetErrors("wavelength").empty());
}

TEST_F(CavityBeamTest, SetCavityMatrixStoresModeAndTracesIt)
{
    auto beam = maker.Make();
    LogCapture log;
    beam->SetCavityMatrix(MakeMatrix(1.0, 2.0, -0.5, 0.0), MakeMatrix(0.5, 0.75, -1.0, 0.5));
    EXPECT_DOUBLE_EQ(beam->stability_s, 0.5);
    EXPECT_DOUBLE_EQ(beam->stability_t, 0.5);
    EXPECT_NEAR(beam->q_s.imag(), -std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(beam->q_t.imag(), -std::sqrt(0.75), 1e-12);
    EXPECT_TRUE(beam->GetMode().IsConfined());
    // 1/q_s = (−1 + i·√3)/4; radius √(800 nm/(π·0.4330127)) = 0.000766866 m.
    const auto lines = log.Find(wxQZ::Log::CONTEXT_DEBUG, wxQZ::Log::LOG,
        "[SetCavityMatrix]: CavityBeam: [qs: -1-1.73205i -> 1/qs: -0.25+0.433013i -> 0.000766866]");
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(CavityBeamTest, ApplyLeavesTheBeamAlone)
{
    auto element = maker.Make();
    ABCD::Beam beam;
    beam.Create(ABCD::Beam::Params(800e-9, 1.0, 1e-3, 1.0));
    beam.Select(0, false);
    EXPECT_TRUE(element->Apply(beam));
    EXPECT_TRUE(element->ApplyR(beam));
    ASSERT_EQ(beam.GetCount(), 1u);
    EXPECT_FALSE(beam.Get(0).selected);
    EXPECT_EQ(beam.Get(0).q_s, ABCD::Beam::Params(800e-9, 1.0, 1e-3, 1.0).q_s);
}

// Counts the hooks the coupler calls.
class HookCounter : public ABCD::Beam {
public:
    void Plot(ABCD::Element*, double) override { ++plots; }
    void DoneWith(ABCD::Element*) override { ++dones; }
    int plots = 0;
    int dones = 0;
};

TEST(CavityOutputCoupler, CapturesTheSelectedUnblockedSubBeams)
{
    Maker<ABCD::CavityOutputCoupler> maker("CavityOutputCoupler");
    auto coupler = maker.Make();
    coupler->SetParameter("condition", "wavelength > 900");
    coupler->UpdateParameter();

    HookCounter beam;
    for (double wavelength : { 800e-9, 1064e-9, 1550e-9, 2000e-9 })
        beam.Create(ABCD::Beam::Params(wavelength, 1.0, 1e-3, 1.0));
    beam.Block(2);
    beam.Select(3, false);

    EXPECT_TRUE(coupler->Apply(beam));
    ASSERT_EQ(coupler->GetCaptures().size(), 1u);
    EXPECT_DOUBLE_EQ(coupler->GetCaptures()[0].wavelength, 1064e-9);
    EXPECT_EQ(beam.plots, 1);
    EXPECT_EQ(beam.dones, 1);
    // The beam goes on as before: the selection comes back after the condition.
    EXPECT_TRUE(beam.Get(0).selected);
    EXPECT_EQ(beam.GetCount(), 4u);

    // The return path keeps what the forward pass captured.
    beam.Propagate(1.0, 1);
    EXPECT_TRUE(coupler->ApplyR(beam));
    ASSERT_EQ(coupler->GetCaptures().size(), 1u);
    EXPECT_EQ(coupler->GetCaptures()[0].q_s, ABCD::Beam::Params(1064e-9, 1.0, 1e-3, 1.0).q_s);
    EXPECT_EQ(beam.plots, 2);
    EXPECT_EQ(beam.dones, 2);

    // Each forward pass replaces the captures.
    coupler->SetParameter("condition", "0");
    coupler->UpdateParameter();
    coupler->Apply(beam);
    EXPECT_TRUE(coupler->GetCaptures().empty());
}

} // namespace
