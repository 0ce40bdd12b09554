/*
 * Paints plot windows into an off-screen bitmap and judges the result by counting pixels of a
 * given colour. A typical test adds curves, fixes or leaves open the axis ranges, calls Paint and
 * then asks the axis objects where a value lies on screen. The layout and the pixel mappings are
 * set up by painting, so they are read only after it. Further tests cover tooltips, curve
 * ownership, creation by class name, the pen palette and the real paint event.
 */
#include "wxQZ/Plot/PlotWindow.h"

#include "PlotTestSupport.h"
#include "rtest/WxTest.h"
#include "wxQZ/Plot/LimitsPlotWindow.h"

#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <wx/frame.h>

using plottest::Count;
using plottest::VectorCurve;

namespace {

constexpr int W = 400;
constexpr int H = 300;

// The thresholds leave room for antialiasing, so a red line slightly blended with white still
// counts.
bool IsRed(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) > 150 && image.GetGreen(x, y) < 100 && image.GetBlue(x, y) < 100;
}

// The light grey of the zero lines, perhaps blended by antialiasing, but no colour.
bool IsGrey(const wxImage& image, int x, int y)
{
    // Equal channels rule out the curve colours; the lower bound keeps out black lines and text,
    // the upper bound the white background.
    const int r = image.GetRed(x, y);
    return r == image.GetGreen(x, y) && r == image.GetBlue(x, y) && r > 140 && r < 240;
}

// Holds a plot of W by H pixels in a slightly larger frame. The curves handed to Add belong to the
// window, so the tests need not free them.
class PlotWindowTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "plot", wxDefaultPosition, wxSize(W + 50, H + 50));
        plot = new wxQZ::PlotWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(W, H));
    }
    // Moves the curve to the heap and marks it as owned, so the window deletes it. The reference
    // returned is valid until then. The pen is one pixel wide and red by default, which is what
    // IsRed looks for.
    VectorCurve& Add(VectorCurve curve, const wxColour& colour = *wxRED)
    {
        auto* owned = new VectorCurve(std::move(curve));
        owned->m_owned = true;
        owned->m_pen = wxPen(colour, 1);
        plot->m_curves.push_back(owned);
        return *owned;
    }
    wxImage Paint() { return plottest::Paint(*plot, W, H); }
    // The plot area after a paint.
    int Left() const { return plot->m_xAxis->m_left; }
    int Right() const { return plot->m_xAxis->m_left + plot->m_xAxis->m_width; }
    int Top() const { return plot->m_yAxis->m_top; }
    // The X axis lies directly below the plot area, so its top edge is the lower edge of the area.
    int Bottom() const { return plot->m_xAxis->m_top; }

    wxFrame* frame = nullptr;
    wxQZ::PlotWindow* plot = nullptr;
};

TEST_F(PlotWindowTest, PointsInOnePixelColumnPaintOneVerticalLine)
{
    std::vector<double> x, y;
    // The X values span only 10000 * 1e-9 = 1e-5 of a range of 1, far less than a pixel. As 37 and
    // 61 have no common factor, the remainder takes all values from 0 to 60 and Y covers 0.2 to
    // 0.8; i = 1 gives 0.2 + 0.6 * 37 / 60 = 0.57.
    for (int i = 0; i < 10000; ++i) {
        x.push_back(0.5 + i * 1e-9);
        y.push_back(0.2 + 0.6 * ((i * 37) % 61) / 60.0);
    }
    Add(VectorCurve(x, y));
    plot->SetXRange(0, 1);
    plot->SetYRange(0, 1);
    const wxImage image = Paint();
    const int column = plot->m_xAxis->Mapping()(0.5);
    // Rows count downwards, so the larger value 0.8 gives the smaller row number.
    const int top = plot->m_yAxis->Mapping()(0.8), bottom = plot->m_yAxis->Mapping()(0.2);
    // Each row between the two ends needs a red pixel, give or take one column; a hole in the line
    // would fail at its row.
    for (int row = top + 1; row < bottom; ++row)
        EXPECT_GT(Count(image, column - 1, row, column + 1, row,
                      [&](int px, int py) { return IsRed(image, px, py); }),
            0)
            << row;
    EXPECT_EQ(Count(image, 0, 0, W - 1, H - 1,
                  [&](int px, int py) { return IsRed(image, px, py) && std::abs(px - column) > 1; }),
        0);
    EXPECT_EQ(Count(image, 0, 0, W - 1, top - 2, [&](int px, int py) { return IsRed(image, px, py); }), 0);
}

