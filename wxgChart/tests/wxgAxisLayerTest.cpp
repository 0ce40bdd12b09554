/*
 * Checks how an axis turns data and user bounds into a shown range, ticks, labels, pixel positions
 * and paths. Scale, fit and user range are set first, ComputeRange then fixes the shown range, and
 * getAllTics and getLabels work from it; pixel mapping and painting also need SetRect. Data come
 * from PointsLayer objects, and a RecordingSink turns drawing calls into text to compare.
 */
#include "wxgChart/wxgAxisLayer.h"

#include "ChartTestSupport.h"
#include "wxgChart/wxgChartImage.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace wxgChart;
using charttest::PointsLayer;

namespace {

// As a bound, NaN means open: the axis picks that end itself.
const double NaN = wxgLayer::NaN;
const double Inf = std::numeric_limits<double>::infinity();

std::vector<double> Ticks(double a, double b, bool log = false, bool fit = false, double userMin = NaN)
{
    wxgXAxisLayer axis;
    axis.SetLogScale(log);
    axis.SetFitToRange(fit);
    axis.SetRange(userMin, NaN);
    axis.ComputeRange(a, b);
    return axis.getAllTics();
}

void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    // The tolerance is absolute up to a magnitude of 1 and relative above, so an expected 0 still
    // gets 1e-12.
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-12 * std::max(1.0, std::fabs(expected[i])))
            << what << " #" << i;
}

} // namespace

// An automatic range grows outward to multiples of the tick step: for -3.2 to 47 the step is 10,
// giving -10 to 50. A single value has no width to derive a step from and first gets half a unit
// on either side, so 5 becomes 4.5 to 5.5.
TEST(AxisTicks, AutomaticRangesWidenToWholeTicks)
{
    struct Case {
        const char* what;
        double a, b;
        double min, max;
        std::vector<double> ticks;
    } cases[] = {
        { "0.13 to 7.6", 0.13, 7.6, 0, 8, { 0, 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "2 to 3", 2, 3, 2, 3, { 2, 2.25, 2.5, 2.75, 3 } },
        { "5 to 5", 5, 5, 4.5, 5.5, { 4.5, 4.75, 5, 5.25, 5.5 } },
        { "-3.2 to 47", -3.2, 47, -10, 50, { -10, 0, 10, 20, 30, 40, 50 } },
        { "0 to 0.25", 0, 0.25, 0, 0.25, { 0, 0.05, 0.1, 0.15, 0.2, 0.25 } },
        { "reversed 7.6 to 0.13", 7.6, 0.13, 0, 8, { 0, 1, 2, 3, 4, 5, 6, 7, 8 } },
        // Constant but for rounding: 2e-13 is a few units of the last place of 775.725, so
        // the data count as the one value and widen as 5 to 5 does, to 775.225 to 776.225.
        { "775.725 and its rounding noise", 775.725, 775.725 + 2e-13, 775, 776.25,
            { 775, 775.25, 775.5, 775.75, 776, 776.25 } },
    };
    for (const Case& c : cases) {
        wxgXAxisLayer axis;
        axis.ComputeRange(c.a, c.b);
        double min = 0, max = 0;
        axis.GetAutoRange(min, max);
        EXPECT_NEAR(min, c.min, 1e-12) << c.what;
        EXPECT_NEAR(max, c.max, 1e-12) << c.what;
        ExpectValues(axis.getAllTics(), c.ticks, c.what);
    }
}

// Rounding can leave a tick near zero at something like 2.8e-17. The search therefore uses exact
// equality, and no label may hold the exponent such a remnant would print.
TEST(AxisTicks, TickAtZeroIsExactlyZero)
{
    wxgXAxisLayer axis;
    axis.ComputeRange(-0.15, 0.25);
    const std::vector<double> ticks = axis.getAllTics();
    const std::vector<wxString> labels = axis.getLabels(ticks);
    ASSERT_FALSE(ticks.empty());
    EXPECT_NE(std::find(ticks.begin(), ticks.end(), 0.0), ticks.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "0"), labels.end());
    for (const wxString& l : labels)
        EXPECT_EQ(l.Find("e-"), wxNOT_FOUND) << l;
}

