// The thin lens against the lensmaker's equation 1/f = (n − 1)(1/R1 − 1/R2) and the
// focusing of a Gaussian beam by a thin lens after S. A. Self, "Focusing of spherical
// Gaussian beams", Appl. Opt. 22, 658 (1983): an input waist w0 (Rayleigh range zR) at
// the distance s in front of a lens of focal length f gives an output waist at
//     s' = f + (s − f)·f² / ((s − f)² + zR²)
// behind the lens, of radius w0' = w0·f / sqrt((s − f)² + zR²).
#include "ElementsTestSupport.h"
#include "ResonaraModel/ABCDFile.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using ThinLenseElementTest = ElementTest;

TEST_F(ThinLenseElementTest, DefaultsAreWrittenIntoANewNode)
{
    auto lens = Make("Elem_ThinLens");
    EXPECT_EQ(AttributeOf(*lens, "name"), "Thin Lens");
    EXPECT_EQ(AttributeOf(*lens, "R1"), "1000");
    EXPECT_EQ(AttributeOf(*lens, "R2"), "-1000");
    EXPECT_EQ(AttributeOf(*lens, "material"), "Fused Silica");
}

TEST_F(ThinLenseElementTest, ABiconvexLensOfIndexOneAndAHalfWithUnitRadiiFocusesAtOneMetre)
{
    const struct {
        const char* R1;
        const char* R2;
        const char* material;
        double f; // lensmaker, metres
    } cases[] = {
        { "1000", "-1000", "Glass15", 1.0 },
        { "500", "INF", "Glass15", 1.0 },
        { "1000", "-1000", "Glass20", 0.5 },
        { "-200", "200", "Glass15", -0.2 },
    };
    for (const auto& c : cases) {
        auto lens = Make("Elem_ThinLens", { { "R1", c.R1 }, { "R2", c.R2 }, { "material", c.material } });
        ABCD::Beam beam;
        beam.Create(Waist(800e-9, 1e-3));
        ASSERT_TRUE(lens->Apply(beam));
        EXPECT_NEAR(-1.0 / beam.Get(0).abcd_s.C.real(), c.f, 1e-12) << c.R1 << " " << c.R2;
        EXPECT_NEAR(-1.0 / beam.Get(0).abcd_t.C.real(), c.f, 1e-12);
        EXPECT_DOUBLE_EQ(beam.Get(0).abcd_s.A.real(), 1.0);
        EXPECT_DOUBLE_EQ(beam.Get(0).abcd_s.B.real(), 0.0);
        EXPECT_DOUBLE_EQ(beam.Get(0).index, 1.0) << "a thin lens leaves the medium as it is";
    }
}

TEST_F(ThinLenseElementTest, TheWaistBehindTheLensFollowsTheGaussianLensFormula)
{
    const double lambda = 800e-9, f = 1.0;
    const struct {
        double w0, s;
    } cases[] = { { 1e-3, 2.0 }, { 0.2e-3, 3.0 }, { 0.5e-3, 0.4 }, { 0.3e-3, 1.0 } };
    for (const auto& c : cases) {
        const double zR = Pi * c.w0 * c.w0 / lambda;
        const double d = c.s - f;
        const double sOut = f + d * f * f / (d * d + zR * zR);
        const double wOut = c.w0 * f / std::sqrt(d * d + zR * zR);

        auto space = Make("Elem_Space", { { "L", Text(c.s * 1000) } });
        auto lens = Make("Elem_ThinLens", { { "material", "Glass15" } });
        ABCD::Beam beam;
        beam.Create(Waist(lambda, c.w0));
        space->Apply(beam);
        lens->Apply(beam);
        const std::complex<double> q = beam.Get(0).q_s;
        const double waistDistance = -q.real();
        const double waistRadius = std::sqrt(-q.imag() * lambda / Pi);
        EXPECT_NEAR(waistDistance, sOut, 1e-9) << c.w0 << " " << c.s;
        EXPECT_NEAR(waistRadius, wOut, 1e-12) << c.w0 << " " << c.s;
    }
}

