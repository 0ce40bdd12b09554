// The tip text and the points of the beam plot's curves on hand-built traces. The beam
// of every trace is a Gaussian beam of waist w0 = 0.5 mm at 1064 nm and 1 W leaving its
// waist at z = 0 (Siegman, "Lasers", ch. 17): zR = π·w0²/λ = 0.738156 m,
// w(z) = w0·√(1 + (z/zR)²), R(z) = z + zR²/z, divergence atan(λ/(π·w0)) = 0.677 mrad and
// peak intensity 2·P/(π·w²). Worked by hand at z = 100 mm: w = 504.567 µm, R = 5.55 m,
// I = 2.501e+02 W/cm²; at the waist I = 2.546e+02 W/cm². Near a focus the curves take
// the traces of evaluated documents (focus_tips.py beside the fixtures).
#include "UI/plot/ABCDPlotCurve.h"

#include "PlotTestSupport.h"
#include "ResonaraMath/FileEvaluator.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <wxgChart/wxgChartImage.h>
#include <wxgChart/wxgText.h>

namespace {

const double Inf = std::numeric_limits<double>::infinity();
const double W0 = 0.5e-3, Lambda = 1064e-9;

// The record of the textbook beam at z (mm); the focus lies at the waist, behind.
ABCD::BeamInfo At(double zmm)
{
    const double z = zmm * 1e-3;
    const double zr = plottest::RayleighRange(W0, Lambda);
    const double w = W0 * std::sqrt(1 + (z / zr) * (z / zr));
    ABCD::BeamInfo info;
    info.z = zmm;
    info.radius = w * 1e6;
    info.intensity = 2 / (plottest::Pi * (w * 100) * (w * 100));
    info.focusDistance = -zmm;
    info.focalWaist = W0 * 1e6;
    info.focalIntensity = 2 / (plottest::Pi * (W0 * 100) * (W0 * 100));
    info.divergence = std::atan(Lambda / (plottest::Pi * W0)) * 1e3;
    info.curvature = z == 0 ? Inf : z + zr * zr / z;
    return info;
}

std::vector<ABCD::BeamInfo> Trace(std::initializer_list<double> zs)
{
    std::vector<ABCD::BeamInfo> trace;
    for (double z : zs)
        trace.push_back(At(z));
    return trace;
}

ABCDPlotCurve* Curve(bool mirrored, std::vector<ABCD::BeamInfo> trace, bool radiusMode = true)
{
    auto* curve = new ABCDPlotCurve(mirrored, radiusMode);
    curve->SetData(std::move(trace));
    return curve;
}

const wxString At100
    = wxString::FromUTF8("w:504.567 µm, zf:-100 mm, div.:0.677 mrad, R:5.55 m, I:2.501e+02 W/cm²");
const wxString Header100 = wxString::FromUTF8("i|z: 100 mm, w: 0 µm");

} // namespace

TEST(ABCDPlotCurve, HandsOutRadiiOrIntensitiesNegatedBelowTheZeroLine)
{
    auto gap = At(50);
    gap.radius = std::nan("");
    std::vector<ABCD::BeamInfo> trace = { At(0), gap, At(100) };
    for (bool mirrored : { false, true }) {
        for (bool radiusMode : { true, false }) {
            std::unique_ptr<ABCDPlotCurve> curve(Curve(mirrored, trace, radiusMode));
            const double sign = mirrored ? -1 : 1;
            double x = 0, y = 0;
            // Point by point, and in blocks of two, as the chart paints them.
            for (bool blocks : { false, true }) {
                SCOPED_TRACE(blocks ? "in blocks" : "point by point");
                std::vector<std::pair<double, double>> points;
                curve->RewindData();
                if (blocks) {
                    double xs[2] = {}, ys[2] = {};
                    while (const int n = curve->GetNextDataBlock(xs, ys, 2)) {
                        ASSERT_GT(n, 0);
                        for (int i = 0; i < n; ++i)
                            points.emplace_back(xs[i], ys[i]);
                    }
                    EXPECT_EQ(curve->GetNextDataBlock(xs, ys, 2), 0);
                } else {
                    while (curve->GetNextData(x, y))
                        points.emplace_back(x, y);
                }
                ASSERT_EQ(points.size(), 3u);
                EXPECT_EQ(points[2].first, 100);
                EXPECT_NEAR(points[2].second, sign * (radiusMode ? 504.567 : 250.059), 1e-3);
                // The gap goes out as it is: the chart breaks the line there.
                EXPECT_EQ(points[1].first, 50);
                EXPECT_EQ(std::isnan(points[1].second), radiusMode);
            }
            curve->RewindData();
            ASSERT_TRUE(curve->GetNextData(x, y));
            EXPECT_EQ(x, 0);
        }
    }
}