TEST_F(PlotWindowTest, ASinglePointPaintsNothing)
{
    // A line needs two ends, so a lone point leaves no red even though it lies in the middle of
    // both ranges.
    Add(VectorCurve({ 0.5 }, { 0.5 }));
    plot->SetXRange(0, 1);
    plot->SetYRange(0, 1);
    const wxImage image = Paint();
    EXPECT_EQ(Count(image, 0, 0, W - 1, H - 1, [&](int x, int y) { return IsRed(image, x, y); }), 0);
}

TEST_F(PlotWindowTest, ALogarithmicAxisShowsAGapWherePointsAreNotAboveZero)
{
    // The fourth value is 0 and has no logarithm; the others have log10(10) = 1.
    Add(VectorCurve({ 1, 2, 3, 4, 5, 6 }, { 10, 10, 10, 0, 10, 10 }));
    plot->m_logY = true;
    plot->SetXRange(0, 7);
    // With m_logY set the range is given in exponents, so 0 to 2 means 1 to 100 and the line runs
    // at 1.
    plot->SetYRange(0, 2);
    const wxImage image = Paint();
    const wxQZ::PixelMapping x = plot->m_xAxis->Mapping();
    const int row = plot->m_yAxis->Mapping()(1);
    const auto red = [&](int from, int to) {
        return Count(image, from, row - 1, to, row + 1, [&](int px, int py) { return IsRed(image, px, py); });
    };
    // Two pixels are left out at each end, and the limit allows a few more to be lost. The count
    // takes in three rows, so a thicker line passes too.
    EXPECT_GT(red(x(1) + 2, x(3) - 2), x(3) - x(1) - 10);
    EXPECT_GT(red(x(5) + 2, x(6) - 2), x(6) - x(5) - 10);
    // Both segments that touch the point at x = 4 have to be absent, hence the test from 3.2 to
    // 4.8.
    EXPECT_EQ(red(x(3.2), x(4.8)), 0);
}

TEST_F(PlotWindowTest, ZeroLinesOnlyWhereZeroIsInsideAndNotTheFirstTick)
{
    // The curve runs along the lower edge at y = -1, away from the zero line in the middle.
    Add(VectorCurve({ -5, 5 }, { -1, -1 }));
    plot->SetXRange(-5, 5);
    plot->SetYRange(-1, 1);
    wxImage image = Paint();
    const int row = plot->m_yAxis->SConvert(0);
    const int column = plot->m_xAxis->SConvert(0);
    // A quarter of the length is enough, so a dashed line would pass as well.
    EXPECT_GT(Count(image, Left() + 1, row - 1, Right() - 1, row + 1,
                  [&](int x, int y) { return IsGrey(image, x, y); }),
        (Right() - Left()) / 4);
    EXPECT_GT(Count(image, column - 1, Top() + 1, column + 1, Bottom() - 1,
                  [&](int x, int y) { return IsGrey(image, x, y); }),
        (Bottom() - Top()) / 4);

    // From 0 to 10 zero is the first tick: the axis line is enough.
    plot->SetXRange(0, 10);
    plot->SetYRange(0, 10);
    image = Paint();
    // The rectangle starts one pixel right of the Y axis and ends one pixel above the X axis, so
    // the axis lines themselves are not counted.
    EXPECT_EQ(Count(image, Left() + 1, Top(), Right() - 1, Bottom() - 1,
                  [&](int x, int y) { return IsGrey(image, x, y); }),
        0);
}

TEST_F(PlotWindowTest, AnExceptionFromACurveIsShownAtTheTopLeftAndEndsThePainting)
{
    // The throwing curve comes first; if painting went on after the exception, the red curve
    // behind it would show up.
    plot->m_curves.push_back(new plottest::ThrowingCurve("broken data"));
    plot->m_curves.back()->m_owned = true;
    Add(VectorCurve({ 0, 1 }, { 0, 1 }));
    plot->SetXRange(0, 1);
    plot->SetYRange(0, 1);
    const wxImage image = Paint();
    EXPECT_EQ(Count(image, 0, 0, W - 1, H - 1, [&](int x, int y) { return IsRed(image, x, y); }), 0);

    // Every dark pixel of the text alone is dark in the plot too.
    wxBitmap bitmap(W, H, 24);
    {
        // The inner scope ends the memory DC before the bitmap is converted, since a bitmap should
        // not be read while it is selected into a DC.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(plot->GetFont());
        dc.DrawText("Exception: broken data", 0, 0);
    }
    const wxImage text = bitmap.ConvertToImage();
    const int inked
        = Count(text, 0, 0, W - 1, H - 1, [&](int x, int y) { return plottest::IsDark(text, x, y); });
    // Without enough dark pixels in the reference text the comparison below would pass without
    // proving anything.
    EXPECT_GT(inked, 50);
    EXPECT_EQ(
        Count(text, 0, 0, W - 1, H - 1,
            [&](int x, int y) { return plottest::IsDark(text, x, y) && !plottest::IsDark(image, x, y); }),
        0);
}

