#include "wxQZ/Plot/FWHMPlotWindow.h"

#include "PlotTestSupport.h"
#include "rtest/WxTest.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <wx/frame.h>
#include <wx/panel.h>

using plottest::Count;
using plottest::Samples;
using plottest::VectorCurve;
using wxQZ::FWHMPlotWindow;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Samples y at x = 0, 1, 2, ... and the edges worked by hand: the level is half the largest y;
// from each end the first sample above it is interpolated with the one visited before it.
struct FwhmCase {
    std::vector<double> y;
    double left, right;
};

class FwhmTable : public testing::TestWithParam<FwhmCase> { };

TEST_P(FwhmTable, EdgesOfTheHalfMaximum)
{
    VectorCurve curve = Samples(GetParam().y);
    const FWHMPlotWindow::FWHM f = FWHMPlotWindow::GetFWHM(&curve);
    ASSERT_TRUE(f.valid);
    EXPECT_DOUBLE_EQ(f.left, GetParam().left);
    EXPECT_DOUBLE_EQ(f.right, GetParam().right);
}

INSTANTIATE_TEST_SUITE_P(FWHMPlotWindow, FwhmTable,
    testing::Values(
        // No sample but the peak exceeds the level 1: the samples next to the peak.
        FwhmCase { { 0, 2, 0 }, 0, 2 }, FwhmCase { { 0, 1, 4, 1, 0 }, 1, 3 },
        // Level 2: 1 + (2 − 1)(2 − 1)/(3 − 1) = 1.5, and 4.5 by symmetry.
        FwhmCase { { 0, 1, 3, 4, 3, 1, 0 }, 1.5, 4.5 },
        // Level 2 between the first two samples: 0 + (2 − 1)/(3 − 1) = 0.5.
        FwhmCase { { 1, 3, 4, 3, 1 }, 0.5, 3.5 },
        // Two peaks above half of the larger, level 2: from the outermost crossings,
        // 0 + (2 − 0)/(3 − 0) = 2/3 and 6 − (2 − 0)/(3 − 0) = 16/3.
        FwhmCase { { 0, 3, 4, 0, 0, 3, 0 }, 2.0 / 3.0, 16.0 / 3.0 },
        // The peak at the end: that edge is the peak itself (level 2; left 2 + 0/1).
        FwhmCase { { 0, 1, 2, 3, 4 }, 2, 4 }, FwhmCase { { 4, 3, 2, 1, 0 }, 0, 2 },
        // The outermost sample already above the level: that edge is its x.
        FwhmCase { { 3, 4, 1 }, 0, 2 },
        // Equal largest values: the first is the peak, so the right scan passes the second:
        // 3 + (2 − 3)(2 − 0)/(4 − 0) = 2.5.
        FwhmCase { { 0, 4, 4, 0 }, 0, 2.5 }));

TEST(FWHMPlotWindow, GaussianWidthIsTwoRootTwoLnTwoSigma)
{
    // Textbook: a normal distribution exp(−x²/2σ²) falls to half its peak at x = ±σ√(2 ln 2).
    std::vector<double> x, y;
    for (int i = -600; i <= 600; ++i) {
        x.push_back(i * 0.01);
        y.push_back(std::exp(-0.5 * (i * 0.01) * (i * 0.01)));
    }
    VectorCurve curve(x, y);
    const FWHMPlotWindow::FWHM f = FWHMPlotWindow::GetFWHM(&curve);
    EXPECT_NEAR(f.right - f.left, 2 * std::sqrt(2 * std::log(2.0)), 1e-4);
    EXPECT_NEAR(f.left, -std::sqrt(2 * std::log(2.0)), 1e-4);
    EXPECT_DOUBLE_EQ(f.height, 0.5);
}

TEST(FWHMPlotWindow, MissingAndNaNPointsAreSkipped)
{
    // Without the skipped points the curve is 0, 1, 3, 4, 3, 1, 0.
    VectorCurve curve({ 0, 1, 2, 3, 4, 5, 6, 7, 8 }, { 0, 1, 100, 3, 4, 3, NaN, 1, 0 }, { 2 });
    curve.xs = { 0, 1, 99, 2, 3, 4, 99, 5, 6 };
    const FWHMPlotWindow::FWHM f = FWHMPlotWindow::GetFWHM(&curve);
    EXPECT_DOUBLE_EQ(f.left, 1.5);
    EXPECT_DOUBLE_EQ(f.right, 4.5);
    EXPECT_DOUBLE_EQ(f.height, 2);
}

TEST(FWHMPlotWindow, CurvesOfTwoPointsOrNoneHaveNoResult)
{
    VectorCurve two = Samples({ 1, 2 });
    EXPECT_FALSE(FWHMPlotWindow::GetFWHM(&two).valid);
    VectorCurve gaps({ 0, 1, 2 }, { 1, 2, 3 }, { 0, 1, 2 });
    const FWHMPlotWindow::FWHM f = FWHMPlotWindow::GetFWHM(&gaps);
    EXPECT_EQ(f.left, 0);
    EXPECT_EQ(f.right, 0);
    EXPECT_EQ(f.height, 0);
}

class FWHMWindowTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "fwhm");
        // A panel between, so the frame does not stretch the plot to its own size.
        panel = new wxPanel(frame);
    }
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
};

