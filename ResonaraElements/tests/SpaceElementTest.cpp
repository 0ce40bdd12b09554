// Space and material elements: propagation over a length in a medium. A length L in a
// medium of index n is a ray-transfer matrix [[1, L/n], [0, 1]] on the reduced beam
// parameter (Siegman, Lasers, ch. 15), so B = L/n and q grows by L/n.
#include "ElementsTestSupport.h"
#include "ResonaraElements/ABCDCavity.h"
#include "ResonaraModel/ABCDFile.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using SpaceElementTest = ElementTest;

// Fused silica after Malitson (J. Opt. Soc. Am. 55, 1205 (1965)), λ in µm.
double Malitson(double lambdaMicrons)
{
    const double B[] = { 0.6961663, 0.4079426, 0.8974794 };
    const double C[] = { 0.0684043, 0.1162414, 9.896161 };
    double n2 = 1.0;
    for (int k = 0; k < 3; ++k)
        n2 += B[k] * lambdaMicrons * lambdaMicrons / (lambdaMicrons * lambdaMicrons - C[k] * C[k]);
    return std::sqrt(n2);
}

TEST_F(SpaceElementTest, DefaultsAreWrittenIntoANewNode)
{
    const struct {
        const char* type;
        std::vector<std::pair<const char*, const char*>> attributes;
    } cases[] = {
        { "Elem_Space",
            { { "name", "Space" }, { "condition", "" }, { "L", "1000" }, { "index", "1" },
                { "steps", "100" } } },
        { "Elem_Material",
            { { "name", "Material" }, { "condition", "" }, { "length", "1" }, { "material", "Fused Silica" },
                { "steps", "100" } } },
    };
    for (const auto& c : cases) {
        std::unique_ptr<ABCD::Element> element(ABCD::ElementManager::Get().Construct(c.type));
        ASSERT_TRUE(element) << c.type;
        EXPECT_TRUE(element->IsOk()) << c.type;
        const TiXmlAttribute* attribute = element->GetParameter()->FirstAttribute();
        ASSERT_TRUE(attribute);
        EXPECT_EQ(attribute->NameTStr(), "typeid");
        for (const auto& expected : c.attributes) {
            attribute = attribute->Next();
            ASSERT_TRUE(attribute) << expected.first;
            EXPECT_EQ(attribute->NameTStr(), expected.first);
            EXPECT_EQ(attribute->ValueStr(), expected.second) << expected.first;
        }
    }
}

TEST_F(SpaceElementTest, ASpaceOfLengthLInIndexNAddsLOverN)
{
    const struct {
        const char* L;
        const char* index;
        double length; // metres
        double n;
    } cases[] = { { "1000", "1", 1.0, 1.0 }, { "250", "1.5", 0.25, 1.5 }, { "-300", "2", -0.3, 2.0 },
        { "2*60", "1.2", 0.12, 1.2 } };
    for (const auto& c : cases) {
        auto space = Make("Elem_Space", { { "L", c.L }, { "index", c.index }, { "steps", "4" } });
        RecordingBeam beam;
        const ABCD::Beam::Params start = Waist(800e-9, 1e-3);
        beam.Create(start);
        ASSERT_TRUE(space->Apply(beam));
        const ABCD::Beam::Params& p = beam.Get(0);
        EXPECT_NEAR(p.abcd_s.B.real(), c.length / c.n, 1e-12) << c.L;
        EXPECT_NEAR(p.abcd_t.B.real(), c.length / c.n, 1e-12) << c.L;
        EXPECT_NEAR(p.abcd_s.A.real(), 1.0, 1e-15);
        EXPECT_NEAR(p.abcd_s.D.real(), 1.0, 1e-15);
        EXPECT_NEAR(p.q_s.real(), c.length / c.n, 1e-12) << c.L;
        EXPECT_DOUBLE_EQ(p.q_s.imag(), start.q_s.imag());
        EXPECT_DOUBLE_EQ(p.index, c.n);
        EXPECT_NEAR(beam.GetZ(), c.length, 1e-12);
        EXPECT_EQ(beam.Count("DoApply"), 4u);
    }
}

TEST_F(SpaceElementTest, IndexZeroKeepsTheMediumOfThePreviousElement)
{
    auto glass = Make("Elem_Space", { { "L", "0" }, { "index", "1.5" } });
    auto space = Make("Elem_Space", { { "L", "300" }, { "index", "0" } });
    ABCD::Beam beam;
    beam.Create(Waist(800e-9, 1e-3));
    glass->Apply(beam);
    space->Apply(beam);
    EXPECT_DOUBLE_EQ(beam.Get(0).index, 1.5);
    EXPECT_NEAR(beam.Get(0).abcd_s.B.real(), 0.3 / 1.5, 1e-12);
}

