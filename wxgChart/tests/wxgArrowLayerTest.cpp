#include "wxgChart/wxgArrowLayer.h"

#include "ChartTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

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

TEST(ArrowLayer, PathsOfShaftAndHeadInEveryDirection)
{
    const struct {
        const char* what;
        double x1, y1, x2, y2, head;
        std::vector<std::string> path;
    } cases[] = {
        { "to the right", 10, 20, 110, 20, 10,
            { "M 10 20", "L 100 20", "L 100 25", "L 110 20", "L 100 15", "L 100 20", "Z" } },
        { "downwards", 20, 10, 20, 110, 10,
            { "M 20 10", "L 20 100", "L 15 100", "L 20 110", "L 25 100", "L 20 100", "Z" } },
        // Along (0.6, 0.8), a 3-4-5 triangle: the head's base lies 10 px back from the point,
        // at (-6, -8), its corners 5 px off it either way along (-0.8, 0.6).
        { "slanted", 3, 4, 33, 44, 10,
            { "M 3 4", "L 27 36", "L 23 39", "L 33 44", "L 31 33", "L 27 36", "Z" } },
        { "without head", 5, 5, 50, 5, 0, { "M 5 5", "L 50 5" } },
    };
    for (const auto& c : cases) {
        charttest::RecordingSink sink;
        ArrowPath(sink, c.x1, c.y1, c.x2, c.y2, c.head);
        EXPECT_EQ(sink.calls, c.path) << c.what;
    }
}
