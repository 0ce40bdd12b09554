// Curved interfaces. A single surface between n1 and n2 of radius R has the power
// (n2 − n1)/R (reduced-slope convention, Siegman, Lasers, ch. 15). A pair of flat
// interfaces into and out of a medium under the Brewster angle tan θ = n is a Brewster
// plate, whose effective lengths for a path through a plate of thickness t are
// t·sqrt(n²+1)/n² (sagittal) and t·sqrt(n²+1)/n⁴ (tangential) (Kogelnik et al., IEEE
// J. Quantum Electron. 8, 373 (1972)); the path inside is t/cos θr = t·sqrt(n²+1)/n.
#include "ElementsTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using SphericalInterfaceElementTest = ElementTest;

std::string Degrees(double radians)
{
    return Text(radians * 180.0 / Pi);
}

TEST_F(SphericalInterfaceElementTest, DefaultsAreWrittenInReadingOrder)
{
    const struct {
        const char* type;
        std::vector<std::pair<const char*, const char*>> attributes;
    } cases[] = {
        { "Elem_SphericalInterface",
            { { "R_s", "1000" }, { "R_t", "1000" }, { "alpha", "0" }, { "index1", "1" },
                { "index2", "1" } } },
        { "Elem_SphericalMaterialInterface",
            { { "R_s", "1000" }, { "R_t", "1000" }, { "material1", "" }, { "material2", "Fused Silica" },
                { "alpha", "0" } } },
    };
    for (const auto& c : cases) {
        auto element = Make(c.type);
        const TiXmlAttribute* attribute = element->GetParameter()->FirstAttribute();
        for (int skip = 0; skip < 3; ++skip) // typeid, name, condition
            attribute = attribute->Next();
        for (const auto& expected : c.attributes) {
            ASSERT_TRUE(attribute) << expected.first;
            EXPECT_EQ(attribute->NameTStr(), expected.first);
            EXPECT_EQ(attribute->ValueStr(), expected.second);
            attribute = attribute->Next();
        }
    }
}

TEST_F(SphericalInterfaceElementTest, ACurvedSurfaceHasThePowerOfTheIndexStepOverItsRadius)
{
    auto surface = Make("Elem_SphericalInterface",
        { { "R_s", "100" }, { "R_t", "-250" }, { "index1", "1" }, { "index2", "1.5" } });
    ABCD::Beam beam;
    beam.Create(Waist(800e-9, 1e-3));
    surface->Apply(beam);
    EXPECT_NEAR(beam.Get(0).abcd_s.C.real(), -(1.5 - 1.0) / 0.1, 1e-12);
    EXPECT_NEAR(beam.Get(0).abcd_t.C.real(), -(1.5 - 1.0) / -0.25, 1e-12);
    EXPECT_DOUBLE_EQ(beam.Get(0).index, 1.5);
}

TEST_F(SphericalInterfaceElementTest, APairIntoAndOutOfAMediumRestoresTheIndex)
{
    for (double degrees : { 0.0, 10.0, 40.0 }) {
        auto space = Make("Elem_Space", { { "L", "0" }, { "index", "1.2" } });
        auto entry = Make("Elem_SphericalInterface",
            { { "R_s", "INF" }, { "R_t", "INF" }, { "alpha", Text(degrees) }, { "index1", "0" },
                { "index2", "1.5" } });
        auto exit = Make("Elem_SphericalInterface",
            { { "R_s", "INF" }, { "R_t", "INF" }, { "alpha", Text(degrees) }, { "index1", "1.5" },
                { "index2", "0" } });
        RecordingBeam beam;
        beam.Create(Waist(800e-9, 1e-3));
        space->Apply(beam);
        entry->Apply(beam);
        EXPECT_DOUBLE_EQ(beam.Get(0).index, 1.5);
        beam.calls.clear();
        exit->Apply(beam);
        EXPECT_DOUBLE_EQ(beam.Get(0).index, 1.2) << degrees;
        EXPECT_TRUE(beam.Get(0).indexStack.empty());
        // The exit face is met from inside at the refraction angle of the entry face.
        const double inside = std::asin(1.2 * std::sin(degrees * Pi / 180.0) / 1.5);
        ASSERT_EQ(beam.Count("Refract"), 1u);
        for (const auto& call : beam.calls) {
            if (call.what == "Refract") {
                EXPECT_NEAR(call.angle, inside, 1e-12);
            }
        }
        // Two flat faces with nothing between them are no element at all.
        EXPECT_NEAR(beam.Get(0).abcd_t.A.real(), 1.0, 1e-12) << degrees;
        EXPECT_NEAR(beam.Get(0).abcd_t.D.real(), 1.0, 1e-12) << degrees;
    }
}

