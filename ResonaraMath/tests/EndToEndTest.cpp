// The three evaluators on set-ups read from "abcd" files, with the registered element
// types, components and a material database, as the program runs them. Expected values
// are textbook results:
// - a Gaussian beam of waist w0 in a medium of index n (Siegman, "Lasers", ch. 17):
//   zR = π·w0²·n/λ, w(z) = w0·√(1 + (z/zR)²), wavefront radius R(z) = z + zR²/z;
// - a thin lens of focal length f behind a waist w0 at the distance d1 (Self, Appl. Opt.
//   22, 658 (1983)): the new waist w0' = w0/√((1 − d1/f)² + (zR/f)²) lies at
//   d2 = f + (d1 − f)·f²/((d1 − f)² + zR²) behind the lens;
// - the lensmaker's formula of a thin lens, 1/f = (n − 1)·(1/R1 − 1/R2), and a mirror of
//   radius R under the angle θ, f = R/(2·cosθ) sagittal and R·cosθ/2 tangential;
// - a flat–concave resonator of length L and mirror radius R (Siegman, ch. 19): the
//   waist sits on the flat mirror with w0² = (λ/π)·√(L·(R − L)), and the mode's wavefront
//   matches the curved mirror, R(L) = R;
// - the round trips of standing waves with lenses, plates, crystals and surfaces at their
//   end mirrors and of resonators filled with glass, written out as products of textbook
//   matrices in data/standing_wave_values.py beside this file.
#include "EvaluatorTestSupport.h"
#include "ResonaraElements/ABCDCavity.h"
#include "ResonaraElements/MaterialManager.h"
#include "ResonaraElements/StandardElements.h"
#include "ResonaraMath/ElementInfoEvaluator.h"
#include "ResonaraMath/FileEvaluator.h"
#include "ResonaraMath/RayTraceEvaluator.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"
#include "rtest/TestHome.h"
#include "wxQZ/Config.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using ABCD::BeamInfo;
using namespace evaltest;

std::string TestData(const std::string& name)
{
    return std::string(RESONARA_TEST_DATA) + "/" + name;
}

class EndToEnd : public ::testing::Test {
protected:
    // The element types, the test components and the shipped ones are registered as the
    // program does at start-up, unless the registry has them; the materials come from the
    // fixture database.
    static void SetUpTestSuite()
    {
        if (!wxQZ::Manager<wxQZ::Config>::M_instance)
            wxQZ::Config::Load(
                wxString::FromUTF8(rtest::MakeTempDir("settings") + "/Resonara.config"), nullptr);
        wxQZ::Config& config = wxQZ::Config::Get();
        config.setString("/materials/database", wxString::FromUTF8(TestData("materials.json")));
        config.setString(
            "/materials/customDatabase", wxString::FromUTF8(rtest::MakeTempDir("nocustom") + "/none.json"));
        wxQZ::Manager<MaterialManager>::Free();
        ABCD::ElementManager& registry = ABCD::ElementManager::Get();
        if (!registry.FindConstructor("Elem_Space"))
            ABCD::StandardElements::registerAllElements(nullptr);
        ASSERT_TRUE(registry.FindConstructor("MergedRelay")
            || registry.LoadComponents(TestData("components_relay.xml")));
        ASSERT_TRUE(registry.FindConstructor("ThickLens")
            || registry.LoadComponents(std::string(RESONARA_DATA_DIR) + "/components.xml"));
    }

    // The document of the fixture file, loaded as the program opens it.
    ABCDFile& Open(const std::string& name) { return OpenPath(TestData(name)); }
    ABCDFile& OpenPath(const std::string& path)
    {
        ABCDFile& file = *m_files.emplace_back(std::make_unique<ABCDFile>());
        EXPECT_TRUE(file.LoadFromFile(path)) << file.GetError();
        return file;
    }

private:
    std::vector<std::unique_ptr<ABCDFile>> m_files;
};

// Names and positions (mm) of the components, as the beam plot draws them.
std::vector<std::pair<std::string, double>> Components(const ABCD::FileEvaluator& evaluator)
{
    std::vector<std::pair<std::string, double>> result;
    for (const auto& c : evaluator.getComponentTrace())
        result.emplace_back(c.element->GetName(), c.z * 1000);
    return result;
}

struct SourceAndSpace {
    const char* file;
    double lambda, w0, length, index; // metres
    int steps;
    double endRadius; // µm, worked by hand from w(z)
};

