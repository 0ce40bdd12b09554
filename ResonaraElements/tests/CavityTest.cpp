// Resonators checked against the two-mirror formulas of Kogelnik and Li ("Laser beams and
// resonators", Appl. Opt. 5, 1550 (1966); Siegman, Lasers, ch. 19). For mirrors of radii
// R1, R2 (positive concave) a distance L apart, g1 = 1 − L/R1, g2 = 1 − L/R2, stable for
// 0 < g1·g2 < 1, and
//     w1² = (λL/π)·√(g2 / (g1·(1 − g1·g2)))          beam radius on mirror 1
//     w2² = (λL/π)·√(g1 / (g2·(1 − g1·g2)))          beam radius on mirror 2
//     w0² = (λL/π)·√(g1·g2·(1 − g1·g2)) / |g1 + g2 − 2·g1·g2|   waist radius
//     z1  = L·g2·(1 − g1) / (g1 + g2 − 2·g1·g2)      waist distance from mirror 1
// and the round trip from mirror 1 has (A + D)/2 = 2·g1·g2 − 1.
// Worked by hand for R1 = R2 = 1 m, L = 0.5 m, λ = 1064 nm: g = 0.5, λL/π = 1.693409e-7 m²,
// w1 = w2 = √(1.693409e-7·√(4/3)) = 0.442197 mm, w0 = √(1.693409e-7·√0.1875/0.5) = 0.382954 mm
// at z1 = 0.25 m (the Rayleigh range √(L·(2R − L))/2 = 0.433013 m gives the same w0), and
// the stability |2·0.25 − 1| = 0.5.
#include "CavityTestSupport.h"
#include "ResonaraElements/ABCDCavity.h"
#include "ResonaraElements/SphericalInterfaceElement.h"
#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDNames.h"

#include <cmath>
#include <gtest/gtest.h>
#include <tinyxml.h>

namespace {

using namespace cavitytest;
using Complex = std::complex<double>;

struct KogelnikLi {
    double w1, w2, w0, z1, stability;
};

KogelnikLi Textbook(double R1, double R2, double L, double lambda)
{
    const double g1 = 1.0 - L / R1;
    const double g2 = 1.0 - L / R2;
    const double p = g1 * g2;
    const double scale = lambda * L / Pi;
    KogelnikLi k;
    k.w1 = std::sqrt(scale * std::sqrt(g2 / (g1 * (1.0 - p))));
    k.w2 = std::sqrt(scale * std::sqrt(g1 / (g2 * (1.0 - p))));
    k.w0 = std::sqrt(scale * std::sqrt(p * (1.0 - p)) / std::fabs(g1 + g2 - 2.0 * p));
    k.z1 = L * g2 * (1.0 - g1) / (g1 + g2 - 2.0 * p);
    k.stability = std::fabs(2.0 * p - 1.0);
    return k;
}

// Beam radius of a reduced beam parameter: 1/q = 1/R + i·λ/(π·w²).
double Radius(Complex q, double lambda)
{
    return std::sqrt(lambda / (Pi * (1.0 / q).imag()));
}

const char* TypeName(ABCD::Cavity::Type type)
{
    switch (type) {
    case ABCD::Cavity::Ring:
        return "ring cavity";
    case ABCD::Cavity::StandingWaveUnfolded:
        return "standing wave (unfolded)";
    default:
        return "standing wave (folded)";
    }
}

// The work of `points` points of the beam, as an arm drawn in many steps does.
class Busy : public ABCD::Element {
public:
    explicit Busy(const ABCD::ElementConstructor& constructor)
        : ABCD::Element(&constructor)
    {
    }
    bool Apply(ABCD::Beam& beam) override
    {
        const ABCD::BeamCondition condition(beam, this, m_condition);
        beam.Plot(this, 0.0);
        beam.Spend(0, points);
        beam.DoneWith(this);
        return true;
    }
    std::size_t points = 0;
};

class CavityTest : public ::testing::Test {
protected:
    std::unique_ptr<ABCD::Cavity> NewCavity(ABCD::Cavity::Type type)
    {
        auto cavity = cavities.Make();
        cavity->SetParameter("type", TypeName(type));
        cavity->UpdateParameter();
        return cavity;
    }
    ABCD::CavityBeam* AddBeam(ABCD::Group& group, double wavelengthNm)
    {
        auto beam = beams.Make();
        beam->SetParameter("wavelength", std::to_string(wavelengthNm));
        beam->UpdateParameter();
        return Add(group, std::move(beam));
    }
    Mirror* AddMirror(ABCD::Group& group, double radiusS, double radiusT, double angle = 0.0)
    {
        auto mirror = mirrors.Make();
        mirror->radiusS = radiusS;
        mirror->radiusT = radiusT;
        mirror->angle = angle;
        return Add(group, std::move(mirror));
    }
    Mirror* AddMirror(ABCD::Group& group, double radius) { return AddMirror(group, radius, radius); }
    Space* AddSpace(ABCD::Group& group, double length)
    {
        auto space = spaces.Make();
        space->length = length;
        return Add(group, std::move(space));
    }
    Lens* AddLens(ABCD::Group& group, double focal)
    {
        auto lens = lenses.Make();
        lens->focal = focal;
        return Add(group, std::move(lens));
    }
    template<class T>
    T* Add(ABCD::Group& group, std::unique_ptr<T> element)
    {
        T* raw = element.release();
        group.insert(raw, nullptr);
        return raw;
    }