// Fitting keeps the data's own ends, so the ticks are the whole steps inside: 0.13 rounds up to 1
// and 7.6 down to 7. A user bound fixes just its own end; with the maximum at 7.5 the start still
// widens from 0.13 to 0.
TEST(AxisTicks, FitToRangeAndUserMinimum)
{
    wxgXAxisLayer fit;
    fit.SetFitToRange(true);
    fit.ComputeRange(0.13, 7.6);
    double min = 0, max = 0;
    fit.GetAutoRange(min, max);
    EXPECT_EQ(min, 0.13);
    EXPECT_EQ(max, 7.6);
    ExpectValues(fit.getAllTics(), { 1, 2, 3, 4, 5, 6, 7 }, "fit");

    ExpectValues(Ticks(0.13, 7.6, false, false, 1), { 1, 2, 3, 4, 5, 6, 7, 8 }, "user minimum 1");
    wxgXAxisLayer userMax;
    userMax.SetRange(NaN, 7.5);
    userMax.ComputeRange(0.13, 7.6);
    userMax.GetAutoRange(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 7.5);
}

// Widening works on exponents here: 0.5 lies above 10^-1 and 2000 below 10^4, so the range becomes
// 0.1 to 10000. The increment of 1 counts decades, while the ticks are plain values.
TEST(AxisTicks, LogarithmicAxisTicksWholeDecades)
{
    wxgYAxisLayer axis;
    axis.SetLogScale(true);
    axis.ComputeRange(0.5, 2000);
    double min = 0, max = 0;
    axis.GetAutoRange(min, max);
    EXPECT_NEAR(min, 0.1, 1e-15);
    EXPECT_NEAR(max, 10000, 1e-9);
    const std::vector<wxString> labels = axis.getLabels(axis.getAllTics());
    EXPECT_EQ(labels, (std::vector<wxString> { "0.1", "1", "10", "100", "1000", "10000" }));
    EXPECT_EQ(axis.GetTicsIncrement(), 1);
}

// Less than a decade on a logarithmic axis: 300 to 600 widens to 10^2.4 to 10^2.8 (251.189
// to 630.957), where the tenths of the decade would read 316.228, 398.107, 501.187; the
// ticks stand at round values instead, as a linear axis over 251 to 631 has them.
TEST(AxisTicks, LogarithmicAxisWithinADecadeTicksRoundValues)
{
    wxgYAxisLayer axis;
    axis.SetLogScale(true);
    axis.ComputeRange(300, 600);
    EXPECT_EQ(axis.getLabels(axis.getAllTics()),
        (std::vector<wxString> { "300", "350", "400", "450", "500", "550", "600" }));

    wxgXAxisLayer user;
    user.SetLogScale(true);
    user.SetRange(1, 5);
    user.ComputeRange(1, 5);
    EXPECT_EQ(user.getLabels(user.getAllTics()), (std::vector<wxString> { "1", "2", "3", "4", "5" }));
}

// An axis may end up with a finer step than this helper gives: it returns 0.1 for a span of 0.25,
// but the axis from 0 to 0.25 has ticks every 0.05.
TEST(AxisTicks, IncrementHelpers)
{
    EXPECT_EQ(wxgAxisLayer::GetTicsIncrementFromRange(7.47), 1);
    EXPECT_EQ(wxgAxisLayer::GetTicsIncrementFromRange(50.2), 10);
    EXPECT_NEAR(wxgAxisLayer::GetTicsIncrementFromRange(0.25), 0.1, 1e-17);
    EXPECT_EQ(wxgAxisLayer::CeilToMultiple(0.13, 1), 1);
    EXPECT_EQ(wxgAxisLayer::FloorToMultiple(-3.2, 10), -10);
    EXPECT_NEAR(wxgAxisLayer::CeilToMultiple(0.3, 0.1), 0.3, 1e-15); // 0.3 / 0.1 is 2.9999999999999996
    EXPECT_TRUE(std::isnan(wxgAxisLayer::GetTicsIncrementFromRange(Inf)));
    EXPECT_TRUE(std::isnan(wxgAxisLayer::GetTicsIncrementFromRange(0)));
}