TEST_F(EndToEnd, SourceAndSpaceGiveOneRecordPerStepFromZeroToTheEnd)
{
    const SourceAndSpace cases[] = {
        // zR = π·(0.5 mm)²/1064 nm = 0.738156 m: w(0.5 m) = 0.5 mm·√1.458814 = 603.908 µm.
        { "source_space.abcd", 1064e-9, 0.5e-3, 0.5, 1.0, 50, 603.908 },
        // In glass zR = π·(0.2 mm)²·1.5/800 nm = 0.235619 m: w(0.2 m) = 0.2 mm·√1.720506 = 262.336 µm.
        { "source_glass.abcd", 800e-9, 0.2e-3, 0.2, 1.5, 8, 262.336 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ABCDFile& file = Open(c.file);
        ABCD::FileEvaluator evaluator(file);
        evaluator.evaluate();

        ASSERT_EQ(evaluator.getBeamTraces().size(), 1u);
        const auto& trace = evaluator.getBeamTraces()[0];
        EXPECT_DOUBLE_EQ(trace.wavelength, c.lambda);
        for (const auto* plane : { &trace.sagittal, &trace.tangential }) {
            ASSERT_EQ(plane->size(), static_cast<size_t>(c.steps) + 1);
            for (int k = 0; k <= c.steps; ++k) {
                const double z = c.length * k / c.steps;
                EXPECT_NEAR((*plane)[k].z, z * 1000, 1e-9) << k;
                EXPECT_NEAR((*plane)[k].radius, TextbookRadius(c.w0, c.lambda, z, c.index) * 1e6, 1e-6) << k;
                EXPECT_NEAR((*plane)[k].focalWaist, c.w0 * 1e6, 1e-6) << k;
            }
            EXPECT_NEAR(plane->back().radius, c.endRadius, 1e-3);
            // The focus lies behind the beam: the waist at the source, z back.
            EXPECT_NEAR(plane->back().focusDistance, -c.length * 1000, 1e-9);
        }
        // 1 W on a round spot of radius w: a peak of 2/(π·w²) in W/cm².
        const double w = c.endRadius * 1e-4;
        EXPECT_NEAR(trace.sagittal.back().intensity, 2 / (Pi * w * w), 1e-3);

        const std::vector<std::pair<std::string, double>> expected
            = { { "Source", 0.0 }, { file.elements().back()->GetName(), 0.0 } };
        EXPECT_EQ(Components(evaluator), expected);
        EXPECT_DOUBLE_EQ(evaluator.getFinalZPosition(), c.length);
    }
}

// Fused silica after Malitson (J. Opt. Soc. Am. 55, 1205 (1965)): the Sellmeier
// equation with the resonance wavelengths in µm.
double SilicaIndex(double lambda)
{
    const double l2 = (lambda * 1e6) * (lambda * 1e6);
    const double B[] = { 0.6961663, 0.4079426, 0.8974794 }, L[] = { 0.0684043, 0.1162414, 9.896161 };
    double n2 = 1;
    for (int k = 0; k < 3; ++k)
        n2 += B[k] * l2 / (l2 - L[k] * L[k]);
    return std::sqrt(n2);
}

struct FocusCase {
    const char* file;
    size_t trace; // the sub-beam
    double lambda, w0, d1, fs, ft, after; // metres
    int steps; // of the space behind the lens or mirror
};

TEST_F(EndToEnd, SmallestRadiusBehindALensOrMirrorIsTheTextbookWaist)
{
    const double theta = 20 * Pi / 180;
    const double silica532 = 0.1 / (2 * (SilicaIndex(532e-9) - 1)),
                 silica1064 = 0.1 / (2 * (SilicaIndex(1064e-9) - 1));
    const FocusCase cases[] = {
        // n = 1.5, R1 = 200 mm, R2 = −200 mm: f = 200 mm. zR = 2.952624 m, so
        // w0' = 1 mm/√(0.25 + 217.948) = 67.698 µm at d2 = 200.458 mm.
        { "lens_biconvex.abcd", 0, 1064e-9, 1e-3, 0.3, 0.2, 0.2, 0.4, 4000 },
        // n = 1.5, R1 = 250 mm, flat back: f = 500 mm. zR = 0.981748 m, so
        // w0' = 0.5 mm/√(1 + 3.855314) = 226.914 µm at d2 = 602.980 mm.
        { "lens_planoconvex.abcd", 0, 800e-9, 0.5e-3, 1.0, 0.5, 0.5, 1.0, 1000 },
        // R = 400 mm under 20°: f = 212.836 mm sagittal and 187.939 mm tangential, foci of
        // 72.052 µm at 213.288 mm and of 63.606 µm at 188.392 mm.
        { "mirror_tilted.abcd", 0, 1064e-9, 1e-3, 0.3, 0.2 / std::cos(theta), 0.2 * std::cos(theta), 0.4,
            4000 },
        // Silica, R1 = −R2 = 100 mm: n = 1.46071 gives f = 108.529 mm at 532 nm, n = 1.44963
        // gives f = 111.202 mm at 1064 nm; the green focus lies 2.66 mm closer.
        { "lens_silica.abcd", 0, 532e-9, 1e-3, 0.1, silica532, silica532, 0.2, 2000 },
        { "lens_silica.abcd", 1, 1064e-9, 1e-3, 0.1, silica1064, silica1064, 0.2, 2000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " #" + std::to_string(c.trace));
        ABCDFile& file = Open(c.file);
        ABCD::FileEvaluator evaluator(file);
        evaluator.evaluate();
        ASSERT_GT(evaluator.getBeamTraces().size(), c.trace);
        const auto& beam = evaluator.getBeamTraces()[c.trace];
        EXPECT_DOUBLE_EQ(beam.wavelength, c.lambda);

        for (const auto& plane :
            { std::make_pair(&beam.sagittal, c.fs), std::make_pair(&beam.tangential, c.ft) }) {
            const auto& trace = *plane.first;
            const double f = plane.second;
            const double zr = RayleighRange(c.w0, c.lambda);
            const double waist = c.w0 / std::sqrt((1 - c.d1 / f) * (1 - c.d1 / f) + (zr / f) * (zr / f));
            const double d2 = f + (c.d1 - f) * f * f / ((c.d1 - f) * (c.d1 - f) + zr * zr);
            const double step = c.after / c.steps;

            const auto smallest = std::min_element(trace.begin(), trace.end(),
                [](const BeamInfo& a, const BeamInfo& b) { return a.radius < b.radius; });
            // The focus lies within half a step of a record, where the beam is no wider
            // than half a step away from its waist.
            EXPECT_NEAR(smallest->z, (c.d1 + d2) * 1000, step * 1000 / 2 + 1e-9);
            EXPECT_GE(smallest->radius, waist * 1e6 - 1e-6);
            EXPECT_LE(smallest->radius, TextbookRadius(waist, c.lambda, step / 2) * 1e6 + 1e-6);
            // Every record behind the focusing element knows where the focus is and how
            // small it gets.
            EXPECT_NEAR(trace.back().focalWaist, waist * 1e6, 1e-6);
            EXPECT_NEAR(trace.back().focusDistance, (d2 - c.after) * 1000, 1e-6);
        }
    }
}

TEST_F(EndToEnd, ConditionedElementsLeaveOneGapPerSkippedStretch)
{
    ABCDFile& file = Open("conditioned.abcd");
    ABCD::FileEvaluator evaluator(file);
    evaluator.evaluate();

    const auto& traces = evaluator.getBeamTraces();
    ASSERT_EQ(traces.size(), 2u);
    // 800 nm passes every space: 10 + 4 + 4 + 10 steps after its start.
    const auto& shortWave = traces[0].sagittal;
    ASSERT_EQ(shortWave.size(), 1u + 10 + 4 + 4 + 10);
    EXPECT_TRUE(std::none_of(
        shortWave.begin(), shortWave.end(), [](const BeamInfo& b) { return std::isnan(b.radius); }));
    EXPECT_NEAR(shortWave.back().z, 600.0, 1e-9);
    EXPECT_NEAR(shortWave.back().radius, TextbookRadius(1e-3, 800e-9, 0.6) * 1e6, 1e-6);

    // 1064 nm skips both conditioned spaces: one gap where the path goes on without it.
    for (const auto* plane : { &traces[1].sagittal, &traces[1].tangential }) {
        ASSERT_EQ(plane->size(), 1u + 10 + 1 + 10);
        EXPECT_NEAR((*plane)[10].z, 100.0, 1e-9);
        EXPECT_TRUE(std::isnan((*plane)[11].radius));
        EXPECT_NEAR((*plane)[11].z, 300.0, 1e-9);
        EXPECT_NEAR((*plane)[12].z, 510.0, 1e-9);
        EXPECT_NEAR(plane->back().z, 600.0, 1e-9);
        // Along its own path the long wave travelled only the two common spaces.
        EXPECT_NEAR(plane->back().radius, TextbookRadius(1e-3, 1064e-9, 0.2) * 1e6, 1e-6);
    }
}

struct ComponentCase {
    const char* file;
    size_t records; // per plane
    double endOfRelay; // mm: z where the relay ends
    double finalZ; // m
};

TEST_F(EndToEnd, ComponentsAreDrawnOnceAndAMergedOneTakesNoLength)
{
    const ComponentCase cases[] = {
        // Merged: nothing inside is recorded, z stays at 100 mm; one record where it ends.
        { "merged_component.abcd", 11 + 1 + 10, 100.0, 0.2 },
        // Hidden only: 30 steps and the mirror inside are recorded, then the end again.
        { "hidden_component.abcd", 11 + 30 + 1 + 1 + 10, 400.0, 0.5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ABCDFile& file = Open(c.file);
        ABCD::FileEvaluator evaluator(file);
        evaluator.evaluate();

        const auto& trace = evaluator.getBeamTraces().at(0).sagittal;
        ASSERT_EQ(trace.size(), c.records);
        // Where the relay ends the beam has gone 100 mm + its 300 mm, whatever z says.
        const BeamInfo& end = trace[c.records - 11];
        EXPECT_NEAR(end.z, c.endOfRelay, 1e-9);
        EXPECT_NEAR(end.radius, TextbookRadius(1e-3, 800e-9, 0.4) * 1e6, 1e-6);
        EXPECT_NEAR(trace.back().z, c.endOfRelay + 100, 1e-9);
        EXPECT_NEAR(trace.back().radius, TextbookRadius(1e-3, 800e-9, 0.5) * 1e6, 1e-6);

        const std::vector<std::pair<std::string, double>> expected
            = { { "Source", 0.0 }, { "Before", 0.0 }, { "Relay", 100.0 }, { "After", c.endOfRelay } };
        EXPECT_EQ(Components(evaluator), expected);
        EXPECT_DOUBLE_EQ(evaluator.getFinalZPosition(), c.finalZ);
    }
}

TEST_F(EndToEnd, FoldedCavityRestoresZLeavesAGapAndEmitsItsOutput)
{
    ABCDFile& file = Open("folded_cavity.abcd");
    ABCD::FileEvaluator evaluator(file);
    evaluator.evaluate();

    const double L = 0.25, R = 0.5, lambda = 1064e-9;
    const double w0 = std::sqrt(lambda / Pi * std::sqrt(L * (R - L))); // 290.982 µm
    const auto& traces = evaluator.getBeamTraces();
    ASSERT_EQ(traces.size(), 2u);

    const auto& mode = traces[0].sagittal;
    // Forth: the start, 25 steps and the curved mirror; back: 25 steps and the flat
    // mirror; then the gap where the path jumps to the end of the forward pass and the
    // state there.
    ASSERT_EQ(mode.size(), 1u + 25 + 1 + 25 + 1 + 1 + 1);
    EXPECT_NEAR(mode[0].z, 0.0, 1e-9);
    EXPECT_NEAR(mode[0].radius, w0 * 1e6, 1e-6);
    EXPECT_NEAR(mode[25].z, 250.0, 1e-9);
    EXPECT_NEAR(mode[25].radius, TextbookRadius(w0, lambda, L) * 1e6, 1e-6); // 411.510 µm
    EXPECT_NEAR(mode[25].curvature, R, 1e-9);
    EXPECT_NEAR(mode[26].curvature, -R, 1e-9);
    EXPECT_NEAR(mode[51].z, 0.0, 1e-9);
    EXPECT_NEAR(mode[52].radius, w0 * 1e6, 1e-6);
    EXPECT_TRUE(std::isnan(mode[53].radius));
    EXPECT_NEAR(mode[53].z, 250.0, 1e-9);
    EXPECT_NEAR(mode[54].z, 250.0, 1e-9);
    EXPECT_NEAR(mode[54].radius, mode[26].radius, 1e-9);
    EXPECT_NEAR(mode[54].curvature, -R, 1e-9);

    // The coupled-out beam starts where the cavity ends and goes on diverging from the
    // waist on the flat mirror: w(350 mm) = 500.624 µm.
    const auto& output = traces[1].tangential;
    ASSERT_EQ(output.size(), 1u + 10);
    EXPECT_NEAR(output.front().z, 250.0, 1e-9);
    EXPECT_NEAR(output.front().radius, TextbookRadius(w0, lambda, L) * 1e6, 1e-6);
    EXPECT_NEAR(output.back().z, 350.0, 1e-9);
    EXPECT_NEAR(output.back().radius, TextbookRadius(w0, lambda, 0.35) * 1e6, 1e-6);

    const std::vector<std::pair<std::string, double>> expected = { { "Resonator", 0.0 }, { "Flat end", 0.0 },
        { "Arm", 0.0 }, { "Out", 250.0 }, { "Curved end", 250.0 }, { "Curved end", 250.0 }, { "Out", 250.0 },
        { "Arm", 250.0 }, { "Flat end", 0.0 }, { "Behind", 250.0 } };
    EXPECT_EQ(Components(evaluator), expected);
    EXPECT_DOUBLE_EQ(evaluator.getFinalZPosition(), 0.35);
}

struct CavityCase {
    const char* file;
    size_t modeRecords;
    double modeStart; // µm, the mode's radius on the flat mirror
    double outputStart; // mm, where the coupled-out beam appears
    double outputRadii[2]; // µm, where it appears and 100 mm on
    double finalZ; // m
};

TEST_F(EndToEnd, TheCavityTypeDecidesWhereTheBeamGoesOn)
{
    // One resonator of a flat mirror, 250 mm and a mirror of R = 500 mm, with an output
    // coupler in front of the curved mirror. A standing wave has the round trip
    // [[0, 0.25 m], [−4/m, 0]] and the waist of 290.982 µm on the flat mirror; its
    // output has 411.510 µm and 500.624 µm 100 mm on. The ring passes once, [[1, 0.25 m],
    // [−4/m, 0]], whose self-consistent q = (A·q + B)/(C·q + D) is
    // −0.125 m − i·0.216506 m: 312.680 µm at both ends of the arm and 390.538 µm 100 mm on.
    const CavityCase cases[] = {
        // Forth with the curved mirror, back with the flat one, a gap, the end of the
        // forward pass again; the output goes on from there.
        { "folded_cavity.abcd", 1 + 25 + 1 + 25 + 1 + 1 + 1, 290.982, 250.0, { 411.510, 500.624 }, 0.35 },
        // Back along the beam path: no gap, and the output appears after both passes.
        { "unfolded_cavity.abcd", 1 + 25 + 1 + 25 + 1, 290.982, 500.0, { 411.510, 500.624 }, 0.6 },
        // Once round, the flat mirror acting at the start too.
        { "ring_cavity.abcd", 1 + 1 + 25 + 1, 312.680, 250.0, { 312.680, 390.538 }, 0.35 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ABCDFile& file = Open(c.file);
        ABCD::FileEvaluator evaluator(file);
        evaluator.evaluate();

        const auto& traces = evaluator.getBeamTraces();
        ASSERT_EQ(traces.size(), 2u);
        EXPECT_EQ(traces[0].sagittal.size(), c.modeRecords);
        EXPECT_NEAR(traces[0].tangential.front().radius, c.modeStart, 1e-3);
        const auto& output = traces[1].sagittal;
        ASSERT_EQ(output.size(), 1u + 10);
        EXPECT_NEAR(output.front().z, c.outputStart, 1e-9);
        EXPECT_NEAR(output.front().radius, c.outputRadii[0], 1e-3);
        EXPECT_NEAR(output.back().z, c.outputStart + 100, 1e-9);
        EXPECT_NEAR(output.back().radius, c.outputRadii[1], 1e-3);
        EXPECT_DOUBLE_EQ(evaluator.getFinalZPosition(), c.finalZ);
    }
}

struct FoldCase {
    const char* file;
    double turn; // radians the ray turns at the fold
};

TEST_F(EndToEnd, RayTraceOfAFoldPlacesTheMirrorAndTurnsTheRay)
{
    // A flat mirror under 0.5 rad turns the ray by π − 2·0.5; one that transmits leaves
    // it straight. Either way the mirror is drawn at the fold, turned by −0.5.
    const FoldCase cases[] = { { "fold.abcd", Pi - 1.0 }, { "fold_transmit.abcd", 0.0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ABCDFile& file = Open(c.file);
        ABCD::RayTraceEvaluator evaluator(file);
        evaluator.evaluate();

        ASSERT_EQ(evaluator.getRays().size(), 1u);
        EXPECT_DOUBLE_EQ(evaluator.getRays()[0].wavelength, 800e-9);
        const auto& points = evaluator.getRays()[0].points;
        ASSERT_EQ(points.size(), 3u);
        EXPECT_EQ(points[0].x, 0.0);
        EXPECT_EQ(points[0].y, 0.0);
        EXPECT_EQ(points[0].angle, 0.0);
        EXPECT_NEAR(points[1].x, 0.1, 1e-12);
        EXPECT_NEAR(points[1].y, 0.0, 1e-12);
        EXPECT_NEAR(points[1].angle, c.turn, 1e-12);
        EXPECT_NEAR(points[2].x, 0.1 + 0.1 * std::cos(c.turn), 1e-12);
        EXPECT_NEAR(points[2].y, 0.1 * std::sin(c.turn), 1e-12);
        EXPECT_NEAR(points[2].angle, c.turn, 1e-12);

        // Spaces are not drawn: the source at the origin, the mirror at the fold.
        const auto& components = evaluator.getComponents();
        ASSERT_EQ(components.size(), 2u);
        EXPECT_EQ(components[0].element, Find(file, "Source"));
        EXPECT_EQ(components[0].point.x, 0.0);
        EXPECT_EQ(components[0].point.angle, 0.0);
        EXPECT_EQ(components[1].element, Find(file, "Fold"));
        EXPECT_NEAR(components[1].point.x, 0.1, 1e-12);
        EXPECT_NEAR(components[1].point.y, 0.0, 1e-12);
        EXPECT_NEAR(components[1].point.angle, -0.5, 1e-12);
    }
}

TEST_F(EndToEnd, RayTraceOfATiltedPlateShiftsTheBeamSideways)
{
    ABCDFile& file = Open("tilted_plate.abcd");
    ABCD::RayTraceEvaluator evaluator(file);
    evaluator.evaluate();

    // Snell's law at 10° into n = 1.5: the ray goes on inside at θ' = 6.647777°, turned
    // by θ' − θ, and leaves parallel to itself, shifted by the path inside times
    // sin(θ − θ'): 20 mm · sin(3.352223°) = 1.169479 mm.
    const double theta = 10 * Pi / 180, inside = std::asin(std::sin(theta) / 1.5);
    const double turn = inside - theta;
    ASSERT_EQ(evaluator.getRays().size(), 1u);
    const auto& points = evaluator.getRays()[0].points;
    // Each face turns the direction held by the point where the ray meets it.
    ASSERT_EQ(points.size(), 4u);
    EXPECT_NEAR(points[1].x, 0.1, 1e-12);
    EXPECT_NEAR(points[1].angle, turn, 1e-12);
    EXPECT_NEAR(points[2].x, 0.1 + 0.02 * std::cos(turn), 1e-12);
    EXPECT_NEAR(points[2].y, 0.02 * std::sin(turn), 1e-12);
    EXPECT_NEAR(points[2].y, -1.169479e-3, 1e-9);
    EXPECT_NEAR(points[2].angle, 0.0, 1e-12);
    EXPECT_NEAR(points[3].x, points[2].x + 0.1, 1e-12);
    EXPECT_NEAR(points[3].y, points[2].y, 1e-12);

    // The faces are drawn where the ray meets them, each in the direction it arrives.
    const auto& components = evaluator.getComponents();
    ASSERT_EQ(components.size(), 3u);
    EXPECT_EQ(components[1].element, Find(file, "Entry face"));
    EXPECT_NEAR(components[1].point.x, 0.1, 1e-12);
    EXPECT_NEAR(components[1].point.angle, 0.0, 1e-12);
    EXPECT_EQ(components[2].element, Find(file, "Exit face"));
    EXPECT_NEAR(components[2].point.x, points[2].x, 1e-12);
    EXPECT_NEAR(components[2].point.y, points[2].y, 1e-12);
    EXPECT_NEAR(components[2].point.angle, turn, 1e-12);
}

// A standing wave meets its mirrors again on the way back, folded or unfolded: each is drawn
// where it stood on the way forth, and along the line it stood on. Worked by hand on
// dichroic_fold_cavity.abcd, each mirror a line fixed in the plane: the ray starts along 0°;
// 200 mm on it passes the dichroic under 30°, drawn turned by 0 − 30 = −30°; 100 mm further
// the fold meets it under 20°, drawn turned by −20° (its normal), and sends it along
// 180 − 40 = 140° to the flat end 150 mm on, which sends it back along 320°. A ray along φ
// that a mirror with its normal along ν reflects leaves along 180° + 2ν − φ: at the fold,
// 180 − 40 − 320 = −180°, on past the dichroic, which lets it through unturned. Drawn by
// the direction it arrives in less the angle of incidence on the side it comes from, the
// fold is 320 − (−20) − 360 = −20°, as on the way forth; the dichroic, met from behind on
// the same side of its normal, 180 − 30 = 150°: its line of −30°, seen from the other face.
TEST_F(EndToEnd, OnTheWayBackAMirrorIsDrawnWhereAndAlongTheLineItStands)
{
    const double degree = Pi / 180;
    // Equal up to whole turns.
    const auto alike = [](double angle, double expected) {
        return std::fabs(std::remainder(angle - expected, 2 * Pi)) < 1e-9;
    };
    for (const char* type : { "standing wave (folded)", "standing wave (unfolded)" }) {
        SCOPED_TRACE(type);
        ABCDFile& file = Open("dichroic_fold_cavity.abcd");
        ABCD::Element* resonator = Find(file, "Resonator");
        ASSERT_TRUE(resonator->SetParameter("type", type));
        ASSERT_TRUE(resonator->UpdateParameter());
        ABCD::RayTraceEvaluator evaluator(file);
        evaluator.evaluate();

        std::map<std::string, std::vector<ABCD::RayTraceEvaluator::OrientedPoint>> pictures;
        for (const auto& c : evaluator.getComponents())
            pictures[c.element->GetName()].push_back(c.point);
        const struct {
            const char* mirror;
            double x; // metres
            double forth, back; // degrees
        } cases[] = {
            { "Dichroic", 0.2, -30, 150 },
            { "Fold", 0.3, -20, -20 },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.mirror);
            const auto& drawn = pictures[c.mirror];
            ASSERT_EQ(drawn.size(), 2u);
            for (const auto& p : drawn) {
                EXPECT_NEAR(p.x, c.x, 1e-12);
                EXPECT_NEAR(p.y, 0, 1e-12);
            }
            EXPECT_PRED2(alike, drawn[0].angle, c.forth * degree);
            EXPECT_PRED2(alike, drawn[1].angle, c.back * degree);
        }

        // Back from the fold the ray runs along −180°, over the first arm onto End 1.
        const auto& points = evaluator.getRays().at(0).points;
        ASSERT_GE(points.size(), 7u);
        EXPECT_PRED2(alike, points[4].angle, 180 * degree);
        EXPECT_NEAR(points[6].x, 0, 1e-12);
        EXPECT_NEAR(points[6].y, 0, 1e-12);
    }
}

// A plate of two flat surfaces under 10° (n = 1.5, 20 mm inside) between a flat mirror and
// one of R = 500 mm, each 100 mm off: the way back crosses each surface from its other
// side. Snell's law gives θ' = 6.647777° inside, so the way forth is shifted sideways by
// 20 mm·sin(θ − θ') = 1.169479 mm and the way back, run backwards, shifts it back onto the
// flat mirror. The plate counts 20 mm/1.5 = 13.333333 mm sagittal and 13.333333 mm·cos²θ/
// cos²θ' = 13.106939 mm tangential (Kogelnik et al., IEEE J. Quantum Electron. 8, 373
// (1972)) both ways, so each plane is a flat–concave resonator of L = 213.333333 mm and
// 213.106939 mm, of stability |2·(1 − L/R) − 1| = 0.146667 and 0.147572.
TEST_F(EndToEnd, AStandingWaveCrossesAPlateOfTwoSurfacesBackTheWayItCame)
{
    for (const char* type : { "standing wave (folded)", "standing wave (unfolded)" }) {
        SCOPED_TRACE(type);
        ABCDFile& file = Open("plate_cavity.abcd");
        auto* resonator = dynamic_cast<ABCD::Cavity*>(Find(file, "Resonator"));
        ASSERT_NE(resonator, nullptr);
        ASSERT_TRUE(resonator->SetParameter("type", type));
        ASSERT_TRUE(resonator->UpdateParameter());
        std::vector<double> sagittal, tangential;
        resonator->GetStability(sagittal, tangential);
        ASSERT_EQ(sagittal.size(), 1u);
        EXPECT_NEAR(sagittal[0], 0.146667, 1e-6);
        EXPECT_NEAR(tangential[0], 0.147572, 1e-6);

        ABCD::RayTraceEvaluator evaluator(file);
        evaluator.evaluate();
        const auto& points = evaluator.getRays().at(0).points;
        ASSERT_GE(points.size(), 7u);
        EXPECT_NEAR(points[3].y, -1.169479e-3, 1e-9); // on the curved mirror
        EXPECT_NEAR(points[5].x, 0.1, 1e-12);
        EXPECT_NEAR(points[5].y, 0, 1e-12);
        EXPECT_NEAR(points[6].x, 0, 1e-12);
        EXPECT_NEAR(points[6].y, 0, 1e-12);
    }
}

struct InfoCase {
    const char* element;
    double lambda; // metres
    const char* formula;
    double expected, tolerance;
};

TEST_F(EndToEnd, ElementInformationOfSpacesLensesMirrorsAndACavity)
{
    const double theta = 10 * Pi / 180;
    // Fused silica (Malitson 1965): n = 1.4496 at 1064 nm and 1.4607 at 532 nm, given to
    // 4 decimals; f = R/(2·(n − 1)) for R1 = −R2 = 100 mm.
    const double fSilica1064 = 0.1 / (2 * 0.4496), fSilica532 = 0.1 / (2 * 0.4607);
    const InfoCase cases[] = {
        // 300 mm of index 1.5: B = L/n, the rest the identity.
        { "Glass block", 1064e-9, "Bs", 0.2, 1e-15 },
        { "Glass block", 1064e-9, "Bt", 0.2, 1e-15 },
        { "Glass block", 1064e-9, "As*Ds*At*Dt", 1.0, 0.0 },
        { "Glass block", 1064e-9, "abs(Cs) + abs(Ct)", 0.0, 0.0 },
        { "Glass block", 1064e-9, "lambda*1e9", 1064.0, 1e-9 },
        { "Silica lens", 1064e-9, "-1/Cs", fSilica1064, 2e-5 },
        { "Silica lens", 532e-9, "-1/Ct", fSilica532, 2e-5 },
        { "Silica lens", 532e-9, "As + Dt + Bs", 2.0, 0.0 },
        // n = 1.5, R1 = 100 mm, R2 = 300 mm: 1/f = 0.5·(10 − 10/3) per metre.
        { "Meniscus", 1064e-9, "-1/Cs", 0.3, 1e-12 },
        { "Tilted mirror", 1064e-9, "-1/Cs", 0.2 / (2 * std::cos(theta)), 1e-12 },
        { "Tilted mirror", 1064e-9, "-1/Ct", 0.2 * std::cos(theta) / 2, 1e-12 },
        // The round trip of the flat–concave resonator from its flat end, L = 250 mm,
        // R = 500 mm: A = D = 1 − 2L/R = 0, B = 2L·(1 − L/R) = 0.25 m, C = −2/R.
        { "Resonator", 1064e-9, "As", 0.0, 1e-12 },
        { "Resonator", 1064e-9, "Bs", 0.25, 1e-12 },
        { "Resonator", 1064e-9, "Ct", -4.0, 1e-12 },
        { "Resonator", 1064e-9, "abs(At + Dt)/2", 0.0, 1e-12 },
    };
    ABCDFile& file = Open("element_info.abcd");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.element) + ": " + c.formula);
        ABCD::Element* element = Find(file, c.element);
        ASSERT_NE(element, nullptr);
        ABCD::ElementInfoEvaluator info(*element);
        info.computeVariables(c.lambda);
        EXPECT_NEAR(info.evaluateFormula(c.formula), c.expected, c.tolerance);
    }
    // Asking about the elements changed nothing in the document.
    EXPECT_FALSE(file.IsModified());
}

