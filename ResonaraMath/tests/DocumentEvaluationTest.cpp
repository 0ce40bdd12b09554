// The three evaluators on whole documents: sources from the registry, the standard free
// space and mirror, a real cavity, and an ideal test lens. Expected values are textbook
// Gaussian-beam results (Siegman, "Lasers", ch. 17 and 19):
// w(z) = w0·√(1 + (z/zR)²) with zR = π·w0²/λ; behind a thin lens of focal length f, a
// waist w0 at distance d1 before it gives the waist w0' = w0/√((1 − d1/f)² + (zR/f)²) at
// d2 = f + (d1 − f)·f²/((d1 − f)² + zR²); a flat–concave resonator of length L and
// mirror radius R has its waist on the flat mirror, w0² = (λ/π)·√(L·(R − L)).
#include "EvaluatorTestSupport.h"
#include "ResonaraElements/ABCDCavity.h"
#include "ResonaraElements/ABCDCavityBeam.h"
#include "ResonaraElements/SpaceElement.h"
#include "ResonaraElements/ToroidMirrorElement.h"
#include "ResonaraMath/ElementInfoEvaluator.h"
#include "ResonaraMath/FileEvaluator.h"
#include "ResonaraMath/RayTraceEvaluator.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <tinyxml.h>
#include <vector>

namespace {

using ABCD::BeamInfo;
using namespace evaltest;

class Documents : public ::testing::Test {
protected:
    Documents()
        : spaceType("Elem_Space", "", "", "", "")
        , mirrorType("Elem_Toroid", "", "", "", "")
        , lensType("TestLens", "", "", "", "")
        , cavityType("Cavity", "", "", "", "")
        , cavityBeamType("CavityBeam", "", "", "", "")
        , couplerType("CavityOutputCoupler", "", "", "", "")
    {
        file.New();
    }

    // An element of `type` with the attributes given as name/value pairs, appended to
    // `group` (the document when null).
    template<class Type>
    ABCD::Element* Add(const Type& type, std::vector<std::pair<std::string, std::string>> attributes,
        ABCD::Group* group = nullptr)
    {
        ABCD::Element* e = type.Create(nullptr);
        for (const auto& a : attributes)
            e->SetParameter(a.first, a.second);
        e->UpdateParameter();
        file.AppendElement(e, group);
        return e;
    }

    ABCD::Element* Source(const std::string& nm, const std::string& waistMm)
    {
        ABCD::Element* e = ABCD::ElementManager::Get().Construct("Beam_Basic");
        for (const char* plane : { "_s", "_t" }) {
            e->SetParameter(std::string("waist") + plane, waistMm);
            e->SetParameter(std::string("R") + plane, "INF");
        }
        e->SetParameter("wavelength", nm);
        e->UpdateParameter();
        file.AppendElement(e);
        return e;
    }

    ABCDFile file;
    ABCD::EzElementConstructor<ABCD::SpaceElement> spaceType;
    ABCD::EzElementConstructor<ABCD::ToroidMirrorElement> mirrorType;
    IdealLensConstructor lensType;
    ABCD::EzElementConstructor<ABCD::Cavity> cavityType;
    ABCD::EzElementConstructor<ABCD::CavityBeam> cavityBeamType;
    ABCD::EzElementConstructor<ABCD::CavityOutputCoupler> couplerType;
};

TEST_F(Documents, SourceAndSpaceGiveOneRecordPerStep)
{
    ABCD::Element* source = Source("1064", "0.5");
    ABCD::Element* space = Add(spaceType, { { "L", "500" }, { "steps", "50" } });
    ABCD::FileEvaluator evaluator(file);
    evaluator.evaluate();

    ASSERT_EQ(evaluator.getBeamTraces().size(), 1u);
    const auto& trace = evaluator.getBeamTraces()[0];
    EXPECT_NEAR(trace.wavelength, 1064e-9, 1e-20);
    ASSERT_EQ(trace.sagittal.size(), 51u);
    ASSERT_EQ(trace.tangential.size(), 51u);
    for (size_t k = 0; k <= 50; ++k) {
        const double z = 0.5 * k / 50;
        EXPECT_NEAR(trace.sagittal[k].z, z * 1000, 1e-9);
        EXPECT_NEAR(trace.tangential[k].radius, TextbookRadius(0.5e-3, 1064e-9, z) * 1e6, 1e-6);
    }
    const auto& components = evaluator.getComponentTrace();
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0].element, source);
    EXPECT_EQ(components[1].element, space);
    EXPECT_EQ(components[1].z, 0.0);
    EXPECT_DOUBLE_EQ(evaluator.getFinalZPosition(), 0.5);
}

