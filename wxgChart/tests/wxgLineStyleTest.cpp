/*
 * Checks how a line style turns into cairo state and then into pixels. The dash pattern is
 * compared both as computed and as read back from the context after apply, and two strokes show
 * the colour, width and gaps on a canvas.
 */
#include "wxgChart/wxgLineStyle.h"

#include "ChartTestSupport.h"

#include <gtest/gtest.h>

using wxgChart::wxgLineStyle;

namespace {

std::vector<double> DashesOn(cairo_t* cr)
{
    // cairo copies the whole pattern into the array, so it must have its full size beforehand; a
    // solid line gives an empty one.
    std::vector<double> dashes(cairo_get_dash_count(cr));
    double offset = 0;
    cairo_get_dash(cr, dashes.data(), &offset);
    return dashes;
}

} // namespace

TEST(LineStyle, DashPatternsFollowStyleWidthAndDash)
{
    // A dot is max(width, dash / 3) long and a gap dash / 2: with dash 6, width 3 gives 3 and 3,
    // width 1 gives 2 and 3.
    struct Case {
        int style;
        double width;
        double dash;
        std::vector<double> expected;
    } cases[] = {
        { wxgLineStyle::Solid, 2, 5, {} }, { wxgLineStyle::Dashed, 2, 5, { 5, 2.5 } },
        { wxgLineStyle::Dashed, 2, 0, {} }, // dash 0 is solid whatever the style
        { wxgLineStyle::Dotted, 3, 6, { 3, 3 } }, // the width is longer than a third of the dash
        { wxgLineStyle::Dotted, 1, 6, { 2, 3 } }, // a third of the dash
        { wxgLineStyle::DashDot, 1, 6, { 6, 3, 2, 3 } },
        { wxgLineStyle::NoLine, 2, 5, {} }, // strokes solid; layers skip it themselves
        { wxgLineStyle::Dashed, 2, -4, {} }, // cairo would refuse such a pattern for good
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wxgLineStyle::DashPattern(c.style, c.width, c.dash), c.expected)
            << "style " << c.style << " width " << c.width << " dash " << c.dash;
        // A cairo error stays on its context, so each case gets a fresh one.
        charttest::Canvas canvas;
        wxgLineStyle(c.style, c.width, c.dash).apply(canvas.cr());
        EXPECT_EQ(DashesOn(canvas.cr()), c.expected);
        EXPECT_EQ(cairo_get_line_width(canvas.cr()), c.width);
        EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
    }
}

TEST(LineStyle, StrokesInItsColourAndWidth)
{
    charttest::Canvas canvas;
    wxgLineStyle style(wxgLineStyle::Solid, 4, 5);
    style.SetColor(wxColour(255, 0, 0));
    style.apply(canvas.cr());
    cairo_move_to(canvas.cr(), 10, 50);
    cairo_line_to(canvas.cr(), 190, 50);
    cairo_stroke(canvas.cr());
    // Width 4 around y = 50 covers 48 to 52, so rows 49 and 51 are fully red and row 53 is
    // untouched.
    EXPECT_EQ(canvas.Pixel(100, 49), 0xFF0000u);
    EXPECT_EQ(canvas.Pixel(100, 51), 0xFF0000u);
    EXPECT_EQ(canvas.Pixel(100, 53), 0xFFFFFFu);
}

TEST(LineStyle, DashedLineLeavesGaps)
{
    charttest::Canvas canvas;
    wxgLineStyle(wxgLineStyle::Dashed, 2, 10).apply(canvas.cr());
    cairo_move_to(canvas.cr(), 0, 50);
    cairo_line_to(canvas.cr(), 200, 50);
    cairo_stroke(canvas.cr());
    // 10 on, 5 off, starting at x = 0.
    EXPECT_EQ(canvas.Pixel(5, 50), 0x000000u);
    // The gap runs from 10 to 15, and the second dash from 15 to 25.
    EXPECT_EQ(canvas.Pixel(12, 50), 0xFFFFFFu);
    EXPECT_EQ(canvas.Pixel(20, 50), 0x000000u);
}