    // Two mirrors; a standing wave runs mirror 1, space, mirror 2 forth and back, a ring
    // goes round once from mirror 1: the same round trip, starting on mirror 1.
    std::unique_ptr<ABCD::Cavity> TwoMirrors(ABCD::Cavity::Type type, double R1, double R2, double L,
        double lambdaNm, ABCD::CavityBeam** beam = nullptr)
    {
        auto cavity = NewCavity(type);
        ABCD::CavityBeam* cavityBeam = AddBeam(*cavity, lambdaNm);
        if (type == ABCD::Cavity::Ring) {
            AddSpace(*cavity, L);
            AddMirror(*cavity, R2);
            AddSpace(*cavity, L);
            AddMirror(*cavity, R1);
        } else {
            AddMirror(*cavity, R1);
            AddSpace(*cavity, L);
            AddMirror(*cavity, R2);
        }
        if (beam)
            *beam = cavityBeam;
        return cavity;
    }

    Maker<ABCD::Cavity> cavities { "Cavity" };
    Maker<ABCD::CavityBeam> beams { "CavityBeam" };
    Maker<ABCD::CavityOutputCoupler> couplers { "CavityOutputCoupler" };
    Maker<Mirror> mirrors { "TestMirror" };
    Maker<Space> spaces { "TestSpace" };
    Maker<Lens> lenses { "TestLens" };
    Maker<Probe> probes { "TestProbe" };
    Maker<Busy> busies { "TestBusy" };
};

const ABCD::Cavity::Type AllTypes[]
    = { ABCD::Cavity::Ring, ABCD::Cavity::StandingWaveUnfolded, ABCD::Cavity::StandingWaveFolded };

TEST_F(CavityTest, NewCavityDeclaresItsTypeChoice)
{
    auto cavity = cavities.Make();
    const TiXmlElement* node = cavity->GetParameter();
    EXPECT_EQ(*node->Attribute(std::string("type")), "standing wave (folded)");
    const TiXmlElement* vars = node->FirstChildElement(ABCD::LAYOUT_VARS);
    ASSERT_TRUE(vars);
    const TiXmlElement* choice = vars->FirstChildElement(ABCD::LAYOUT_CHOICE);
    ASSERT_TRUE(choice);
    EXPECT_EQ(*choice->Attribute(std::string("name")), "type");
    EXPECT_EQ(*choice->Attribute(std::string("caption")), "cavity type");
    EXPECT_EQ(*choice->Attribute(std::string("choices")),
        "standing wave (folded),standing wave (unfolded),ring cavity");
    EXPECT_EQ(cavity->GetType(), ABCD::Cavity::StandingWaveFolded);
    EXPECT_TRUE(cavity->elements().empty());
}

TEST_F(CavityTest, TypeTextChoosesTheRoundTrip)
{
    const std::pair<const char*, ABCD::Cavity::Type> cases[] = {
        { "ring cavity", ABCD::Cavity::Ring },
        { "standing wave (unfolded)", ABCD::Cavity::StandingWaveUnfolded },
        { "standing wave (folded)", ABCD::Cavity::StandingWaveFolded },
        { "Ring Cavity", ABCD::Cavity::StandingWaveFolded },
        { "", ABCD::Cavity::StandingWaveFolded },
    };
    auto cavity = cavities.Make();
    for (const auto& c : cases) {
        cavity->SetParameter("type", c.first);
        cavity->UpdateParameter();
        EXPECT_EQ(cavity->GetType(), c.second) << c.first;
    }
}

TEST_F(CavityTest, TwoMirrorResonatorsMatchKogelnikLi)
{
    const double lambdaNm = 1064.0;
    const double lambda = lambdaNm * 1e-9;
    struct Case {
        double R1, R2, L;
    };
    const Case cases[] = {
        { 1.0, 1.0, 0.5 }, // symmetric, the case worked by hand above
        { 0.5, Inf, 0.3 }, // half-symmetric: the waist sits on the flat mirror
        { 2.0, 0.5, 0.3 }, // asymmetric
        { -1.0, 0.5, 0.2 }, // convex and concave
        { 0.25, 0.25, 0.45 }, // close to concentric
    };
    for (ABCD::Cavity::Type type : AllTypes)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(TypeName(type)) + " R1=" + std::to_string(c.R1)
                + " R2=" + std::to_string(c.R2) + " L=" + std::to_string(c.L));
            ABCD::CavityBeam* beam = nullptr;
            auto cavity = TwoMirrors(type, c.R1, c.R2, c.L, lambdaNm, &beam);
            const KogelnikLi k = Textbook(c.R1, c.R2, c.L, lambda);