TEST_F(PlotWindowTest, WithoutCurvesOnlyTheXAxisIsLaidOutOverTheFullWidth)
{
    Paint();
    EXPECT_EQ(plot->m_xAxis->m_left, 3);
    // Three pixels of margin remain on each side: 400 - 6 = 394.
    EXPECT_EQ(plot->m_xAxis->m_width, W - 6);
    EXPECT_FALSE(plot->m_yAxis->m_valid);
    EXPECT_FALSE(plot->m_y2Axis->m_valid);
    double min = 0, max = 0;
    plot->GetXRange(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 1);
}

TEST_F(PlotWindowTest, CurvesOnlyOnTheSecondAxisDrawTheRightAxisAndItsZeroLine)
{
    Add(VectorCurve({ 0, 10 }, { -1, 1 }, {}, 1));
    const wxImage image = Paint();
    EXPECT_FALSE(plot->m_yAxis->m_valid);
    ASSERT_TRUE(plot->m_y2Axis->m_valid);
    EXPECT_EQ(plot->m_xAxis->m_left, 3);
    // The right axis starts exactly where the X axis ends.
    EXPECT_EQ(plot->m_y2Axis->m_left, Right());
    double min = 0, max = 0;
    plot->GetY2Range(min, max);
    EXPECT_EQ(min, -1);
    EXPECT_EQ(max, 1);
    const int line = plot->m_y2Axis->m_left;
    const int height = plot->m_y2Axis->m_height;
    EXPECT_GT(Count(image, line - 1, Top(), line + 1, Top() + height,
                  [&](int x, int y) { return plottest::IsDark(image, x, y); }),
        height / 2);
    const int row = plot->m_y2Axis->SConvert(0);
    EXPECT_GT(Count(image, Left() + 1, row - 1, Right() - 1, row + 1,
                  [&](int x, int y) { return IsGrey(image, x, y); }),
        0);
}

TEST_F(PlotWindowTest, PaintScalesAutomaticAxesAndRescaleWidensAnEmptyRange)
{
    Add(VectorCurve({ 2, 4 }, { 3, 3 }));
    Paint();
    double min = 0, max = 0;
    plot->GetXRange(min, max);
    EXPECT_EQ(min, 2);
    EXPECT_EQ(max, 4);
    plot->GetYRange(min, max);
    // All Y values are 3, so the range would have no extent; it is widened upwards to 3 to 4.
    EXPECT_EQ(min, 3);
    EXPECT_EQ(max, 4);
    // Scaling must not switch the automatic mode off, or later data would be painted with an
    // outdated range.
    EXPECT_TRUE(plot->m_autoY);
}

TEST_F(PlotWindowTest, NonFiniteDataPaintsWithoutHangingOrCrashing)
{
    const double inf = std::numeric_limits<double>::infinity();
    Add(VectorCurve({ 0, 1, 2, 3 }, { 1, inf, -inf, std::nan("") }));
    // Each value is finite, but the extent 1e308 - (-1e308) overflows to infinity. The curve uses
    // the second Y axis yet shares the X axis, which therefore becomes invalid.
    Add(VectorCurve({ -1e308, 1e308 }, { 1e308, -1e308 }, {}, 1));
    Paint();
    EXPECT_FALSE(plot->m_xAxis->m_valid);
    // Clearing the vector would not free the raw pointers, so the owned curves are deleted by hand
    // and the list is emptied before the next paint.
    for (wxQZ::PlotCurve* curve : plot->m_curves)
        delete curve;
    plot->m_curves.clear();
    // Neighbouring doubles near 1e10 are about 1.9e-6 apart, so the two values differ by a single
    // step and nothing fits between them. The Y axis has to give up, while the X axis is usable
    // again.
    Add(VectorCurve({ 0, 1 }, { 1e10, 1e10 + 1e-6 }));
    Paint();
    EXPECT_TRUE(plot->m_xAxis->m_valid);
    EXPECT_FALSE(plot->m_yAxis->m_valid);
}

