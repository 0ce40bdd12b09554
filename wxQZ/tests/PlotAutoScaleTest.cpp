/*
 * Checks how ComputeAutoScale turns a PlotScaleState and three selector records into axis ranges.
 * Most tests build curves, wrap them with State and run Scale, which puts the selectors into the
 * curve fields and returns the records with their bounds filled in. A selector of -1 lets the
 * curves of that axis count together, an index from 0 picks one curve, and -2 asks for no scaling
 * of that axis. The state holds only a pointer to the vector, so the vector and its curves must
 * outlive the call.
 */
#include "wxQZ/Plot/PlotAutoScale.h"

#include "PlotTestSupport.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

using plottest::VectorCurve;
using wxQZ::PlotAutoScaleInfo;
using wxQZ::PlotScaleState;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The bounds start as NaN, which compares unequal to everything, so a bound that ComputeAutoScale
// does not write cannot pass an EXPECT_EQ by chance.
struct Result {
    PlotAutoScaleInfo x { -1, NaN, NaN };
    PlotAutoScaleInfo y { -1, NaN, NaN };
    PlotAutoScaleInfo y2 { -1, NaN, NaN };
};

Result Scale(const PlotScaleState& state, int sx = -1, int sy = -1, int sy2 = -1)
{
    Result r;
    r.x.curve = sx;
    r.y.curve = sy;
    r.y2.curve = sy2;
    wxQZ::ComputeAutoScale(state, &r.x, &r.y, &r.y2);
    return r;
}

// Keeps the address of the argument, so pass a named vector: a temporary would be gone once the
// calling statement ends. The fields not set here keep their defaults.
PlotScaleState State(const std::vector<wxQZ::PlotCurve*>& curves)
{
    PlotScaleState state;
    state.curves = &curves;
    return state;
}

TEST(ComputeAutoScale, WithoutCurvesTheXWindowStaysAndYIsZeroToOne)
{
    const std::vector<wxQZ::PlotCurve*> none;
    PlotScaleState state = State(none);
    state.xMin = 2;
    state.xMax = 7;
    Result r = Scale(state);
    EXPECT_EQ(r.x.min, 2);
    EXPECT_EQ(r.x.max, 7);
    EXPECT_EQ(r.y.min, 0);
    EXPECT_EQ(r.y.max, 1);
    EXPECT_EQ(r.y2.min, 0);
    EXPECT_EQ(r.y2.max, 1);
    // An x axis without a range starts from 0 to 1.
    state.xMin = NaN;
    // Only xMin is NaN now and xMax is still 7, so one missing bound is enough to drop the whole
    // stored window.
    r = Scale(state);
    EXPECT_EQ(r.x.min, 0);
    EXPECT_EQ(r.x.max, 1);
}

TEST(ComputeAutoScale, AllCurvesWidenTheirOwnAxes)
{
    VectorCurve a({ 1, 2, 3 }, { 5, 6, 7 });
    VectorCurve b({ -1, 0 }, { 3, 4 });
    // The empty set means no missing points, and the final 1 puts the curve on the second y axis.
    // Its x values still count for the shared x axis, which is why x ends at 11 and not at 3.
    VectorCurve right({ 10, 11 }, { 100, 200 }, {}, 1);
    const std::vector<wxQZ::PlotCurve*> curves { &a, &b, &right };
    const Result r = Scale(State(curves));
    EXPECT_EQ(r.x.min, -1);
    EXPECT_EQ(r.x.max, 11);
    EXPECT_EQ(r.y.min, 3);
    EXPECT_EQ(r.y.max, 7);
    EXPECT_EQ(r.y2.min, 100);
    EXPECT_EQ(r.y2.max, 200);
}

TEST(ComputeAutoScale, EqualYGivesAnEmptyRange)
{
    VectorCurve flat({ 0, 1, 2 }, { 3, 3, 3 });
    const std::vector<wxQZ::PlotCurve*> curves { &flat };
    const Result r = Scale(State(curves));
    // The range stays 3 to 3 here. Opening an empty range is left to PlotAxis::ComputeStepSize,
    // which makes 5 to 5 into 4.5 to 5.5.
    EXPECT_EQ(r.y.min, 3);
    EXPECT_EQ(r.y.max, 3);
}

TEST(ComputeAutoScale, ASelectorForOneCurveTakesOnlyThatCurvesY)
{
    VectorCurve c0({ 0, 1 }, { 0, 1 });
    VectorCurve c1({ 2, 3 }, { 10, 11 });
    VectorCurve c2({ 4, 5 }, { -3, -2 });
    VectorCurve other({ 6, 9 }, { 50, 60 }, {}, 1);
    const std::vector<wxQZ::PlotCurve*> curves { &c0, &c1, &c2, &other };
    // The selector is an index into the whole vector, so 2 means c2. Without it the y range would
    // be -3 to 11.
    const Result r = Scale(State(curves), -1, 2, -1);
    EXPECT_EQ(r.y.curve, 2);
    EXPECT_EQ(r.y.min, -3);
    EXPECT_EQ(r.y.max, -2);
    // Every curve still widens x; the unselected ones never reach the other y axis.
    EXPECT_EQ(r.x.min, 0);
    EXPECT_EQ(r.x.max, 9);
    EXPECT_EQ(r.y2.min, 50);
    EXPECT_EQ(r.y2.max, 60);
}