// A run told to stop (an open cancelled while its document is evaluated) records
// nothing after the answer, also outside the group it was in, and says it was stopped.
TEST_F(Documents, AStoppedRunEndsItsTracesWhereItWasStopped)
{
    Source("1064", "0.5");
    Add(spaceType, { { "L", "100" }, { "steps", "10" } });
    auto* group = static_cast<ABCD::Group*>(ABCD::ElementManager::Get().Construct("Group"));
    file.AppendElement(group);
    Add(spaceType, { { "L", "100" }, { "steps", "10" } }, group);
    Add(spaceType, { { "L", "100" }, { "steps", "10" } }, group);
    Add(spaceType, { { "L", "100" }, { "steps", "10" } });
    Add(mirrorType, { { "R_s", "INF" }, { "R_t", "INF" } });
    Add(spaceType, { { "L", "100" }, { "steps", "10" } });

    ABCD::FileEvaluator whole(file);
    int asked = 0;
    EXPECT_TRUE(whole.evaluate([&] { return ++asked > 0; }));
    EXPECT_EQ(asked, 8) << "asked as each of the eight elements announces itself";
    ASSERT_EQ(whole.getBeamTraces().size(), 1u);
    EXPECT_EQ(whole.getBeamTraces()[0].sagittal.size(), 1u + 5 * 10 + 1) << "one record at the mirror";

    // Stopped before the group's second space: the source and two spaces are recorded.
    ABCD::FileEvaluator stopped(file);
    asked = 0;
    EXPECT_FALSE(stopped.evaluate([&] { return ++asked < 5; }));
    EXPECT_EQ(asked, 5) << "nothing asked after the answer to stop";
    ASSERT_EQ(stopped.getBeamTraces().size(), 1u);
    for (const auto* plane :
        { &stopped.getBeamTraces()[0].sagittal, &stopped.getBeamTraces()[0].tangential }) {
        ASSERT_EQ(plane->size(), 1u + 2 * 10);
        EXPECT_NEAR(plane->back().z, 200.0, 1e-9);
        EXPECT_NEAR(plane->back().radius, TextbookRadius(0.5e-3, 1064e-9, 0.2) * 1e6, 1e-6);
    }
    for (const auto& component : stopped.getComponentTrace())
        EXPECT_LE(component.z, 0.2) << "no element placed behind the stop";
}