TEST_F(PlotWindowTest, TooltipShowsTheValuesUnderTheMouseInsideThePlot)
{
    // Sends the motion event straight to the window, which handles it before the call returns, so
    // the tooltip can be read at once.
    const auto move = [this](int x, int y) {
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(wxPoint(x, y));
        motion.SetEventObject(plot);
        plot->ProcessWindowEvent(motion);
        return plot->GetToolTipText();
    };
    Add(VectorCurve({ 0, 10 }, { 0, 1 }));
    plot->SetXRange(0, 10);
    plot->SetYRange(0, 1);
    EXPECT_EQ(move(W / 2, H / 2), "") << "before the first paint";
    Paint();

    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const int mx = Left() + (Right() - Left()) / 2, my = Top() + (Bottom() - Top()) / 4;
    const wxString tip = move(mx, my);
    const wxString outside = move(Right() + 5, my);
    std::setlocale(LC_ALL, previous.c_str());

    double x = -1, y = -1;
    // A decimal comma would show up as wrong numbers: from a text like "(5,0, 0,75)" this reads 5
    // and 0.
    ASSERT_EQ(std::sscanf(tip.utf8_str(), "(%lf, %lf)", &x, &y), 2) << tip;
    EXPECT_NEAR(x, 10.0 * (mx - Left()) / (Right() - Left()), 1e-4);
    EXPECT_NEAR(y, 1 - (my - Top()) / double(Bottom() - Top()), 1e-4);
    // The mouse is a quarter of the way down, so Y is 1 - 0.25; the tolerance covers the rounding
    // to whole pixels.
    EXPECT_NEAR(y, 0.75, 0.01);
    EXPECT_EQ(outside, "");
}

TEST_F(PlotWindowTest, OwnedCurvesGoWithTheWindow)
{
    struct Watched : VectorCurve {
        explicit Watched(bool* gone)
            : VectorCurve({ 0 }, { 0 })
            , m_gone(gone)
        {
        }
        ~Watched() override { *m_gone = true; }
        bool* m_gone;
    };
    // The flags are declared before `kept`, whose destructor still writes to one of them when the
    // test ends.
    bool ownedGone = false, keptGone = false;
    auto* owned = new Watched(&ownedGone);
    owned->m_owned = true;
    Watched kept(&keptGone);
    plot->m_curves = { owned, &kept };
    // A child window is deleted within Destroy, so the flags can be checked right away. `plot`
    // must not be used afterwards.
    plot->Destroy();
    EXPECT_TRUE(ownedGone);
    EXPECT_FALSE(keptGone);
}

TEST_F(PlotWindowTest, ClassesAreCreatableByName)
{
    // The caller owns the object made. It comes from the default constructor, and the class is
    // registered without its namespace.
    std::unique_ptr<wxObject> made(wxCreateDynamicObject("PlotWindow"));
    ASSERT_NE(dynamic_cast<wxQZ::PlotWindow*>(made.get()), nullptr);
    std::unique_ptr<wxObject> limits(wxCreateDynamicObject("LimitsPlotWindow"));
    auto* window = dynamic_cast<wxQZ::LimitsPlotWindow*>(limits.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_lowerLimit, -1.0);
    EXPECT_TRUE(window->GetClassInfo()->IsKindOf(wxCLASSINFO(wxQZ::PlotWindow)));
    EXPECT_EQ(wxString(wxCLASSINFO(wxQZ::LimitsPlotWindow)->GetBaseClassName1()), "PlotWindow");
}

TEST_F(PlotWindowTest, PaletteHoldsFivePens)
{
    ASSERT_EQ(wxQZ::PlotWindow::NCOLORS, 5);
    const wxColour expected[] = { *wxRED, *wxBLUE, *wxBLACK, wxColour(0, 160, 0), *wxCYAN };
    for (int i = 0; i < wxQZ::PlotWindow::NCOLORS; ++i)
        EXPECT_EQ(wxQZ::PlotWindow::COLORS[i]->GetColour(), expected[i]) << i;
}

TEST_F(PlotWindowTest, AShownWindowPaintsThroughItsPaintEvent)
{
    // Counts the paints and notes the size passed in, then paints as usual.
    struct Counting : wxQZ::PlotWindow {
        using PlotWindow::PlotWindow;
        void DoPaint(wxDC& dc, int x, int y, int w, int h) override
        {
            ++paints;
            size = wxSize(w, h);
            PlotWindow::DoPaint(dc, x, y, w, h);
        }
        int paints = 0;
        wxSize size;
    };
    auto* counting = new Counting(frame, wxID_ANY, wxDefaultPosition, wxSize(W, H));
    counting->SetSize(W, H);
    frame->Show();
    counting->Refresh();
    // Refresh only marks the window as needing a paint; the event arrives once the event loop
    // runs. The checks below would mean nothing without a paint, hence the ASSERT.
    ASSERT_TRUE(rtest::PumpUntil([counting] { return counting->paints > 0; }));
    EXPECT_EQ(counting->size, counting->GetClientSize());
    EXPECT_FALSE(counting->m_painting);
    EXPECT_TRUE(counting->m_xAxis->m_valid);
}

} // namespace