            ASSERT_TRUE(beam->GetMode().IsConfined());
            EXPECT_NEAR(beam->stability_s, k.stability, 1e-12);
            EXPECT_NEAR(beam->stability_t, k.stability, 1e-12);
            for (Complex q : { beam->q_s, beam->q_t }) {
                EXPECT_NEAR(Radius(q, lambda), k.w1, 1e-9 * k.w1);
                EXPECT_NEAR(Radius(q + c.L, lambda), k.w2, 1e-9 * k.w2);
                // q = z − i·zR with z measured from the waist, w0² = λ·zR/π.
                EXPECT_NEAR(-q.real(), k.z1, 1e-9 * c.L);
                EXPECT_NEAR(std::sqrt(-q.imag() * lambda / Pi), k.w0, 1e-9 * k.w0);
            }
            std::vector<double> sagittal { 42.0 }, tangential;
            EXPECT_TRUE(cavity->GetStability(sagittal, tangential));
            ASSERT_EQ(sagittal.size(), 2u);
            EXPECT_EQ(sagittal[0], 42.0);
            EXPECT_NEAR(sagittal[1], k.stability, 1e-12);
            ASSERT_EQ(tangential.size(), 1u);
        }
}

TEST_F(CavityTest, WorkedExampleOfTheSymmetricResonator)
{
    ABCD::CavityBeam* beam = nullptr;
    auto cavity = TwoMirrors(ABCD::Cavity::StandingWaveFolded, 1.0, 1.0, 0.5, 1064.0, &beam);
    EXPECT_NEAR(Radius(beam->q_s, 1064e-9), 0.442197e-3, 1e-9);
    EXPECT_NEAR(-beam->q_s.imag(), 0.433013, 1e-6);
    EXPECT_NEAR(std::sqrt(-beam->q_s.imag() * 1064e-9 / Pi), 0.382954e-3, 1e-9);
    EXPECT_NEAR(-beam->q_s.real(), 0.25, 1e-12);
    EXPECT_NEAR(beam->stability_s, 0.5, 1e-12);
}

// Flat mirrors with a thin lens of focal length f midway, d from each: the half trip
// P(d)·L(f)·P(d) has A = D = 1 − d/f and B = 2d − d²/f, so the equivalent resonator has
// g1 = g2 = g = 1 − d/f and length B (Kogelnik, Bell Syst. Tech. J. 44, 455 (1965)); the
// beam radius on the mirrors is w² = (λB/π)/√(1 − g²), with the waist on them.
// f = 0.5 m, d = 0.25 m, λ = 800 nm: g = 0.5, B = 0.375 m, w = √(9.5493e-8/0.866025) = 0.332063 mm.
TEST_F(CavityTest, ThinLensBetweenFlatMirrors)
{
    for (ABCD::Cavity::Type type : { ABCD::Cavity::StandingWaveUnfolded, ABCD::Cavity::StandingWaveFolded }) {
        auto cavity = NewCavity(type);
        ABCD::CavityBeam* beam = AddBeam(*cavity, 800.0);
        AddMirror(*cavity, Inf);
        AddSpace(*cavity, 0.25);
        AddLens(*cavity, 0.5);
        AddSpace(*cavity, 0.25);
        AddMirror(*cavity, Inf);

        ASSERT_TRUE(beam->GetMode().IsConfined()) << TypeName(type);
        EXPECT_NEAR(Radius(beam->q_s, 800e-9), 0.332063e-3, 1e-9) << TypeName(type);
        EXPECT_NEAR(beam->q_s.real(), 0.0, 1e-12) << TypeName(type);
        // (A + D)/2 of the round trip is 2g² − 1 = −0.5.
        EXPECT_NEAR(beam->stability_s, 0.5, 1e-12) << TypeName(type);
    }
}

// Mirrors hit at θ focus like radii R/cos θ in the sagittal and R·cos θ in the tangential
// plane, so each plane is a two-mirror resonator of its own.
TEST_F(CavityTest, TiltedMirrorsGiveDifferentStabilitiesPerPlane)
{
    const double R = 1.0, L = 0.6, theta = 20.0 * Pi / 180.0;
    for (ABCD::Cavity::Type type : AllTypes) {
        auto cavity = NewCavity(type);
        ABCD::CavityBeam* beam = AddBeam(*cavity, 800.0);
        if (type == ABCD::Cavity::Ring) {
            AddSpace(*cavity, L);
            AddMirror(*cavity, R, R, theta);
            AddSpace(*cavity, L);
            AddMirror(*cavity, R, R, theta);
        } else {
            AddMirror(*cavity, R, R, theta);
            AddSpace(*cavity, L);
            AddMirror(*cavity, R, R, theta);
        }
        const KogelnikLi sagittal = Textbook(R / std::cos(theta), R / std::cos(theta), L, 800e-9);
        const KogelnikLi tangential = Textbook(R * std::cos(theta), R * std::cos(theta), L, 800e-9);
        EXPECT_NEAR(beam->stability_s, sagittal.stability, 1e-12) << TypeName(type);
        EXPECT_NEAR(beam->stability_t, tangential.stability, 1e-12) << TypeName(type);
        EXPECT_GT(std::fabs(beam->stability_s - beam->stability_t), 0.05) << TypeName(type);
        EXPECT_NEAR(Radius(beam->q_s, 800e-9), sagittal.w1, 1e-9 * sagittal.w1) << TypeName(type);
        EXPECT_NEAR(Radius(beam->q_t, 800e-9), tangential.w1, 1e-9 * tangential.w1) << TypeName(type);
    }
}