struct Placed {
    std::string what;
    std::vector<std::string> elements; // between the cavity beam and the end
    double stability[2]; // sagittal, tangential
    double radius[2]; // µm on M1; NaN: the resonator keeps no beam
};

// Standing waves written as documents: a flat mirror M1, 150 mm of air and a mirror M2 of
// R = 500 mm at 1064 nm, with what a resonator holds next to its end mirrors. Each end
// mirror acts once per round trip and everything between them twice, whether or not a
// space stands between it and a mirror; every number comes from
// data/standing_wave_values.py.
class StandingWave : public EndToEnd {
protected:
    // A cavity of `type` with its cavity beams, of the wavelengths in nm, and then
    // `elements`, as a document on disk.
    ABCDFile& Resonator(const std::string& type, const std::vector<std::string>& elements,
        const std::vector<std::string>& wavelengths = { "1064" })
    {
        std::string body = "<elem typeid=\"Cavity\" id=\"2\" name=\"Resonator\" condition=\"\" type=\"" + type
            + "\">\n";
        int id = 3;
        for (const std::string& wavelength : wavelengths)
            body += "<elem typeid=\"CavityBeam\" id=\"" + std::to_string(id++) + "\" name=\"Mode\" condition=\"\" "
                "wavelength=\"" + wavelength + "\" power=\"1\"/>\n";
        for (const std::string& element : elements)
            body += "<elem id=\"" + std::to_string(id++) + "\" " + element + "/>\n";
        body += "</elem>\n";
        const std::string path = m_folder + "/resonator" + std::to_string(m_documents++) + ".abcd";
        std::ofstream(path) << "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<ABCDFile version=\"2.0\" "
                               "creator=\"Resonara v1.0\" name=\"\" condition=\"\">\n"
                            << body << "</ABCDFile>\n";
        return OpenPath(path);
    }
    static std::vector<double> Stability(ABCDFile& file, bool tangential)
    {
        std::vector<double> sagittal, other;
        dynamic_cast<ABCD::Cavity&>(*Find(file, "Resonator")).GetStability(sagittal, other);
        return tangential ? other : sagittal;
    }
    // The resonator's stability for each of its cavity beams, alike in both planes.
    static void ExpectStabilities(ABCDFile& file, const std::vector<double>& wanted)
    {
        for (const bool tangential : { false, true }) {
            const std::vector<double> stability = Stability(file, tangential);
            ASSERT_EQ(stability.size(), wanted.size()) << (tangential ? "tangential" : "sagittal");
            for (size_t k = 0; k < wanted.size(); ++k)
                EXPECT_NEAR(stability[k], wanted[k], 1e-8) << k << (tangential ? " tangential" : " sagittal");
        }
    }
    // The resonator of `c` as a document of `type`: the stabilities it shows and the radius
    // of its mode on its first mirror. The mode's trace, or none where it keeps no beam.
    std::vector<ABCD::FileEvaluator::BeamTrace> ExpectMode(const Placed& c, const char* type);

