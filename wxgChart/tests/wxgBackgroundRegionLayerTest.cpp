/*
 * Checks a filled region of a chart, first its box arithmetic and then what it paints. The
 * painting test ties the region to two axes in an image, renders that to a pixel canvas and counts
 * the blue pixels inside and outside the plot area.
 */
#include "wxgChart/wxgBackgroundRegionLayer.h"

#include "ChartTestSupport.h"
#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgChartImage.h"

#include <cmath>
#include <gtest/gtest.h>
#include <wx/gdicmn.h>

using namespace wxgChart;
using Box = wxgBackgroundRegionLayer::TsBox;

// Each axis is ordered on its own, whichever corners are given. A box without width is not valid,
// and an intersection takes the larger of the starts and the smaller of the ends.
TEST(BackgroundRegion, CornersAreOrdered)
{
    wxgBackgroundRegionLayer region(5, 2, 1, 8, *wxBLUE);
    const Box b = region.GetRegion();
    EXPECT_EQ(b.x1, 1);
    EXPECT_EQ(b.y1, 2);
    EXPECT_EQ(b.x2, 5);
    EXPECT_EQ(b.y2, 8);
    EXPECT_TRUE(wxgBackgroundRegionLayer::IsValid(b));
    EXPECT_FALSE(wxgBackgroundRegionLayer::IsValid(Box { 1, 2, 1, 8 }));
    const Box cut = wxgBackgroundRegionLayer::GetIntersection(b, Box { 3, 0, 10, 4 });
    EXPECT_EQ(cut.x1, 3);
    EXPECT_EQ(cut.y1, 2);
    EXPECT_EQ(cut.x2, 5);
    EXPECT_EQ(cut.y2, 4);
}

TEST(BackgroundRegion, FilledOnlyInsideThePlotArea)
{
    struct Case {
        double x1, x2; // in data units of the x axis, 0..10
        bool inked;
    };
    // 8 to 30 is cut at 10 and still shows; 10 to 30 shares just the edge with the plot, which
    // leaves no width and so no ink.
    const Case cases[] = { { 2, 4, true }, { 8, 30, true }, { 20, 30, false }, { 10, 30, false } };
    for (const Case& c : cases) {
        wxgChartImage image;
        auto* x = new wxgXAxisLayer("x");
        auto* y = new wxgYAxisLayer("y");
        image.DoAddLayer(x);
        image.DoAddLayer(y);
        x->SetFitToRange(true);
        x->SetRange(0, 10);
        y->SetRange(0, 10);
        auto* region = new wxgBackgroundRegionLayer(c.x2, 9, c.x1, 1, wxColour(0, 0, 255, 255));
        region->SetXAxis(x).SetYAxis(y);
        image.DoAddLayer(region);
        x->Grid().SetStyle(wxgLineStyle::NoLine);
        y->Grid().SetStyle(wxgLineStyle::NoLine);
        charttest::Canvas canvas(300, 200);
        canvas.PaintImage(image);
        double px = 0, py = 0, pw = 0, ph = 0;
        image.GetPlotArea(&px, &py, &pw, &ph);
        int blueInside = 0, blueOutside = 0;
        for (int yy = 0; yy < 200; ++yy)
            for (int xx = 0; xx < 300; ++xx) {
                if (canvas.Pixel(xx, yy) != 0x0000FF)
                    continue;
                // One pixel of slack allows for a plot edge that falls between pixels.
                const bool inside = xx >= px - 1 && xx <= px + pw + 1 && yy >= py - 1 && yy <= py + ph + 1;
                ++(inside ? blueInside : blueOutside);
            }
        EXPECT_EQ(blueInside > 0, c.inked) << c.x1 << ".." << c.x2;
        EXPECT_EQ(blueOutside, 0) << c.x1 << ".." << c.x2;
        if (c.inked) {
            // The middle of the visible part: 8 to 30 shows as 8 to 10, so 9 is probed.
            const double mid = (std::max(c.x1, 0.0) + std::min(c.x2, 10.0)) / 2;
            EXPECT_EQ(canvas.Pixel(std::lround(x->ToCoord(mid)), std::lround(y->ToCoord(5))), 0x0000FFu);
        }
    }
}
