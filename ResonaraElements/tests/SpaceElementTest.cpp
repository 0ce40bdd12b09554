// Space and material elements: propagation over a length in a medium. A length L in a
// medium of index n is a ray-transfer matrix [[1, L/n], [0, 1]] on the reduced beam
// parameter (Siegman, Lasers, ch. 15), so B = L/n and q grows by L/n.
#include "ElementsTestSupport.h"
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
        { "0", " 0 steps are fewer than the 1 needed\n" },
        { "-5", " -5 steps are fewer than the 1 needed\n" },
        { "1e9", " 1000000000 steps are more than the 100000 allowed\n" },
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

// Too few steps leave the element out of the beam: the sub-beam stays where it is, and
// the user of a document is told so once, with document, element and parameter.
TEST_F(SpaceElementTest, ASpaceOfNoStepLeavesTheBeamWhereItIsAndSaysSo)
{
    LogCapture log;
    ABCDFile document;
    ASSERT_TRUE(document.New());
    ABCD::Element* space
        = AppendNew(document, "Elem_Space", { { "name", "Arm" }, { "L", "500" }, { "steps", "0" } });
    ASSERT_TRUE(space);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(space->UpdateParameter());
    EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING, ""),
        std::vector<std::string> { "new document: element 'Arm': parameter 'steps' = '0' is not used: 0 "
                                   "steps are fewer than the 1 needed" });

    RecordingBeam beam;
    beam.Create(Waist(800e-9, 1e-3));
    const std::complex<double> before = beam.Get(0).q_s;
    space->Apply(beam);
    EXPECT_EQ(beam.Get(0).q_s, before);
    EXPECT_EQ(beam.Count("DoApply"), 0u);
    document.Close();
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

} // namespace
