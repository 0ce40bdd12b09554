// The tracing beam of the ray-trace evaluator, driven the way elements drive it. The
// expected points are the plane geometry of each case worked by hand.
#include "EvaluatorTestSupport.h"
#include "RayTraceEvaluatorImpl.h"
#include "ResonaraModel/ABCDFile.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Impl = ABCD::RayTraceEvaluator::Impl;
using Point = ABCD::RayTraceEvaluator::OrientedPoint;
using namespace evaltest;

const double Lambda = 800e-9;

void ExpectPoint(const Point& p, double x, double y, double angle)
{
    EXPECT_NEAR(p.x, x, 1e-12);
    EXPECT_NEAR(p.y, y, 1e-12);
    EXPECT_NEAR(p.angle, angle, 1e-12);
}

bool IsBreak(const Point& p)
{
    return std::isnan(p.x) && std::isnan(p.y) && std::isnan(p.angle);
}

class TracingBeam : public ::testing::Test {
protected:
    ABCD::Element* Make(const std::string& typeId)
    {
        constructors.emplace_back(new MarkerConstructor(typeId, "", "", "", ""));
        elements.emplace_back(constructors.back()->Create(nullptr));
        return elements.back().get();
    }

    ABCDFile file;
    Impl beam { file };
    std::vector<std::unique_ptr<MarkerConstructor>> constructors;
    std::vector<std::unique_ptr<ABCD::Element>> elements;
};

TEST_F(TracingBeam, FlatMirrorFoldsTheRay)
{
    ABCD::Element* source = Make("Beam_Basic");
    ABCD::Element* mirror = Make("Elem_Toroid");
    beam.Create(ABCD::Beam::Params(Lambda, 1.0, 1e-3, 1.0));
    beam.Plot(source, 0.0);
    beam.Propagate(0.1, 10);
    beam.Plot(mirror, 0.0);
    beam.Reflect(0.5, Inf, Inf, false);
    beam.Propagate(0.1, 10);

    ASSERT_EQ(beam.m_rays.size(), 1u);
    const auto& points = beam.m_rays[0].points;
    ASSERT_EQ(points.size(), 3u);
    ExpectPoint(points[0], 0.0, 0.0, 0.0);
    ExpectPoint(points[1], 0.1, 0.0, Pi - 1.0);
    ExpectPoint(points[2], 0.1 + 0.1 * std::cos(Pi - 1.0), 0.1 * std::sin(Pi - 1.0), Pi - 1.0);
    EXPECT_EQ(beam.m_rays[0].wavelength, Lambda);

    ASSERT_EQ(beam.m_components.size(), 2u);
    EXPECT_EQ(beam.m_components[0].element, source);
    ExpectPoint(beam.m_components[0].point, 0.0, 0.0, 0.0);
    EXPECT_EQ(beam.m_components[1].element, mirror);
    ExpectPoint(beam.m_components[1].point, 0.1, 0.0, -0.5);
    ExpectPoint(beam.m_current, points[2].x, points[2].y, Pi - 1.0);
}

// A standing wave's pass starts on a mirror that has acted already: the beam skips it
// until the next propagation, and so does the ray. Only its symbol turns.
TEST_F(TracingBeam, SkippedMirrorTurnsOnlyItsSymbol)
{
    ABCD::Element* mirror = Make("Elem_Toroid");
    beam.Create(ABCD::Beam::Params(Lambda, 1.0, 1e-3, 1.0));
    beam.skipToNextPropagation(true);
    beam.Plot(mirror, 0.0);
    beam.Reflect(0.5, Inf, Inf, false);
    beam.Propagate(0.1, 10);

    const auto& points = beam.m_rays.at(0).points;
    ASSERT_EQ(points.size(), 2u);
    ExpectPoint(points[0], 0.0, 0.0, 0.0);
    ExpectPoint(points[1], 0.1, 0.0, 0.0);
    ExpectPoint(beam.m_components.at(0).point, 0.0, 0.0, -0.5);
}

TEST_F(TracingBeam, TransmittingMirrorTurnsOnlyItsSymbol)
{
    beam.Create(ABCD::Beam::Params(Lambda, 1.0, 1e-3, 1.0));
    beam.Propagate(0.1, 1);
    beam.Plot(Make("Elem_Toroid"), 0.2);
    beam.Reflect(0.5, Inf, Inf, true);
    beam.Propagate(0.1, 1);
    ExpectPoint(beam.m_rays[0].points.back(), 0.2, 0.0, 0.0);
    ExpectPoint(beam.m_components[0].point, 0.1, 0.0, -0.2 - 0.5);
}

// A ray that comes in on the other side of the mirror's normal turns the other way; where
// the beam runs along z (back, once mirrored) has no say in it.
TEST_F(TracingBeam, TheSideOfTheNormalDecidesTheTurn)
{
    for (const bool mirrored : { false, true }) {
        SCOPED_TRACE(mirrored ? "running back along z" : "running on along z");
        Impl traced { file };
        traced.Create(ABCD::Beam::Params(Lambda, 1.0, 1e-3, 1.0));
        if (mirrored)
            traced.Mirror();
        traced.Plot(Make("Elem_Toroid"), 0.0);
        traced.Reflect(-0.3, Inf, Inf, false);
        EXPECT_NEAR(traced.m_rays[0].points.back().angle, Pi + 0.6, 1e-12);
        EXPECT_NEAR(traced.m_components[0].point.angle, 0.3, 1e-12);
        traced.Plot(Make("Elem_Toroid"), 0.0);
        traced.Reflect(0.3, Inf, Inf, false);
        EXPECT_NEAR(traced.m_rays[0].points.back().angle, 2 * Pi, 1e-12);
        EXPECT_NEAR(traced.m_components[1].point.angle, -0.3, 1e-12);
    }
}

