/*
 * A scoped clip must confine painting, then release the canvas when it ends.
 */
#include "wxgChart/wxgChartAreaClipping.h"

#include "ChartTestSupport.h"

#include <gtest/gtest.h>

TEST(ChartAreaClipping, ClipsForItsScopeOnly)
{
    charttest::Canvas canvas(100, 100);
    {
        wxgChart::wxgChartAreaClipping clip(canvas.cr(), 10, 10, 20, 30);
        cairo_paint(canvas.cr());
    }
    EXPECT_EQ(canvas.Inked(), 600);
    // With width and height swapped, row 35 would fall outside y 10 to 30.
    EXPECT_EQ(canvas.Pixel(15, 35), 0x000000u);
    EXPECT_EQ(canvas.Pixel(35, 15), 0xFFFFFFu);
    cairo_paint(canvas.cr());
    EXPECT_EQ(canvas.Inked(), 10000);
}
