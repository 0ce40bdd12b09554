#include "wxgChart/wxgChartImage.h"

#include "ChartTestSupport.h"
#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgTextLayer.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace wxgChart;
using charttest::BoxLayer;
using charttest::PointsLayer;

namespace {

const double NaN = wxgLayer::NaN;

struct Rect {
    double x, y, w, h;
};

Rect RectOf(const wxgLayer* layer)
{
    Rect r {};
    layer->GetRect(r.x, r.y, r.w, r.h);
    return r;
}

void Paint(wxgChartImage& image, int width, int height)
{
    charttest::Canvas canvas(width, height);
    image.OnPaint(canvas.cr(), width, height);
    ASSERT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
}

} // namespace

TEST(ChartLayout, AxesStackAroundThePlotArea)
{
    // A left axis 40 wide and a bottom axis 30 high on 400 x 300 with border 5.
    BoxLayer y(wxgLayer::StackLeft | wxgLayer::ExpandVertical, 40, NaN);
    BoxLayer x(wxgLayer::StackBottom | wxgLayer::ExpandHorizontal, NaN, 30);
    const wxgRect plot = LayoutLayers({ &y, &x }, 400, 300, 5);
    const Rect ry = RectOf(&y), rx = RectOf(&x);
    EXPECT_EQ(ry.x, 5);
    EXPECT_EQ(ry.y, 5);
    EXPECT_EQ(ry.w, 40);
    EXPECT_EQ(ry.h, 290);
    EXPECT_EQ(rx.x, 5);
    EXPECT_EQ(rx.y, 265);
    EXPECT_EQ(rx.w, 390);
    EXPECT_EQ(rx.h, 30);
    EXPECT_EQ(plot.x, 45);
    EXPECT_EQ(plot.y, 5);
    EXPECT_EQ(plot.w, 350);
    EXPECT_EQ(plot.h, 260);
}

TEST(ChartLayout, FlagsPlaceAgainstBorderCursorsOrCentre)
{
    BoxLayer top(wxgLayer::StackTop | wxgLayer::ExpandHorizontal, NaN, 20);
    BoxLayer right(wxgLayer::StackRight | wxgLayer::ExpandVertical, 30, NaN);
    BoxLayer corner(wxgLayer::AtRightBorder | wxgLayer::AtCurrentTop, 50, 10);
    BoxLayer bottomLeft(wxgLayer::AtLeftBorder | wxgLayer::AtCurrentBottom, 50, 10);
    BoxLayer centred(wxgLayer::CentreHorizontal | wxgLayer::CentreVertical, 100, 40);
    BoxLayer free(0, 17, 18);
    free.SetRect(1, 2, 17, 18);
    const wxgRect plot = LayoutLayers({ &top, &right, &corner, &bottomLeft, &centred, &free }, 400, 300, 0);
    EXPECT_EQ(RectOf(&top).y, 0);
    EXPECT_EQ(RectOf(&right).x, 370);
    EXPECT_EQ(RectOf(&corner).x, 350);
    EXPECT_EQ(RectOf(&corner).y, 20); // the top cursor after the stacked layer
    EXPECT_EQ(RectOf(&bottomLeft).x, 0);
    EXPECT_EQ(RectOf(&bottomLeft).y, 290);
    EXPECT_EQ(RectOf(&centred).x, 150);
    EXPECT_EQ(RectOf(&centred).y, 130);
    EXPECT_EQ(RectOf(&free).x, 1); // alignment 0 keeps its place and takes no space
    EXPECT_EQ(RectOf(&free).y, 2);
    EXPECT_EQ(plot.x, 0);
    EXPECT_EQ(plot.y, 20);
    EXPECT_EQ(plot.w, 370);
    EXPECT_EQ(plot.h, 280);
}

TEST(ChartLayout, TooSmallSurfaceGivesAnEmptyPlotArea)
{
    BoxLayer y(wxgLayer::StackLeft | wxgLayer::ExpandVertical, 80, NaN);
    BoxLayer x(wxgLayer::StackBottom | wxgLayer::ExpandHorizontal, NaN, 60);
    const wxgRect plot = LayoutLayers({ &y, &x }, 50, 40, 5);
    EXPECT_EQ(plot.w, 0);
    EXPECT_EQ(plot.h, 0);
}