TEST_F(CavityTest, RoundTripMatrixHasDeterminantOne)
{
    for (ABCD::Cavity::Type type : AllTypes) {
        auto cavity = NewCavity(type);
        ABCD::CavityBeam* cavityBeam = AddBeam(*cavity, 800.0);
        AddMirror(*cavity, 0.8, 1.2, 0.2);
        AddSpace(*cavity, 0.2);
        AddLens(*cavity, 0.7);
        AddSpace(*cavity, 0.3);
        AddMirror(*cavity, 1.5, 0.9, 0.1);
        if (type == ABCD::Cavity::Ring)
            AddSpace(*cavity, 0.4);

        ABCD::Beam beam;
        ASSERT_TRUE(cavity->Apply(beam));
        ASSERT_EQ(cavityBeam->beam_index, 0);
        ASSERT_EQ(beam.GetCount(), 1u);
        for (const ABCD::Matrix& m : { beam.Get(0).abcd_s, beam.Get(0).abcd_t })
            EXPECT_NEAR(std::abs(m.A * m.D - m.B * m.C - 1.0), 0.0, 1e-12) << TypeName(type);
        EXPECT_NEAR(
            std::abs(beam.Get(0).abcd_s.A + beam.Get(0).abcd_s.D) / 2.0, cavityBeam->stability_s, 1e-12);
        EXPECT_NEAR(
            std::abs(beam.Get(0).abcd_t.A + beam.Get(0).abcd_t.D) / 2.0, cavityBeam->stability_t, 1e-12);
    }
}

TEST_F(CavityTest, UnstableResonatorStartsNoBeamButShowsItsStability)
{
    // R = 0.5 m, L = 1.5 m: g = −2, g1·g2 = 4, stability |2·4 − 1| = 7.
    auto cavity = NewCavity(ABCD::Cavity::StandingWaveFolded);
    ABCD::CavityBeam* cavityBeam = AddBeam(*cavity, 800.0);
    AddMirror(*cavity, 0.5);
    Space* space = AddSpace(*cavity, 1.5);
    AddMirror(*cavity, 0.5);

    std::vector<double> sagittal, tangential;
    cavity->GetStability(sagittal, tangential);
    ASSERT_EQ(sagittal.size(), 1u);
    EXPECT_NEAR(sagittal[0], 7.0, 1e-12);
    EXPECT_NEAR(tangential[0], 7.0, 1e-12);
    EXPECT_FALSE(cavityBeam->GetMode().IsConfined());

    LogCapture log;
    for (int run = 0; run < 2; ++run) {
        ABCD::Beam beam;
        EXPECT_TRUE(cavity->Apply(beam));
        EXPECT_EQ(beam.GetCount(), 0u);
        EXPECT_EQ(cavityBeam->beam_index, -1);
    }
    EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING, "no eigenmode").size(), 1u);

    // Made stable, the resonator starts its beam again; made unstable once more, it says so once more.
    space->length = 0.3;
    space->Modify(ABCD::Element::ParameterChanged);
    {
        ABCD::Beam beam;
        cavity->Apply(beam);
        ASSERT_EQ(beam.GetCount(), 1u);
        EXPECT_LT(beam.Get(0).q_s.imag(), 0.0);
    }
    space->length = 1.5;
    space->Modify(ABCD::Element::ParameterChanged);
    ABCD::Beam beam;
    cavity->Apply(beam);
    EXPECT_EQ(beam.GetCount(), 0u);
    EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING, "no eigenmode").size(), 2u);
}

TEST_F(CavityTest, UnderATallyEveryRunWithoutEigenmodeIsCountedAndNoneIsLogged)
{
    // The resonator of the test above: R = 0.5 m, L = 1.5 m has no eigenmode, L = 0.3 m has.
    auto cavity = NewCavity(ABCD::Cavity::StandingWaveFolded);
    AddBeam(*cavity, 800.0);
    AddMirror(*cavity, 0.5);
    Space* space = AddSpace(*cavity, 1.5);
    AddMirror(*cavity, 0.5);
    const auto runWith = [&](double length) {
        space->length = length;
        space->Modify(ABCD::Element::ParameterChanged);
        ABCD::Beam beam;
        cavity->Apply(beam);
        return beam.GetCount();
    };

    LogCapture log;
    {
        ABCD::NoEigenmodeTally tally;
        // Unchanged twice, changed, stable, unstable again.
        const std::pair<double, long> steps[] = { { 1.5, 1 }, { 1.5, 2 }, { 1.6, 3 }, { 0.3, 3 }, { 1.7, 4 } };
        for (const auto& [length, count] : steps) {
            const unsigned beams = runWith(length);
            EXPECT_EQ(beams, length < 1.0 ? 1u : 0u) << length;
            EXPECT_EQ(tally.GetCount(), count) << length;
        }
        {
            ABCD::NoEigenmodeTally inner;
            runWith(1.8);
            EXPECT_EQ(inner.GetCount(), 1);
        }
        EXPECT_EQ(tally.GetCount(), 4) << "the inner tally counted that run";
    }
    EXPECT_TRUE(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING, "no eigenmode").empty());

    // Without a tally the user is told again.
    runWith(1.9);
    EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING, "no eigenmode").size(), 1u);
}

