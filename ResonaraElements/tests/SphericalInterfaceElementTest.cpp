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

// A standing wave crosses every surface again on its way back, from the second medium into
// the first, and meets it curved the other way, so that each surface acts as the same
// surface run backwards. For reduced slopes a system [[A, B], [C, D]] run backwards is
// [[D, B], [C, A]] (Siegman, Lasers, ch. 15), so a tilted surface crossed forth and back
// gives [[1, 0], [−2·Ps, 1]] sagittal and [[1, 0], [−2·Pt·cos θ2/cos θ1, 1]] tangential,
// with Ps = (n2·cos θ2 − n1·cos θ1)/Rs and Pt = (n2·cos θ2 − n1·cos θ1)/(Rt·cos θ1·cos θ2)
// (Kogelnik et al.), and the beam is back in the first medium. Worked by hand:
// - 1.5 → 2 at 20°, Rs = 100 mm, Rt = −250 mm: sin θ2 = 1.5·sin 20°/2 = 0.256515,
//   cos θ1 = 0.939693, cos θ2 = 0.966540, n2·cos θ2 − n1·cos θ1 = 0.523542: the sagittal C
//   is −2·5.23542 = −10.47083 per metre, the tangential one
//   −2·0.523542/(−0.25·0.939693²) = 4.743179 per metre;
// - a lens of two surfaces enclosing n = 1.5, R1 = 100 mm and R2 = −100 mm at normal
//   incidence: (n − 1)·(1/R1 − 1/R2) = 10 per metre each way, C = −20 per metre;
// - the Brewster plate of the case above, t = 4 mm: its effective lengths count twice.
TEST_F(SphericalInterfaceElementTest, TheWayBackCrossesEverySurfaceFromTheOtherSide)
{
    const double n = 1.5, t = 0.004, brewster = std::atan(n) * 180 / Pi;
    const std::string inside = Text(t * std::sqrt(n * n + 1) / n * 1000);
    struct Surface {
        const char* index1;
        const char* index2;
        const char* material1;
        const char* material2;
        const char* R_s;
        const char* R_t;
        double degrees;
    };
    const struct {
        const char* what;
        std::vector<Surface> surfaces; // in the order of the way forth
        const char* inside; // the length between two surfaces, mm, or none
        double start, end; // index before the way forth, after the way back
        double Bs, Bt, Cs, Ct; // of the round trip
    } cases[] = {
        { "one tilted surface", { { "1.5", "2", "Glass15", "Glass20", "100", "-250", 20 } }, nullptr, 1.5,
            1.5, 0, 0, -10.47083, 4.743179 },
        { "a lens of two surfaces",
            { { "0", "1.5", "", "Glass15", "100", "100", 0 },
                { "1.5", "0", "Glass15", "", "-100", "-100", 0 } },
            nullptr, 1, 1, 0, 0, -20, -20 },
        { "a Brewster plate",
            { { "0", "1.5", "", "Glass15", "INF", "INF", brewster },
                { "1.5", "0", "Glass15", "", "INF", "INF", brewster } },
            inside.c_str(), 1, 1, 2 * t * std::sqrt(n * n + 1) / (n * n),
            2 * t * std::sqrt(n * n + 1) / std::pow(n, 4), 0, 0 },
    };
    for (const auto& c : cases) {
        for (const bool byIndex : { true, false }) {
            SCOPED_TRACE(std::string(c.what) + (byIndex ? ", by index" : ", by material"));
            std::vector<std::unique_ptr<ABCD::Element>> elements;
            for (const Surface& s : c.surfaces) {
                if (!elements.empty() && c.inside)
                    elements.push_back(Make("Elem_Space", { { "L", c.inside }, { "index", "0" } }));
                elements.push_back(byIndex
                        ? Make("Elem_SphericalInterface",
                            { { "R_s", s.R_s }, { "R_t", s.R_t }, { "alpha", Text(s.degrees) },
                                { "index1", s.index1 }, { "index2", s.index2 } })
                        : Make("Elem_SphericalMaterialInterface",
                            { { "R_s", s.R_s }, { "R_t", s.R_t }, { "alpha", Text(s.degrees) },
                                { "material1", s.material1 }, { "material2", s.material2 } }));
            }
            ABCD::Beam beam;
            beam.Create(Waist(800e-9, 1e-3));
            beam.SetIndex(0, c.start);
            for (const auto& element : elements)
                ASSERT_TRUE(element->Apply(beam));
            for (auto it = elements.rbegin(); it != elements.rend(); ++it)
                ASSERT_TRUE((*it)->ApplyR(beam));

            const ABCD::Beam::Params& p = beam.Get(0);
            ASSERT_FALSE(p.blocked);
            EXPECT_DOUBLE_EQ(p.index, c.end);
            EXPECT_TRUE(p.indexStack.empty());
            EXPECT_NEAR(p.abcd_s.A.real(), 1, 1e-9);
            EXPECT_NEAR(p.abcd_s.B.real(), c.Bs, 1e-9);
            EXPECT_NEAR(p.abcd_s.C.real(), c.Cs, 1e-5);
            EXPECT_NEAR(p.abcd_s.D.real(), 1, 1e-9);
            EXPECT_NEAR(p.abcd_t.A.real(), 1, 1e-9);
            EXPECT_NEAR(p.abcd_t.B.real(), c.Bt, 1e-9);
            EXPECT_NEAR(p.abcd_t.C.real(), c.Ct, 1e-5);
            EXPECT_NEAR(p.abcd_t.D.real(), 1, 1e-9);
        }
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