TEST(ChartImage, DataLayerBringsDefaultAxes)
{
    wxgChartImage image;
    auto* data = new PointsLayer({ { 0.13, 2 }, { 7.6, 3 } });
    image.DoAddLayer(data);
    ASSERT_EQ(image.GetLayerCount(), 3);
    EXPECT_NE(dynamic_cast<wxgYAxisLayer*>(image.GetLayer(0)), nullptr);
    EXPECT_NE(dynamic_cast<wxgXAxisLayer*>(image.GetLayer(1)), nullptr);
    EXPECT_EQ(image.GetLayer(2), data);
    EXPECT_EQ(image.GetXAxis(0)->GetLabel().m_text, "");
    EXPECT_EQ(image.GetYAxis(0)->GetLabel().m_text, "");
    EXPECT_EQ(data->GetXAxis(), image.GetXAxis(0));
    EXPECT_EQ(data->GetYAxis(), image.GetYAxis(0));
    EXPECT_EQ(image.GetDataCount(), 1);

    Paint(image, 400, 300);
    double min = 0, max = 0;
    image.GetXAxis(0)->GetAutoRange(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 8);
    image.GetYAxis(0)->GetAutoRange(min, max);
    EXPECT_EQ(min, 2);
    EXPECT_EQ(max, 3);
    EXPECT_EQ(data->paints, 1);

    double px = 0, py = 0, pw = 0, ph = 0;
    image.GetPlotArea(&px, &py, &pw, &ph);
    const Rect ry = RectOf(image.GetYAxis(0)), rx = RectOf(image.GetXAxis(0));
    EXPECT_GT(px, 0);
    EXPECT_EQ(px, ry.x + ry.w);
    EXPECT_EQ(py + ph, rx.y);
    EXPECT_EQ(rx.x, px); // axes align with the plot area when painted
    EXPECT_EQ(rx.w, pw);
    EXPECT_EQ(ry.y, py);
    EXPECT_EQ(ry.h, ph);
}

TEST(ChartImage, AxesWithoutDataGetDefaultRanges)
{
    wxgChartImage image;
    auto* x = new wxgXAxisLayer("z");
    auto* y = new wxgYAxisLayer("w");
    y->SetLogScale(true);
    image.DoAddLayer(x);
    image.DoAddLayer(y);
    Paint(image, 300, 200);
    double min = 0, max = 0;
    x->GetAutoRange(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 1);
    y->GetAutoRange(min, max);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 10);
}

TEST(ChartImage, UserBoundsOnBothSidesSkipTheScan)
{
    wxgChartImage image;
    auto* data = new PointsLayer({ { 1, 1 }, { 2, 2 } });
    image.DoAddLayer(data);
    image.GetXAxis(0)->SetRange(-5, 5);
    Paint(image, 300, 200);
    EXPECT_EQ(data->rewinds, 1); // only the y axis scanned
    image.GetXAxis(0)->SetRange(-5, NaN);
    image.Invalidate();
    Paint(image, 300, 200);
    EXPECT_EQ(data->rewinds, 2); // one scan for both axes
    double min = 0, max = 0;
    image.GetXAxis(0)->GetAutoRange(min, max);
    EXPECT_EQ(min, -5);
    EXPECT_EQ(max, 2);
}

TEST(ChartImage, NewSizesLayOutAgainButOnlyInvalidateScansTheDataAgain)
{
    wxgChartImage image;
    auto* data = new PointsLayer({ { 1, 1 }, { 2, 2 } });
    image.DoAddLayer(data);
    Paint(image, 300, 200);
    const int scans = data->rewinds;
    EXPECT_EQ(scans, 1); // one scan finds the ranges of both axes
    Paint(image, 300, 200);
    EXPECT_EQ(data->rewinds, scans);
    EXPECT_EQ(data->paints, 2);
    const double width = RectOf(image.GetXAxis(0)).w;
    Paint(image, 351, 200);
    EXPECT_EQ(RectOf(image.GetXAxis(0)).w, width + 51);
    EXPECT_EQ(data->rewinds, scans);
    image.Invalidate();
    Paint(image, 351, 200);
    EXPECT_EQ(data->rewinds, 2 * scans);
}