TEST_F(SpaceElementTest, StepCountsOutsideTheUsableRangeAreRefusedAndNamed)
{
    const struct {
        const char* steps;
        const char* error;
    } cases[] = {
        { "0", " 0 steps are fewer than the 1 needed; the beam is drawn in 100 steps\n" },
        { "-5", " -5 steps are fewer than the 1 needed; the beam is drawn in 100 steps\n" },
        { "1e9", " 1000000000 steps are more than the 100000 allowed; the beam is drawn in 100 steps\n" },
    };
    for (const char* type : { "Elem_Space", "Elem_Material" }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(type) + " steps=" + c.steps);
            auto element = Make(type, { { "steps", c.steps } });
            EXPECT_FALSE(element->UpdateParameter());
            EXPECT_EQ(element->GetErrors("steps"), c.error);
        }
        auto most = Make(type, { { "steps", "100000" } });
        EXPECT_TRUE(most->UpdateParameter()) << type;
        EXPECT_EQ(most->GetErrors("steps"), "") << type;
        auto one = Make(type, { { "steps", "1" } });
        EXPECT_TRUE(one->UpdateParameter()) << type;

        // A count that would make the evaluators record billions of points.
        auto huge = Make(type, { { "steps", "1e9" } });
        RecordingBeam beam;
        beam.Create(Waist(800e-9, 1e-3));
        huge->Apply(beam);
        EXPECT_LE(beam.Count("DoApply"), 100u) << type;
    }
}

// Steps only say how finely the beam is drawn: too few of them still move the beam over
// the whole length, drawn in the default count, and the user of a document is told so
// once, with document, element and parameter.
TEST_F(SpaceElementTest, ASpaceOfTooFewStepsKeepsItsLengthAndSaysHowItIsDrawn)
{
    for (const char* type : { "Elem_Space", "Elem_Material" }) {
        for (const char* steps : { "0", "-5" }) {
            SCOPED_TRACE(std::string(type) + " steps=" + steps);
            LogCapture log;
            ABCDFile document;
            ASSERT_TRUE(document.New());
            ABCD::Element* medium = AppendNew(document, type,
                { { "name", "Arm" }, { "L", "500" }, { "length", "500" }, { "index", "1" }, { "material", "" },
                    { "steps", steps } });
            ASSERT_TRUE(medium);
            for (int i = 0; i < 3; ++i)
                EXPECT_FALSE(medium->UpdateParameter());
            EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING, ""),
                std::vector<std::string> { std::string("new document: element 'Arm': parameter 'steps' = '") + steps
                    + "' is not used: " + steps + " steps are fewer than the 1 needed; the beam is drawn in 100 steps" });

            RecordingBeam beam;
            beam.Create(Waist(800e-9, 1e-3));
            const std::complex<double> before = beam.Get(0).q_s;
            medium->Apply(beam);
            EXPECT_NEAR(beam.Get(0).q_s.real(), before.real() + 0.5, 1e-12);
            EXPECT_NEAR(beam.Get(0).abcd_s.B.real(), 0.5, 1e-12);
            EXPECT_NEAR(beam.GetZ(), 0.5, 1e-12);
            EXPECT_EQ(beam.Count("DoApply"), 100u);
            document.Close();
        }
    }
}