TEST_F(FWHMWindowTest, LogarithmicAxesAreMeasuredOnLogarithms)
{
    FWHMPlotWindow plot;
    // log10: 0, 1, 3, 4, 3, 1, 0 and a missing point for the 0.
    VectorCurve onY = Samples({ 1, 10, 1000, 10000, 1000, 10, 1, 0 });
    // Measured on y itself on the linear second axis: 1 + (2 − 1)/(3 − 1).
    VectorCurve onY2 = Samples({ 0, 1, 3, 4, 3, 1, 0 });
    onY2.m_axis = 1;
    plot.m_curves = { &onY, &onY2 };
    plot.m_logY = true;
    const std::vector<FWHMPlotWindow::FWHM> all = plot.determineFwhmForAllCurves();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_DOUBLE_EQ(all[0].height, 2);
    EXPECT_DOUBLE_EQ(all[0].left, 1.5);
    EXPECT_DOUBLE_EQ(all[0].right, 4.5);
    EXPECT_DOUBLE_EQ(all[1].left, 1.5);
    plot.m_curves.clear();
}

TEST_F(FWHMWindowTest, WidthsAreWrittenTopRightInTheCurvesColours)
{
    auto* plot = new FWHMPlotWindow(panel, wxID_ANY, wxDefaultPosition, wxSize(400, 300));
    VectorCurve red = Samples({ 0, 2, 0 });
    red.m_pen = wxPen(*wxRED, 1);
    VectorCurve pair = Samples({ 0, 1 });
    VectorCurve blue = Samples({ 0, 1, 3, 4, 3, 1, 0 });
    blue.m_pen = wxPen(*wxBLUE, 1);
    plot->m_curves = { &red, &pair, &blue };
    const wxImage image = plottest::Paint(*plot, 400, 300);
    const auto coloured = [&](bool (*test)(int, int, int), int y0, int y1) {
        return Count(image, 320, y0, 394, y1, [&](int x, int y) {
            return test(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
        });
    };
    const auto isRed = [](int r, int g, int b) { return r > 150 && g < 100 && b < 100; };
    const auto isBlue = [](int r, int g, int b) { return b > 150 && r < 100 && g < 100; };
    // "FWHM: 2.0" in red first, then "FWHM: 3.0" in blue below it; the two-point curve has no line.
    wxMemoryDC measure;
    measure.SetFont(plot->GetFont());
    const wxSize line = measure.GetTextExtent("FWHM: 2.0");
    EXPECT_GT(coloured(isRed, 5, 5 + line.y), 20);
    EXPECT_GT(coloured(isBlue, 5 + line.y, 5 + 2 * line.y + 4), 20);
    EXPECT_EQ(coloured(isBlue, 0, 4 + line.y / 2), 0);
    plot->m_curves.clear();
}

TEST_F(FWHMWindowTest, TextUsesTheFormatWithADecimalPointAndRestoresBlack)
{
    auto* plot = new FWHMPlotWindow(panel, wxID_ANY, wxDefaultPosition, wxSize(400, 300));
    plot->SetFWHMFormat("%.3f mm");
    wxBitmap bitmap(400, 100, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(plot->GetFont());
    const wxSize expected = dc.GetTextExtent("2.500 mm");
    const int used = plot->paintFwhmText(dc, 300, 10, 2.5, *wxRED);
    EXPECT_EQ(dc.GetTextForeground(), *wxBLACK);
    EXPECT_GE(used, expected.y);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    // Right-aligned at x = 300: ink ends there and starts one text width before.
    EXPECT_GT(Count(image, 300 - expected.x, 10, 299, 10 + expected.y,
                  [&](int x, int y) { return image.GetRed(x, y) > 150 && image.GetGreen(x, y) < 100; }),
        10);
    EXPECT_EQ(
        Count(image, 301, 0, 399, 99, [&](int x, int y) { return !plottest::IsWhite(image, x, y); }), 0);
}

TEST_F(FWHMWindowTest, AutomaticRangeWidensTheUnionByTheScaledWidth)
{
    auto* plot = new wxQZ::AutoFWHMPlotWindow(panel, wxID_ANY, wxDefaultPosition, wxSize(400, 300));
    // Level 2: no sample but the peak exceeds it, so the edges are the samples at 1 and 2.
    VectorCurve curve({ 0, 1, 1.5, 2, 3 }, { 0, 2, 4, 2, 0 });
    plot->m_curves = { &curve };
    plottest::Paint(*plot, 400, 300);
    double min = 0, max = 0;
    plot->GetXRange(min, max);
    EXPECT_DOUBLE_EQ(min, -0.5);
    EXPECT_DOUBLE_EQ(max, 3.5);
    EXPECT_TRUE(plot->m_autoX);
    EXPECT_TRUE(plot->m_fwhmValid);
    EXPECT_DOUBLE_EQ(plot->m_fwhmWidth, 1);

    plot->SetFWHMScaling(0);
    plottest::Paint(*plot, 400, 300);
    plot->GetXRange(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 3);

    // A range set by hand stays.
    plot->SetFWHMScaling(3);
    plot->SetXRange(10, 20);
    plottest::Paint(*plot, 400, 300);
    plot->GetXRange(min, max);
    EXPECT_EQ(min, 10);
    EXPECT_EQ(max, 20);
    plot->m_curves.clear();
}

} // namespace