struct TipCase {
    const char* what;
    double z, y;
    std::vector<std::vector<ABCD::BeamInfo>> traces; // each gives a sagittal and a tangential curve
    wxString expected;
};

TEST(ABCDPlotCurve, TipListsEveryPassOfEveryCurveThatAnswers)
{
    const auto plain = Trace({ 50, 100, 200 });
    // Forth from 100 to 200 mm and back: the way back, after a mirror, carries another
    // beam (that of 300 to 400 mm) and its records run against z.
    auto cavity = Trace({ 100, 200, 400, 300 });
    cavity[2].z = 200;
    cavity[3].z = 100;
    // Halfway between the records, the beam's own values (tip_values.py beside the fixtures).
    const wxString thereAt150
        = wxString::FromUTF8("w:510.219 µm, zf:-150 mm, div.:0.677 mrad, R:3.78 m, I:2.445e+02 W/cm²");
    const wxString backAt150
        = wxString::FromUTF8("w:553.358 µm, zf:350 mm, div.:0.677 mrad, R:1.91 m, I:2.079e+02 W/cm²");
    // Records on both sides of the waist.
    const auto across = Trace({ -100, 100 });
    const wxString atWaist
        = wxString::FromUTF8("w:500 µm, zf:0 mm, div.:0.677 mrad, R:INF m, I:2.546e+02 W/cm²");
    // An element acting at one place: two records with the same z.
    auto step = Trace({ 50, 100, 100, 200 });
    auto broken = Trace({ 0, 100, 200 });
    broken[2].radius = Inf;
    const wxString pad(' ', 8);

    const TipCase cases[] = {
        { "on the zero line both planes answer", 100, 0, { plain },
            Header100 + "\nb|1 sag.: " + At100 + "\nb|1 tan.: " + At100 },
        { "above it only the sagittal plane", 100, 5, { plain },
            wxString::FromUTF8("i|z: 100 mm, w: 5 µm") + "\nb|1 sag.: " + At100 },
        { "below it only the tangential plane", 100, -5, { plain },
            wxString::FromUTF8("i|z: 100 mm, w: 5 µm") + "\nb|1 tan.: " + At100 },
        { "a point shared by two segments is one line", 100, 1, { plain },
            wxString::FromUTF8("i|z: 100 mm, w: 1 µm") + "\nb|1 sag.: " + At100 },
        { "forth and back are two lines, the second under the first", 150, 1, { cavity },
            wxString::FromUTF8("i|z: 150 mm, w: 1 µm") + "\nb|1 sag.: " + thereAt150 + "\n" + pad
                + backAt150 },
        { "identical traces are numbered apart", 100, 1, { plain, plain },
            wxString::FromUTF8("i|z: 100 mm, w: 1 µm") + "\nb|1 sag.: " + At100 + "\nb|2 sag.: " + At100 },
        { "a step in z gives no line of its own", 100, 1, { step },
            wxString::FromUTF8("i|z: 100 mm, w: 1 µm") + "\nb|1 sag.: " + At100 },
        { "at the waist the wavefront is plane", 0, 1, { across },
            wxString::FromUTF8("i|z: 0 mm, w: 1 µm") + "\nb|1 sag.: " + atWaist },
        { "values that are not finite are left out", 150, 1, { broken },
            wxString::FromUTF8("i|z: 150 mm, w: 1 µm") },
        { "nothing passes beyond the trace", 250, 1, { plain }, wxString::FromUTF8("i|z: 250 mm, w: 1 µm") },
    };
    for (const TipCase& c : cases) {
        SCOPED_TRACE(c.what);
        wxgChart::wxgChartImage chart;
        chart.DoAddLayer(new ABCDDumyCurve(1000), 0);
        for (const auto& trace : c.traces) {
            chart.DoAddLayer(Curve(false, trace), 0);
            chart.DoAddLayer(Curve(true, trace), 0);
        }
        EXPECT_EQ(ChartTipText(chart, c.z, c.y, false).utf8_string(), c.expected.utf8_string());
    }
}