    static constexpr const char* Types[] = { "standing wave (folded)", "standing wave (unfolded)" };

private:
    std::string m_folder = rtest::MakeTempDir("standing");
    int m_documents = 0;
};

const std::string FlatEnd = R"(typeid="Elem_Toroid" name="M1" R_s="INF" R_t="INF" alpha="0")";
const std::string CurvedEnd = R"(typeid="Elem_Toroid" name="M2" R_s="500" R_t="500" alpha="0")";
const std::string Arm = R"(typeid="Elem_Space" name="Arm" L="150" index="1" steps="10")";
const std::string Gap = R"(typeid="Elem_Space" name="Gap" L="20" index="1" steps="4")";

std::vector<Placed> AtEitherEndMirror()
{
    const double none = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        std::string element;
        double values[4][4]; // at M1, 20 mm off M1, at M2, 20 mm off M2: s, t, w_s, w_t
    } kinds[] = {
        { "a mirror used in transmission, f = 200 mm",
            R"(typeid="Elem_Toroid" name="Lens" R_s="400" R_t="400" alpha="0" transmit="1")",
            { { 0.65, 0.65, 305.926803, 305.926803 }, { 0.705, 0.705, 295.539906, 295.539906 },
                { 1.1, 1.1, none, none }, { 1.108, 1.108, none, none } } },
        { "a thin lens, f = 200 mm",
            R"(typeid="Elem_ThinLens" name="Lens" R1="200" R2="-200" material="Glass15")",
            { { 0.65, 0.65, 305.926803, 305.926803 }, { 0.705, 0.705, 295.539906, 295.539906 },
                { 1.1, 1.1, none, none }, { 1.108, 1.108, none, none } } },
        { "the shipped Thick Lens",
            R"(typeid="ThickLens" name="Lens" R1="1000" R2="-300" thickness="5" material="Glass15")",
            { { 0.0709736111, 0.0709736111, 267.204477, 267.204477 },
                { 0.165605542, 0.165605542, 265.688514, 265.688514 },
                { 0.273823426, 0.273823426, 198.018286, 198.018286 },
                { 0.356483567, 0.356483567, 201.650635, 201.650635 } } },
        { "a plate under 30°", R"(typeid="Elem_Plate" name="Plate" alpha="30" length="10" index="1.5")",
            { { 0.373333333, 0.3775, 280.2651, 280.010052 }, { 0.293333333, 0.2975, 284.509748, 284.317967 },
                { 0.373333333, 0.3775, 280.2651, 280.010052 },
                { 0.293333333, 0.2975, 284.509748, 284.317967 } } },
        { "the shipped Brewster-cut crystal", R"(typeid="BrewsterCrystal" name="Crystal" length="10" index="1.76")",
            { { 0.377272727, 0.392662941, 280.024055, 279.051803 },
                { 0.297272727, 0.312662941, 284.328508, 283.593732 },
                { 0.377272727, 0.392662941, 280.024055, 279.051803 },
                { 0.297272727, 0.312662941, 284.328508, 283.593732 } } },
    };
    std::vector<Placed> cases;
    for (const auto& kind : kinds) {
        const std::string& e = kind.element;
        const std::vector<std::string> placements[] = { { FlatEnd, e, Arm, CurvedEnd },
            { FlatEnd, Gap, e, Arm, CurvedEnd }, { FlatEnd, Arm, e, CurvedEnd },
            { FlatEnd, Arm, e, Gap, CurvedEnd } };
        const char* where[] = { " at M1", " 20 mm off M1", " at M2", " 20 mm off M2" };
        for (int k = 0; k < 4; ++k) {
            const double* v = kind.values[k];
            cases.push_back({ kind.what + std::string(where[k]), placements[k], { v[0], v[1] }, { v[2], v[3] } });
        }
    }
    // A standing wave that begins or ends with a lens turns there as at a flat mirror.
    const std::string& lens = kinds[0].element;
    cases.push_back({ "a standing wave that begins with a lens", { lens, Arm, CurvedEnd }, { 0.65, 0.65 },
        { 305.926803, 305.926803 } });
    cases.push_back({ "a standing wave that ends with a lens", { FlatEnd, Arm, lens }, { 0.5, 0.5 },
        { 171.262072, 171.262072 } });
    // One surface at an end mirror: M1 in glass behind a surface of R = −200 mm out of it,
    // or M2, a mirror in glass, behind a surface of R = 200 mm into it.
    const std::string outOfGlass
        = R"(typeid="Elem_SphericalInterface" name="Surface" R_s="-200" R_t="-200" alpha="0" index1="1.5" index2="1")";
    const std::string intoGlass
        = R"(typeid="Elem_SphericalInterface" name="Surface" R_s="200" R_t="200" alpha="0" index1="1" index2="1.5")";
    const std::string glassGap = R"(typeid="Elem_Space" name="Gap" L="20" index="1.5" steps="4")";
    cases.push_back({ "a surface at M1", { FlatEnd, outOfGlass, Arm, CurvedEnd }, { 0.125, 0.125 },
        { 267.741308, 267.741308 } });
    cases.push_back({ "a surface 20 mm off M1", { FlatEnd, glassGap, outOfGlass, Arm, CurvedEnd },
        { 0.1875, 0.1875 }, { 266.403229, 266.403229 } });
    cases.push_back({ "a surface at M2", { FlatEnd, Arm, intoGlass, CurvedEnd }, { 0.65, 0.65 },
        { 152.963401, 152.963401 } });
    cases.push_back({ "a surface 20 mm off M2", { FlatEnd, Arm, intoGlass, glassGap, CurvedEnd },
        { 0.71, 0.71 }, { 151.145129, 151.145129 } });
    return cases;
}