// Traces long enough to be moved to more room several times (tens of megabytes in a
// big document) are moved a piece at a time, asking between the pieces: a stop is
// taken there too, and what was recorded before it stays whole.
TEST_F(Documents, ALongRunIsAskedWhileItsTracesGrowAndStopsThereWhole)
{
    constexpr int Spaces = 15000;
    constexpr int Steps = 10;
    Source("1064", "0.5");
    for (int k = 0; k < Spaces; ++k)
        Add(spaceType, { { "L", "10" }, { "steps", std::to_string(Steps) } });

    ABCD::FileEvaluator whole(file);
    int asks = 0;
    EXPECT_TRUE(whole.evaluate([&] { return ++asks > 0; }));
    ASSERT_EQ(whole.getBeamTraces().size(), 1u);
    EXPECT_EQ(whole.getBeamTraces()[0].sagittal.size(), 1u + Spaces * Steps);
    EXPECT_GT(asks, 1 + Spaces) << "asked while the traces were moved, not only at each element";

    for (int stopAt : { Spaces / 2, Spaces, Spaces + 1, asks - 1, asks }) {
        ABCD::FileEvaluator stopped(file);
        int asked = 0;
        EXPECT_FALSE(stopped.evaluate([&] { return ++asked < stopAt; })) << "stop at ask " << stopAt;
        EXPECT_EQ(asked, stopAt) << "nothing asked after the answer to stop";
        ASSERT_EQ(stopped.getBeamTraces().size(), 1u);
        for (const auto* plane : { &stopped.getBeamTraces()[0].sagittal, &stopped.getBeamTraces()[0].tangential }) {
            ASSERT_FALSE(plane->empty());
            ASSERT_EQ((plane->size() - 1) % Steps, 0u) << "whole spaces only, stop at ask " << stopAt;
            EXPECT_LT(plane->size(), 1u + Spaces * Steps);
            for (size_t k = 0; k < plane->size(); k += 997) {
                const double z = 0.001 * static_cast<double>(k);
                EXPECT_NEAR((*plane)[k].z, z * 1000, 1e-6);
                EXPECT_NEAR((*plane)[k].radius, TextbookRadius(0.5e-3, 1064e-9, z) * 1e6, 1e-6 * (*plane)[k].radius);
            }
            EXPECT_NEAR(plane->back().z, 1.0 * static_cast<double>(plane->size() - 1), 1e-6);
        }
    }
}

TEST_F(Documents, RecycledStorageHoldsOnlyTheNewRunsRecords)
{
    // Storage left from a run of a longer document: stale records in every plane, one
    // plane more than the document has sub-beams, and one plane with none at all.
    BeamInfo stale;
    stale.z = -1;
    stale.radius = 12345;
    std::vector<std::vector<BeamInfo>> storage { std::vector<BeamInfo>(300, stale), std::vector<BeamInfo>(7, stale),
        {}, std::vector<BeamInfo>(90, stale), std::vector<BeamInfo>(5, stale) };
    Source("1064", "0.5");
    Source("532", "0.5");
    Add(spaceType, { { "L", "200" }, { "steps", "20" } });
    ABCD::FileEvaluator evaluator(file);
    evaluator.recycle(std::move(storage));
    evaluator.evaluate();

    const auto& traces = evaluator.getBeamTraces();
    ASSERT_EQ(traces.size(), 2u);
    const double lambdas[2] = { 1064e-9, 532e-9 };
    for (size_t t = 0; t < 2; ++t) {
        for (const auto* plane : { &traces[t].sagittal, &traces[t].tangential }) {
            ASSERT_EQ(plane->size(), 21u);
            for (size_t k = 0; k <= 20; ++k) {
                const double z = 0.2 * k / 20;
                EXPECT_NEAR((*plane)[k].z, z * 1000, 1e-9);
                EXPECT_NEAR((*plane)[k].radius, TextbookRadius(0.5e-3, lambdas[t], z) * 1e6, 1e-6);
            }
        }
    }
}