// Of many curves, the tip makes the lines asked for, whole blocks from the first curve on,
// and counts those of the rest; only the listed curves mark the pointer.
TEST(ABCDPlotCurve, TipMakesTheLinesAskedForAndCountsTheRest)
{
    auto cavity = Trace({ 100, 200, 400, 300 });
    cavity[2].z = 200;
    cavity[3].z = 100;
    // Traces 1 and 2 plain (a line each at 150 mm), 3 a cavity (two lines), 4 plain.
    wxgChart::wxgChartImage chart;
    chart.DoAddLayer(new ABCDDumyCurve(1000), 0);
    for (const auto& trace : { Trace({ 50, 100, 200 }), Trace({ 50, 100, 200 }), cavity, Trace({ 50, 100, 200 }) }) {
        chart.DoAddLayer(Curve(false, trace), 0);
        chart.DoAddLayer(Curve(true, trace), 0);
    }
    const auto marked = [&chart] {
        std::string marks;
        for (long i = 1; i < chart.GetDataCount(); ++i)
            marks += std::isnan(dynamic_cast<ABCDPlotCurve&>(*chart.GetData(i)).GetHighlight().z) ? '.' : 'x';
        return marks;
    };
    const wxString all = ChartTipText(chart, 150, 1, false);
    ASSERT_EQ(all.Freq('\n'), 5u) << all;
    EXPECT_EQ(marked(), "x.x.x.x.");

    const struct {
        long maxLines;
        size_t blocks; // "b|" blocks made
        long more;
        const char* marks;
    } cases[] = {
        { 0, 0, 5, "........" },
        { 1, 1, 4, "x......." },
        { 2, 2, 3, "x.x....." },
        // The cavity's two lines do not fit in one: it and the curve after it are counted.
        { 3, 2, 3, "x.x....." },
        { 4, 3, 1, "x.x.x..." },
        { 5, 4, 0, "x.x.x.x." },
        { 100, 4, 0, "x.x.x.x." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxLines);
        long more = -1;
        const wxString text = ChartTipText(chart, 150, 1, false, c.maxLines, &more);
        EXPECT_EQ(more, c.more);
        size_t blocks = 0;
        for (size_t at = text.find("\nb|"); at != wxString::npos; at = text.find("\nb|", at + 1))
            ++blocks;
        EXPECT_EQ(blocks, c.blocks);
        EXPECT_TRUE(all.StartsWith(text)) << text;
        EXPECT_EQ(marked(), c.marks);
    }
}

namespace {

// The chart as a window paints it, 400 x 300 pixels on white, as 0xRRGGBB each.
std::vector<std::uint32_t> Picture(wxgChart::wxgChartImage& chart)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 300);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    chart.OnPaint(cr, 400, 300);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::vector<std::uint32_t> pixels;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < 300; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface));
        for (int x = 0; x < 400; ++x)
            pixels.push_back(row[x] & 0xFFFFFF);
    }
    cairo_surface_destroy(surface);
    return pixels;
}

} // namespace

