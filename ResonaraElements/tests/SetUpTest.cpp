// A whole set-up of beam source, spaces, lens, tilted mirror and Brewster plate applied
// in order, against the same optics worked out with textbook ray-transfer matrices
// (Siegman, Lasers, ch. 15 and 20; Kogelnik et al., IEEE J. Quantum Electron. 8, 373
// (1972)): free space [[1, d], [0, 1]], a thin lens or mirror [[1, 0], [−1/f, 1]] with
// f = R/(2·cosθ) (sagittal) and R·cosθ/2 (tangential) for the mirror, a Brewster plate of
// thickness t as free space of t·sqrt(n²+1)/n² (sagittal) and t·sqrt(n²+1)/n⁴
// (tangential), and q' = (A·q + B)/(C·q + D).
#include "ElementsTestSupport.h"
#include "ResonaraElements/ABCDCavity.h"
#include "ResonaraModel/ABCDFile.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using SetUpTest = ElementTest;
using M2 = std::array<double, 4>; // A, B, C, D

M2 Times(const M2& a, const M2& b)
{
    return { a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
        a[2] * b[1] + a[3] * b[3] };
}
M2 Space(double d)
{
    return { 1, d, 0, 1 };
}
M2 Lens(double f)
{
    return { 1, 0, -1 / f, 1 };
}

// Beam source, spaces, a lens of f = 1 m, a mirror of R = 200 mm at 10° and a 4 mm
// Brewster plate of n = 1.5 set up by its actions.
std::vector<std::unique_ptr<ABCD::Element>> BuildSetUp()
{
    ScriptedQuestions questions;
    questions.answers.push_back(std::string("4"));
    std::vector<std::unique_ptr<ABCD::Element>> setUp;
    setUp.push_back(Make("Beam_Basic",
        { { "wavelength", "1064" }, { "waist_s", "0.5" }, { "waist_t", "0.5" }, { "R_s", "INF" },
            { "R_t", "INF" } }));
    setUp.push_back(Make("Elem_Space", { { "L", "500" } }));
    setUp.push_back(Make("Elem_ThinLens", { { "material", "Glass15" } }));
    setUp.push_back(Make("Elem_Space", { { "L", "300" } }));
    setUp.push_back(Make("Elem_Toroid", { { "R_s", "200" }, { "R_t", "200" }, { "alpha", "10" } }));
    setUp.push_back(Make("Elem_Space", { { "L", "100" } }));
    auto plate = Make("Elem_Plate", { { "index", "1.5" } });
    plate->PerformAction("Brewster");
    plate->PerformAction("CristalLength");
    plate->UpdateParameter();
    setUp.push_back(std::move(plate));
    setUp.push_back(Make("Elem_Space", { { "L", "200" } }));
    return setUp;
}

void ExpectTextbookResult(const ABCD::Beam& beam)
{
    ASSERT_EQ(beam.GetCount(), 1u);
    ASSERT_FALSE(beam.Get(0).blocked);

    const double lambda = 1064e-9, w0 = 0.5e-3, n = 1.5, t = 0.004;
    const double theta = 10.0 * Pi / 180.0, f = 0.1;
    // The plate's angle is written with six digits (56.3099°); its path follows from it.
    const double alpha = 56.3099 * Pi / 180.0;
    const double inside = std::asin(std::sin(alpha) / n);
    const double path = t / std::cos(inside);
    const double plateS = path / n;
    const double plateT = path * std::pow(std::cos(alpha) / std::cos(inside), 2) / n;
    EXPECT_NEAR(plateS, t * std::sqrt(n * n + 1) / (n * n), 1e-8);
    EXPECT_NEAR(plateT, t * std::sqrt(n * n + 1) / std::pow(n, 4), 1e-8);

    const M2 sagittal = Times(Space(0.2),
        Times(Space(plateS),
            Times(Space(0.1),
                Times(Lens(f / std::cos(theta)), Times(Space(0.3), Times(Lens(1.0), Space(0.5)))))));
    const M2 tangential = Times(Space(0.2),
        Times(Space(plateT),
            Times(Space(0.1),
                Times(Lens(f * std::cos(theta)), Times(Space(0.3), Times(Lens(1.0), Space(0.5)))))));
    const std::complex<double> q0(0.0, -Pi * w0 * w0 / lambda);
    for (const auto& plane :
        { std::make_pair(sagittal, beam.Get(0).q_s), std::make_pair(tangential, beam.Get(0).q_t) }) {
        const M2& m = plane.first;
        const std::complex<double> expected = (m[0] * q0 + m[1]) / (m[2] * q0 + m[3]);
        EXPECT_NEAR(plane.second.real(), expected.real(), 1e-9);
        EXPECT_NEAR(plane.second.imag(), expected.imag(), 1e-9);
    }
    EXPECT_NEAR(beam.Get(0).abcd_s.B.real(), sagittal[1], 1e-9);
    EXPECT_NEAR(beam.Get(0).abcd_t.C.real(), tangential[2], 1e-9);
    // Along the axis the beam travelled every length, the path inside the plate included.
    EXPECT_NEAR(beam.GetZ(), 0.5 + 0.3 + 0.1 + path + 0.2, 1e-12);
}

TEST_F(SetUpTest, BeamSourceSpacesLensMirrorAndPlateComputeEndToEnd)
{
    auto setUp = BuildSetUp();
    RecordingBeam beam;
    for (auto& element : setUp)
        ASSERT_TRUE(element->Apply(beam)) << element->GetName();
    EXPECT_EQ(beam.Count("Plot"), setUp.size());
    EXPECT_EQ(beam.Count("DoneWith"), setUp.size());
    ExpectTextbookResult(beam);
}

TEST_F(SetUpTest, TheSameSetUpComputesAsADocument)
{
    ABCDFile document;
    ASSERT_TRUE(document.New());
    for (auto& element : BuildSetUp())
        ASSERT_TRUE(document.AppendElement(element.release()));
    RecordingBeam beam;
    EXPECT_TRUE(document.Apply(beam));
    EXPECT_EQ(beam.Count("DoneWith"), 8u);
    ExpectTextbookResult(beam);
}

TEST_F(SetUpTest, ACavityDocumentOpensWithoutAWarning)
{
    // A flat and a 1 m mirror 250 mm apart, a flat lens between them: g1·g2 = 0.75, so
    // the round trip has |A + D|/2 = |2·g1·g2 − 1| = 0.5 (Kogelnik and Li, Appl. Opt. 5,
    // 1550 (1966)). While the document is read, its elements have no parameters yet: no
    // round trip may run on them and tell the user about mirrors of radius 0.
    LogCapture log;
    ABCDFile document;
    ASSERT_TRUE(document.LoadFromFile(TestData("flat_curved_cavity.abcd"))) << document.GetError();
    RecordingBeam beam;
    EXPECT_TRUE(document.Apply(beam));
    for (const LogCapture::Line& line : log.lines)
        EXPECT_EQ(
            line.context == wxQZ::Log::CONTEXT_APPLICATION ? line.severity : wxQZ::Log::LOG, wxQZ::Log::LOG)
            << line.text;
    auto* cavity = dynamic_cast<ABCD::Cavity*>(document.elements().front());
    ASSERT_NE(cavity, nullptr);
    std::vector<double> sagittal, tangential;
    cavity->GetStability(sagittal, tangential);
    ASSERT_EQ(sagittal.size(), 1u);
    EXPECT_NEAR(sagittal[0], 0.5, 1e-12);
    EXPECT_NEAR(tangential[0], 0.5, 1e-12);
}

} // namespace
