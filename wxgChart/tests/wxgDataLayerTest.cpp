/*
 * Checks how a data layer turns its points into polylines, pixels and value ranges. The polyline
 * tests trace a curve into a sink that records each drawing call as a string, on axes whose range
 * and rectangle are set by hand, so the expected coordinates can be worked out on paper. The paint
 * tests render a whole chart into a canvas and probe its pixels. The range tests count rewinds to
 * tell a new scan from a remembered result. Where bars replace strokes, or lent arrays replace
 * point-by-point reading, the two routes are run on the same points and compared.
 */
#include "wxgChart/wxgDataLayer.h"

#include "ChartTestSupport.h"
#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgChartImage.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/gdicmn.h>

using namespace wxgChart;
using charttest::Curve;
using charttest::PointsLayer;
using charttest::RecordingSink;
using Calls = std::vector<std::string>;

namespace {

const double NaN = wxgLayer::NaN;

// Red, or red blended into white by antialiasing with a coverage of at least a quarter.
bool IsRed(unsigned pixel)
{
    // Expects a pixel packed as 0xRRGGBB with nothing above the red byte, since red is not masked.
    // Red at a quarter coverage over white leaves green and blue at 255 * 0.75 = 191 (0xBF), just
    // under the limit of 0xC0; plain white fails on both.
    return (pixel >> 16) >= 0xF0 && ((pixel >> 8) & 0xFF) < 0xC0 && (pixel & 0xFF) < 0xC0;
}

// A chart whose axes map 0..10 linearly onto 0..100 pixels (y upward: value v at 100 - 10 v), or
// 1..100 logarithmically onto 100..0 for a log y axis.
struct MappedChart {
    explicit MappedChart(std::vector<std::pair<double, double>> points, bool logY = false)
    {
        x = new wxgXAxisLayer("x");
        y = new wxgYAxisLayer("y");
        image.DoAddLayer(x);
        image.DoAddLayer(y);
        curve = new Curve(std::move(points), "c");
        image.DoAddLayer(curve);
        x->SetFitToRange(true);
        y->SetFitToRange(true);
        x->SetRange(0, 10);
        x->ComputeRange(0, 10);
        // The width of 100 pixels for 10 units gives the scale of 10 pixels per unit: x = 3 lands
        // at 30 and an x of 12, outside the range, at 120.
        x->SetRect(0, 100, 100, 20);
        // The log scale is switched on before the range is computed. The two decades then share
        // 100 pixels, so v lands at 100 - 50 log10(v): 1 at 100, 10 at 50 and 100 at 0.
        if (logY) {
            y->SetLogScale(true);
            y->SetRange(1, 100);
            y->ComputeRange(1, 100);
        } else {
            y->SetRange(0, 10);
            y->ComputeRange(0, 10);
        }
        y->SetRect(-20, 0, 20, 100);
    }
    // Records into a fresh sink on each call, so a test can change the line style and trace the
    // same chart again without seeing the earlier calls.
    Calls Polyline()
    {
        RecordingSink sink;
        curve->TracePolyline(sink);
        return sink.calls;
    }

    // The image is handed each layer; the pointers below are kept to reach the layers afterwards,
    // and this struct deletes none of them.
    wxgChartImage image;
    wxgXAxisLayer* x;
    wxgYAxisLayer* y;
    Curve* curve;
};

// The points of a Curve lent as two arrays as well; counts the points still read one by one.
class LentCurve : public Curve {
public:
    explicit LentCurve(const std::vector<std::pair<double, double>>& data)
        : Curve(data)
    {
        for (const auto& p : data) {
            xs.push_back(p.first);
            ys.push_back(p.second);
        }
    }
    // Lends pointers into the two vectors without copying, so they hold only as long as xs and ys
    // are neither resized nor destroyed. An empty curve still answers true, with a count of 0.
    bool GetDataSpan(wxgPointSpan& span) const override
    {
        span = { xs.data(), ys.data(), static_cast<long>(xs.size()) };
        return true;
    }
    // Counts the call before passing it on, so even a read that finds no further point shows up; a
    // count of 0 means that this way of reading was not tried at all.
    bool GetNextData(double& x, double& y) override
    {
        ++readOneByOne;
        return Curve::GetNextData(x, y);
    }