// Thousands of curves of a few beams, in changing colours: past the chart's smoothing, of
// the curves that draw alike only the last is painted, and the picture is the same pixel
// for pixel. Below it, where smoothed edges would show what lies under them, every curve
// is painted.
TEST(ABCDPlotCurve, CurvesDrawnAlikeArePaintedOnceAndThePictureStaysTheSame)
{
    const std::vector<ABCD::BeamInfo> beams[] = { Trace({ 0, 100, 200 }), Trace({ 0, 50, 150, 200 }) };
    const wxColour colours[] = { wxColour(255, 0, 0), wxColour(0, 160, 0), wxColour(0, 0, 255) };
    for (const long count : { 1200L, 600L }) {
        SCOPED_TRACE(count);
        wxgChart::wxgChartImage chart;
        chart.DoAddLayer(new ABCDDumyCurve(1000), 0);
        // Two beams, each in both planes: four lines drawn.
        for (long k = 0; k < count; ++k) {
            ABCDPlotCurve* curve = Curve(k % 2 == 1, beams[(k / 2) % 2]);
            curve->LineStyle().SetColor(colours[(k / 4) % 3]);
            chart.DoAddLayer(curve, 0);
        }
        const std::vector<std::uint32_t> whole = Picture(chart);
        const long coloured = std::count_if(whole.begin(), whole.end(),
            [](std::uint32_t p) { return p == 0xFF0000 || p == 0x00A000 || p == 0x0000FF; });
        EXPECT_GT(coloured, 300) << "the curves are drawn";
        MarkCoveredCurves(chart);
        long covered = 0;
        for (long i = 1; i < chart.GetDataCount(); ++i)
            covered += dynamic_cast<ABCDPlotCurve&>(*chart.GetData(i)).IsCovered();
        const bool sharp = count > static_cast<long>(wxgChart::wxgChartImage::SmoothCurves);
        EXPECT_EQ(covered, sharp ? count - 4 : 0);
        for (long i = chart.GetDataCount() - 4; i < chart.GetDataCount(); ++i)
            EXPECT_FALSE(dynamic_cast<ABCDPlotCurve&>(*chart.GetData(i)).IsCovered()) << "the last of each";
        EXPECT_TRUE(Picture(chart) == whole);
    }
}

// The sagittal curve of the first trace of an evaluated fixture document.
std::unique_ptr<ABCDPlotCurve> EvaluatedCurve(const std::string& name, size_t trace = 0)
{
    const auto doc = plottest::Open(name);
    ABCD::FileEvaluator evaluator(*doc);
    evaluator.evaluate();
    EXPECT_GT(evaluator.getBeamTraces().size(), trace);
    if (evaluator.getBeamTraces().size() <= trace)
        return nullptr;
    return std::unique_ptr<ABCDPlotCurve>(Curve(false, evaluator.getBeamTraces()[trace].sagittal));
}

TEST(ABCDPlotCurve, TipNearTheFocusOfALensShowsTheBeamThere)
{
    // focus_tips.py: distance from the focus (mm), radius (µm), distance to the focus
    // (mm), curvature (m). The records lie 50 mm apart, the focus between two of them.
    const double focus = 775.725477852352;
    struct Case {
        double dz, radius, focusDistance, curvature;
    };
    const Case cases[] = {
        { -200, 451.750292668, 200, -0.228847846261 },
        { -10, 161.775647038, 10, -0.586956925229 },
        { -1.49, 160.422494934, 1.49, -3.87368412906 },
        { -0.5, 160.395113882, 0.5, -11.5396385046 },
        { 1, 160.405538162, -1, 5.77056925229 },
        { 2, 160.447228511, -2, 2.88678462615 },
        { 150, 355.033738476, -150, 0.188463795015 },
    };
    const auto curve = EvaluatedCurve("lens_focus.abcd");
    ASSERT_TRUE(curve);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dz << " mm from the focus");
        const wxString line = curve->GetTipText(focus + c.dz, 1, "");
        const ABCD::BeamInfo& at = curve->GetHighlight();
        EXPECT_NEAR(at.radius, c.radius, 1e-7 * c.radius);
        EXPECT_NEAR(at.focusDistance, c.focusDistance, 1e-7);
        EXPECT_NEAR(at.curvature, c.curvature, 1e-7 * std::fabs(c.curvature));
        EXPECT_TRUE(line.StartsWith(wxString::FromUTF8("w:") + wxgChart::FormatNumber("%.6g", c.radius)))
            << line;
        EXPECT_TRUE(line.Contains(" R:" + wxgChart::FormatNumber("%.3g", c.curvature) + " m,")) << line;
    }

    // At the focus itself: { 0, 160.391638971, 0, INF }.
    const wxString line = curve->GetTipText(focus, 1, "");
    EXPECT_EQ(line.utf8_string(), "w:160.392 µm, zf:0 mm, div.:2.112 mrad, R:INF m, I:2.475e+03 W/cm²\n");
    EXPECT_NEAR(curve->GetHighlight().radius, 160.391638971, 1e-6);
}