TEST(ChartImage, NewDataShowsAfterInvalidateEvenWithoutANewSize)
{
    wxgChartImage image;
    auto* data = new PointsLayer({ { 1, 1 }, { 2, 2 } });
    image.DoAddLayer(data);
    Paint(image, 300, 200);
    data->points = { { 1, 1 }, { 30, 5 }, { 35, 6 } };
    image.Invalidate();
    Paint(image, 300, 200);
    double min = 0, max = 0;
    image.GetXAxis(0)->GetAutoRange(min, max);
    EXPECT_GE(max, 30);
    // A changed x range asks for the y range of the points inside it, without an Invalidate.
    image.GetXAxis(0)->SetRange(20, 40);
    Paint(image, 320, 200);
    image.GetYAxis(0)->GetAutoRange(min, max);
    EXPECT_LE(min, 5);
    EXPECT_GT(min, 1);
}

TEST(ChartImage, RemovingAnAxisTakesItsDataLayersAlong)
{
    int deleted = 0;
    wxgChartImage image;
    auto* x1 = new wxgXAxisLayer("z");
    auto* x2 = new wxgXAxisLayer("t", true);
    auto* y = new wxgYAxisLayer("w");
    image.DoAddLayer(x1);
    image.DoAddLayer(x2);
    image.DoAddLayer(y);
    auto* a = new PointsLayer({ { 1, 1 } });
    auto* b = new PointsLayer({ { 1, 1 } });
    image.DoAddLayer(a);
    image.DoAddLayer(b);
    image.SetAxes(b, x2, y);
    auto* extra = new BoxLayer(0, 1, 1, &deleted);
    image.DoAddLayer(extra);
    EXPECT_EQ(a->GetXAxis(), x1);
    EXPECT_EQ(b->GetXAxis(), x2);

    image.RemoveLayer(x1);
    EXPECT_EQ(image.GetXAxisCount(), 1);
    EXPECT_EQ(image.GetDataCount(), 1);
    EXPECT_EQ(image.GetData(0), b);
    EXPECT_EQ(image.GetLayerCount(), 4);
    std::vector<wxgLayer*> all;
    for (long i = 0; i < image.GetLayerCount(); ++i)
        all.push_back(image.GetLayer(i));
    EXPECT_EQ(all, (std::vector<wxgLayer*> { x2, y, b, extra }));

    BoxLayer stranger(0, 1, 1);
    image.RemoveLayer(&stranger); // not the image's: nothing happens
    image.RemoveLayer(nullptr);
    EXPECT_EQ(image.GetLayerCount(), 4);

    image.RemoveLayer(extra);
    EXPECT_EQ(deleted, 1);
    auto* c = new BoxLayer(0, 1, 1, &deleted);
    image.DoAddLayer(c);
    EXPECT_EQ(image.GetLayer(image.GetLayerCount() - 1), c); // position 0 still appends
}

TEST(ChartImage, ClearDataLayersKeepsAxesAndOtherLayers)
{
    int deleted = 0;
    wxgChartImage image;
    image.DoAddLayer(new PointsLayer({ { 1, 1 } }));
    image.DoAddLayer(new BoxLayer(0, 1, 1, &deleted));
    image.DoAddLayer(new PointsLayer({ { 2, 2 } }));
    image.ClearDataLayers();
    EXPECT_EQ(image.GetDataCount(), 0);
    EXPECT_EQ(image.GetLayerCount(), 3);
    EXPECT_EQ(image.GetXAxisCount(), 1);
    EXPECT_EQ(deleted, 0);
    auto* again = new PointsLayer({ { 3, 3 } });
    image.DoAddLayer(again);
    EXPECT_EQ(image.GetLayer(3), again);
    EXPECT_EQ(again->GetXAxis(), image.GetXAxis(0));
    image.ClearAll();
    EXPECT_EQ(image.GetLayerCount(), 0);
    EXPECT_EQ(image.GetXAxisCount(), 0);
    EXPECT_EQ(deleted, 1);
}

TEST(ChartImage, TitleGoesFirstAndStacksOnTop)
{
    wxgChartImage image;
    image.DoAddLayer(new PointsLayer({ { 1, 1 } }));
    EXPECT_EQ(image.GetTitle(), "");
    image.SetTitle(wxString::FromUTF8("Beam radius w [µm]"));
    ASSERT_EQ(image.GetLayerCount(), 4);
    auto* title = dynamic_cast<wxgTitleLayer*>(image.GetLayer(0));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetAlignment(), 0x14);
    EXPECT_EQ(image.GetTitle(), wxString::FromUTF8("Beam radius w [µm]"));
    image.SetTitle("Second");
    EXPECT_EQ(image.GetLayerCount(), 4);
    EXPECT_EQ(image.GetTitle(), "Second");

    Paint(image, 400, 300);
    const Rect r = RectOf(title);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.w, 400);
    EXPECT_GT(r.h, 5);
    double py = 0;
    image.GetPlotArea(nullptr, &py, nullptr, nullptr);
    // Below the title, by as much as the y axis' top label reaches above the plot.
    EXPECT_GE(py, r.h);
    EXPECT_LT(py, r.h + 10);

    auto* added = new BoxLayer(0, 1, 1);
    image.DoAddLayer(added);
    EXPECT_EQ(image.GetLayer(4), added);
    image.RemoveLayer(title);
    EXPECT_EQ(image.GetTitle(), "");
}