// A side that is not one finite number is left open, and the other side still counts: in "1:2:3"
// what follows the first colon is no number, so just the 1 survives, and 1e309 overflows a double.
// Text without a colon is a minimum.
TEST(AxisRange, TextRoundTrip)
{
    struct Case {
        const char* text;
        const char* back;
    } cases[] = {
        { "0.001:250", "0.001:250" },
        { "5:", "5:" },
        { "5", "5:" },
        { ":7", ":7" },
        { ":", ":" },
        { "", ":" },
        { "1:2:3", "1:" },
        { "abc:4", ":4" },
        { "inf:5", ":5" },
        { "1e309:", ":" },
    };
    for (const Case& c : cases) {
        wxgXAxisLayer axis;
        axis.SetRange(wxString(c.text));
        EXPECT_EQ(axis.GetRange(), c.back) << c.text;
    }
    wxgXAxisLayer fresh;
    EXPECT_EQ(fresh.GetRange(), ":");
}

// A bound at or below zero has no logarithm and becomes open, whichever call comes first: -1 is
// dropped when the scale changes, -5 when it is set. The maximum stays.
TEST(AxisRange, LogarithmicAxisRefusesBoundsAtOrBelowZero)
{
    wxgXAxisLayer axis;
    axis.SetRange(-1, 10);
    axis.SetLogScale(true);
    double min = 0, max = 0;
    axis.GetRange(min, max);
    EXPECT_TRUE(std::isnan(min));
    EXPECT_EQ(max, 10);
    axis.SetRange(-5, 3);
    axis.GetRange(min, max);
    EXPECT_TRUE(std::isnan(min));
    EXPECT_EQ(max, 3);
    // Going back to a linear scale does not bring the dropped minimum back.
    axis.SetLogScale(false);
    axis.GetRange(min, max);
    EXPECT_TRUE(std::isnan(min));
    axis.ResetRange();
    EXPECT_EQ(axis.GetRange(), ":");
    EXPECT_FALSE(axis.IsValueNaN(0));
    EXPECT_TRUE(axis.IsValueNaN(wxgLayer::NaN));
    axis.SetLogScale(true);
    EXPECT_TRUE(axis.IsValueNaN(0));
    EXPECT_TRUE(axis.IsValueNaN(-2));
    EXPECT_FALSE(axis.IsValueNaN(2));
}

// No usable tick step exists for these: 1e308 minus -1e308 overflows, half a unit added to 1e300
// is lost in rounding, and no step fits inside the smallest denormal. The axis falls back to 0 to
// 1, or to 1 to 10 on a log scale, where 0 cannot be a bound. A loop with a NaN or vanishing step
// might never end, so getAllTics returning at all is part of the test.
TEST(AxisRange, RangesThatNoTicksFitAreRefusedAndTheLoopEnds)
{
    struct Case {
        const char* what;
        double a, b;
        const char* userRange;
    } cases[] = {
        { "infinite data", -Inf, Inf, "" },
        { "NaN data", NaN, NaN, "" },
        { "typed huge range", 0, 1, "-1e308:1e308" },
        { "huge equal data", 1e300, 1e300, "" },
        { "denormal width", 0, 5e-324, "" },
    };
    for (const Case& c : cases) {
        wxgXAxisLayer axis;
        axis.SetRange(wxString(c.userRange));
        axis.ComputeRange(c.a, c.b);
        double min = 0, max = 0;
        axis.GetAutoRange(min, max);
        EXPECT_EQ(min, 0) << c.what;
        EXPECT_EQ(max, 1) << c.what;
        EXPECT_EQ(axis.getAllTics().size(), 5u) << c.what;
    }
    wxgXAxisLayer log;
    log.SetLogScale(true);
    log.ComputeRange(0, Inf);
    double min = 0, max = 0;
    log.GetAutoRange(min, max);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 10);
}