std::vector<ABCD::FileEvaluator::BeamTrace> StandingWave::ExpectMode(const Placed& c, const char* type)
{
    ABCDFile& file = Resonator(type, c.elements);
    for (const bool tangential : { false, true })
        EXPECT_NEAR(Stability(file, tangential).at(0), c.stability[tangential], 1e-8);
    ABCD::FileEvaluator evaluator(file);
    evaluator.evaluate();
    const auto& traces = evaluator.getBeamTraces();
    if (std::isnan(c.radius[0])) {
        EXPECT_TRUE(traces.empty()) << "a resonator without eigenmode starts no beam";
        return traces;
    }
    EXPECT_EQ(traces.size(), 1u);
    if (!traces.empty()) {
        EXPECT_NEAR(traces[0].sagittal.front().radius, c.radius[0], 1e-5);
        EXPECT_NEAR(traces[0].tangential.front().radius, c.radius[1], 1e-5);
    }
    return traces;
}

TEST_F(StandingWave, WhatStandsAtAnEndMirrorActsOnBothPasses)
{
    for (const Placed& c : AtEitherEndMirror()) {
        for (const char* type : Types) {
            SCOPED_TRACE(c.what + ", " + type);
            ExpectMode(c, type);
        }
    }
}

// A mirror reflects with its own radius in glass: a flat mirror and one of R = 200 mm with
// 100 mm of n = 1.5 between them keep g = (1, 0.5), stability 0, the waist of λ/n on the
// flat mirror and a wavefront of 200 mm at the curved one; so does a mirror under 10°, in
// each plane, and a crystal face coated as the end mirror.
TEST_F(StandingWave, AMirrorInGlassReflectsWithItsOwnRadius)
{
    const std::string glass100 = R"(typeid="Elem_Space" name="Glass" L="100" index="1.5" steps="10")";
    const Placed cases[] = {
        { "normal incidence",
            { FlatEnd, glass100, R"(typeid="Elem_Toroid" name="M2" R_s="200" R_t="200" alpha="0")" }, { 0, 0 },
            { 150.262375, 150.262375 } },
        { "folded under 10°",
            { FlatEnd, glass100, R"(typeid="Elem_Toroid" name="Fold" R_s="300" R_t="300" alpha="10")",
                R"(typeid="Elem_Space" name="Glass" L="50" index="1.5" steps="10")",
                R"(typeid="Elem_Toroid" name="M3" R_s="INF" R_t="INF" alpha="0")" },
            { 0.538572701, 0.572590466 }, { 146.863158, 143.763493 } },
        { "a crystal face coated as the end mirror",
            { FlatEnd, R"(typeid="Elem_Space" name="Air" L="30" index="1" steps="10")",
                R"(typeid="Elem_SphericalInterface" name="Face" R_s="INF" R_t="INF" alpha="0" index1="1" index2="1.5")",
                R"(typeid="Elem_Space" name="Crystal" L="10" index="1.5" steps="10")",
                R"(typeid="Elem_Toroid" name="M2" R_s="100" R_t="100" alpha="0")" },
            { 0.1, 0.1 }, { 105.984913, 105.984913 } },
    };
    for (const Placed& c : cases) {
        for (const char* type : Types) {
            SCOPED_TRACE(c.what + ", " + type);
            const auto traces = ExpectMode(c, type);
            if (c.elements.size() == 3 && !traces.empty()) {
                // The mode starts on the flat mirror in the glass, where its divergence is
                // atan(λ/(π·n·w0)) = 1.50262262 mrad, not n times that as in air.
                const auto& trace = traces[0].sagittal;
                EXPECT_NEAR(trace.front().z, 0.0, 1e-12);
                EXPECT_NEAR(trace.front().divergence, 1.50262262, 1e-8);
                EXPECT_NEAR(trace.front().focusDistance, 0.0, 1e-9);
                // The 10 steps through the glass end on the curved mirror: its radius there,
                // sent back reversed.
                EXPECT_NEAR(trace.at(10).z, 100.0, 1e-9);
                EXPECT_NEAR(trace.at(10).curvature, 0.2, 1e-9);
                EXPECT_NEAR(trace.at(11).curvature, -0.2, 1e-9);
            }
        }
    }
}