TEST_F(SphericalInterfaceElementTest, AnInterfacePairAtBrewstersAngleIsABrewsterPlate)
{
    for (const char* kind : { "index", "material" }) {
        const double n = 1.5, t = 0.004;
        const double brewster = std::atan(n);
        const bool byIndex = std::string(kind) == "index";
        auto entry = byIndex ? Make("Elem_SphericalInterface",
                         { { "R_s", "INF" }, { "R_t", "INF" }, { "alpha", Degrees(brewster) },
                             { "index1", "0" }, { "index2", "1.5" } })
                             : Make("Elem_SphericalMaterialInterface",
                                 { { "R_s", "INF" }, { "R_t", "INF" }, { "alpha", Degrees(brewster) },
                                     { "material2", "Glass15" } });
        auto inside
            = Make("Elem_Space", { { "L", Text(t * std::sqrt(n * n + 1) / n * 1000) }, { "index", "0" } });
        auto exit = byIndex ? Make("Elem_SphericalInterface",
                        { { "R_s", "INF" }, { "R_t", "INF" }, { "alpha", Degrees(brewster) },
                            { "index1", "1.5" }, { "index2", "0" } })
                            : Make("Elem_SphericalMaterialInterface",
                                { { "R_s", "INF" }, { "R_t", "INF" }, { "alpha", Degrees(brewster) },
                                    { "material1", "Glass15" }, { "material2", "" } });
        ABCD::Beam beam;
        beam.Create(Waist(800e-9, 1e-3));
        entry->Apply(beam);
        inside->Apply(beam);
        exit->Apply(beam);
        const ABCD::Beam::Params& p = beam.Get(0);
        EXPECT_DOUBLE_EQ(p.index, 1.0) << kind;
        EXPECT_NEAR(p.abcd_s.B.real(), t * std::sqrt(n * n + 1) / (n * n), 1e-9) << kind;
        EXPECT_NEAR(p.abcd_t.B.real(), t * std::sqrt(n * n + 1) / std::pow(n, 4), 1e-9) << kind;
        EXPECT_NEAR(p.abcd_t.A.real(), 1.0, 1e-9) << kind;
    }
}

TEST_F(SphericalInterfaceElementTest, TotalInternalReflectionBlocks)
{
    // From glass into air beyond the critical angle (asin(1/1.5) = 41.8°).
    auto surface
        = Make("Elem_SphericalInterface", { { "alpha", "60" }, { "index1", "1.5" }, { "index2", "1" } });
    ABCD::Beam beam;
    beam.Create(Waist(800e-9, 1e-3));
    surface->Apply(beam);
    EXPECT_TRUE(beam.Get(0).blocked);

    // Leaving a thin medium back into a dense one that was entered at a shallower
    // angle: inside, sin θ = sin 40° · 2 / 1 > 1.
    auto dense = Make("Elem_Space", { { "L", "0" }, { "index", "2" } });
    auto entry = Make("Elem_SphericalInterface", { { "alpha", "20" }, { "index1", "0" }, { "index2", "1" } });
    auto exit = Make("Elem_SphericalInterface", { { "alpha", "40" }, { "index1", "1" }, { "index2", "0" } });
    ABCD::Beam second;
    second.Create(Waist(800e-9, 1e-3));
    dense->Apply(second);
    entry->Apply(second);
    EXPECT_FALSE(second.Get(0).blocked);
    exit->Apply(second);
    EXPECT_TRUE(second.Get(0).blocked);
}

TEST_F(SphericalInterfaceElementTest, WithBothMediaUnsetNothingHappensAndDoneWithIsNotCalled)
{
    auto byIndex
        = Make("Elem_SphericalInterface", { { "index1", "0" }, { "index2", "0" }, { "R_s", "100" } });
    auto byMaterial
        = Make("Elem_SphericalMaterialInterface", { { "material1", "" }, { "material2", "Unobtainium" } });
    for (ABCD::Element* element : { byIndex.get(), byMaterial.get() }) {
        RecordingBeam beam;
        beam.Create(Waist(800e-9, 1e-3));
        const auto q0 = beam.Get(0).q_s;
        element->Apply(beam);
        EXPECT_EQ(beam.Count("Plot"), 1u);
        EXPECT_EQ(beam.Count("DoneWith"), 0u);
        EXPECT_EQ(beam.Count("DoApply"), 0u);
        EXPECT_EQ(beam.Get(0).q_s, q0);
        EXPECT_TRUE(beam.Get(0).indexStack.empty());
    }
}

TEST_F(SphericalInterfaceElementTest, TheDefaultInterfaceStillRefractsEverySelectedSubBeam)
{
    auto surface = Make("Elem_SphericalInterface");
    RecordingBeam beam;
    beam.Create(Waist(800e-9, 1e-3));
    beam.Create(Waist(1064e-9, 1e-3));
    const auto q0 = beam.Get(0).q_s;
    surface->Apply(beam);
    EXPECT_EQ(beam.Indices("Refract"), (std::vector<unsigned> { 1, 0 }));
    EXPECT_EQ(beam.Count("DoApply"), 2u);
    EXPECT_EQ(beam.Get(0).q_s, q0);
    EXPECT_EQ(beam.calls.back().what, "DoneWith");
}

} // namespace