TEST(AxisMapping, CoordinatesRoundTripOnLinearAndLogAxes)
{
    wxgXAxisLayer x;
    x.ComputeRange(0, 10);
    x.SetRect(50, 0, 200, 30);
    EXPECT_EQ(x.ToCoord(0), 50);
    EXPECT_EQ(x.ToCoord(10), 250);
    EXPECT_EQ(x.ToCoord(2.5), 100);
    EXPECT_EQ(x.ToValue(100), 2.5);
    EXPECT_EQ(x.GetDiscretization(), 20);

    wxgYAxisLayer y;
    y.SetLogScale(true);
    y.ComputeRange(1, 1000);
    // Three decades share 300 pixels, 100 each, counted up from the bottom at 310. Pixel 110 is
    // two decades above 1, hence 100. The discretization is per decade here, not per unit.
    y.SetRect(0, 10, 40, 300);
    EXPECT_NEAR(y.ToCoord(1000), 10, 1e-12); // larger values higher up
    EXPECT_NEAR(y.ToCoord(1), 310, 1e-12);
    EXPECT_NEAR(y.ToCoord(10), 210, 1e-12);
    EXPECT_NEAR(y.ToValue(110), 100, 1e-9);
    EXPECT_EQ(y.GetDiscretization(), 100);
    for (double v : { 1.5, 7.0, 42.0, 999.0 })
        EXPECT_NEAR(y.ToValue(y.ToCoord(v)), v, 1e-9 * v);
    EXPECT_TRUE(y.InRange(1000));
    EXPECT_FALSE(y.InRange(1000.5));
    EXPECT_FALSE(y.InRange(NaN));
}

// The stride is the label count over the number that fit, rounded up: 11 over 5 gives 3, and 11
// over the assumed two gives 6. A label size of 0 thins nothing.
TEST(AxisLabels, ThinningKeepsEveryFewthLabel)
{
    EXPECT_EQ(LabelStride(11, 100, 20), 3u); // five labels fit: the 1st, 4th, 7th and 10th are drawn
    EXPECT_EQ(LabelStride(2, 10, 20), 1u);
    EXPECT_EQ(LabelStride(11, 10, 20), 6u); // at least two labels are assumed to fit
    EXPECT_EQ(LabelStride(11, 100, 0), 1u);
    // Each kept offset carries its index in the input, so its label can still be found. Both ends
    // belong to the range, with a small tolerance for a tick that rounding pushed past 100.
    const auto visible = VisibleOffsets({ -1, 0, 50, 100, 100.0000000001, 101 }, 100);
    ASSERT_EQ(visible.size(), 4u);
    EXPECT_EQ(visible.front().first, 1u);
    EXPECT_EQ(visible.back().first, 4u);
}

// Labels tell every tick from its neighbours with the fewest digits that do, and never fewer
// than "%g"'s six; the expected texts are the ticks written out by hand.
TEST(AxisLabels, TickLabelsTellNeighboursApartWithTheFewestDigits)
{
    struct Case {
        const char* what;
        double a, b; // the data range, or the user range of a fitted axis
        bool fit;
        std::vector<wxString> labels;
    } cases[] = {
        { "0 to 1", 0, 1, false, { "0", "0.25", "0.5", "0.75", "1" } },
        { "0 to 100", 0, 100, false, { "0", "25", "50", "75", "100" } },
        { "0 to 20000", 0, 20000, false, { "0", "5000", "10000", "15000", "20000" } },
        // A focal length swept from 1000 to 1000.01 mm: "%g" reads "1000" six times.
        { "1000 to 1000.01", 1000, 1000.01, true,
            { "1000", "1000.001", "1000.002", "1000.003", "1000.004", "1000.005", "1000.006", "1000.007",
                "1000.008", "1000.009", "1000.01" } },
        // Half steps need the eighth digit: 1000.0005, not 1000 or 1000.001.
        { "1000 to 1000.003", 1000, 1000.003, false,
            { "1000", "1000.0005", "1000.001", "1000.0015", "1000.002", "1000.0025", "1000.003" } },
        { "-1e-7 to 1e-7", -1e-7, 1e-7, false, { "-1e-07", "-5e-08", "0", "5e-08", "1e-07" } },
    };
    for (const Case& c : cases) {
        wxgXAxisLayer axis;
        if (c.fit) {
            axis.SetFitToRange(true);
            axis.SetRange(c.a, c.b);
        }
        axis.ComputeRange(c.a, c.b);
        EXPECT_EQ(axis.getLabels(axis.getAllTics()), c.labels) << c.what;
    }

    // Quarter steps: each label is its tick, none rounded onto a neighbour's spacing.
    EXPECT_EQ(TickLabels({ 1000, 1000.0025, 1000.005, 1000.0075, 1000.01 }),
        (std::vector<wxString> { "1000", "1000.0025", "1000.005", "1000.0075", "1000.01" }));
    EXPECT_EQ(TickLabels({ 2.5 }), (std::vector<wxString> { "2.5" }));
    EXPECT_TRUE(TickLabels({}).empty());

    // A format of the caller's own is used as it stands.
    wxgXAxisLayer fixed;
    fixed.TicsFormat().m_text = "%.1f";
    fixed.ComputeRange(1000, 1000.003);
    EXPECT_EQ(fixed.getLabels({ 1000, 1000.0005 }), (std::vector<wxString> { "1000.0", "1000.0" }));
}