// A mode starts in the medium its round trip closes in, whatever acts first. The rod of a
// diode-pumped laser: its HR face R 200 mm coated on a rod of n 1.82, 5 mm of rod, a thermal
// lens of f 300 mm, 5 mm of rod, a flat face into air, 50 mm of air and an output coupler
// R 500 mm. On the HR face the first record is the beam inside the rod: its focus 97.652 mm
// ahead, the face's own radius as its wavefront and the far-field angle of the rod.
TEST_F(StandingWave, AModeStartsInTheMediumOfItsFirstMirror)
{
    const struct {
        const char* what;
        const char* face;
        double stability, radius, focus, curvature, divergence;
    } cases[] = {
        { "curved HR face", R"(typeid="Elem_Toroid" name="HR" R_s="200" R_t="200" alpha="0")", 0.429983922,
            190.667387, 97.6523629, -0.2, 1.36433107 },
        { "flat HR face", R"(typeid="Elem_Toroid" name="HR" R_s="INF" R_t="INF" alpha="0")", 0.451900352,
            191.814704, 0.0, std::numeric_limits<double>::infinity(), 0.970148762 },
    };
    for (const auto& c : cases) {
        const std::vector<std::string> rod = { c.face,
            R"(typeid="Elem_Space" name="Rod 1" L="5" index="1.82" steps="10")",
            R"(typeid="Elem_Toroid" name="Thermal lens" R_s="600" R_t="600" alpha="0" transmit="1")",
            R"(typeid="Elem_Space" name="Rod 2" L="5" index="1.82" steps="10")",
            R"(typeid="Elem_SphericalInterface" name="Face" R_s="INF" R_t="INF" alpha="0" index1="1.82" index2="1")",
            R"(typeid="Elem_Space" name="Air" L="50" index="1" steps="10")", CurvedEnd };
        for (const char* type : Types) {
            SCOPED_TRACE(std::string(c.what) + ", " + type);
            const auto traces
                = ExpectMode({ c.what, rod, { c.stability, c.stability }, { c.radius, c.radius } }, type);
            ASSERT_EQ(traces.size(), 1u);
            for (const auto* plane : { &traces[0].sagittal, &traces[0].tangential }) {
                const BeamInfo& first = plane->front();
                EXPECT_NEAR(first.z, 0.0, 1e-12);
                EXPECT_NEAR(first.focusDistance, c.focus, 1e-6);
                if (std::isinf(c.curvature))
                    EXPECT_GT(std::fabs(first.curvature), 1e6);
                else
                    EXPECT_NEAR(first.curvature, c.curvature, 1e-9);
                EXPECT_NEAR(first.divergence, c.divergence, 1e-8);
            }
        }
    }
}

// The shipped triangular ring with its sides of n 1.5, a monolithic ring, started on its
// curved mirror, on a flat mirror and on a side: its g-factors are those in air, as a
// mirror's focal length is R/2 in any medium, and the radius at the start is the one in air
// divided by sqrt(1.5).
TEST_F(StandingWave, ARingInGlassActsInItsMediumWhateverComesFirst)
{
    const std::string curved = R"(typeid="Elem_Toroid" name="Curved" R_s="1000" R_t="1000" alpha="30")";
    const std::string flat = R"(typeid="Elem_Toroid" name="Flat" R_s="INF" R_t="INF" alpha="30")";
    for (const char* n : { "1", "1.5" }) {
        const std::string side = std::string(R"(typeid="Elem_Space" name="Side" L="300" steps="20" index=")") + n
            + "\"";
        const bool glass = std::string(n) == "1.5";
        const Placed cases[] = {
            { "from the curved mirror", { curved, side, flat, side, flat, side }, { 0.220577137, 0.0392304845 },
                { glass ? 456.443377 : 559.026685, glass ? 450.960735 : 552.311847 } },
            { "from a flat mirror", { flat, side, flat, side, curved, side }, { 0.220577137, 0.0392304845 },
                { glass ? 369.011207 : 451.944583, glass ? 330.80968 : 405.157459 } },
            { "from a side", { side, flat, side, flat, side, curved }, { 0.220577137, 0.0392304845 },
                { glass ? 456.443377 : 559.026685, glass ? 450.960735 : 552.311847 } },
        };
        for (const Placed& c : cases) {
            SCOPED_TRACE(c.what + ", n " + n);
            ExpectMode(c, "ring cavity");
        }
    }
}