TEST(ChartImage, NegativePositionsJoinTheFrontGroup)
{
    wxgChartImage image;
    auto* a = new BoxLayer(0, 1, 1);
    auto* b = new BoxLayer(0, 1, 1);
    auto* front = new BoxLayer(0, 1, 1);
    auto* c = new BoxLayer(0, 1, 1);
    image.DoAddLayer(a);
    image.DoAddLayer(b);
    image.DoAddLayer(front, -1);
    image.DoAddLayer(c);
    std::vector<wxgLayer*> order;
    for (long i = 0; i < image.GetLayerCount(); ++i)
        order.push_back(image.GetLayer(i));
    EXPECT_EQ(order, (std::vector<wxgLayer*> { front, a, b, c }));
    image.RemoveLayer(front);
    auto* d = new BoxLayer(0, 1, 1);
    image.DoAddLayer(d);
    EXPECT_EQ(image.GetLayer(3), d);
}

TEST(ChartImage, HitTestFindsLayersAndThePlotArea)
{
    wxgChartImage image;
    image.DoAddLayer(new PointsLayer({ { 1, 1 } }));
    image.SetBorder(5);
    Paint(image, 400, 300);
    double px = 0, py = 0, pw = 0, ph = 0;
    image.GetPlotArea(&px, &py, &pw, &ph);
    std::vector<wxgLayer*> found;
    // The data layer's rectangle is its own (zero at the origin) until it paints itself there.
    EXPECT_TRUE(image.GetLayersAt(px + pw / 2, py + ph / 2, found));
    EXPECT_EQ(found, (std::vector<wxgLayer*> { nullptr }));
    EXPECT_TRUE(image.GetLayersAt(px - 1, py + ph / 2, found));
    EXPECT_EQ(found, (std::vector<wxgLayer*> { image.GetYAxis(0) }));
    EXPECT_TRUE(image.GetLayersAt(px, py + ph / 2, found)); // the shared edge belongs to both
    EXPECT_EQ(found.size(), 2u);
    EXPECT_FALSE(image.GetLayersAt(2, 2, found));
    EXPECT_TRUE(found.empty());
}

TEST(ChartImage, TopAndRightAxesDrawTheirLinesOnThePlotEdges)
{
    wxgChartImage image;
    auto* x = new wxgXAxisLayer("z", true);
    auto* y = new wxgYAxisLayer("w", true);
    image.DoAddLayer(x);
    image.DoAddLayer(y);
    x->Grid().SetStyle(wxgLineStyle::Solid).SetWidth(2).SetColor(wxColour(255, 0, 0));
    charttest::Canvas canvas(400, 300);
    cairo_set_source_rgb(canvas.cr(), 1, 1, 1);
    image.OnPaint(canvas.cr(), 400, 300);
    double px = 0, py = 0, pw = 0, ph = 0;
    image.GetPlotArea(&px, &py, &pw, &ph);
    // Nothing is stacked left of the plot and below it: there the first tick labels, centred
    // on the ends of the axes, reach beyond them and are still whole: no ink touches the
    // image's left column or bottom row, and the plot keeps clear of both.
    int edgeInk = 0;
    for (int row = 0; row < 300; ++row)
        edgeInk += canvas.Pixel(0, row) != 0xFFFFFFu;
    for (int column = 0; column < 400; ++column)
        edgeInk += canvas.Pixel(column, 299) != 0xFFFFFFu;
    EXPECT_EQ(edgeInk, 0);
    EXPECT_GT(px, 2);
    EXPECT_LT(py + ph, 298);
    EXPECT_GT(py, 10);
    EXPECT_LT(pw, 390);
    // The top axis line lies on the plot area's top edge, its ticks and labels above it.
    const int top = static_cast<int>(std::ceil(py - 1));
    EXPECT_EQ(canvas.Pixel(static_cast<int>(pw / 3), top), 0x000000u);
    const int tick = static_cast<int>(std::ceil(x->ToCoord(0.5) - 1));
    EXPECT_EQ(canvas.Pixel(tick, static_cast<int>(py) - 3), 0x000000u);
    EXPECT_EQ(canvas.Pixel(tick, static_cast<int>(py) + 3) & 0x00FFFF, 0u); // red grid downward
    // The right axis line lies on the plot area's right edge.
    EXPECT_EQ(
        canvas.Pixel(static_cast<int>(std::ceil(px + pw - 1)), static_cast<int>(py + ph / 3)), 0x000000u);
}

