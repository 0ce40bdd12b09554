#include "wxgChart/wxgLegendLayer.h"

#include "ChartTestSupport.h"
#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgChartImage.h"

#include <cmath>
#include <gtest/gtest.h>
#include <wx/gdicmn.h>

using namespace wxgChart;
using charttest::PointsLayer;

namespace {

struct Size {
    double w, h;
};

Size RectSize(const wxgLayer& layer)
{
    double x = 0, y = 0, w = 0, h = 0;
    layer.GetRect(x, y, w, h);
    return { w, h };
}

// Width and height of a text in the legend's font, without any margin.
Size TextSize(cairo_t* cr, const wxgLegendLayer& legend, const wxString& text)
{
    legend.ApplyFont(cr);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.utf8_str(), &e);
    return { e.width, e.height };
}

// Blue, or blue blended into white with a coverage of at least a quarter.
bool IsBlue(unsigned pixel)
{
    return (pixel & 0xFF) >= 0xF0 && (pixel >> 16) < 0xC0 && ((pixel >> 8) & 0xFF) < 0xC0;
}

PointsLayer* Curve(const wxString& title)
{
    return new PointsLayer({ { 1, 1 } }, title);
}

} // namespace

TEST(LegendLayer, SizeFromEntriesMarginsSampleAndTitle)
{
    charttest::Canvas canvas;
    cairo_t* cr = canvas.cr();
    wxgChartImage image;
    image.DoAddLayer(Curve("beam"));
    wxgLegendLayer legend(wxgLayer::AtRightBorder | wxgLayer::AtCurrentTop);
    legend.Prepare(cr, &image);
    const Size beam = TextSize(cr, legend, "beam");
    // Text plus its margin of 10, two inner margins of 5 and the sample of 20; the spacing of 5
    // below the (empty) title counts in the height.
    EXPECT_DOUBLE_EQ(RectSize(legend).w, beam.w + 10 + 10 + 20);
    EXPECT_DOUBLE_EQ(RectSize(legend).h, beam.h + 10 + 5);

    auto* second = Curve("a much longer title");
    second->Symbol().SetSymbol(2).SetSize(40);
    image.DoAddLayer(second);
    legend.Prepare(cr, &image);
    const Size longer = TextSize(cr, legend, "a much longer title");
    EXPECT_DOUBLE_EQ(RectSize(legend).w, longer.w + 10 + 10 + 20);
    // The second entry is as high as its symbol; one spacing between the entries.
    EXPECT_DOUBLE_EQ(RectSize(legend).h, beam.h + 5 + 40 + 10 + 5);

    legend.SetTitle("Legend with a title wider than every entry of it");
    legend.Prepare(cr, &image);
    const Size title = TextSize(cr, legend, legend.GetTitle().m_text);
    EXPECT_DOUBLE_EQ(RectSize(legend).w, title.w);
    EXPECT_DOUBLE_EQ(RectSize(legend).h, beam.h + 5 + 40 + 10 + title.h + 5);
}

TEST(LegendLayer, UntitledCurvesTakeNoSpace)
{
    charttest::Canvas canvas;
    wxgChartImage image;
    image.DoAddLayer(Curve(""));
    image.DoAddLayer(Curve(""));
    wxgLegendLayer legend(wxgLayer::StackRight);
    legend.SetTitle("ignored without entries");
    legend.Prepare(canvas.cr(), &image);
    EXPECT_EQ(RectSize(legend).w, 0);
    EXPECT_EQ(RectSize(legend).h, 0);
}

TEST(LegendLayer, PlacedInsideThePlotAreaByItsFlags)
{
    struct Case {
        int alignment;
        bool right;
        bool bottom;
    };
    const Case cases[] = { { 0x880, true, true }, { 0x480, true, false }, { 0x440, false, false } };
    for (const Case& c : cases) {
        wxgChartImage image;
        image.DoAddLayer(Curve("beam"));
        auto* legend = new wxgLegendLayer(c.alignment);
        image.DoAddLayer(legend);
        charttest::Canvas canvas(400, 300);
        canvas.PaintImage(image);
        double px = 0, py = 0, pw = 0, ph = 0;
        image.GetPlotArea(&px, &py, &pw, &ph);
        double x = 0, y = 0, w = 0, h = 0;
        legend->GetRect(x, y, w, h);
        EXPECT_GT(w, 0);
        EXPECT_DOUBLE_EQ(c.right ? x + w : x, c.right ? px + pw : px) << std::hex << c.alignment;
        EXPECT_DOUBLE_EQ(c.bottom ? y + h : y, c.bottom ? py + ph : py) << std::hex << c.alignment;
    }
}