TEST_F(Documents, EveryRecordsFarFieldIsThatOfItsOwnBeam)
{
    // Two wavelengths through spaces and lenses: the focal waist and divergence change at
    // each lens and stay along each space. Every record must fit its own radius and focus
    // distance: w² = w0²·(1 + (d/zR)²) with zR = π·w0²/λ, and tan θ = λ/(π·w0).
    Source("1064", "0.5");
    Source("532", "0.3");
    Add(spaceType, { { "L", "200" }, { "steps", "20" } });
    Add(lensType, { { "f", "100" } });
    Add(spaceType, { { "L", "300" }, { "steps", "30" } });
    Add(lensType, { { "f", "-250" } });
    Add(spaceType, { { "L", "100" }, { "steps", "10" } });
    ABCD::FileEvaluator evaluator(file);
    evaluator.evaluate();

    const auto& traces = evaluator.getBeamTraces();
    ASSERT_EQ(traces.size(), 2u);
    for (const auto& trace : traces) {
        const double lambda = trace.wavelength;
        double firstWaist = 0, lastWaist = 0;
        for (const auto* plane : { &trace.sagittal, &trace.tangential }) {
            ASSERT_GT(plane->size(), 60u);
            for (const BeamInfo& record : *plane) {
                const double w0 = record.focalWaist * 1e-6, d = record.focusDistance * 1e-3;
                const double zr = Pi * w0 * w0 / lambda;
                EXPECT_NEAR(record.radius * 1e-6, w0 * std::sqrt(1 + (d / zr) * (d / zr)), 1e-9 * record.radius * 1e-6)
                    << lambda << " at " << record.z;
                EXPECT_NEAR(std::tan(record.divergence * 1e-3), lambda / (Pi * w0), 1e-9 * lambda / (Pi * w0))
                    << lambda << " at " << record.z;
            }
            firstWaist = plane->front().focalWaist;
            lastWaist = plane->back().focalWaist;
        }
        EXPECT_GT(std::fabs(lastWaist - firstWaist), 1e-3 * firstWaist) << "the lenses change the waist";
    }
}

TEST_F(Documents, SmallestRadiusBehindALensIsTheTextbookWaist)
{
    Source("1064", "1");
    Add(spaceType, { { "L", "300" }, { "steps", "30" } });
    Add(lensType, { { "f", "200" } });
    Add(spaceType, { { "L", "400" }, { "steps", "4000" } });
    ABCD::FileEvaluator evaluator(file);
    evaluator.evaluate();

    const auto& trace = evaluator.getBeamTraces()[0].sagittal;
    const auto smallest = std::min_element(trace.begin() + 31, trace.end(),
        [](const BeamInfo& a, const BeamInfo& b) { return a.radius < b.radius; });
    const double w0 = 1e-3, lambda = 1064e-9, d1 = 0.3, f = 0.2;
    const double zr = RayleighRange(w0, lambda);
    const double waist = w0 / std::sqrt((1 - d1 / f) * (1 - d1 / f) + (zr / f) * (zr / f));
    const double d2 = f + (d1 - f) * f * f / ((d1 - f) * (d1 - f) + zr * zr);
    // Steps of 0.1 mm: the waist lies within half a step of a record, and the radius there
    // differs from the waist by far less than a nanometre.
    EXPECT_NEAR(smallest->z, (d1 + d2) * 1000, 0.05 + 1e-9);
    EXPECT_NEAR(smallest->radius, waist * 1e6, 1e-3);
    EXPECT_NEAR(smallest->focalWaist, waist * 1e6, 1e-6);
}

TEST_F(Documents, ConditionedElementsLeaveGaps)
{
    Source("800", "1");
    Source("1064", "1");
    Add(spaceType, { { "L", "100" }, { "steps", "10" } });
    Add(spaceType, { { "L", "200" }, { "steps", "4" }, { "condition", "wavelength < 900" } });
    Add(spaceType, { { "L", "200" }, { "steps", "4" }, { "condition", "wavelength < 900" } });
    Add(spaceType, { { "L", "100" }, { "steps", "10" } });
    ABCD::FileEvaluator evaluator(file);
    evaluator.evaluate();

    const auto& traces = evaluator.getBeamTraces();
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[0].sagittal.size(), 1u + 10 + 4 + 4 + 10);
    const auto& skipped = traces[1].sagittal;
    ASSERT_EQ(skipped.size(), 1u + 10 + 1 + 10);
    EXPECT_TRUE(std::isnan(skipped[11].radius));
    EXPECT_NEAR(skipped[11].z, 300.0, 1e-9);
    EXPECT_NEAR(skipped[12].z, 510.0, 1e-9);
    // The long wave stayed 0.2 m along its path and went on from there.
    EXPECT_NEAR(skipped.back().radius, TextbookRadius(1e-3, 1064e-9, 0.2) * 1e6, 1e-6);
}

