/*
 * Drives a plot window with two draggable limit lines through synthetic mouse events and checks
 * its pixels, cursor, drag state and change event. The fixture puts the window on a panel in a
 * frame, with axes from 0 to 10 and 0 to 1. Tests that need pixel positions call ShowAndPaint
 * first, since Pixel and Middle read axis geometry that is only set once the plot has been
 * painted. Mouse hands its events straight to the window, and a handler on the frame records the
 * id and both limits at each announcement.
 */
#include "wxQZ/Plot/LimitsPlotWindow.h"

#include "PlotTestSupport.h"
#include "rtest/WxTest.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>
#include <wx/frame.h>
#include <wx/panel.h>

using plottest::Count;
using plottest::VectorCurve;

namespace {

constexpr int W = 400;
constexpr int H = 300;

class LimitsTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "limits", wxDefaultPosition, wxSize(W + 40, H + 60));
        auto* panel = new wxPanel(frame);
        plot = new wxQZ::LimitsPlotWindow(panel, 4711, wxDefaultPosition, wxSize(W, H));
        // The window keeps a pointer to a member of this fixture, which TearDown has to take out
        // again.
        plot->m_curves.push_back(&curve);
        plot->SetXRange(0, 10);
        plot->SetYRange(0, 1);
        // A command event climbs from the window through the panel to the frame, so binding here
        // also checks that it propagates. The limits are read inside the handler, which fixes
        // their values at the time of the event.
        frame->Bind(wxQZ::wxEVT_LPW_LIMITS_CHANGED, [this](wxCommandEvent& e) {
            ids.push_back(e.GetId());
            seen.emplace_back(plot->GetLowerLimit(), plot->GetUpperLimit());
        });
    }
    void TearDown() override
    {
        // The curve belongs to the fixture, so it must not be reached or deleted through the
        // window while the base class tears down.
        plot->m_curves.clear();
        rtest::WxTest::TearDown();
    }
    // Shows the frame, so that the window can capture the mouse, and lays the axes out.
    wxImage ShowAndPaint()
    {
        frame->Show();
        rtest::PumpUntil([this] { return plot->IsShownOnScreen(); });
        return plottest::Paint(*plot, W, H);
    }
    void Mouse(wxEventType type, int x, int y)
    {
        wxMouseEvent e(type);
        e.SetPosition(wxPoint(x, y));
        // A motion counts as a drag with the left button held; a release carries the button as up.
        e.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
        e.SetEventObject(plot);
        e.SetId(plot->GetId());
        plot->ProcessWindowEvent(e);
    }
    int Pixel(double value) const { return plot->m_xAxis->SConvert(value); }
    // A height well inside the plot area, where only the x position decides whether a line is hit.
    int Middle() const { return plot->m_yAxis->m_top + plot->m_yAxis->m_height / 2; }

    VectorCurve curve { { 0, 10 }, { 0, 1 } };
    wxFrame* frame = nullptr;
    wxQZ::LimitsPlotWindow* plot = nullptr;
    std::vector<int> ids;
    std::vector<std::pair<double, double>> seen;
};

TEST_F(LimitsTest, AClickBeforeTheFirstPaintGrabsNothing)
{
    plot->SetLimits(5, 5);
    // Both limits lie in the middle of the range and the click in the middle of the window, so a
    // line could be hit here if the axes already had their layout.
    Mouse(wxEVT_LEFT_DOWN, W / 2, H / 2);
    // The drag mode is 0 with no line held, -1 for the lower line and 1 for the upper.
    EXPECT_EQ(plot->m_dragMode, 0);
    EXPECT_FALSE(plot->HasCapture());
}

TEST_F(LimitsTest, TheFirstPaintMovesLimitsOutsideTheRangeToItsEnds)
{
    // No limits were set before this paint, so the window's initial ones are what gets moved to 0
    // and 10.
    ShowAndPaint();
    EXPECT_EQ(plot->GetLowerLimit(), 0);
    EXPECT_EQ(plot->GetUpperLimit(), 10);
    // A lower limit beyond the maximum goes to the minimum, not to the maximum.
    plot->SetLimits(20, std::nan(""));
    plottest::Paint(*plot, W, H);
    EXPECT_EQ(plot->GetLowerLimit(), 0);
    EXPECT_EQ(plot->GetUpperLimit(), 10);
}

TEST_F(LimitsTest, LimitLinesArePaintedAcrossThePlotHeight)
{
    plot->SetLimits(2, 7);
    const wxImage image = ShowAndPaint();
    const int top = plot->m_yAxis->m_top, bottom = top + plot->m_yAxis->m_height;
    for (double limit : { 2.0, 7.0 }) {
        const int x = Pixel(limit);
        // The threshold is two dark pixels per row: for a plot 200 pixels high, more than 396,
        // which a line one pixel wide cannot reach.
        EXPECT_GT(Count(image, x - 1, top + 1, x + 1, bottom - 1,
                      [&](int px, int py) { return plottest::IsDark(image, px, py); }),
            2 * (bottom - top - 2))
            << limit;
    }
    // Between them, away from the handles and the curve, the plot stays white.
    const int x = Pixel(4.5);
    // At 4.5 the curve has the value 0.45, about half way up, so a strip just below the top edge
    // misses it.
    EXPECT_EQ(Count(image, x - 3, top + 5, x + 3, top + 20,
                  [&](int px, int py) { return !plottest::IsWhite(image, px, py); }),
        0);
}