TEST(LegendLayer, EntriesInDataOrderWithFrameUnlessNoLine)
{
    for (int frame : { wxgLineStyle::Solid, wxgLineStyle::NoLine }) {
        wxgChartImage image;
        auto* red = Curve("red");
        red->LineStyle().SetColor(*wxRED);
        auto* blue = Curve("blue");
        blue->LineStyle().SetColor(*wxBLUE).SetStyle(wxgLineStyle::NoLine);
        blue->Symbol().SetSymbol(-1).SetSize(12);
        image.DoAddLayer(red);
        image.DoAddLayer(blue);
        auto* legend = new wxgLegendLayer(0x480);
        legend->Border().SetStyle(frame);
        image.DoAddLayer(legend);
        charttest::Canvas canvas(400, 300);
        canvas.PaintImage(image);
        double x = 0, y = 0, w = 0, h = 0;
        legend->GetRect(x, y, w, h);
        // Sample column: x + 5 .. x + 25. The red line in the first entry, the blue dot (no
        // line) in the second, below it.
        int redRow = -1, blueRow = -1, blueInSampleEnds = 0;
        for (int yy = std::lround(y); yy < std::lround(y + h); ++yy) {
            if (canvas.Pixel(std::lround(x + 8), yy) == 0xFF0000u && redRow < 0)
                redRow = yy;
            if (IsBlue(canvas.Pixel(std::lround(x + 15), yy)) && blueRow < 0)
                blueRow = yy;
            blueInSampleEnds += IsBlue(canvas.Pixel(std::lround(x + 8), yy));
        }
        EXPECT_GE(redRow, 0);
        EXPECT_GT(blueRow, redRow);
        EXPECT_EQ(blueInSampleEnds, 0);
        // The frame's left edge, half-way down.
        const unsigned edge = canvas.Pixel(std::lround(std::floor(x)), std::lround(y + h / 2));
        EXPECT_EQ(edge == 0x000000, frame == wxgLineStyle::Solid) << frame;
    }
}

TEST(LegendLayer, LayoutFromMeasuredSizes)
{
    // Sample 20, border 5, spacing 5; entries of text width 30 and 50, heights 10 and 40.
    const std::vector<wxgLegendLayout::Measure> two = { { 30, 10 }, { 50, 40 } };
    const struct {
        const char* what;
        std::vector<wxgLegendLayout::Measure> entries;
        double titleWidth, titleHeight;
        bool titled;
        double width, height, titleCentre;
        std::vector<double> centres;
    } cases[] = {
        // 50 + 2·5 + 20 wide; 10 + 5 + 40 + 2·5 high, and the spacing under the (empty) title.
        { "untitled", two, 0, 0, false, 80, 70, 0, { 10, 40 } },
        // The title's 12 and its spacing push the entries down by 17.
        { "titled, title narrower", two, 60, 12, true, 80, 82, 11, { 27, 57 } },
        { "title wider than the entries", two, 200, 12, true, 200, 82, 11, { 27, 57 } },
        { "no entries", {}, 200, 12, true, 0, 0, 0, {} },
        { "entries without width", { { 0, 10 } }, 0, 0, false, 0, 0, 0, {} },
    };
    for (const auto& c : cases) {
        const wxgLegendLayout layout
            = LayOutLegend(c.entries, c.titleWidth, c.titleHeight, c.titled, 20, 5, 5);
        EXPECT_EQ(layout.width, c.width) << c.what;
        EXPECT_EQ(layout.height, c.height) << c.what;
        EXPECT_EQ(layout.titleCentre, c.titleCentre) << c.what;
        EXPECT_EQ(layout.entryCentres, c.centres) << c.what;
    }
}