TEST_F(CavityTest, FlatMirrorsHaveNoEigenmode)
{
    for (ABCD::Cavity::Type type : AllTypes) {
        ABCD::CavityBeam* cavityBeam = nullptr;
        auto cavity = TwoMirrors(type, Inf, Inf, 0.3, 800.0, &cavityBeam);
        EXPECT_DOUBLE_EQ(cavityBeam->stability_s, 1.0) << TypeName(type);
        EXPECT_FALSE(cavityBeam->GetMode().IsConfined()) << TypeName(type);
        ABCD::Beam beam;
        LogCapture log;
        EXPECT_TRUE(cavity->Apply(beam));
        EXPECT_EQ(beam.GetCount(), 0u) << TypeName(type);
        EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING, "no eigenmode").size(), 1u);
    }
}

TEST_F(CavityTest, PositionAndBeamAfterEachType)
{
    const double L = 0.4, R2 = 1.0;
    const Complex q0(0.1, -0.5);
    for (ABCD::Cavity::Type type : AllTypes) {
        auto cavity = NewCavity(type);
        AddMirror(*cavity, 2.0);
        AddSpace(*cavity, L);
        AddMirror(*cavity, R2);

        ABCD::Beam beam;
        beam.Create(ABCD::Beam::Params(800e-9, 1.0, q0, q0, 1.0, 1.0));
        ASSERT_TRUE(cavity->Apply(beam));
        ASSERT_EQ(beam.GetCount(), 1u);
        // The first mirror acts in a ring only: a standing wave starts on it.
        Complex q = q0;
        if (type == ABCD::Cavity::Ring)
            q = q / (-2.0 / 2.0 * q + 1.0);
        q += L;
        q = q / (-2.0 / R2 * q + 1.0);
        switch (type) {
        case ABCD::Cavity::Ring:
            EXPECT_NEAR(beam.GetZ(), L, 1e-12);
            break;
        case ABCD::Cavity::StandingWaveUnfolded:
            EXPECT_NEAR(beam.GetZ(), 2.0 * L, 1e-12);
            break;
        case ABCD::Cavity::StandingWaveFolded:
            EXPECT_NEAR(beam.GetZ(), L, 1e-12);
            break;
        }
        if (type != ABCD::Cavity::StandingWaveUnfolded) {
            EXPECT_NEAR(std::abs(beam.Get(0).q_s - q), 0.0, 1e-12) << TypeName(type);
            EXPECT_NEAR(std::abs(beam.Get(0).q_t - q), 0.0, 1e-12) << TypeName(type);
        }
        EXPECT_FALSE(beam.Get(0).blocked);
    }
}

TEST_F(CavityTest, OutputCouplerReEmitsWhatItCaptured)
{
    for (ABCD::Cavity::Type type : AllTypes) {
        auto cavity = NewCavity(type);
        ABCD::CavityBeam* cavityBeam = AddBeam(*cavity, 1064.0);
        AddMirror(*cavity, 1.0);
        AddSpace(*cavity, 0.2);
        Add(*cavity, couplers.Make());
        AddSpace(*cavity, 0.3);
        AddMirror(*cavity, 1.0);
        if (type == ABCD::Cavity::Ring)
            AddSpace(*cavity, 0.5);
        ASSERT_TRUE(cavityBeam->GetMode().IsConfined());

        ABCD::Beam beam;
        ASSERT_TRUE(cavity->Apply(beam));
        ASSERT_EQ(beam.GetCount(), 2u) << TypeName(type);
        EXPECT_TRUE(beam.Get(0).blocked);
        EXPECT_FALSE(beam.Get(1).blocked);
        EXPECT_DOUBLE_EQ(beam.Get(1).wavelength, 1064e-9);
        // The copy is the mode as it was at the coupler; in a ring the first mirror acted.
        Complex q = cavityBeam->q_s;
        if (type == ABCD::Cavity::Ring)
            q = q / (-2.0 * q + 1.0);
        EXPECT_NEAR(std::abs(beam.Get(1).q_s - (q + 0.2)), 0.0, 1e-12) << TypeName(type);
    }
}