// Astigmatic and tilted elements next to the end mirrors, each acting on both passes:
// a toroidal fold of Rs = 800 mm, Rt = 600 mm under 15° and a thin lens of f = 500 mm right
// at the flat far end mirror; a surface of R = −200 mm from glass (n = 1.5) into air under
// 20° right at M1, which stands in the glass; a thin lens of f = 1000 mm right at an end
// mirror of Rs = 400 mm, Rt = 600 mm. Worked in data/standing_wave_values.py.
TEST_F(StandingWave, TiltedAndAstigmaticElementsTouchingAnEndMirror)
{
    const Placed cases[] = {
        { "a toroidal fold and a lens at the flat far end",
            { FlatEnd, Arm, R"(typeid="Elem_Toroid" name="Fold" R_s="800" R_t="600" alpha="15")",
                R"(typeid="Elem_Space" name="Short arm" L="100" index="1" steps="10")",
                R"(typeid="Elem_ThinLens" name="Lens" R1="500" R2="-500" material="Glass15")",
                R"(typeid="Elem_Toroid" name="M3" R_s="INF" R_t="INF" alpha="0")" },
            { 0.681085047, 0.887500533 }, { 203.899123, 158.2024 } },
        { "a tilted surface at M1 in glass",
            { FlatEnd,
                R"(typeid="Elem_SphericalInterface" name="Surface" R_s="-200" R_t="-200" alpha="20" index1="1.5" index2="1")",
                Arm, CurvedEnd },
            { 0.178726802, 0.38545983 }, { 268.862556, 303.934836 } },
        { "a lens at an astigmatic end mirror",
            { FlatEnd, Arm, R"(typeid="Elem_ThinLens" name="Lens" R1="1000" R2="-1000" material="Glass15")",
                R"(typeid="Elem_Toroid" name="M2" R_s="400" R_t="600" alpha="0")" },
            { 0.05, 0.2 }, { 219.823989, 249.43898 } },
    };
    for (const Placed& c : cases) {
        for (const char* type : Types) {
            SCOPED_TRACE(c.what + ", " + type);
            ExpectMode(c, type);
        }
    }
}