TEST(ABCDPlotCurve, TipAtTheWaistOfACavityShowsAPlaneWavefront)
{
    // beamplot.abcd: the second trace is the eigenmode of a flat and a 1 m mirror 250 mm
    // apart, the flat one at z = 350 mm; its waist there is 382.953635 µm (focus_tips.py).
    // The beam passes it twice, out and back, with the same values: one line.
    const auto curve = EvaluatedCurve("beamplot.abcd", 1);
    ASSERT_TRUE(curve);
    const wxString lines = curve->GetTipText(350, 1, "");
    EXPECT_EQ(lines.utf8_string(), "w:382.954 µm, zf:0 mm, div.:0.884 mrad, R:INF m, I:4.341e+02 W/cm²\n")
        << lines;
}

TEST(ABCDPlotCurve, TipHeaderInIntensityModeAndIntensityPoints)
{
    wxgChart::wxgChartImage chart;
    chart.DoAddLayer(new ABCDDumyCurve(1000), 0);
    chart.DoAddLayer(Curve(false, Trace({ 0, 100 }), false), 0);
    EXPECT_TRUE(
        ChartTipText(chart, 100, -250.1, true).StartsWith(wxString::FromUTF8("i|z: 100 mm, I: 250.1 W/cm²")));
}

TEST(ABCDPlotCurve, HighlightFollowsTheListedPlaneOnly)
{
    std::unique_ptr<ABCDPlotCurve> sagittal(Curve(false, Trace({ 0, 100, 200 })));
    std::unique_ptr<ABCDPlotCurve> tangential(Curve(true, Trace({ 0, 100, 200 })));
    EXPECT_FALSE(sagittal->GetTipText(50, 3, "").empty());
    EXPECT_TRUE(tangential->GetTipText(50, 3, "").empty());
    EXPECT_EQ(sagittal->GetHighlight().z, 50);
    // The beam's own radius at 50 mm, not the mean of the records' radii.
    const double x = 0.05 / plottest::RayleighRange(W0, Lambda);
    EXPECT_NEAR(sagittal->GetHighlight().radius, 500 * std::sqrt(1 + x * x), 1e-9);
    EXPECT_TRUE(std::isnan(tangential->GetHighlight().z));
    EXPECT_TRUE(std::isnan(tangential->GetHighlight().radius));

    // Two records at one z interpolate to nothing but z, and the highlight keeps that.
    std::unique_ptr<ABCDPlotCurve> step(Curve(false, Trace({ 100, 100 })));
    EXPECT_TRUE(step->GetTipText(100, 1, "").empty());
    EXPECT_EQ(step->GetHighlight().z, 100);
    EXPECT_TRUE(std::isnan(step->GetHighlight().radius));

    sagittal->SetData(Trace({ 0, 10 }));
    EXPECT_TRUE(std::isnan(sagittal->GetHighlight().z));
}

TEST(ABCDDumyCurve, WidensTheXRangeToTheElementsInMillimetres)
{
    ABCDDumyCurve dummy(1000);
    double min = 0, max = 0, x = 0, y = 0;
    EXPECT_TRUE(dummy.GetPreferedXRange(min, max, false));
    dummy.Extend(0.2);
    EXPECT_TRUE(dummy.GetPreferedXRange(min, max, false)); // one position is no range
    dummy.Extend(-0.1);
    dummy.Extend(0.5);
    dummy.Extend(0.3);
    EXPECT_FALSE(dummy.GetPreferedXRange(min, max, true));
    EXPECT_DOUBLE_EQ(min, -100);
    EXPECT_DOUBLE_EQ(max, 500);
    dummy.RewindData();
    EXPECT_FALSE(dummy.GetNextData(x, y));
}