namespace {

// A strip along the top, filled in one colour.
class FilledStrip : public wxgLayer {
public:
    FilledStrip()
    {
        m_alignment = StackTop | ExpandHorizontal;
        m_height = 32;
    }
    void Paint(cairo_t* cr, wxgChartImage*) override
    {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, m_x, m_y, m_width, m_height);
        cairo_fill(cr);
    }
};

} // namespace

// The top label of a left axis, centred on the plot's top edge, reaches above it: with a strip
// stacked over the plot it stays below the strip instead of being painted over it (or over
// what the strip draws).
TEST(ChartImage, AxisLabelsAtThePlotsEndsKeepOffOtherStackedLayers)
{
    wxgChartImage image;
    image.DoAddLayer(new FilledStrip);
    auto* x = new wxgXAxisLayer("z");
    auto* y = new wxgYAxisLayer("w");
    image.DoAddLayer(x);
    image.DoAddLayer(y);
    x->SetRange(0, 10);
    y->SetRange(0, 1000);
    charttest::Canvas canvas(400, 300);
    canvas.PaintImage(image);
    int dark = 0;
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 400; ++column) {
            const unsigned p = canvas.Pixel(column, row);
            dark += ((p >> 16) & 0xFF) < 128 && ((p >> 8) & 0xFF) < 128 && (p & 0xFF) < 128;
        }
    EXPECT_EQ(dark, 0) << "no text in the strip";
    // The label "1000" is there, just below the strip, left of the plot.
    double px = 0, py = 0, pw = 0, ph = 0;
    image.GetPlotArea(&px, &py, &pw, &ph);
    int label = 0;
    for (int row = 32; row < int(py) + 8; ++row)
        for (int column = 0; column < int(px) - 2; ++column)
            label += canvas.Pixel(column, row) != 0xFFFFFFu;
    EXPECT_GT(label, 10);
    EXPECT_GT(py, 32);
}

TEST(ChartImage, AxesSizeThemselvesFromTheirLabels)
{
    charttest::Canvas canvas(400, 300);
    wxgXAxisLayer x("z [mm]");
    x.ComputeRange(0, 10);
    x.PostPrepare(canvas.cr(), nullptr);
    double rx = 0, ry = 0, w = 0, h = 0;
    x.GetRect(rx, ry, w, h);
    EXPECT_TRUE(std::isnan(w));
    x.ApplyFont(canvas.cr());
    const double tickHeight = x.getMaxExtents(canvas.cr(), x.getLabels(x.getAllTics())).second;
    double lw = 0, lh = 0;
    wxgTextExtents e;
    x.GetLabel().extents(canvas.cr(), lw, lh, &e);
    EXPECT_GT(tickHeight, 3);
    // The caption's baseline lies half its ink height below the centre of its box: the
    // brackets reach below the baseline by e.height + e.y_bearing, and so much lower lies
    // the ink than in the middle of its box; the margin of 3 keeps its half below that.
    const double descent = e.height + e.y_bearing;
    ASSERT_GT(descent, 0) << "the brackets reach below the baseline";
    EXPECT_NEAR(h, tickHeight + lh + 10 + descent, 1e-9);

    wxgYAxisLayer y("");
    y.SetTicsLength(-4);
    y.ComputeRange(0, 1000);
    y.PostPrepare(canvas.cr(), nullptr);
    y.GetRect(rx, ry, w, h);
    EXPECT_TRUE(std::isnan(h));
    y.ApplyFont(canvas.cr());
    EXPECT_NEAR(w, y.getMaxExtents(canvas.cr(), y.getLabels(y.getAllTics())).first, 1e-9);
}