TEST_F(Documents, HiddenGroupRecordsNothingInside)
{
    Source("800", "1");
    Add(spaceType, { { "L", "100" }, { "steps", "10" } });
    auto* group = static_cast<ABCD::Group*>(ABCD::ElementManager::Get().Construct("Group"));
    file.AppendElement(group);
    group->SetHidden(true);
    Add(spaceType, { { "L", "300" }, { "steps", "30" } }, group);
    Add(mirrorType, { { "R_s", "INF" }, { "R_t", "INF" } }, group);
    Add(spaceType, { { "L", "100" }, { "steps", "10" } });
    ABCD::FileEvaluator evaluator(file);
    evaluator.evaluate();

    const auto& trace = evaluator.getBeamTraces()[0].sagittal;
    // 11 records before, one where the group ends (still at 100 mm), 10 after.
    ASSERT_EQ(trace.size(), 11u + 1 + 10);
    EXPECT_NEAR(trace[11].z, 100.0, 1e-9);
    EXPECT_NEAR(trace[11].radius, TextbookRadius(1e-3, 800e-9, 0.4) * 1e6, 1e-6);
    EXPECT_NEAR(trace.back().z, 200.0, 1e-9);
    EXPECT_DOUBLE_EQ(evaluator.getFinalZPosition(), 0.2);
    // The group is drawn once; nothing inside it is.
    const auto& components = evaluator.getComponentTrace();
    ASSERT_EQ(components.size(), 4u);
    EXPECT_EQ(components[2].element, group);
}

TEST_F(Documents, FoldedCavityRestoresZAndLeavesAGap)
{
    ABCD::Element* cavityElement = cavityType.Create(nullptr);
    file.AppendElement(cavityElement);
    auto* cavity = static_cast<ABCD::Group*>(cavityElement);
    Add(cavityBeamType, { { "wavelength", "1064" } }, cavity);
    Add(mirrorType, { { "R_s", "INF" }, { "R_t", "INF" } }, cavity);
    Add(spaceType, { { "L", "250" }, { "steps", "25" } }, cavity);
    Add(mirrorType, { { "R_s", "500" }, { "R_t", "500" } }, cavity);
    Add(spaceType, { { "L", "100" }, { "steps", "10" } });
    ABCD::FileEvaluator evaluator(file);
    evaluator.evaluate();

    ASSERT_EQ(evaluator.getBeamTraces().size(), 1u);
    const auto& trace = evaluator.getBeamTraces()[0].sagittal;
    // Forth 0 → 250 mm (26 records) and the curved mirror, back 250 → 0 (25) and the flat
    // mirror, a gap where the path jumps to the stored 250 mm, and there the state at the
    // end of the forward pass.
    ASSERT_EQ(trace.size(), 26u + 1 + 25 + 1 + 1 + 1);
    const double L = 0.25, R = 0.5, lambda = 1064e-9;
    const double w0 = std::sqrt(lambda / Pi * std::sqrt(L * (R - L)));
    EXPECT_NEAR(trace[0].radius, w0 * 1e6, 1e-6);
    // The curved mirror reflects at 250 mm; the way back ends on the flat mirror at 0.
    EXPECT_NEAR(trace[26].z, 250.0, 1e-9);
    EXPECT_NEAR(trace[51].z, 0.0, 1e-9);
    EXPECT_NEAR(trace[52].z, 0.0, 1e-9);
    EXPECT_NEAR(trace[52].radius, w0 * 1e6, 1e-6);
    EXPECT_TRUE(std::isnan(trace[53].radius));
    EXPECT_NEAR(trace[53].z, 250.0, 1e-9);
    EXPECT_NEAR(trace[54].z, 250.0, 1e-9);
    EXPECT_NEAR(trace[54].radius, trace[26].radius, 1e-9);
    // The mode ends at the cavity; z goes on from the cavity's end.
    EXPECT_DOUBLE_EQ(evaluator.getFinalZPosition(), 0.35);
}