TEST_F(CavityTest, OutputCouplerCapturesOnlySelectedUnblockedSubBeams)
{
    auto cavity = NewCavity(ABCD::Cavity::StandingWaveFolded);
    AddBeam(*cavity, 800.0);
    AddBeam(*cavity, 1064.0);
    AddMirror(*cavity, 1.0);
    AddSpace(*cavity, 0.2);
    auto coupler = couplers.Make();
    coupler->SetParameter("condition", "wavelength > 1000");
    coupler->UpdateParameter();
    Add(*cavity, std::move(coupler));
    AddSpace(*cavity, 0.3);
    AddMirror(*cavity, 1.0);

    ABCD::Beam beam;
    // A sub-beam from an earlier source passes the cavity and is captured as well; a
    // blocked one is not.
    beam.Create(ABCD::Beam::Params(1550e-9, 1.0, 1e-3, 1.0));
    beam.Create(ABCD::Beam::Params(2000e-9, 1.0, 1e-3, 1.0));
    beam.Block(1);
    ASSERT_TRUE(cavity->Apply(beam));
    ASSERT_EQ(beam.GetCount(), 6u);
    EXPECT_FALSE(beam.Get(0).blocked); // the earlier source goes on
    EXPECT_TRUE(beam.Get(2).blocked); // 800 nm mode
    EXPECT_TRUE(beam.Get(3).blocked); // 1064 nm mode
    EXPECT_DOUBLE_EQ(beam.Get(4).wavelength, 1550e-9);
    EXPECT_DOUBLE_EQ(beam.Get(5).wavelength, 1064e-9);
    EXPECT_FALSE(beam.Get(4).blocked);
    EXPECT_FALSE(beam.Get(5).blocked);
}

TEST_F(CavityTest, CavityBeamsOfNestedGroupsAreFoundInDocumentOrder)
{
    Maker<ABCD::Group> groups("Group");
    auto cavity = NewCavity(ABCD::Cavity::StandingWaveFolded);
    AddMirror(*cavity, 1.0);
    auto group = groups.Make();
    auto inner = groups.Make();
    AddBeam(*inner, 1064.0);
    AddBeam(*group, 800.0);
    Add(*group, std::move(inner));
    Add(*cavity, std::move(group));
    AddSpace(*cavity, 0.3);
    AddMirror(*cavity, 0.5);

    ABCD::Beam beam;
    ASSERT_TRUE(cavity->Apply(beam));
    ASSERT_EQ(beam.GetCount(), 2u);
    EXPECT_DOUBLE_EQ(beam.Get(0).wavelength, 800e-9);
    EXPECT_DOUBLE_EQ(beam.Get(1).wavelength, 1064e-9);
    std::vector<double> sagittal { 1.0, 2.0 }, tangential;
    cavity->GetStability(sagittal, tangential);
    const double expected = Textbook(1.0, 0.5, 0.3, 800e-9).stability;
    ASSERT_EQ(sagittal.size(), 4u);
    EXPECT_NEAR(sagittal[2], expected, 1e-12);
    EXPECT_NEAR(sagittal[3], expected, 1e-12);
    EXPECT_EQ(tangential.size(), 2u);
}

TEST_F(CavityTest, InsertingAnElementRecomputesTheEigenmodeAtOnce)
{
    ABCD::CavityBeam* cavityBeam = nullptr;
    auto cavity = TwoMirrors(ABCD::Cavity::StandingWaveFolded, 1.0, 1.0, 0.5, 800.0, &cavityBeam);
    ABCD::Element* secondMirror = cavity->elements().back();
    EXPECT_NEAR(cavityBeam->stability_s, 0.5, 1e-12);
    auto space = spaces.Make();
    space->length = 0.25;
    cavity->insert(space.release(), secondMirror);
    EXPECT_NEAR(cavityBeam->stability_s, Textbook(1.0, 1.0, 0.75, 800e-9).stability, 1e-12);
}