// A ring that starts on a curved surface into a glass arm, or on a mirror inside that arm:
// a surface of R = 200 mm from air into n = 1.5, 50 mm of glass, a mirror of R = 1000 mm
// under 10° in the glass, 50 mm of glass, a flat surface back into air, 200 mm of air, a
// flat mirror under 10° and 100 mm of air. The first record is the beam before the first
// element, in the medium the round trip closes in: in air before the surface, in the glass
// before the mirror, with the focus, wavefront radius and far-field angle of that medium.
// Worked in data/standing_wave_values.py.
TEST_F(StandingWave, ARingStartsInTheMediumBeforeItsFirstElement)
{
    const std::string entry
        = R"(typeid="Elem_SphericalInterface" name="Entry" R_s="200" R_t="200" alpha="0" index1="1" index2="1.5")";
    const std::string exit
        = R"(typeid="Elem_SphericalInterface" name="Exit" R_s="INF" R_t="INF" alpha="0" index1="1.5" index2="1")";
    const std::string glass = R"(typeid="Elem_Space" name="Glass" L="50" index="1.5" steps="10")";
    const std::string inside = R"(typeid="Elem_Toroid" name="Inside" R_s="1000" R_t="1000" alpha="10")";
    const std::string air = R"(typeid="Elem_Space" name="Air" L="200" index="1" steps="10")";
    const std::string flat = R"(typeid="Elem_Toroid" name="Flat" R_s="INF" R_t="INF" alpha="10")";
    const std::string back = R"(typeid="Elem_Space" name="Back" L="100" index="1" steps="10")";
    const struct {
        const char* what;
        std::vector<std::string> elements;
        double radius[2], focus[2], curvature[2], divergence[2]; // µm, mm, m, mrad: s, t
    } cases[] = {
        { "from the surface, in air", { entry, glass, inside, glass, exit, air, flat, back },
            { 336.393861, 335.792184 }, { -165.212481, -164.946346 }, { 0.387976795, 0.381251004 },
            { 1.3286895, 1.33903977 } },
        { "from the mirror, in the glass", { inside, glass, exit, air, flat, back, entry, glass },
            { 338.928203, 338.840347 }, { -62.9647332, -70.4065747 }, { 4.04689813, 3.60072699 },
            { 0.671425488, 0.672966347 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto traces = ExpectMode(
            { c.what, c.elements, { 0.0410560589, 0.0254914723 }, { c.radius[0], c.radius[1] } }, "ring cavity");
        ASSERT_EQ(traces.size(), 1u);
        for (const bool tangential : { false, true }) {
            const BeamInfo& first = (tangential ? traces[0].tangential : traces[0].sagittal).front();
            EXPECT_NEAR(first.z, 0.0, 1e-12);
            EXPECT_NEAR(first.focusDistance, c.focus[tangential], 1e-6);
            EXPECT_NEAR(first.curvature, c.curvature[tangential], 1e-8);
            EXPECT_NEAR(first.divergence, c.divergence[tangential], 1e-8);
        }
    }
}

// The way back of a folded resonator runs in other media than the way forth ended in: the
// beam goes on after it in the medium of the far mirror. Flat mirror, 100 mm of n = 1.5, a
// surface of R = −100 mm into air, 100 mm of air and a mirror of R = 300 mm: the forward
// pass ends in air, its focus 100 mm ahead and its wavefront −0.3 m, and so does the last
// record, where the beam goes on.
TEST_F(StandingWave, AFoldedResonatorEndsInTheMediumOfItsFarMirror)
{
    ABCDFile& file = Resonator("standing wave (folded)",
        { FlatEnd, R"(typeid="Elem_Space" name="Glass" L="100" index="1.5" steps="10")",
            R"(typeid="Elem_SphericalInterface" name="Face" R_s="-100" R_t="-100" alpha="0" index1="1.5" index2="1")",
            R"(typeid="Elem_Space" name="Air" L="100" index="1" steps="10")",
            R"(typeid="Elem_Toroid" name="M2" R_s="300" R_t="300" alpha="0")" });
    EXPECT_NEAR(Stability(file, false).at(0), 0.777777778, 1e-8);
    ABCD::FileEvaluator evaluator(file);
    evaluator.evaluate();
    ASSERT_EQ(evaluator.getBeamTraces().size(), 1u);
    const auto& trace = evaluator.getBeamTraces()[0].sagittal;
    EXPECT_NEAR(trace.front().radius, 178.693085, 1e-5);
    // Forth: the start, 10 + 1 + 10 records, the mirror; back: 10 + 1 + 10, the flat mirror;
    // the gap; the end.
    ASSERT_EQ(trace.size(), 1u + 21 + 1 + 21 + 1 + 1 + 1);
    const BeamInfo& reflected = trace[22];
    EXPECT_NEAR(reflected.z, 200.0, 1e-9);
    EXPECT_NEAR(reflected.focusDistance, 100.0, 1e-6);
    EXPECT_NEAR(reflected.curvature, -0.3, 1e-9);
    EXPECT_NEAR(trace.back().z, 200.0, 1e-9);
    EXPECT_NEAR(trace.back().focusDistance, 100.0, 1e-6);
    EXPECT_NEAR(trace.back().curvature, -0.3, 1e-9);
    EXPECT_NEAR(trace.back().radius, reflected.radius, 1e-9);
}

// An intracavity-doubled laser: one standing wave holds modes at 1064 nm and 532 nm. The
// flat M1 reflects both; 150 mm on, a dichroic mirror of R 500 mm reflects the infrared
// (condition wavelength > 800) and lets the green through; 50 mm further, for the green only,
// a mirror of R 300 mm. Each end mirror acts once per round trip on its own wavelength: the
// infrared makes a flat-concave resonator of 150 mm and R 500 mm, stability 0.4 and 278.571 um
// on M1, the green one of 200 mm and R 300 mm, stability 1/3 and 154.753 um; each reaches its
// end mirror with the mirror's radius as its wavefront. Worked in data/standing_wave_values.py
// (with its end mirror acting on both passes the infrared showed 0.2 and 203.666 um). The
// set-up drawing turns each ray at its own end mirror: the green passes the dichroic.
TEST_F(StandingWave, EachWavelengthTurnsAtItsOwnEndMirror)
{
    const std::vector<std::string> elements = { FlatEnd, Arm,
        R"(typeid="Elem_Toroid" name="Dichroic" condition="wavelength &gt; 800" R_s="500" R_t="500" alpha="0")",
        R"(typeid="Elem_Space" name="Green arm" condition="wavelength &lt; 800" L="50" index="1" steps="10")",
        R"(typeid="Elem_Toroid" name="M3" condition="wavelength &lt; 800" R_s="300" R_t="300" alpha="0")" };
    const struct {
        double lambda, stability, radius; // m, -, um on M1
        size_t atEnd; // the record on the end mirror, before it reflects
        double z, wavefront, endRadius; // mm, m, um
    } modes[] = {
        { 1064e-9, 0.4, 278.570872, 10, 150.0, 0.5, 332.955876 },
        { 532e-9, 0.333333333, 154.752751, 21, 200.0, 0.3, 268.039628 },
    };
    for (const char* type : Types) {
        SCOPED_TRACE(type);
        ABCDFile& file = Resonator(type, elements, { "1064", "532" });
        ExpectStabilities(file, { modes[0].stability, modes[1].stability });
        ABCD::FileEvaluator evaluator(file);
        evaluator.evaluate();
        const auto& traces = evaluator.getBeamTraces();
        ASSERT_EQ(traces.size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            SCOPED_TRACE(modes[k].lambda);
            EXPECT_DOUBLE_EQ(traces[k].wavelength, modes[k].lambda);
            for (const auto* plane : { &traces[k].sagittal, &traces[k].tangential }) {
                EXPECT_NEAR(plane->front().radius, modes[k].radius, 1e-5);
                ASSERT_GT(plane->size(), modes[k].atEnd + 1);
                const BeamInfo& arriving = (*plane)[modes[k].atEnd];
                EXPECT_NEAR(arriving.z, modes[k].z, 1e-9);
                EXPECT_NEAR(arriving.curvature, modes[k].wavefront, 1e-9);
                EXPECT_NEAR(arriving.radius, modes[k].endRadius, 1e-5);
                EXPECT_NEAR((*plane)[modes[k].atEnd + 1].curvature, -modes[k].wavefront, 1e-9);
            }
        }

        // The infrared turns back at 150 mm, the green runs on to 200 mm and back over the
        // dichroic; both come back onto M1.
        ABCD::RayTraceEvaluator drawing(file);
        drawing.evaluate();
        const auto& rays = drawing.getRays();
        ASSERT_EQ(rays.size(), 2u);
        const std::vector<double> reached[] = { { 0, 0.15, 0 }, { 0, 0.15, 0.2, 0.15, 0 } };
        for (size_t k = 0; k < 2; ++k) {
            SCOPED_TRACE(modes[k].lambda);
            const auto& points = rays[k].points;
            ASSERT_GE(points.size(), reached[k].size());
            for (size_t p = 0; p < reached[k].size(); ++p) {
                EXPECT_NEAR(points[p].x, reached[k][p], 1e-12) << p;
                EXPECT_NEAR(points[p].y, 0, 1e-12) << p;
            }
        }
        for (const auto& component : drawing.getComponents()) {
            if (component.element->GetName() == "M3") {
                EXPECT_NEAR(component.point.x, 0.2, 1e-12);
            }
        }
    }
}

// Two wavelengths, each with its own first mirror: for the green (condition wavelength < 800)
// a mirror of R 300 mm and 50 mm of air, then for the infrared (wavelength > 800) the flat
// M1, then for both 150 mm of air to M2 of R 500 mm. The infrared makes the flat-concave
// resonator of 150 mm, stability 0.4 and 278.571 um on M1; the green a concave-concave one of
// 200 mm, g = (1/3, 0.6), stability |2·g1·g2 − 1| = 0.6 and 225.394 um on its mirror of
// R 300 mm. Each leaves its first mirror with that mirror's wavefront turned back and
// reaches M2, 200 mm along the set-up, with M2's. The resonator's information at either
// wavelength gives the same stability as the cavity. Worked in data/standing_wave_values.py.
TEST_F(StandingWave, EachWavelengthStartsOnItsOwnFirstMirror)
{
    const std::vector<std::string> elements = {
        R"(typeid="Elem_Toroid" name="Green M1" condition="wavelength &lt; 800" R_s="300" R_t="300" alpha="0")",
        R"(typeid="Elem_Space" name="Green arm" condition="wavelength &lt; 800" L="50" index="1" steps="10")",
        R"(typeid="Elem_Toroid" name="M1" condition="wavelength &gt; 800" R_s="INF" R_t="INF" alpha="0")", Arm,
        CurvedEnd };
    const struct {
        double lambda, stability, radius, startWavefront, endRadius; // m, -, um, m, um
    } modes[] = {
        { 1064e-9, 0.4, 278.570872, Inf, 332.955876 },
        { 532e-9, 0.6, 225.393562, -0.3, 167.998442 },
    };
    for (const char* type : Types) {
        SCOPED_TRACE(type);
        ABCDFile& file = Resonator(type, elements, { "1064", "532" });
        ExpectStabilities(file, { modes[0].stability, modes[1].stability });
        for (const auto& mode : modes) {
            ABCD::ElementInfoEvaluator info(*Find(file, "Resonator"));
            info.computeVariables(mode.lambda);
            EXPECT_NEAR(info.evaluateFormula("abs(As + Ds)/2"), mode.stability, 1e-8) << mode.lambda;
            EXPECT_NEAR(info.evaluateFormula("abs(At + Dt)/2"), mode.stability, 1e-8) << mode.lambda;
        }
        ABCD::FileEvaluator evaluator(file);
        evaluator.evaluate();
        const auto& traces = evaluator.getBeamTraces();
        ASSERT_EQ(traces.size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            SCOPED_TRACE(modes[k].lambda);
            EXPECT_DOUBLE_EQ(traces[k].wavelength, modes[k].lambda);
            for (const auto* plane : { &traces[k].sagittal, &traces[k].tangential }) {
                ASSERT_FALSE(plane->empty());
                EXPECT_NEAR(plane->front().radius, modes[k].radius, 1e-5);
                if (std::isinf(modes[k].startWavefront))
                    EXPECT_GT(std::fabs(plane->front().curvature), 1e6);
                else
                    EXPECT_NEAR(plane->front().curvature, modes[k].startWavefront, 1e-9);
                const auto arriving = std::find_if(plane->begin(), plane->end(),
                    [](const BeamInfo& b) { return std::fabs(b.z - 200.0) < 1e-9 && !std::isnan(b.radius); });
                ASSERT_NE(arriving, plane->end());
                EXPECT_NEAR(arriving->curvature, 0.5, 1e-9);
                EXPECT_NEAR(arriving->radius, modes[k].endRadius, 1e-5);
            }
        }
    }
}

// A sub-beam that a medium's condition leaves out stays in its own medium: the infrared,
// left out of 50 mm of glass meant for the green, meets the mirror of R 500 mm behind it in
// air and is focused with f = R/2 = 250 mm. From its waist of 1 mm 100 mm before the mirror
// (zR = 2.952625 m at 1064 nm) Self's formula gives a waist of 84.561 um 248.927 mm behind
// the mirror (in the glass's index it would have been 56.433 um at 166.454 mm).
TEST_F(EndToEnd, ASubBeamLeftOutOfAMediumStaysInItsOwn)
{
    ABCDFile& file = Open("mirror_behind_green_glass.abcd");
    ABCD::FileEvaluator evaluator(file);
    evaluator.evaluate();
    const auto& traces = evaluator.getBeamTraces();
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_DOUBLE_EQ(traces[0].wavelength, 1064e-9);
    for (const auto* plane : { &traces[0].sagittal, &traces[0].tangential }) {
        ASSERT_FALSE(plane->empty());
        EXPECT_NEAR(plane->back().focalWaist, 84.561379, 1e-5);
        EXPECT_NEAR(plane->back().focusDistance, 248.927406 - 400.0, 1e-5);
    }
}

} // namespace