// The second argument moves the axis to the opposite side: alignment and anchor flags change, and
// the y title turns from -90 to 90 degrees. The flags are compared as plain numbers, so
// renumbering the constants fails here.
TEST(AxisLabels, ConstructorsAnchorLabelsAwayFromThePlot)
{
    EXPECT_EQ(wxgXAxisLayer("z").GetAlignment(), 0x18);
    EXPECT_EQ(wxgXAxisLayer("z").GetLabel().m_flags, 0x420);
    EXPECT_EQ(wxgXAxisLayer("z", true).GetAlignment(), 0x14);
    EXPECT_EQ(wxgXAxisLayer("z", true).GetTicsFormat().m_flags, 0x820);
    wxgYAxisLayer left("w");
    EXPECT_EQ(left.GetAlignment(), 0x101);
    EXPECT_EQ(left.GetLabel().m_flags, 0x280);
    EXPECT_EQ(left.GetLabel().m_angle, -90);
    EXPECT_EQ(left.GetLabel().m_extraWidth, 10);
    wxgYAxisLayer right("w", true);
    EXPECT_EQ(right.GetAlignment(), 0x102);
    EXPECT_EQ(right.GetLabel().m_flags, 0x240);
    EXPECT_EQ(right.GetLabel().m_angle, 90);
    EXPECT_EQ(right.GetTicsFormat().m_text, "%g");
    EXPECT_EQ(right.GetTicsLength(), 5);
    EXPECT_EQ(right.Grid().m_style, wxgLineStyle::NoLine);
}

// All layers feed one range, -2 from the first and 8 from the second. Both bounds start as NaN,
// meaning nothing found yet, and the infinite x must not become the maximum.
TEST(AxisData, XRangeScansPointsOrTakesThePreferredRange)
{
    PointsLayer a({ { 1, 5 }, { NaN, 2 }, { 3, NaN }, { -2, 4 }, { Inf, 1 } });
    PointsLayer b({ { 0.5, 1 }, { 8, 2 } });
    std::vector<wxgDataLayer*> layers { &a, &b };
    wxgXAxisLayer linear;
    double min = NaN, max = NaN;
    linear.DetermineXRange(layers, min, max);
    EXPECT_EQ(min, -2);
    EXPECT_EQ(max, 8);

    wxgXAxisLayer log;
    log.SetLogScale(true);
    min = max = NaN;
    log.DetermineXRange(layers, min, max);
    EXPECT_EQ(min, 0.5); // -2 cannot be shown
    EXPECT_EQ(max, 8);
}