// A resonator inside a resonator: each cavity starts, and stops, its own sub-beams, and
// the inner one keeps the eigenmode of its own round trip. The inner one, folded, adds
// P(0.1)·Mb·P(0.1)·Ma (mirrors of 0.5 m, its first mirror skipped) to the outer round trip
// on the way out and P(0.1)·Ma·P(0.1)·Mb on the way back, so the outer round trip from
// its first mirror (1 m, 0.1 m to the inner cavity on either side) is
//     M1·P(0.1)·[P·Mb·P·Ma]·P(0.1)·M2·P(0.1)·[P·Ma·P·Mb]·P(0.1),  |A + D|/2 = 0.475712
// (product worked out with the 2×2 matrices of the mirrors, −2/R, and the spaces).
TEST_F(CavityTest, NestedCavityKeepsItsOwnBookkeeping)
{
    auto outer = NewCavity(ABCD::Cavity::StandingWaveFolded);
    AddBeam(*outer, 800.0);
    AddMirror(*outer, 1.0);
    AddSpace(*outer, 0.1);
    auto inner = NewCavity(ABCD::Cavity::StandingWaveFolded);
    ABCD::CavityBeam* innerBeam = AddBeam(*inner, 800.0);
    AddMirror(*inner, 0.5);
    AddSpace(*inner, 0.1);
    AddMirror(*inner, 0.5);
    ABCD::Cavity* innerCavity = Add(*outer, std::move(inner));
    AddSpace(*outer, 0.1);
    AddMirror(*outer, 1.0);

    const KogelnikLi own = Textbook(0.5, 0.5, 0.1, 800e-9);
    EXPECT_NEAR(innerBeam->stability_s, own.stability, 1e-12);
    EXPECT_NEAR(Radius(innerBeam->q_s, 800e-9), own.w1, 1e-9 * own.w1);

    // The outer cavity measures both beams on its own round trip: the same optics for the
    // same wavelength, so the same stability, and not the inner cavity's.
    std::vector<double> sagittal, tangential;
    outer->GetStability(sagittal, tangential);
    ASSERT_EQ(sagittal.size(), 2u);
    EXPECT_NEAR(sagittal[0], 0.475712, 1e-9);
    EXPECT_NEAR(sagittal[1], 0.475712, 1e-9);
    std::vector<double> innerSagittal, innerTangential;
    innerCavity->GetStability(innerSagittal, innerTangential);
    ASSERT_EQ(innerSagittal.size(), 1u);
    EXPECT_NEAR(innerSagittal[0], own.stability, 1e-12);

    // Outer mode, outer sub-beam for the inner cavity beam, inner sub-beam.
    ABCD::Beam beam;
    outer->Apply(beam);
    ASSERT_EQ(beam.GetCount(), 3u);
    for (unsigned i = 0; i < beam.GetCount(); ++i)
        EXPECT_TRUE(beam.Get(i).blocked) << "sub-beam " << i;
    EXPECT_NEAR(Radius(innerBeam->q_s, 800e-9), own.w1, 1e-9 * own.w1);
}

// A beam that passes a resonator goes on in the medium where the resonator leaves it: a
// ring and a folded standing wave at the far mirror, here inside a crystal entered through
// a surface that stacked the index of air; an unfolded standing wave back at the first
// mirror, out of the crystal again.
TEST_F(CavityTest, ABeamGoesOnInTheMediumWhereTheResonatorLeavesIt)
{
    Maker<ABCD::SphericalInterfaceElement> surfaces { "Elem_SphericalInterface" };
    const struct {
        ABCD::Cavity::Type type;
        double index;
        std::vector<double> stacked;
    } cases[] = {
        { ABCD::Cavity::Ring, 1.5, { 1.0 } },
        { ABCD::Cavity::StandingWaveFolded, 1.5, { 1.0 } },
        { ABCD::Cavity::StandingWaveUnfolded, 1.0, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TypeName(c.type));
        auto cavity = NewCavity(c.type);
        AddMirror(*cavity, Inf);
        AddSpace(*cavity, 0.1);
        auto face = surfaces.Make();
        for (const auto& [name, value] : { std::pair { "R_s", "INF" }, { "R_t", "INF" }, { "index1", "0" },
                 { "index2", "1.5" } })
            face->SetParameter(name, value);
        face->UpdateParameter();
        Add(*cavity, std::move(face));
        AddSpace(*cavity, 0.01);
        AddMirror(*cavity, 0.5);

        ABCD::Beam beam;
        beam.Create(ABCD::Beam::Params(800e-9, 1.0, 1e-3, 1.0));
        ASSERT_TRUE(cavity->Apply(beam));
        ASSERT_FALSE(beam.Get(0).blocked);
        EXPECT_EQ(beam.Get(0).index, c.index);
        EXPECT_EQ(beam.Get(0).indexStack, c.stacked);
    }
}

// A standing wave on whose passes nothing acts leaves no end mirror waiting behind it: the
// mirror after it reflects.
TEST_F(CavityTest, AStandingWaveOfNothingLeavesTheMirrorAfterItReflecting)
{
    for (ABCD::Cavity::Type type : { ABCD::Cavity::StandingWaveFolded, ABCD::Cavity::StandingWaveUnfolded }) {
        SCOPED_TRACE(TypeName(type));
        auto cavity = NewCavity(type);
        Add(*cavity, couplers.Make());
        auto after = mirrors.Make();
        after->radiusS = after->radiusT = 0.5;

        ABCD::Beam beam;
        beam.Create(ABCD::Beam::Params(800e-9, 1.0, 1e-3, 1.0));
        ASSERT_TRUE(cavity->Apply(beam));
        ASSERT_TRUE(after->Apply(beam));
        EXPECT_EQ(beam.Get(0).abcd_s.C, Complex(-4.0));
        ASSERT_TRUE(cavity->ApplyR(beam));
        ASSERT_TRUE(after->Apply(beam));
        EXPECT_EQ(beam.Get(0).abcd_s.C, Complex(-8.0));
    }
}

