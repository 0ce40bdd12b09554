#include "wxgChart/wxgArrowLayer.h"

#include "ChartTestSupport.h"

#include <gtest/gtest.h>

using namespace wxgChart;

TEST(ArrowLayer, HeadIsATriangleEndingAtTheTip)
{
    // From (10, 20) to (110, 20) in device units: the head spans x 100..110, half as wide as long.
    for (double head : { 10.0, 0.0 }) {
        charttest::Canvas canvas(130, 40);
        wxgArrowLayer arrow(10, 20, 110, 20);
        arrow.SetHeadSize(head);
        arrow.Paint(canvas.cr(), nullptr);
        EXPECT_NE(canvas.Pixel(50, 20), 0xFFFFFFu) << head;
        EXPECT_EQ(canvas.Pixel(50, 24), 0xFFFFFFu) << head;
        // Inside the head, 4 px off the axis, 2 px behind its base.
        EXPECT_EQ(canvas.Pixel(102, 24) != 0xFFFFFF, head != 0) << head;
        EXPECT_EQ(canvas.Pixel(102, 16) != 0xFFFFFF, head != 0) << head;
        // Beyond the tip.
        EXPECT_EQ(canvas.Pixel(115, 20), 0xFFFFFFu) << head;
        // Outside the triangle near the tip.
        EXPECT_EQ(canvas.Pixel(108, 25), 0xFFFFFFu) << head;
    }
}

TEST(ArrowLayer, PointsDownwardAndNoLineStyleStillDraws)
{
    charttest::Canvas canvas(40, 130);
    wxgArrowLayer arrow(20, 10, 20, 110);
    arrow.LineStyle().SetStyle(wxgLineStyle::NoLine);
    arrow.Paint(canvas.cr(), nullptr);
    EXPECT_NE(canvas.Pixel(20, 50), 0xFFFFFFu);
    EXPECT_NE(canvas.Pixel(24, 102), 0xFFFFFFu);
    EXPECT_EQ(canvas.Pixel(24, 50), 0xFFFFFFu);
}

TEST(ArrowLayer, CoincidentPointsDoNotBreakTheContext)
{
    charttest::Canvas canvas(40, 40);
    wxgArrowLayer arrow(20, 20, 20, 20);
    arrow.Paint(canvas.cr(), nullptr);
    EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
    // Pointing along +x: the head lies to the left of the point.
    EXPECT_NE(canvas.Pixel(17, 20), 0xFFFFFFu);
    EXPECT_EQ(canvas.Pixel(25, 20), 0xFFFFFFu);
}