TEST(ComputeAutoScale, FixedXScalesYWithinTheXWindow)
{
    // The extremes 100 and -100 sit at x = 0 and x = 5, just outside the window 1 to 4. The window
    // includes its ends: the expected y bounds 1 and 4 come from the points at x = 1 and x = 4.
    VectorCurve c({ 0, 1, 2, 3, 4, 5 }, { 100, 1, 2, 3, 4, -100 });
    const std::vector<wxQZ::PlotCurve*> curves { &c };
    PlotScaleState state = State(curves);
    state.autoX = false;
    state.xMin = 1;
    state.xMax = 4;
    // As a paint asks when only y is automatic: x is left alone.
    const Result r = Scale(state, -2);
    EXPECT_EQ(r.x.curve, -2);
    EXPECT_EQ(r.x.min, 1);
    EXPECT_EQ(r.x.max, 4);
    EXPECT_EQ(r.y.min, 1);
    EXPECT_EQ(r.y.max, 4);
}

TEST(ComputeAutoScale, XScaledToOneCurveOnlyWhenNoYIsWanted)
{
    VectorCurve c0({ 0, 1 }, { 0, 1 });
    VectorCurve c1({ 5, 8 }, { 2, 3 });
    const std::vector<wxQZ::PlotCurve*> curves { &c0, &c1 };
    // Counting c0 as well would pull the x minimum down to 0.
    const Result r = Scale(State(curves), 1, -2, -2);
    EXPECT_EQ(r.x.curve, 1);
    EXPECT_EQ(r.x.min, 5);
    EXPECT_EQ(r.x.max, 8);
    // The y records are left as they were.
    EXPECT_TRUE(std::isnan(r.y.min));
    EXPECT_EQ(r.y.curve, -2);
}

TEST(ComputeAutoScale, CurvesOnlyOnTheSecondAxis)
{
    VectorCurve right({ 0, 2 }, { -5, 5 }, {}, 1);
    const std::vector<wxQZ::PlotCurve*> curves { &right };
    const Result r = Scale(State(curves));
    // The first y axis has no curve of its own, so it gets the same 0 to 1 as a plot without
    // curves.
    EXPECT_EQ(r.y.min, 0);
    EXPECT_EQ(r.y.max, 1);
    EXPECT_EQ(r.y2.min, -5);
    EXPECT_EQ(r.y2.max, 5);
}

TEST(ComputeAutoScale, CurvesOutOfAutomaticScalingOrWithoutPointsAreLeftOut)
{
    VectorCurve shown({ 0, 1 }, { 0, 1 });
    VectorCurve ignored({ -50, 50 }, { -50, 50 });
    ignored.m_autoScale = false;
    VectorCurve empty({}, {});
    // Both indices are marked missing, so 7 and 8 must not show up in either range, even though
    // the curve has a count of two.
    VectorCurve gapsOnly({ 7, 8 }, { 7, 8 }, { 0, 1 });
    const std::vector<wxQZ::PlotCurve*> curves { &shown, &ignored, &empty, &gapsOnly };
    const Result r = Scale(State(curves));
    EXPECT_EQ(r.x.min, 0);
    EXPECT_EQ(r.x.max, 1);
    EXPECT_EQ(r.y.min, 0);
    EXPECT_EQ(r.y.max, 1);
}

TEST(ComputeAutoScale, LogarithmicAxisScalesToTheLogarithmsOfPositivePoints)
{
    VectorCurve c({ 0, 1, 2, 3 }, { 1e-6, 0, -1, 1e-5 });
    const std::vector<wxQZ::PlotCurve*> curves { &c };
    PlotScaleState state = State(curves);
    state.logY = true;
    const Result r = Scale(state);
    // The bounds are exponents, not raw values: 1e-6 gives -6 and 1e-5 gives -5, while 0 and -1
    // have no logarithm and drop out.
    EXPECT_DOUBLE_EQ(r.y.min, -6);
    EXPECT_DOUBLE_EQ(r.y.max, -5);
    // Points missing on the logarithmic view take no part in x either.
    EXPECT_EQ(r.x.min, 0);
    EXPECT_EQ(r.x.max, 3);
}

TEST(ComputeAutoScale, AnUnusableSelectorFallsBackToTheStoredOne)
{
    VectorCurve c0({ 0, 1 }, { 0, 1 });
    VectorCurve c1({ 5, 8 }, { 2, 3 });
    const std::vector<wxQZ::PlotCurve*> curves { &c0, &c1 };
    PlotScaleState state = State(curves);
    state.autoX = false;
    state.xAutoCurve = 1;
    // Index 7 lies past the two curves, so the stored xAutoCurve of 1 is used and x spans c1, from
    // 5 to 8, although autoX is off.
    const Result r = Scale(state, 7, -2, -2);
    EXPECT_EQ(r.x.min, 5);
    EXPECT_EQ(r.x.max, 8);
}

TEST(ComputeAutoScale, RecordsMayBeNull)
{
    VectorCurve c({ 0, 1 }, { 0, 1 });
    const std::vector<wxQZ::PlotCurve*> curves { &c };
    PlotAutoScaleInfo y { -1, NaN, NaN };
    // A caller that wants one axis may pass null for the others; the y range is the same as with
    // all three records.
    wxQZ::ComputeAutoScale(State(curves), nullptr, &y, nullptr);
    EXPECT_EQ(y.min, 0);
    EXPECT_EQ(y.max, 1);
}

} // namespace