    std::vector<double> xs;
    std::vector<double> ys;
    int readOneByOne = 0;
};

// What a curve shows on a chart with automatic axes: the pixels, the polyline and the ranges
// its scan finds.
struct Shown {
    // Row by row: pixel (x, y) is at index y * 220 + x.
    std::vector<unsigned> pixels;
    Calls polyline;
    // Twelve numbers, as lo and hi pairs: three windows on a linear scale, then the same three on
    // a log scale. Index 4, for example, is the linear lower bound of y for x within 2..3.
    std::vector<double> ranges;
};

// Adds the curve to the image, so each curve to be compared needs an image of its own. The scale
// is chosen before painting, because the painted pixels depend on it.
Shown Show(wxgChartImage& image, Curve* curve, bool logY)
{
    image.DoAddLayer(curve);
    curve->LineStyle().SetColor(*wxRED);
    curve->GetYAxis()->SetLogScale(logY);
    charttest::Canvas canvas(220, 140);
    canvas.PaintImage(image);
    Shown shown;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 220; ++x)
            shown.pixels.push_back(canvas.Pixel(x, y));
    // Traced after painting, since no axis range or rectangle is set by hand here as it is in
    // MappedChart.
    RecordingSink sink;
    curve->TracePolyline(sink);
    shown.polyline = sink.calls;
    for (const bool log : { false, true }) {
        for (const auto& window :
            { std::make_pair(NaN, NaN), std::make_pair(-1e9, 1e9), std::make_pair(2.0, 3.0) }) {
            double lo = 0, hi = 0;
            // A NaN window asks for the range of x over all points; the other two ask for the
            // range of y over the points whose x lies in the window.
            curve->ScannedRange(!std::isnan(window.first), log, window.first, window.second, lo, hi);
            shown.ranges.push_back(lo);
            shown.ranges.push_back(hi);
        }
    }
    return shown;
}

} // namespace

TEST(LinesPaintMerger, PointsInOneColumnBecomeOneVerticalRun)
{
    // Line width 2: tolerance 0.5 px.
    RecordingSink sink;
    // 10.3 and 10.4 lie within 0.5 of 10.0 and join its column, while 20 starts anew. The run
    // keeps the x of its first point and is drawn to its smallest y (1), its largest (5) and then
    // its last (3), so the next line leaves from where the data left off.
    LinesPaintMerger merger(2 * 0.25);
    merger.moveTo(sink, 10.0, 4);
    merger.drawLineOrMerge(sink, 10.3, 5);
    merger.drawLineOrMerge(sink, 10.4, 1);
    merger.drawLineOrMerge(sink, 10.4, 3);
    merger.drawLineOrMerge(sink, 20, 2);
    merger.finish(sink);
    EXPECT_EQ(sink.calls, (Calls { "M 10 4", "L 10 1", "L 10 5", "L 10 3", "L 20 2" }));
}

TEST(LinesPaintMerger, OpenRunIsDrawnByFinishAndNothingMergesAfterIt)
{
    RecordingSink sink;
    LinesPaintMerger merger(0.5);
    merger.moveTo(sink, 0, 0);
    merger.drawLineOrMerge(sink, 5, 5);
    // The run starts at y = 5, which is also its smallest y, so no line is needed for that end:
    // just one to 9 and one back to 7.
    merger.drawLineOrMerge(sink, 5.2, 9);
    merger.drawLineOrMerge(sink, 5.3, 7);
    merger.finish(sink);
    // After the run is closed a point in the same column is a plain line again.
    merger.drawLineOrMerge(sink, 5.1, 8);
    EXPECT_EQ(sink.calls, (Calls { "M 0 0", "L 5 5", "L 5 9", "L 5 7", "L 5.1 8" }));
}