namespace {

// Reports an x range that its single point at 100 contradicts, so the result shows which source
// the axis used.
class KnownRange : public PointsLayer {
public:
    KnownRange()
        : PointsLayer({ { 100, 100 } })
    {
    }
    bool GetPreferedXRange(double& min, double& max, bool) override
    {
        // The range goes back through min and max; returning false does not cancel it, as the test
        // below expects -4 to 4.
        min = -4;
        max = 4;
        return false;
    }
    bool GetPreferedYRange(double from, double to, double& min, double& max, bool) override
    {
        window = { from, to };
        min = 0;
        max = NaN;
        return false;
    }
    std::pair<double, double> window;
};

} // namespace

// A range the layer knows spares the pass over its points, so rewinds is still 0 after the linear
// axis. It is not reset, so the 1 further down is the logarithmic axis's own scan.
TEST(AxisData, PreferredRangesAnswerWithoutAScan)
{
    KnownRange layer;
    std::vector<wxgDataLayer*> layers { &layer };
    wxgXAxisLayer x;
    double min = NaN, max = NaN;
    x.DetermineXRange(layers, min, max);
    EXPECT_EQ(min, -4);
    EXPECT_EQ(max, 4);
    EXPECT_EQ(layer.rewinds, 0);

    wxgXAxisLayer log;
    log.SetLogScale(true);
    min = max = NaN;
    log.DetermineXRange(layers, min, max); // -4 is no log bound: the points are scanned
    EXPECT_EQ(layer.rewinds, 1);
    EXPECT_EQ(min, 100);
}

// DetermineYRange gets no x axis, so the layers share one image that links them, and the x range
// is computed before the scan. The point at x = 20 lies outside and its 1000 does not count; the
// one on the edge at x = 0 does and gives the minimum.
TEST(AxisData, YRangeCountsOnlyPointsInsideTheXRange)
{
    wxgChartImage image;
    auto* x = new wxgXAxisLayer("z");
    auto* y = new wxgYAxisLayer("w");
    image.DoAddLayer(x);
    image.DoAddLayer(y);
    auto* data = new PointsLayer({ { 0, 1 }, { 5, 50 }, { 10, 3 }, { 20, 1000 } });
    image.DoAddLayer(data);
    x->SetRange(0, 10);
    x->ComputeRange(0, 10);
    std::vector<wxgDataLayer*> layers { data };
    double min = NaN, max = NaN;
    y->DetermineYRange(layers, min, max);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 50);
}

TEST(AxisPaths, LineTicksAndGridInTheAxisFrame)
{
    // 0..10 over 200 pixels: the ticks 0, 5 and 10 lie 0, 100 and 200 pixels from the start.
    wxgXAxisLayer x;
    x.ComputeRange(0, 10);
    x.SetRect(50, 0, 200, 30);
    charttest::RecordingSink line, tics, grid;
    // Paths are in the axis's own frame, with the origin at its start, so the line begins at 0 and
    // not at pixel 50.
    x.paintAxis(line);
    EXPECT_EQ(line.calls, (std::vector<std::string> { "M 0 0", "L 200 0", "stroke" }));
    x.paintTics(tics, { 0, 5, 10, 12 }, 4);
    EXPECT_EQ(tics.calls,
        (std::vector<std::string> { "M 0 0", "L 0 4", "M 100 0", "L 100 4", "M 200 0", "L 200 4", "stroke" }))
        << "12 lies beyond the axis";
    // No grid line on the plot's edge at the axis start.
    x.paintGrid(grid, { 0, 5, 10 }, -150);
    EXPECT_EQ(grid.calls,
        (std::vector<std::string> { "M 100 0", "L 100 -150", "M 200 0", "L 200 -150", "stroke" }));

    // A y axis runs downwards from its largest value; "across" is the frame's x.
    wxgYAxisLayer y;
    y.ComputeRange(0, 10);
    y.SetRect(0, 10, 40, 200);
    charttest::RecordingSink yLine, yTics;
    y.paintAxis(yLine);
    EXPECT_EQ(yLine.calls, (std::vector<std::string> { "M 0 0", "L 0 200", "stroke" }));
    y.paintTics(yTics, { 0, 5, 10 }, -4);
    EXPECT_EQ(yTics.calls,
        (std::vector<std::string> {
            "M 0 200", "L -4 200", "M 0 100", "L -4 100", "M 0 0", "L -4 0", "stroke" }));
}