TEST_F(Documents, RayTraceOfAFoldPlacesTheMirrorAndTurnsTheRay)
{
    ABCD::Element* source = Source("800", "1");
    Add(spaceType, { { "L", "100" }, { "steps", "10" } });
    ABCD::Element* fold = Add(mirrorType, { { "R_s", "INF" }, { "R_t", "INF" }, { "alpha", "0.5*180/pi" } });
    Add(spaceType, { { "L", "100" }, { "steps", "10" } });
    ABCD::RayTraceEvaluator evaluator(file);
    evaluator.evaluate();

    ASSERT_EQ(evaluator.getRays().size(), 1u);
    const auto& points = evaluator.getRays()[0].points;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points[1].x, 0.1, 1e-12);
    EXPECT_NEAR(points[1].y, 0.0, 1e-12);
    EXPECT_NEAR(points[1].angle, Pi - 1.0, 1e-12);
    EXPECT_NEAR(points[2].x, 0.1 + 0.1 * std::cos(Pi - 1.0), 1e-12);
    EXPECT_NEAR(points[2].y, 0.1 * std::sin(Pi - 1.0), 1e-12);
    // Spaces are not drawn; the source sits at the origin, the mirror at the fold.
    const auto& components = evaluator.getComponents();
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0].element, source);
    EXPECT_EQ(components[1].element, fold);
    EXPECT_NEAR(components[1].point.x, 0.1, 1e-12);
    EXPECT_NEAR(components[1].point.angle, -0.5, 1e-12);
}

// An element whose work goes beyond what a run may do, as a file element does whose
// embedded documents embed one another over and over; it stops the run.
class Overworking : public ABCD::Element {
public:
    explicit Overworking(const ABCD::ElementConstructor& constructor)
        : ABCD::Element(&constructor)
    {
    }
    bool Apply(ABCD::Beam& beam) override
    {
        beam.Plot(this, 0.0);
        const bool ok = beam.Spend(0, ABCD::Beam::MaxPoints);
        beam.DoneWith(this);
        return ok;
    }
};

// What the run would show is not the user's set-up: the beam plot is told the run did
// not come through, and why; the drawing of the set-up is empty; the information of the
// element that goes beyond the bound has none of its matrices.
TEST_F(Documents, ARunStoppedByTheBoundOnItsWorkShowsNothing)
{
    const ABCD::EzElementConstructor<Overworking> overworkingType("TestOverworking", "", "", "", "");
    Source("800", "1");
    ABCD::Element* before = Add(spaceType, { { "L", "100" }, { "steps", "10" } });
    ABCD::Element* overworking = Add(overworkingType, {});
    Add(spaceType, { { "L", "100" }, { "steps", "10" } });

    ABCD::FileEvaluator beamTrace(file);
    EXPECT_FALSE(beamTrace.evaluate());
    EXPECT_EQ(beamTrace.getBound(), ABCD::Beam::Bound::Points);
    ASSERT_EQ(beamTrace.getBeamTraces().size(), 1u);
    EXPECT_EQ(beamTrace.getBeamTraces()[0].sagittal.size(), 1u + 10) << "nothing recorded after the stop";

    ABCD::RayTraceEvaluator rayTrace(file);
    EXPECT_FALSE(rayTrace.evaluate());
    EXPECT_EQ(rayTrace.getBound(), ABCD::Beam::Bound::Points);
    EXPECT_TRUE(rayTrace.getRays().empty());
    EXPECT_TRUE(rayTrace.getComponents().empty());

    ABCD::ElementInfoEvaluator info(*overworking);
    EXPECT_FALSE(info.computeVariables(1064e-9));
    EXPECT_EQ(info.getBound(), ABCD::Beam::Bound::Points);
    EXPECT_EQ(info.evaluateFormula("As*Ds - Bs*Cs + At*Dt - Bt*Ct"), 2.0) << "the identity";
    EXPECT_EQ(info.evaluateFormula("Bs + Bt + Cs + Ct"), 0.0);
    ABCD::ElementInfoEvaluator within(*before);
    EXPECT_TRUE(within.computeVariables(1064e-9));
    EXPECT_EQ(within.getBound(), ABCD::Beam::Bound::None);
    EXPECT_NEAR(within.evaluateFormula("Bs"), 0.1, 1e-15);
}