TEST(ChartImage, RendersBackgroundAxisLineAndGrid)
{
    wxgChartImage image;
    auto* x = new wxgXAxisLayer("z [mm]");
    auto* y = new wxgYAxisLayer(wxString::FromUTF8("w [µm]"));
    image.DoAddLayer(x);
    image.DoAddLayer(y);
    y->Grid().SetStyle(wxgLineStyle::Solid).SetWidth(1).SetColor(wxColour(0, 0, 255));
    x->SetRange(0, 10);
    y->SetRange(0, 100);
    charttest::Canvas canvas(400, 300);
    cairo_set_source_rgb(canvas.cr(), 1, 1, 0); // the background the window hands over
    image.OnPaint(canvas.cr(), 400, 300);
    EXPECT_EQ(canvas.Pixel(399, 0), 0xFFFF00u);

    double px = 0, py = 0, pw = 0, ph = 0;
    image.GetPlotArea(&px, &py, &pw, &ph);
    // Lines 2 wide cover one whole pixel row or column next to their centre.
    const int lineY = static_cast<int>(std::ceil(py + ph - 1));
    // The bottom axis line, with the y grid line of 0 drawn over it.
    EXPECT_EQ(canvas.Pixel(static_cast<int>(px + pw / 3), lineY) & 0xFFFF00, 0u);
    EXPECT_EQ(canvas.Pixel(static_cast<int>(std::ceil(px - 1)), static_cast<int>(py + ph / 3)), 0x000000u);
    // The y grid crosses the plot area at the tick of 50.
    const int grid50 = static_cast<int>(std::floor(y->ToCoord(50)));
    EXPECT_GT(canvas.Pixel(static_cast<int>(px + pw / 2), grid50) & 0x0000FF, 0x60u);
    EXPECT_EQ(canvas.Pixel(static_cast<int>(px + pw / 2), grid50 + 10), 0xFFFF00u);
    // Tick labels below the bottom axis.
    int ink = 0;
    for (int yy = lineY + 8; yy < 300; ++yy)
        for (int xx = static_cast<int>(px); xx < 400; ++xx)
            ink += canvas.Pixel(xx, yy) != 0xFFFF00u;
    EXPECT_GT(ink, 50);
}

// Tick labels are centred on their ticks, so those at the ends of an axis reach past the plot
// area: the layout leaves them room instead of cutting them at the surface's edge.
TEST(ChartImage, OutermostTickLabelsKeepRoomWithinTheSurface)
{
    wxgChartImage image;
    auto* x = new wxgXAxisLayer("z");
    auto* y = new wxgYAxisLayer("w");
    image.DoAddLayer(x);
    image.DoAddLayer(y);
    image.DoAddLayer(new PointsLayer({ { 0, 0 }, { 20000, 1 } }));
    const int width = 300, height = 200;
    charttest::Canvas canvas(width, height);
    canvas.PaintImage(image);
    double px = 0, py = 0, pw = 0, ph = 0;
    image.GetPlotArea(&px, &py, &pw, &ph);
    ASSERT_EQ(x->getLabels(x->getAllTics()).back(), "20000");

    // The last x label, centred on the plot's right edge, ends inside the surface.
    wxgLabel last = x->GetTicsFormat();
    last.m_text = "20000";
    x->ApplyFont(canvas.cr());
    double lw = 0, lh = 0;
    last.extents(canvas.cr(), lw, lh);
    EXPECT_LE(px + pw + lw / 2, width + 1e-9);
    int rightmost = -1;
    for (int yy = static_cast<int>(py + ph) + 4; yy < height; ++yy)
        for (int xx = 0; xx < width; ++xx)
            if (canvas.Pixel(xx, yy) != 0xFFFFFFu)
                rightmost = std::max(rightmost, xx);
    EXPECT_GT(rightmost, static_cast<int>(px + pw)) << "the label is drawn";
    EXPECT_LT(rightmost, width - 1) << "and not cut";

    // The top y label, centred on the plot's top edge, starts inside the surface.
    last.m_text = "1";
    last.extents(canvas.cr(), lw, lh);
    EXPECT_GE(py - lh / 2, -1e-9);
    int topmost = height;
    for (int yy = 0; yy < height; ++yy)
        for (int xx = 0; xx < static_cast<int>(px) - 4; ++xx)
            if (canvas.Pixel(xx, yy) != 0xFFFFFFu)
                topmost = std::min(topmost, yy);
    EXPECT_LT(topmost, static_cast<int>(py)) << "the label is drawn";
    EXPECT_GT(topmost, 0) << "and not cut";
}

