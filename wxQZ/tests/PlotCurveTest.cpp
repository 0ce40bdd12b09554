/*
 * Checks the range scans of PlotCurve and the logarithmic view PLogPlotCurve that wraps another
 * curve. A point is missing when GetXY returns false, and the scans pass over missing points and
 * NaN values. Scans that find nothing leave their outputs as they were, so callers must set them
 * beforehand; the windowed GetYRange also reports this by returning false.
 */
#include "wxQZ/Plot/PlotCurve.h"

#include "PlotTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using plottest::VectorCurve;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(PlotCurve, RangeScansTakeOnlyPresentNumbers)
{
    // A gap at index 0 whose outputs hold -1e6, a NaN at index 1.
    VectorCurve curve({ 0, 1, 2, 3 }, { 5, NaN, -2, 7 }, { 0 });
    // 99 lies outside the data, so an output that was not written would show up.
    double xmin = 99, xmax = 99, ymin = 99, ymax = 99;
    curve.GetXYRange(xmin, xmax, ymin, ymax);
    // Each coordinate is judged by itself: the point at index 1 has a NaN y, yet its x of 1 is the
    // minimum. The gap at index 0 gives neither coordinate.
    EXPECT_EQ(xmin, 1);
    EXPECT_EQ(xmax, 3);
    EXPECT_EQ(ymin, -2);
    EXPECT_EQ(ymax, 7);
    double lo = 99, hi = 99;
    curve.GetXRange(lo, hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 3);
    curve.GetYRange(lo, hi);
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 7);
}

TEST(PlotCurve, ScansWithoutAPresentPointLeaveTheOutputs)
{
    VectorCurve empty({}, {});
    VectorCurve allMissing({ 1, 2 }, { 1, 2 }, { 0, 1 });
    for (VectorCurve* curve : { &empty, &allMissing }) {
        // Four different values, so a swapped or overwritten output cannot go unnoticed.
        double xmin = 4, xmax = 5, ymin = 6, ymax = 7;
        curve->GetXYRange(xmin, xmax, ymin, ymax);
        EXPECT_EQ(xmin, 4);
        EXPECT_EQ(xmax, 5);
        EXPECT_EQ(ymin, 6);
        EXPECT_EQ(ymax, 7);
        EXPECT_FALSE(curve->GetYRange(ymin, ymax, -1e9, 1e9));
        EXPECT_EQ(ymin, 6);
        EXPECT_EQ(ymax, 7);
    }
}

TEST(PlotCurve, WindowedYRangeTakesThePointsInsideTheWindow)
{
    VectorCurve curve({ 0, 1, 2, 3, 4 }, { 10, 20, NaN, 40, 50 }, { 3 });
    double lo = 0, hi = 0;
    // Both ends of the window count: 20 comes from x = 1 and 50 from x = 4. Between them, index 2
    // is NaN and index 3 is missing.
    ASSERT_TRUE(curve.GetYRange(lo, hi, 1, 4));
    EXPECT_EQ(lo, 20);
    EXPECT_EQ(hi, 50);
    // A window of zero width still finds a point that lies exactly on it.
    ASSERT_TRUE(curve.GetYRange(lo, hi, 0, 0));
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 10);
    EXPECT_FALSE(curve.GetYRange(lo, hi, 5, 9));
    // xlo above xhi finds nothing.
    EXPECT_FALSE(curve.GetYRange(lo, hi, 4, 0));
}

TEST(PLogPlotCurve, ShowsDecimalLogarithmsAndMissesPointsNotAboveZero)
{
    VectorCurve source({ 1, 2, 3, 4 }, { 100, 0, 0.01, -5 });
    source.m_axis = 1;
    source.m_autoScale = false;
    source.m_pen = wxPen(wxColour(1, 2, 3), 2);
    // The view takes its axis, scaling flag and pen from the source, so these are set before it is
    // built.
    wxQZ::PLogPlotCurve log(&source);
    EXPECT_EQ(log.GetCount(), 4);
    EXPECT_EQ(log.m_axis, 1);
    EXPECT_FALSE(log.m_autoScale);
    EXPECT_FALSE(log.m_owned);
    EXPECT_EQ(log.m_pen.GetColour(), wxColour(1, 2, 3));
    double x = 0, y = 0;
    ASSERT_TRUE(log.GetXY(0, x, y));
    EXPECT_EQ(x, 1);
    // Only y is transformed: log10(100) is 2, while x passes through unchanged.
    EXPECT_DOUBLE_EQ(y, 2);
    EXPECT_FALSE(log.GetXY(1, x, y));
    ASSERT_TRUE(log.GetXY(2, x, y));
    EXPECT_DOUBLE_EQ(y, -2);
    EXPECT_FALSE(log.GetXY(3, x, y));

    // A raw 0 among small values does not stretch the logarithmic range to 0.
    VectorCurve small({ 0, 1, 2 }, { 1e-6, 0, 1e-5 });
    wxQZ::PLogPlotCurve smallLog(&small);
    double lo = 99, hi = 99;
    smallLog.GetYRange(lo, hi);
    EXPECT_DOUBLE_EQ(lo, -6);
    EXPECT_DOUBLE_EQ(hi, -5);

    // A view without a source acts as an empty curve: its count is 0 and GetXY returns false.
    wxQZ::PLogPlotCurve none;
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_FALSE(none.GetXY(0, x, y));
}

} // namespace