// The help's first example, a 0.5 mm waist at 1064 nm, 500 mm of space and a lens of
// f = 250 mm, with the space's steps set to what the beam cannot be drawn in. The new
// waist lies d2 = f + f²·(d1 − f) / ((d1 − f)² + zR²) behind the lens for a waist d1 in
// front of it, zR = π·w0²/λ (S. A. Self, "Focusing of spherical Gaussian beams",
// Appl. Opt. 22, 658 (1983), eq. 9 with M² = 1). The lens's f = R/(2·(n − 1)) for
// R1 = −R2 = R (lensmaker's equation, thin lens), n of fused silica after Malitson.
// By hand: n(1.064 µm) = 1.449631, f = 224.8155/0.899262 = 250.000 mm,
// zR = π·0.25 mm²/1.064e-3 mm = 738.156 mm, d1 − f = 250 mm,
// d2 = 250 + 62500·250/(62500 + 544874.5) = 275.725 mm, so the focus is at z = 775.725 mm
// (with the space dropped it would lie 224.275 mm behind a lens at z = 0).
TEST_F(SpaceElementTest, TheBeamlineFocusesWhereTheTextbookSaysWhateverTheStepsOfItsSpace)
{
    const double lambda = 1064e-6, w0 = 0.5, d1 = 500.0; // mm
    const double n = Malitson(1.064);
    const double f = 224.8155 / (2.0 * (n - 1.0));
    const double zR = Pi * w0 * w0 / lambda;
    const double d2 = f + f * f * (d1 - f) / ((d1 - f) * (d1 - f) + zR * zR);
    EXPECT_NEAR(n, 1.449631, 1e-6);
    EXPECT_NEAR(d1 + d2, 775.725, 1e-3);

    // The example's lens is of the shipped fused silica.
    UseMaterials(std::string(RESONARA_DATA_DIR) + "/materials.json");
    for (const char* steps : { "100", "0", "-5" }) {
        SCOPED_TRACE(std::string("steps=") + steps);
        ABCDFile document;
        ASSERT_TRUE(document.LoadFromFile(std::string(RESONARA_DATA_DIR) + "/examples/beamline.abcd"))
            << document.GetError();
        ABCD::Element* space = document.FindElementById(3);
        ASSERT_TRUE(space);
        ASSERT_EQ(space->GetName(), "Space 1");
        space->SetParameter("steps", steps);
        space->UpdateParameter();
        RecordingBeam beam;
        EXPECT_TRUE(document.Apply(beam));
        ASSERT_EQ(beam.GetCount(), 1u);
        // The waist lies where the reduced beam parameter is imaginary: Re(q) behind the
        // end of the beamline, all in index 1.
        const ABCD::Beam::Params& end = beam.Get(0);
        EXPECT_NEAR((beam.GetZ() - end.q_s.real()) * 1e3, d1 + d2, 1e-3);
        EXPECT_NEAR((beam.GetZ() - end.q_t.real()) * 1e3, d1 + d2, 1e-3);
        EXPECT_NEAR(beam.GetZ() * 1e3, 1500.0, 1e-9);
        document.Close();
    }
}

// The same space in a cavity: a flat mirror, 250 mm and a mirror of R = 1 m. After
// Kogelnik and Li (Appl. Opt. 5, 1550 (1966)), g1 = 1, g2 = 0.75, the stability is
// |2·g1·g2 − 1| = 0.5 and the beam on the curved mirror has
// w2² = (λL/π)·√(g1/(g2·(1 − g1·g2))) = 8.46704e-8 m²·√(1/0.1875) = 1.95538e-7 m²,
// w2 = 0.442197 mm. The beam drawn along the arm reaches the curved mirror, at the
// stability the round trip gives, whatever the arm's steps.
TEST_F(SpaceElementTest, ACavityArmOfTooFewStepsIsDrawnAndCountedAsTheSameArm)
{
    const double lambda = 1064e-9, L = 0.25;
    const double w2 = std::sqrt(lambda * L / Pi * std::sqrt(1.0 / (0.75 * 0.25)));
    EXPECT_NEAR(w2, 0.442197e-3, 1e-9);
    for (const char* steps : { "5", "0", "-5" }) {
        SCOPED_TRACE(std::string("steps=") + steps);
        ABCDFile document;
        ASSERT_TRUE(document.LoadFromFile(TestData("flat_curved_cavity.abcd"))) << document.GetError();
        ABCD::Element* arm = document.FindElementById(5);
        ASSERT_TRUE(arm);
        arm->SetParameter("steps", steps);
        arm->UpdateParameter();
        RecordingBeam beam;
        EXPECT_TRUE(document.Apply(beam));
        auto* cavity = dynamic_cast<ABCD::Cavity*>(document.elements().front());
        ASSERT_NE(cavity, nullptr);
        std::vector<double> sagittal, tangential;
        cavity->GetStability(sagittal, tangential);
        ASSERT_EQ(sagittal.size(), 1u);
        EXPECT_NEAR(sagittal[0], 0.5, 1e-12);

        // The farthest point drawn is the curved mirror, with the beam radius the
        // resonator gives there.
        const RecordingBeam::Call* farthest = nullptr;
        for (const RecordingBeam::Call& call : beam.calls)
            if (call.what == "DoApply" && (!farthest || call.z > farthest->z))
                farthest = &call;
        ASSERT_TRUE(farthest) << "the arm is drawn";
        EXPECT_NEAR(farthest->z, L, 1e-12);
        EXPECT_NEAR(std::sqrt(lambda / (Pi * (1.0 / farthest->q_s).imag())), w2, 1e-9);
        document.Close();
    }
}

