/*
 * Checks that a border reduces its alignment to one side of the chart, takes its width there and
 * shrinks the plot area by it.
 */
#include "wxgChart/wxgBorder.h"

#include "ChartTestSupport.h"
#include "wxgChart/wxgChartImage.h"

#include <gtest/gtest.h>

using namespace wxgChart;

TEST(Border, AlignmentBecomesAStackAlongOneSide)
{
    struct Case {
        int alignment;
        int normalised;
        double width;
        double height;
    };
    // The size goes to one direction and the other stays 0; 0x10 alone takes no room at all. In
    // the last case 0x40 would give 0x101 by itself, but 0x404 wins.
    const Case cases[] = {
        { 0x40, 0x101, 7, 0 },
        { 0x1, 0x101, 7, 0 },
        { 0x80, 0x102, 7, 0 },
        { 0x4, 0x14, 0, 7 },
        { 0x400, 0x14, 0, 7 },
        { 0x800, 0x18, 0, 7 },
        { 0x10, 0x10, 0, 0 },
        { 0x404 | 0x40, 0x14, 0, 7 },
    };
    for (const Case& c : cases) {
        wxgBorder border(c.alignment, 7);
        border.Prepare(nullptr, nullptr);
        double x = 0, y = 0, w = 0, h = 0;
        border.GetRect(x, y, w, h);
        EXPECT_EQ(border.GetAlignment(), c.normalised) << std::hex << c.alignment;
        EXPECT_EQ(w, c.width) << std::hex << c.alignment;
        EXPECT_EQ(h, c.height) << std::hex << c.alignment;
    }
}

TEST(Border, PushesThePlotAreaInward)
{
    wxgChartImage image;
    image.DoAddLayer(new charttest::BoxLayer(wxgLayer::StackLeft | wxgLayer::ExpandVertical, 40, 0));
    charttest::Canvas canvas(300, 200);
    image.OnPaint(canvas.cr(), 300, 200);
    double px0 = 0, py0 = 0, pw0 = 0, ph0 = 0;
    image.GetPlotArea(&px0, &py0, &pw0, &ph0);
    image.DoAddLayer(new wxgBorder(wxgLayer::AtRightBorder, 25));
    // The plot area follows the new border once the image is painted again; the first pass, with
    // the left box alone, is the baseline.
    image.OnPaint(canvas.cr(), 300, 200);
    double px = 0, py = 0, pw = 0, ph = 0;
    image.GetPlotArea(&px, &py, &pw, &ph);
    EXPECT_EQ(px, px0);
    EXPECT_EQ(pw, pw0 - 25);
    EXPECT_EQ(ph, ph0);
}