TEST_F(ThinLenseElementTest, EachWavelengthSeesItsOwnFocalLength)
{
    auto lens = Make("Elem_ThinLens", { { "material", "Silica" } });
    ABCD::Beam beam;
    beam.Create(Waist(800e-9, 1e-3));
    beam.Create(Waist(400e-9, 1e-3));
    lens->Apply(beam);
    // Malitson's fused silica: n(800 nm) = 1.453317, n(400 nm) = 1.470116.
    EXPECT_NEAR(-beam.Get(0).abcd_s.C.real(), 2.0 * (1.453317 - 1.0), 2e-6);
    EXPECT_NEAR(-beam.Get(1).abcd_s.C.real(), 2.0 * (1.470116 - 1.0), 2e-6);
}

TEST_F(ThinLenseElementTest, EqualRadiiGiveNoPowerButEverySubBeamIsReported)
{
    auto lens = Make("Elem_ThinLens", { { "R1", "300" }, { "R2", "300" }, { "material", "Glass15" } });
    RecordingBeam beam;
    beam.Create(Waist(800e-9, 1e-3));
    beam.Create(Waist(1064e-9, 1e-3));
    beam.Create(Waist(532e-9, 1e-3));
    beam.Block(2);
    const auto q0 = beam.Get(0).q_s;
    beam.calls.clear();
    ASSERT_TRUE(lens->Apply(beam));
    EXPECT_EQ(beam.Get(0).q_s, q0);
    EXPECT_EQ(beam.Indices("DoApply"), (std::vector<unsigned> { 0, 1 }));
    EXPECT_EQ(beam.calls.front().what, "Plot");
    EXPECT_EQ(beam.calls.back().what, "DoneWith");
}

TEST_F(ThinLenseElementTest, ALensOfAnUnknownMaterialDoesNothing)
{
    auto lens = Make("Elem_ThinLens", { { "material", "Unobtainium" } });
    EXPECT_TRUE(lens->IsOk());
    RecordingBeam beam;
    beam.Create(Waist(800e-9, 1e-3));
    const auto q0 = beam.Get(0).q_s;
    beam.calls.clear();
    EXPECT_FALSE(lens->Apply(beam));
    EXPECT_TRUE(beam.calls.empty());
    EXPECT_EQ(beam.Get(0).q_s, q0);
}

// A material the database lacks is the error of the parameter that names it, so the user
// sees why the element does nothing; the empty name, which names none, is no error.
TEST_F(ThinLenseElementTest, AMaterialTheDatabaseLacksIsTheErrorOfItsParameter)
{
    const struct {
        const char* type;
        const char* parameter;
    } cases[] = {
        { "Elem_ThinLens", "material" },
        { "Elem_Material", "material" },
        { "Elem_MaterialPlate", "material" },
        { "Elem_SphericalMaterialInterface", "material1" },
        { "Elem_SphericalMaterialInterface", "material2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.parameter);
        EXPECT_EQ(Make(c.type, { { c.parameter, "silica" } })->GetErrors(c.parameter),
            " the material database has no material 'silica'\n");
        EXPECT_EQ(Make(c.type, { { c.parameter, "Silica" } })->GetErrors(c.parameter), "");
        EXPECT_EQ(Make(c.type, { { c.parameter, "" } })->GetErrors(c.parameter), "");
    }

    // In a document the user reads it once in the log, however often it is read.
    LogCapture log;
    ABCDFile document;
    ASSERT_TRUE(document.New());
    ABCD::Element* lens
        = AppendNew(document, "Elem_ThinLens", { { "name", "Lens" }, { "material", "N-BK7x" } });
    ASSERT_TRUE(lens);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(lens->UpdateParameter());
    EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING, ""),
        std::vector<std::string> { "new document: element 'Lens': parameter 'material' = 'N-BK7x' is not "
                                   "used: the material database has no material 'N-BK7x'" });
    document.Close();
}

TEST_F(ThinLenseElementTest, AGlassWithoutAUsableIndexBlocksTheSubBeamWithAReason)
{
    auto lens = Make("Elem_ThinLens", { { "material", "Opaque" } });
    ABCD::Beam beam;
    beam.Create(Waist(800e-9, 1e-3));
    LogCapture log;
    lens->Apply(beam);
    EXPECT_TRUE(beam.Get(0).blocked);
    const auto warnings = log.Find(0, 1, "blocked");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Opaque"), std::string::npos);
    EXPECT_NE(warnings[0].find("800 nm"), std::string::npos);
}

} // namespace