TEST_F(LimitsTest, TheCursorIsACrossWithinOnePixelOfALineInsideThePlotHeight)
{
    plot->SetLimits(2, 7);
    ShowAndPaint();
    const auto cursorAt = [this](int x, int y) {
        Mouse(wxEVT_MOTION, x, y);
        return plot->GetCursor().IsSameAs(*wxCROSS_CURSOR);
    };
    EXPECT_TRUE(cursorAt(Pixel(2) + 1, Middle()));
    EXPECT_TRUE(cursorAt(Pixel(7) - 1, Middle()));
    EXPECT_FALSE(cursorAt(Pixel(2) + 2, Middle()));
    EXPECT_FALSE(cursorAt(Pixel(7), plot->m_yAxis->m_top - 1));
    // The bottom edge itself still counts as inside, while one pixel above the top does not.
    EXPECT_TRUE(cursorAt(Pixel(7), plot->m_yAxis->m_top + plot->m_yAxis->m_height));
}

TEST_F(LimitsTest, APressOnBothLinesGrabsTheLowerOne)
{
    // The limits differ by a thousandth of the range, less than half a pixel in a window 400 wide;
    // the assertion below makes sure that they share one.
    plot->SetLimits(5, 5.01);
    ShowAndPaint();
    ASSERT_EQ(Pixel(5), Pixel(5.01));
    Mouse(wxEVT_LEFT_DOWN, Pixel(5), Middle());
    EXPECT_EQ(plot->m_dragMode, -1);
    EXPECT_TRUE(plot->HasCapture());
    Mouse(wxEVT_LEFT_UP, Pixel(5), Middle());
    EXPECT_EQ(plot->m_dragMode, 0);
    EXPECT_FALSE(plot->HasCapture());
}

TEST_F(LimitsTest, DraggingPastTheOtherLineHandsTheDragOver)
{
    plot->SetLimits(2, 6);
    ShowAndPaint();
    const wxQZ::PlotAxis& x = *plot->m_xAxis;
    // Turns a pixel back into an axis value. With a minimum of 0, a range of 10, a left edge at 50
    // and a width of 300, pixel 200 gives 5. Limits are compared with this and not with 4 or 8,
    // because the mouse only reaches whole pixels.
    const auto value = [&x](int px) { return x.m_min + x.m_range * (px - x.m_left) / x.m_width; };
    Mouse(wxEVT_LEFT_DOWN, Pixel(2), Middle());
    ASSERT_EQ(plot->m_dragMode, -1);
    Mouse(wxEVT_MOTION, Pixel(4), Middle());
    EXPECT_DOUBLE_EQ(plot->GetLowerLimit(), value(Pixel(4)));
    EXPECT_TRUE(plot->m_refreshPending);
    // The lower line is dragged beyond the upper one at 6: the drag passes to the upper line,
    // which goes to 8, and the lower stays at 4, where the last motion left it.
    Mouse(wxEVT_MOTION, Pixel(8), Middle());
    EXPECT_EQ(plot->m_dragMode, 1);
    EXPECT_DOUBLE_EQ(plot->GetUpperLimit(), value(Pixel(8)));
    EXPECT_DOUBLE_EQ(plot->GetLowerLimit(), value(Pixel(4)));
    // Crossing back over 4 hands the drag to the lower line again and leaves the upper at 8.
    Mouse(wxEVT_MOTION, Pixel(1), Middle());
    EXPECT_EQ(plot->m_dragMode, -1);
    EXPECT_DOUBLE_EQ(plot->GetLowerLimit(), value(Pixel(1)));
    EXPECT_DOUBLE_EQ(plot->GetUpperLimit(), value(Pixel(8)));
    // Motions change the limits silently; only the release announces them.
    EXPECT_TRUE(ids.empty());
    Mouse(wxEVT_LEFT_UP, Pixel(1), Middle());
    ASSERT_EQ(ids, std::vector<int> { 4711 });
    EXPECT_DOUBLE_EQ(seen[0].first, value(Pixel(1)));
    EXPECT_DOUBLE_EQ(seen[0].second, value(Pixel(8)));
}

TEST_F(LimitsTest, EveryReleaseAndEveryLostCaptureAnnouncesTheLimits)
{
    plot->SetLimits(2, 6);
    ShowAndPaint();
    // Pixel 4 is far from both lines, so nothing is grabbed, yet the release still sends an event.
    Mouse(wxEVT_LEFT_DOWN, Pixel(4), Middle());
    EXPECT_EQ(plot->m_dragMode, 0);
    Mouse(wxEVT_LEFT_UP, Pixel(4), Middle());
    EXPECT_EQ(ids.size(), 1u);

    Mouse(wxEVT_LEFT_DOWN, Pixel(6), Middle());
    ASSERT_EQ(plot->m_dragMode, 1);
    // Stands in for the system taking the mouse away in mid-drag: the drag ends and the limits are
    // announced without a release.
    wxMouseCaptureLostEvent lost(plot->GetId());
    lost.SetEventObject(plot);
    plot->ProcessWindowEvent(lost);
    EXPECT_EQ(plot->m_dragMode, 0);
    EXPECT_EQ(ids, (std::vector<int> { 4711, 4711 }));
}

} // namespace