TEST(DataLayerPolyline, GapsRangesAndLogAxes)
{
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> points;
        bool logY;
        Calls expected;
    };
    // A point without a drawable neighbour leaves no trace. On the log axis 0 and -3 cannot be
    // mapped, so (1, 1) and (6, 10) stand alone and just the piece from (3, 10) to (4, 100)
    // remains. When the curve leaves the range, the line to the first outside point is still
    // drawn; on its return the path restarts at the last outside point, here x = 13 at pixel 130.
    // The stroke call comes even when nothing was drawn.
    const std::vector<Case> cases {
        { "plain", { { 1, 1 }, { 2, 2 }, { 3, 1 } }, false, { "M 10 90", "L 20 80", "L 30 90", "stroke" } },
        { "NaN splits the curve", { { 1, 1 }, { 2, 2 }, { NaN, 3 }, { 4, 4 }, { 5, 5 } }, false,
            { "M 10 90", "L 20 80", "M 40 60", "L 50 50", "stroke" } },
        { "all NaN", { { NaN, 1 }, { 2, NaN }, { NaN, NaN } }, false, { "stroke" } },
        { "zero and negative on a log axis",
            { { 1, 1 }, { 2, 0 }, { 3, 10 }, { 4, 100 }, { 5, -3 }, { 6, 10 } }, true,
            { "M 30 50", "L 40 0", "stroke" } },
        { "leaving and re-entering the range",
            { { 1, 1 }, { 2, 2 }, { 12, 3 }, { 13, 4 }, { 5, 5 }, { 6, 6 } }, false,
            { "M 10 90", "L 20 80", "L 120 70", "M 130 60", "L 50 50", "L 60 40", "stroke" } },
        { "first point straight out of range", { { 1, 1 }, { 12, 2 }, { 13, 3 } }, false, { "stroke" } },
    };
    for (const Case& c : cases) {
        MappedChart chart(c.points, c.logY);
        EXPECT_EQ(chart.Polyline(), c.expected) << c.what;
    }
}

TEST(DataLayerPolyline, DenseCurveIsThinnedToColumnExtremes)
{
    // 1000 points within 0.1 of x = 5 (half a pixel): one column.
    std::vector<std::pair<double, double>> points { { 1, 1 } };
    // Points 400 and 700 are the extremes: y = 9 maps to pixel 10 and y = 2 to pixel 80. The bar
    // for this run is 2 wide around x = 50 and one pixel longer at both ends, hence x 49, y 9,
    // width 2 and height 70 + 2 = 72.
    for (int i = 0; i < 1000; ++i)
        points.push_back({ 5 + i * 1e-5, i == 400 ? 9 : (i == 700 ? 2 : 5) });
    points.push_back({ 8, 5 });
    MappedChart chart(points);
    // Solid: the stroke breaks at the column, whose run (70 px tall) is a bar of the line's
    // width reaching a pixel beyond its ends.
    EXPECT_EQ(chart.Polyline(),
        (Calls { "M 10 90", "L 50 50", "M 50 50", "L 80 50", "stroke", "R 49 9 2 72", "fill" }));
    // Dashed, or translucent: the run is stroked, down to the lowest point, up to the
    // highest and back to the last.
    const Calls stroked { "M 10 90", "L 50 50", "L 50 10", "L 50 80", "L 50 50", "L 80 50", "stroke" };
    chart.curve->LineStyle().SetStyle(wxgLineStyle::Dashed);
    EXPECT_EQ(chart.Polyline(), stroked);
    chart.curve->LineStyle().SetStyle(wxgLineStyle::Solid).SetColor(wxColour(255, 0, 0, 128));
    EXPECT_EQ(chart.Polyline(), stroked);
    // A run no taller than two line widths is stroked as well.
    MappedChart low({ { 1, 1 }, { 5, 5 }, { 5.01, 5.15 }, { 5.02, 4.85 }, { 8, 5 } });
    // 5.15 and 4.85 map to 48.5 and 51.5, a run of 3 pixels against a limit of 4 for a line of
    // width 2.
    EXPECT_EQ(low.Polyline(), (Calls { "M 10 90", "L 50 50", "L 50 48.5", "L 50 51.5", "L 80 50", "stroke" }));
}

TEST(DataLayerPolyline, BarsPaintWhatTheStrokedRunsPaint)
{
    // 20 points per pixel swinging between 1 and 9: every column is a tall run. A colour a
    // shade short of opaque still has its runs stroked.
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 4000; ++i)
        points.push_back({ i * 10.0 / 4000, 5 + 4 * std::sin(i * 0.9) });
    double top = 0, bottom = 0;
    // Paints the points on a new chart in the given colour and returns which pixels are red, row
    // by row. It also stores the pixel rows of y = 9 and y = 1 in top and bottom; both paints use
    // the same ranges and canvas size, so the values left by the last one serve for both.
    const auto paint = [&](const wxColour& colour) {
        wxgChartImage image;
        auto* curve = new Curve(points);
        image.DoAddLayer(curve);
        curve->LineStyle().SetColor(colour);
        curve->GetXAxis()->SetRange(0, 10);
        curve->GetYAxis()->SetRange(0, 10);
        charttest::Canvas canvas(220, 140);
        canvas.PaintImage(image);
        top = curve->GetYAxis()->ToCoord(9);
        bottom = curve->GetYAxis()->ToCoord(1);
        std::vector<bool> red;
        for (int y = 0; y < 140; ++y)
            for (int x = 0; x < 220; ++x)
                red.push_back(IsRed(canvas.Pixel(x, y)));
        return red;
    };
    const std::vector<bool> bars = paint(*wxRED);
    // An alpha of 254 is enough to select stroking, yet the blended colour still passes IsRed.
    const std::vector<bool> stroked = paint(wxColour(255, 0, 0, 254));
    int both = 0, onlyBars = 0;
    for (size_t i = 0; i < bars.size(); ++i) {
        const int y = static_cast<int>(i / 220);
        both += bars[i] && stroked[i];
        onlyBars += bars[i] && !stroked[i];
        // The stroke's mitred turns stick out at the curve's extremes, where a bar ends a
        // pixel beyond its own run's.
        if (stroked[i] && !bars[i]) {
            EXPECT_TRUE(y < top + 2 || y > bottom - 2) << "pixel " << i % 220 << ", " << y;
        }
    }
    // Guards against two nearly empty pictures agreeing: at least 60 percent of an area 200
    // columns wide and as tall as the swing must be red in both.
    EXPECT_GT(both, 0.6 * (bottom - top) * 200);
    // At most the rows just above and below the runs.
    EXPECT_LE(onlyBars, 2 * 220);
}

