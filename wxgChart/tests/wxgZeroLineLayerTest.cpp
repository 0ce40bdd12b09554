/*
 * Checks where wxgZeroLineLayer puts its line by reading back pixels of a painted chart.
 * ZeroLineChart sets up an image with two axes, and Paint adds the line, draws everything and
 * stores the plot area. The tests then pick pixels from that area and from the axis's ToCoord, so
 * Paint has to come first.
 */
#include "wxgChart/wxgZeroLineLayer.h"

#include "ChartTestSupport.h"
#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgChartImage.h"

#include <cmath>
#include <gtest/gtest.h>
#include <wx/gdicmn.h>

using namespace wxgChart;

namespace {

const unsigned Red = 0xFF0000;

struct ZeroLineChart {
    ZeroLineChart(bool logX)
    {
        x = new wxgXAxisLayer("x");
        y = new wxgYAxisLayer("y");
        image.DoAddLayer(x);
        image.DoAddLayer(y);
        // With the grids off, no grid line can cross the pixels expected to be white.
        x->Grid().SetStyle(wxgLineStyle::NoLine);
        y->Grid().SetStyle(wxgLineStyle::NoLine);
        x->SetLogScale(logX);
        // A logarithmic range must start above zero; 0.1 to 100 also contains 1, where the line is
        // expected.
        x->SetRange(logX ? 0.1 : -5, logX ? 100 : 5);
        y->SetRange(-5, 5);
    }
    void Paint(wxgZeroLineLayer* line)
    {
        line->LineStyle().SetColor(*wxRED).SetStyle(wxgLineStyle::Solid);
        image.DoAddLayer(line);
        canvas.PaintImage(image);
        image.GetPlotArea(&px, &py, &pw, &ph);
    }
    wxgChartImage image;
    wxgXAxisLayer* x;
    wxgYAxisLayer* y;
    charttest::Canvas canvas { 300, 200 };
    double px = 0, py = 0, pw = 0, ph = 0;
};

} // namespace

TEST(ZeroLine, ZeroOnALogarithmicXAxisIsDrawnAtOne)
{
    ZeroLineChart chart(true);
    chart.Paint(new wxgZeroLineLayer(chart.x, 0));
    // Zero has no logarithm, so the line stands at 1 instead. Rounding down gives the pixel column
    // that contains the coordinate.
    const long at = std::lround(std::floor(chart.x->ToCoord(1)));
    const long mid = std::lround(chart.py + chart.ph / 2);
    EXPECT_EQ(chart.canvas.Pixel(at, mid), Red);
    EXPECT_EQ(chart.canvas.Pixel(at, std::lround(chart.py) + 2), Red);
    EXPECT_EQ(chart.canvas.Pixel(at + 4, mid), 0xFFFFFFu);
}

TEST(ZeroLine, ZeroOnALinearYAxisSpansThePlotArea)
{
    ZeroLineChart chart(false);
    chart.Paint(new wxgZeroLineLayer(chart.y, 0));
    const long at = std::lround(std::floor(chart.y->ToCoord(0)));
    EXPECT_EQ(chart.canvas.Pixel(std::lround(chart.px) + 2, at), Red);
    EXPECT_EQ(chart.canvas.Pixel(std::lround(chart.px + chart.pw) - 2, at), Red);
    // The line reaches to within two pixels of both edges but must not run on past the right one.
    EXPECT_NE(chart.canvas.Pixel(std::lround(chart.px + chart.pw) + 3, at), Red);
    EXPECT_EQ(chart.canvas.Pixel(std::lround(chart.px + chart.pw / 2), at + 4), 0xFFFFFFu);
}

TEST(ZeroLine, WithoutAnAxisNothingIsDrawn)
{
    charttest::Canvas canvas(50, 50);
    wxgZeroLineLayer line(nullptr, 0);
    line.LineStyle().SetColor(*wxRED);
    // The image is null too, so a layer without an axis has to finish without needing it.
    line.Paint(canvas.cr(), nullptr);
    EXPECT_EQ(canvas.Inked(), 0);
}