// A chart without a border, as the program's beam plot, has the caption of its bottom axis
// as the lowest thing on it: the descenders of "p" and "g" and the brackets are drawn whole
// above the image's last row, on the screen as in an exported image.
TEST(ChartImage, TheBottomCaptionsDescendersStayInsideTheImage)
{
    wxgChartImage image;
    auto* x = new wxgXAxisLayer("propagation distance z (mm)");
    auto* y = new wxgYAxisLayer("w");
    image.DoAddLayer(x);
    image.DoAddLayer(y);
    x->SetRange(0, 1500);
    y->SetRange(-2000, 2000);
    const int width = 400, height = 300;
    charttest::Canvas canvas(width, height);
    canvas.PaintImage(image);

    const auto inked = [&](int row) {
        for (int column = 0; column < width; ++column)
            if (canvas.Pixel(column, row) != 0xFFFFFFu)
                return true;
        return false;
    };
    // The caption's rows: the last run of inked rows above the bottom edge.
    int bottom = height - 1;
    while (bottom > 0 && !inked(bottom))
        --bottom;
    int top = bottom;
    while (top > 0 && inked(top - 1))
        --top;
    wxgLabel caption = x->GetLabel();
    x->ApplyFont(canvas.cr());
    double w = 0, h = 0;
    wxgTextExtents e;
    caption.extents(canvas.cr(), w, h, &e);
    const double descent = e.height + e.y_bearing;
    ASSERT_GT(descent, 1) << "the caption has descenders";
    EXPECT_LT(bottom, height - 1) << "a blank row below the caption";
    EXPECT_GE(bottom - top + 1, static_cast<int>(std::floor(e.height))) << "the caption is drawn whole";
    // The rows below the baseline hold ink: the baseline lies the ink's ascent below its top.
    const int baseline = top + static_cast<int>(std::ceil(-e.y_bearing));
    EXPECT_GE(bottom, baseline + 1) << "the descenders are drawn";

    // The axis reaches down to the image's edge and holds the descenders.
    double rx = 0, ry = 0, rw = 0, rh = 0;
    x->GetRect(rx, ry, rw, rh);
    EXPECT_NEAR(ry + rh, height, 1e-9);
    const wxgOverhang beyond = caption.overhang(canvas.cr());
    EXPECT_NEAR(beyond.bottom, descent, 1e-9);
}

// A slanting red line on white: with few curves its edges are smoothed, pixels between red
// and white; past SmoothCurves data layers (here empty ones) every pixel of it is red or
// white, and it covers about as many pixels.
TEST(ChartImage, PastSmoothCurvesTheCurvesAreDrawnUnsmoothed)
{
    struct Drawn {
        int red = 0;
        int between = 0;
    };
    const auto draw = [](std::size_t empty) {
        wxgChartImage image;
        auto* x = new wxgXAxisLayer("x");
        auto* y = new wxgYAxisLayer("y");
        image.DoAddLayer(x);
        image.DoAddLayer(y);
        x->SetRange(0, 10);
        y->SetRange(0, 10);
        auto* line = new charttest::Curve({ { 0, 1 }, { 10, 8 } });
        line->LineStyle().SetColor(wxColour(255, 0, 0));
        image.DoAddLayer(line);
        for (std::size_t i = 0; i < empty; ++i)
            image.DoAddLayer(new charttest::Curve(std::vector<std::pair<double, double>>()));
        charttest::Canvas canvas(300, 200);
        canvas.PaintImage(image);
        Drawn drawn;
        for (int py = 0; py < 200; ++py)
            for (int px = 0; px < 300; ++px) {
                const unsigned p = canvas.Pixel(px, py);
                const unsigned g = (p >> 8) & 0xFF, b = p & 0xFF;
                // Red laid over white keeps red whole and takes as much off green as blue.
                drawn.red += p == 0xFF0000u;
                drawn.between += (p >> 16) == 0xFF && g == b && g > 0 && g < 0xFF;
            }
        return drawn;
    };
    const Drawn smooth = draw(0);
    const Drawn sharp = draw(wxgChartImage::SmoothCurves);
    EXPECT_GT(smooth.between, 100);
    EXPECT_EQ(sharp.between, 0);
    EXPECT_GT(sharp.red, 200);
    EXPECT_NEAR(sharp.red, smooth.red + smooth.between / 2, (smooth.red + smooth.between) / 4);
}