TEST(DataLayerPolyline, DenseCurveDrawsWhatMergingEveryMappedPointDraws)
{
    // 200 points per pixel, jumping up and down; the reference maps every point and hands it
    // to the merger one by one.
    std::vector<std::pair<double, double>> points;
    // The amplitude of 4.9 keeps y within 0.1..9.9 and x stays below 10, so no point leaves the
    // range and the reference can do without any range handling.
    for (int i = 0; i < 20000; ++i)
        points.push_back({ i * 10.0 / 20000, 5 + 4.9 * std::sin(i * 0.37) * std::cos(i * 0.0011) });
    MappedChart chart(points);
    const wxgAxisMapping xmap = chart.x->GetMapping();
    const wxgAxisMapping ymap = chart.y->GetMapping();
    RecordingSink reference;
    // The second argument is the line width and lets tall runs become bars, which the merger
    // collects until FillBars. The reference must therefore finish, stroke and then fill, in the
    // order in which the layer issues its calls.
    LinesPaintMerger merger(2 * 0.25, 2);
    merger.moveTo(reference, xmap.ToCoord(points[0].first), ymap.ToCoord(points[0].second));
    for (size_t i = 1; i < points.size(); ++i)
        merger.drawLineOrMerge(reference, xmap.ToCoord(points[i].first), ymap.ToCoord(points[i].second));
    merger.finish(reference);
    reference.Stroke();
    merger.FillBars(reference);
    const Calls drawn = chart.Polyline();
    // Makes sure the comparison that follows is not between two almost empty recordings.
    EXPECT_GT(drawn.size(), 200u);
    EXPECT_EQ(drawn, reference.calls);
}

TEST(DataLayerRange, OneScanServesBothDirectionsAndOnlyANarrowerWindowScansAgain)
{
    // Counted points (x and y numbers): (-2, 5), (0.5, -4), (4, 0.25).
    PointsLayer layer({ { -2, 5 }, { NaN, 100 }, { 3, INFINITY }, { 0.5, -4 }, { 4, 0.25 }, { 1, NaN } });
    struct Case {
        const char* what;
        bool alongY;
        bool log;
        double from, to;
        double lo, hi;
        int rewinds;
    };
    // The cases build on one another: rewinds is the running total for the one layer, so their
    // order matters. The first scan already yields x, y and their positive parts, which serves the
    // first four. The window 0..10 leaves out (-2, 5) and costs a second scan; asking again costs
    // none, but its positive part costs a third. A NaN bound gives NaN without scanning.
    const Case cases[] = {
        { "x", false, false, NaN, NaN, -2, 4, 1 },
        { "positive x", false, true, NaN, NaN, 0.5, 4, 1 },
        { "y, window holds every point", true, false, -2, 4, -4, 5, 1 },
        { "positive y, window holds every point", true, true, -10, 10, 0.25, 5, 1 },
        { "y inside 0..10", true, false, 0, 10, -4, 0.25, 2 },
        { "the same window again", true, false, 0, 10, -4, 0.25, 2 },
        { "positive y inside 0..10", true, true, 0, 10, 0.25, 0.25, 3 },
        { "a window without points", true, false, 5, 6, NaN, NaN, 4 },
        { "an unbound window", true, false, NaN, 10, NaN, NaN, 4 },
    };
    for (const Case& c : cases) {
        double lo = 0, hi = 0;
        layer.ScannedRange(c.alongY, c.log, c.from, c.to, lo, hi);
        if (std::isnan(c.lo)) {
            EXPECT_TRUE(std::isnan(lo) && std::isnan(hi)) << c.what;
        } else {
            EXPECT_EQ(lo, c.lo) << c.what;
            EXPECT_EQ(hi, c.hi) << c.what;
        }
        EXPECT_EQ(layer.rewinds, c.rewinds) << c.what;
    }
    layer.points = { { 7, 8 } };
    // The points were replaced behind the layer's back, so what it remembers of the old ones has
    // to be dropped. One further rewind is enough, as the new point at x = 7 lies inside the
    // window.
    layer.ForgetScannedRange();
    double lo = 0, hi = 0;
    layer.ScannedRange(true, false, 0, 10, lo, hi);
    EXPECT_EQ(lo, 8);
    EXPECT_EQ(layer.rewinds, 5);
}