TEST_F(CavityTest, ApplyRRunsBackAndForthWithoutStartingBeams)
{
    auto cavity = NewCavity(ABCD::Cavity::StandingWaveUnfolded);
    AddBeam(*cavity, 800.0);
    AddMirror(*cavity, 1.0);
    AddSpace(*cavity, 0.3);
    Probe* probe = Add(*cavity, probes.Make());
    AddMirror(*cavity, 1.0);

    probe->z.clear();
    ABCD::Beam beam;
    beam.Create(ABCD::Beam::Params(800e-9, 1.0, 1e-3, 1.0));
    EXPECT_TRUE(cavity->ApplyR(beam));
    EXPECT_EQ(beam.GetCount(), 1u);
    EXPECT_FALSE(beam.Get(0).blocked);
    // Backwards the probe comes before the space, forwards after it.
    ASSERT_EQ(probe->z.size(), 2u);
    EXPECT_NEAR(probe->z[0], 0.0, 1e-12);
    EXPECT_NEAR(probe->z[1], 0.6, 1e-12);

    probe->result = false;
    EXPECT_FALSE(cavity->ApplyR(beam));
}

TEST_F(CavityTest, FailingChildKeepsTheEigenmode)
{
    auto cavity = NewCavity(ABCD::Cavity::StandingWaveFolded);
    ABCD::CavityBeam* cavityBeam = AddBeam(*cavity, 800.0);
    AddMirror(*cavity, 1.0);
    Space* space = AddSpace(*cavity, 0.5);
    Probe* probe = Add(*cavity, probes.Make());
    AddMirror(*cavity, 1.0);
    EXPECT_NEAR(cavityBeam->stability_s, 0.5, 1e-12);

    probe->result = false;
    space->length = 0.25;
    EXPECT_FALSE(cavity->UpdateCavityBeams());
    EXPECT_NEAR(cavityBeam->stability_s, 0.5, 1e-12);
    ABCD::Beam beam;
    EXPECT_FALSE(cavity->Apply(beam));
    EXPECT_TRUE(beam.Get(0).blocked);
}

TEST_F(CavityTest, HiddenCavityHidesAndMergesItsChildren)
{
    auto cavity = NewCavity(ABCD::Cavity::Ring);
    AddBeam(*cavity, 800.0);
    AddMirror(*cavity, 1.0);
    AddSpace(*cavity, 0.5);
    Probe* probe = Add(*cavity, probes.Make());
    cavity->SetHidden(true);
    probe->hidden.clear();

    ABCD::Beam beam;
    cavity->Apply(beam);
    ASSERT_EQ(probe->hidden.size(), 1u);
    EXPECT_EQ(probe->hidden[0], ABCD::Beam::Hidden | ABCD::Beam::Merged);
    EXPECT_EQ(beam.GetHidden(), 0);
    // Merged: the resonator takes no length along z.
    EXPECT_NEAR(beam.GetZ(), 0.0, 1e-12);
}

// An arm whose work is 0.6 of what a run may do goes round a ring once and gives the
// textbook mode; a standing wave goes through it forth and back, beyond the bound: its
// round trip gives no eigenmode at all, not one of a part of the resonator, and a run
// through the cavity stops as beyond the same bound, with nothing said by the cavity.
TEST_F(CavityTest, ARoundTripBeyondTheBoundGivesNoEigenmodeAndStopsEveryRunThroughIt)
{
    const KogelnikLi k = Textbook(1.0, 1.0, 0.5, 1064e-9);
    for (ABCD::Cavity::Type type : { ABCD::Cavity::Ring, ABCD::Cavity::StandingWaveFolded }) {
        SCOPED_TRACE(TypeName(type));
        LogCapture log;
        auto cavity = TwoMirrors(type, 1.0, 1.0, 0.5, 1064.0);
        auto busy = busies.Make();
        busy->points = ABCD::Beam::MaxPoints / 10 * 6;
        Add(*cavity, std::move(busy));
        std::vector<double> sagittal, tangential;
        ASSERT_TRUE(cavity->GetStability(sagittal, tangential));
        ASSERT_EQ(sagittal.size(), 1u);
        ASSERT_EQ(tangential.size(), 1u);

        ABCD::Beam beam;
        cavity->Apply(beam);
        if (type == ABCD::Cavity::Ring) {
            EXPECT_EQ(cavity->GetBound(), ABCD::Beam::Bound::None);
            EXPECT_NEAR(sagittal[0], k.stability, 1e-12);
            EXPECT_NEAR(tangential[0], k.stability, 1e-12);
            EXPECT_FALSE(beam.IsStopped());
            EXPECT_EQ(beam.GetCount(), 1u) << "the eigenmode sub-beam, stopped at the cavity's end";
        } else {
            EXPECT_EQ(cavity->GetBound(), ABCD::Beam::Bound::Points);
            EXPECT_TRUE(std::isnan(sagittal[0]));
            EXPECT_TRUE(std::isnan(tangential[0]));
            EXPECT_TRUE(beam.IsStopped());
            EXPECT_EQ(beam.GetBound(), ABCD::Beam::Bound::Points);
        }
        EXPECT_TRUE(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING, "").empty());
    }
}

} // namespace