TEST_F(SpaceElementTest, MaterialGivesEachSubBeamTheIndexOfItsWavelength)
{
    auto silica = Make("Elem_Material", { { "material", "Silica" }, { "length", "10" } });
    ABCD::Beam beam;
    beam.Create(Waist(800e-9, 1e-3));
    beam.Create(Waist(1550e-9, 1e-3));
    ASSERT_TRUE(silica->Apply(beam));
    const double n800 = Malitson(0.8), n1550 = Malitson(1.55);
    EXPECT_NEAR(n800, 1.4533, 1e-4); // the handbook value at 800 nm
    EXPECT_NEAR(beam.Get(0).index, n800, 1e-9);
    EXPECT_NEAR(beam.Get(1).index, n1550, 1e-9);
    EXPECT_NEAR(beam.Get(0).abcd_s.B.real(), 0.01 / n800, 1e-12);
    EXPECT_NEAR(beam.Get(1).abcd_t.B.real(), 0.01 / n1550, 1e-12);
}

TEST_F(SpaceElementTest, AnUnknownMaterialPropagatesInTheIndexTheBeamHas)
{
    auto glass = Make("Elem_Space", { { "L", "0" }, { "index", "2" } });
    auto unknown = Make("Elem_Material", { { "material", "Unobtainium" }, { "length", "100" } });
    EXPECT_TRUE(unknown->IsOk());
    ABCD::Beam beam;
    beam.Create(Waist(800e-9, 1e-3));
    glass->Apply(beam);
    ASSERT_TRUE(unknown->Apply(beam));
    EXPECT_DOUBLE_EQ(beam.Get(0).index, 2.0);
    EXPECT_NEAR(beam.Get(0).abcd_s.B.real(), 0.05, 1e-12);
}

TEST_F(SpaceElementTest, AMaterialWithoutAUsableIndexBlocksTheSubBeamWithAReason)
{
    auto opaque = Make("Elem_Material", { { "material", "Opaque" } });
    ABCD::Beam beam;
    beam.Create(Waist(800e-9, 1e-3));
    LogCapture log;
    opaque->Apply(beam);
    EXPECT_TRUE(beam.Get(0).blocked);
    EXPECT_TRUE(std::isfinite(beam.Get(0).q_s.real()));
    EXPECT_EQ(log.Find(0, 1, "Opaque").size(), 1u);
}

TEST_F(SpaceElementTest, PlotComesBeforeTheWorkAndDoneWithAfterIt)
{
    for (const char* type : { "Elem_Space", "Elem_Material" }) {
        for (const char* condition : { "", "0" }) {
            auto element = Make(type, { { "condition", condition }, { "steps", "2" } });
            RecordingBeam beam;
            beam.Create(Waist(800e-9, 1e-3));
            element->Apply(beam);
            ASSERT_GE(beam.calls.size(), 2u);
            EXPECT_EQ(beam.calls.front().what, "Plot") << type;
            EXPECT_EQ(beam.calls.front().element, element.get());
            EXPECT_EQ(beam.calls.front().angle, 0.0);
            EXPECT_DOUBLE_EQ(beam.calls.front().q_s.real(), 0.0) << "plotted before the propagation";
            EXPECT_EQ(beam.calls.back().what, "DoneWith") << type;
            EXPECT_EQ(beam.Count("Plot"), 1u);
            EXPECT_EQ(beam.Count("DoneWith"), 1u);
            EXPECT_EQ(beam.Count("DoApply"), condition[0] ? 0u : 2u) << type << condition;
        }
    }
}


// An element acting costs the views about what fourteen points cost, however few points it
// computes itself: one beam through spaces of 10 steps counts 10 + 14 points per space
// beside the 128 of the beam, and the run stops at the space that has no room left. A chain
// of 10^6 such spaces counted as 10^7 points was accepted and took twice the time and memory
// of the largest plain chain.
TEST_F(SpaceElementTest, EachSpaceCountsItsStepsAndWhatTheViewsKeepOfIt)
{
    using ABCD::Beam;
    const auto space = Make("Elem_Space", { { "L", "1" }, { "steps", "10" } });
    Beam beam;
    beam.Create(Waist(1064e-9, 1e-3));
    for (int k = 0; k < 1000; ++k)
        ASSERT_TRUE(space->Apply(beam));
    EXPECT_EQ(beam.GetPoints(), 128u + 1000u * (10u + 14u));

    Beam bounded;
    ASSERT_TRUE(bounded.Spend(0, Beam::MaxPoints - 128 - 5 * (10 + 14)));
    bounded.Create(Waist(1064e-9, 1e-3));
    for (int k = 0; k < 5; ++k)
        space->Apply(bounded);
    EXPECT_FALSE(bounded.IsStopped());
    EXPECT_NEAR(bounded.GetZ(), 0.005, 1e-12);
    space->Apply(bounded);
    EXPECT_TRUE(bounded.IsStopped());
    EXPECT_EQ(bounded.GetBound(), Beam::Bound::Points);
}

} // namespace