TEST(DataLayerRange, OfZeroAndMinusZeroTheFirstSeenIsTheBound)
{
    for (const double zero : { 0.0, -0.0 }) {
        // x: 0 and -0 in turn (both bounds); y: 1, then the zeros (the lower bound).
        PointsLayer layer({ { zero, 1 }, { -zero, 1 }, { zero, zero }, { -zero, -zero } });
        // Starting from 1 rather than 0 shows that the call really wrote the bounds.
        double lo = 1, hi = 1;
        layer.ScannedRange(false, false, NaN, NaN, lo, hi);
        EXPECT_TRUE(lo == 0 && hi == 0);
        // 0.0 == -0.0 holds, so the sign bit has to be compared to tell which of the two zeros was
        // kept.
        EXPECT_EQ(std::signbit(lo), std::signbit(zero));
        EXPECT_EQ(std::signbit(hi), std::signbit(zero));
        layer.ScannedRange(true, false, -1, 1, lo, hi);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(std::signbit(lo), std::signbit(zero));
        EXPECT_EQ(hi, 1);
        // No zero is positive.
        layer.ScannedRange(false, true, NaN, NaN, lo, hi);
        EXPECT_TRUE(std::isnan(lo) && std::isnan(hi));
    }
}

TEST(DataLayerPaint, SymbolsOnlyAndLinesOnly)
{
    // Red curve from (2, 5) to (8, 5) on a 220 x 140 chart.
    struct Case {
        int lineStyle;
        double width;
        int symbol;
        bool line;
        bool symbols;
    };
    // A line needs both a drawing style and a width above zero: the solid style with width 0
    // leaves just the symbols. The colour is set on the line style alone, yet the symbols are
    // expected in red too.
    const std::vector<Case> cases {
        { wxgLineStyle::Solid, 2, -2, true, false },
        { wxgLineStyle::NoLine, 2, 3, false, true },
        { wxgLineStyle::Solid, 0, -1, false, true },
        { wxgLineStyle::NoLine, 2, -2, false, false },
    };
    for (const Case& c : cases) {
        wxgChartImage image;
        auto* curve = new Curve({ { 2, 5 }, { 8, 5 } });
        image.DoAddLayer(curve);
        curve->LineStyle().SetColor(*wxRED).SetStyle(c.lineStyle).SetWidth(c.width);
        curve->Symbol().SetSymbol(c.symbol).SetSize(9);
        curve->GetXAxis()->SetRange(0, 10);
        curve->GetYAxis()->SetRange(0, 10);
        charttest::Canvas canvas(220, 140);
        canvas.PaintImage(image);
        // The axes can be asked for coordinates once the chart has been painted. x = 5 is halfway
        // between the two points, far from either symbol, so red there can come from the line
        // alone.
        const int x2 = std::lround(curve->GetXAxis()->ToCoord(2));
        const int x5 = std::lround(curve->GetXAxis()->ToCoord(5));
        const int y5 = std::lround(curve->GetYAxis()->ToCoord(5));
        int redNearPoint = 0;
        // Looks at the 13 x 13 pixels around the first point. A line starting there colours some
        // of them as well, which is why the check below accepts either the line or the symbol.
        for (int dx = -6; dx <= 6; ++dx)
            for (int dy = -6; dy <= 6; ++dy)
                redNearPoint += IsRed(canvas.Pixel(x2 + dx, y5 + dy));
        EXPECT_EQ(IsRed(canvas.Pixel(x5, y5)), c.line) << c.lineStyle << " " << c.width << " " << c.symbol;
        EXPECT_EQ(redNearPoint > 0, c.line || c.symbols) << c.lineStyle << " " << c.width << " " << c.symbol;
    }
}