TEST_F(Documents, ElementInformationOfASpaceAndOfALens)
{
    ABCD::Element* space = Add(spaceType, { { "L", "300" }, { "index", "1.5" }, { "steps", "3" } });
    ABCD::Element* lens = Add(lensType, { { "f", "-80" } });
    ABCD::ElementInfoEvaluator spaceInfo(*space);
    spaceInfo.computeVariables(1.064e-6);
    EXPECT_NEAR(spaceInfo.evaluateFormula("Bs"), 0.2, 1e-15);
    EXPECT_NEAR(spaceInfo.evaluateFormula("Bt"), 0.2, 1e-15);
    for (const char* unit : { "As", "Ds", "At", "Dt" })
        EXPECT_EQ(spaceInfo.evaluateFormula(unit), 1.0) << unit;
    EXPECT_EQ(spaceInfo.evaluateFormula("Cs + Ct"), 0.0);
    EXPECT_NEAR(spaceInfo.evaluateFormula("lambda*1e9"), 1064.0, 1e-9);

    ABCD::ElementInfoEvaluator lensInfo(*lens);
    lensInfo.computeVariables(1.064e-6);
    EXPECT_NEAR(lensInfo.evaluateFormula("-1/Cs"), -0.08, 1e-15);
}

TEST_F(Documents, ElementInformationOfACavityLeavesTheDocumentAlone)
{
    ABCD::Element* cavityElement = cavityType.Create(nullptr);
    file.AppendElement(cavityElement);
    auto* cavity = static_cast<ABCD::Group*>(cavityElement);
    Add(cavityBeamType, { { "wavelength", "1064" } }, cavity);
    Add(mirrorType, { { "R_s", "INF" }, { "R_t", "INF" } }, cavity);
    auto* coupler = static_cast<ABCD::CavityOutputCoupler*>(Add(couplerType, {}, cavity));
    Add(spaceType, { { "L", "250" }, { "steps", "25" } }, cavity);
    Add(mirrorType, { { "R_s", "500" }, { "R_t", "500" } }, cavity);
    file.Modify(ABCD::Element::Saved);
    const std::uint32_t nextId = file.NewId();
    const size_t captures = coupler->GetCaptures().size();

    ABCD::ElementInfoEvaluator info(*cavity);
    info.computeVariables(1.064e-6);
    // The test beam makes the round trip of a flat–concave resonator (Siegman, ch. 21):
    // A = 1 − 2L/R = 0, B = 2L·(1 − L/R) = 0.25 m, C = −2/R = −4 /m.
    EXPECT_NEAR(info.evaluateFormula("As"), 0.0, 1e-12);
    EXPECT_NEAR(info.evaluateFormula("Bs"), 0.25, 1e-12);
    EXPECT_NEAR(info.evaluateFormula("Ct"), -4.0, 1e-12);

    EXPECT_FALSE(file.IsModified());
    EXPECT_EQ(file.NewId(), nextId + 1);
    EXPECT_EQ(coupler->GetCaptures().size(), captures);
    EXPECT_EQ(cavity->elements().size(), 5u);
}

} // namespace