TEST_F(TracingBeam, SkippedTypesAreNotPlaced)
{
    beam.Create(ABCD::Beam::Params(Lambda, 1.0, 1e-3, 1.0));
    for (const char* id : { "Elem_Space", "Elem_Material", "Cavity", "Group" })
        beam.Plot(Make(id), 0.0);
    EXPECT_TRUE(beam.m_components.empty());
    // Ids are compared exactly.
    beam.Plot(Make("elem_space"), 0.0);
    beam.Plot(Make("Elem_Plate"), 0.0);
    EXPECT_EQ(beam.m_components.size(), 2u);
}

TEST_F(TracingBeam, MergedPartsDoNotGrowAndHiddenPartsPlaceNothing)
{
    beam.Create(ABCD::Beam::Params(Lambda, 1.0, 1e-3, 1.0));
    beam.SetHidden(ABCD::Beam::Hidden | ABCD::Beam::Merged);
    beam.Plot(Make("Elem_Toroid"), 0.0);
    beam.Propagate(0.5, 5);
    EXPECT_EQ(beam.m_rays[0].points.size(), 1u);
    beam.SetHidden(ABCD::Beam::Hidden);
    beam.Propagate(0.5, 5);
    beam.Plot(Make("Elem_Toroid"), 0.0);
    EXPECT_EQ(beam.m_rays[0].points.size(), 2u);
    EXPECT_TRUE(beam.m_components.empty());
}

TEST_F(TracingBeam, RestoredPositionContinuesFromTheStoredEnd)
{
    beam.Create(ABCD::Beam::Params(Lambda, 1.0, 1e-3, 1.0));
    beam.Propagate(0.1, 1);
    beam.StorePosition();
    beam.Reflect(0.25, Inf, Inf, false);
    beam.Propagate(0.3, 1);
    beam.RestorePosition();

    const auto& points = beam.m_rays[0].points;
    ASSERT_EQ(points.size(), 5u);
    EXPECT_TRUE(IsBreak(points[3]));
    ExpectPoint(points[4], 0.1, 0.0, 0.0);
    ExpectPoint(beam.m_current, 0.1, 0.0, 0.0);
}

// A mirror turns the rays it reflects: a sub-beam its condition leaves out passes it, as
// the green passes the dichroic end mirror of the infrared in an intracavity-doubled laser,
// and runs on to its own end mirror. Left out of a propagation, a ray is not extended.
TEST_F(TracingBeam, ExcludedSubBeamIsNeitherTurnedNorExtended)
{
    beam.Create(ABCD::Beam::Params(Lambda, 1.0, 1e-3, 1.0));
    beam.Create(ABCD::Beam::Params(2 * Lambda, 1.0, 1e-3, 1.0));
    beam.Select(0, false);
    beam.Propagate(0.2, 1);
    beam.Reflect(0.5, Inf, Inf, false);
    EXPECT_EQ(beam.m_rays[0].points.size(), 1u);
    EXPECT_NEAR(beam.m_rays[0].points.back().angle, 0.0, 1e-12);
    ASSERT_EQ(beam.m_rays[1].points.size(), 2u);
    EXPECT_NEAR(beam.m_rays[1].points.back().angle, Pi - 1.0, 1e-12);
    // The current point follows the first selected sub-beam.
    ExpectPoint(beam.m_current, 0.2, 0.0, 0.0);
}

TEST_F(TracingBeam, RefractionBendsAndTotalReflectionEndsTheRay)
{
    beam.Create(ABCD::Beam::Params(Lambda, 1.0, 1e-3, 1.0));
    beam.Create(ABCD::Beam::Params(Lambda, 1.0, 1e-3, 1.0));
    // Snell: sin(0.4) = 1.5·sin(r).
    const double r = beam.Refract(0, 1.5, Inf, Inf, 0.4);
    EXPECT_NEAR(r, std::asin(std::sin(0.4) / 1.5), 1e-15);
    EXPECT_NEAR(beam.m_rays[0].points.back().angle, r - 0.4, 1e-15);
    beam.SetIndex(1, 1.5);
    EXPECT_TRUE(std::isnan(beam.Refract(1, 1.0, Inf, Inf, 1.0)));
    EXPECT_TRUE(std::isnan(beam.m_rays[1].points.back().angle));
    beam.Propagate(0.1, 1);
    EXPECT_EQ(beam.m_rays[0].points.size(), 2u);
    EXPECT_EQ(beam.m_rays[1].points.size(), 1u);
}

TEST_F(TracingBeam, RaysOutliveTheirSubBeams)
{
    beam.Create(ABCD::Beam::Params(Lambda, 1.0, 1e-3, 1.0));
    beam.Create(ABCD::Beam::Params(2 * Lambda, 1.0, 1e-3, 1.0));
    beam.Remove(0);
    beam.Propagate(0.1, 1);
    ASSERT_EQ(beam.m_rays.size(), 2u);
    EXPECT_EQ(beam.m_rays[0].points.size(), 1u);
    EXPECT_EQ(beam.m_rays[1].points.size(), 2u);
    beam.Clear();
    beam.Create(ABCD::Beam::Params(Lambda, 1.0, 1e-3, 1.0));
    ASSERT_EQ(beam.m_rays.size(), 3u);
    // A new ray starts where the beam is now.
    ExpectPoint(beam.m_rays[2].points[0], 0.1, 0.0, 0.0);
}

} // namespace