TEST(DataLayerPaint, LineIsClippedToThePlotArea)
{
    wxgChartImage image;
    // The segment from x = 6 to x = 50 crosses the right edge of the range 0..10, so without
    // clipping it would run on past the plot area.
    auto* curve = new Curve({ { 5, 5 }, { 6, 5 }, { 50, 5 } });
    image.DoAddLayer(curve);
    curve->LineStyle().SetColor(*wxRED);
    curve->GetXAxis()->SetRange(0, 10);
    curve->GetYAxis()->SetRange(0, 10);
    charttest::Canvas canvas(220, 140);
    canvas.PaintImage(image);
    double px = 0, py = 0, pw = 0, ph = 0;
    image.GetPlotArea(&px, &py, &pw, &ph);
    const int y5 = std::lround(curve->GetYAxis()->ToCoord(5));
    // Probing two pixels to either side of the edge keeps rounding and antialiasing at the edge
    // itself out of the result.
    EXPECT_TRUE(IsRed(canvas.Pixel(std::lround(px + pw) - 2, y5)));
    EXPECT_FALSE(IsRed(canvas.Pixel(std::lround(px + pw) + 2, y5)));
}

TEST(DataLayer, IndexedAccessIsRefusedWithATypedException)
{
    PointsLayer layer({ { 1, 2 } });
    EXPECT_FALSE(layer.HasIndexedDataAccess());
    try {
        layer.GetCount();
        FAIL() << "no exception";
    } catch (const wxgNoIndexedAccess& e) {
        EXPECT_STREQ(e.what(), "No directly accessible!");
    }
    EXPECT_THROW(layer.GetX(0), wxgNoIndexedAccess);
    // Catching the base class shows that callers who know just std::logic_error can handle the
    // refusal as well.
    EXPECT_THROW(layer.GetY(0), std::logic_error);
}

TEST(DataLayerSpan, LentPointsShowWhatPointsReadOneByOneShow)
{
    // A dense curve with a gap, an infinite value, points outside y > 0 and a stretch that
    // leaves the window 2..3 (in x).
    std::vector<std::pair<double, double>> dense;
    for (int i = 0; i < 5000; ++i)
        dense.push_back({ i * 10.0 / 5000, 5 + 4.9 * std::sin(i * 0.37) * std::cos(i * 0.0011) });
    // With a step of 0.002 in x, index 1000 is x = 2, the lower edge of the window, and index 3000
    // is x = 6. The -3 is left out on a log scale but is the lowest y on a linear one, as the
    // other values stay within 0.1..9.9.
    dense[1000].second = NaN;
    dense[2000].first = INFINITY;
    dense[3000].second = -3;
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> points;
        bool logY;
    };
    const std::vector<Case> cases {
        { "no points", {}, false },
        { "one point", { { 2.5, 3 } }, false },
        { "dense curve", dense, false },
        { "dense curve on a log axis", dense, true },
    };
    for (const Case& c : cases) {
        wxgChartImage lentImage, oneByOneImage;
        auto* lent = new LentCurve(c.points);
        const Shown fromArrays = Show(lentImage, lent, c.logY);
        const Shown oneByOne = Show(oneByOneImage, new Curve(c.points), c.logY);
        // Checked after painting, tracing and scanning, so none of the three may fall back to
        // reading single points or rewinding.
        EXPECT_EQ(lent->readOneByOne, 0) << c.what;
        EXPECT_EQ(lent->rewinds, 0) << c.what;
        // Only the dense curves must record more than 100 calls; this keeps two empty polylines
        // from passing as equal there.
        EXPECT_EQ(oneByOne.polyline.size() > 100, c.points.size() > 100) << c.what;
        EXPECT_TRUE(fromArrays.pixels == oneByOne.pixels) << c.what;
        EXPECT_EQ(fromArrays.polyline, oneByOne.polyline) << c.what;
        EXPECT_EQ(fromArrays.ranges.size(), oneByOne.ranges.size());
        for (size_t i = 0; i < fromArrays.ranges.size(); ++i) {
            const double a = fromArrays.ranges[i], b = oneByOne.ranges[i];
            // NaN is unequal to itself, so a range without points, NaN on both sides, needs its
            // own test.
            EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << c.what << " range " << i;
        }
    }
}
