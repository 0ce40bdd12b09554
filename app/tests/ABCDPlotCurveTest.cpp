// The tip text and the points of the beam plot's curves on hand-built traces. The beam
// of every trace is a Gaussian beam of waist w0 = 0.5 mm at 1064 nm and 1 W leaving its
// waist at z = 0 (Siegman, "Lasers", ch. 17): zR = π·w0²/λ = 0.738156 m,
// w(z) = w0·√(1 + (z/zR)²), R(z) = z + zR²/z, divergence λ/(π·w0) = 0.677 mrad and
// peak intensity 2·P/(π·w²). Worked by hand at z = 100 mm: w = 504.567 µm, R = 5.55 m,
// I = 2.501e+02 W/cm²; at the waist I = 2.546e+02 W/cm².
#include "UI/plot/ABCDPlotCurve.h"

#include "PlotTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <wxgChart/wxgChartImage.h>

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
    info.divergence = Lambda / (plottest::Pi * W0) * 1e3;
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
            std::vector<std::pair<double, double>> points;
            double x = 0, y = 0;
            curve->RewindData();
            while (curve->GetNextData(x, y))
                points.emplace_back(x, y);
            ASSERT_EQ(points.size(), 3u);
            EXPECT_EQ(points[2].first, 100);
            EXPECT_NEAR(points[2].second, sign * (radiusMode ? 504.567 : 250.059), 1e-3);
            // The gap goes out as it is: the chart breaks the line there.
            EXPECT_EQ(points[1].first, 50);
            EXPECT_EQ(std::isnan(points[1].second), radiusMode);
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
    // Halfway between the records, worked by hand (tip_values.py beside the fixtures).
    const wxString thereAt150
        = wxString::FromUTF8("w:511.298 µm, zf:-150 mm, div.:0.677 mrad, R:4.24 m, I:2.436e+02 W/cm²");
    const wxString backAt150
        = wxString::FromUTF8("w:554.205 µm, zf:350 mm, div.:0.677 mrad, R:1.94 m, I:2.077e+02 W/cm²");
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
    EXPECT_NEAR(sagittal->GetHighlight().radius, (500 + 504.567) / 2, 1e-3);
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
