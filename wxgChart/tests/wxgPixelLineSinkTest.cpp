#include "wxgChart/wxgPixelLineSink.h"

#include "ChartTestSupport.h"
#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgChartImage.h"

#include <cairo.h>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <wx/gdicmn.h>

using namespace wxgChart;
using charttest::Curve;

namespace {

using Points = std::vector<std::pair<double, double>>;

// The pixels of an RGB image that are not white, as indices.
std::vector<char> Inked(const charttest::Canvas& canvas, int width, int height)
{
    std::vector<char> inked(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            inked[static_cast<size_t>(y) * width + x] = canvas.Pixel(x, y) != 0xFFFFFF;
    return inked;
}

// How two renderings of the same lines differ: the pixels only one of them sets, and of those
// the ones with no pixel of the other within one pixel.
struct Difference {
    int inkedA = 0;
    int inkedB = 0;
    int onlyOne = 0;
    int stray = 0;
};

Difference Compare(const std::vector<char>& a, const std::vector<char>& b, int width, int height)
{
    Difference d;
    const auto near = [&](const std::vector<char>& other, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int u = x + dx, v = y + dy;
                if (u >= 0 && v >= 0 && u < width && v < height && other[static_cast<size_t>(v) * width + u])
                    return true;
            }
        return false;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            d.inkedA += a[i];
            d.inkedB += b[i];
            if (a[i] != b[i]) {
                ++d.onlyOne;
                d.stray += !near(a[i] ? b : a, x, y);
            }
        }
    return d;
}

// A chart of the given curves, in red, each `width` wide, on axes from 0 to 10, each curve
// `copies` times, so that more than a thousand make the chart draw them sharp.
std::unique_ptr<wxgChartImage> Chart(const std::vector<Points>& lines, double width, int copies)
{
    auto image = std::make_unique<wxgChartImage>();
    for (int copy = 0; copy < copies; ++copy)
        for (const Points& points : lines) {
            auto* curve = new Curve(points);
            image->DoAddLayer(curve);
            curve->LineStyle().SetColor(*wxRED).SetWidth(width);
            curve->GetXAxis()->SetRange(0, 10);
            curve->GetYAxis()->SetRange(0, 10);
        }
    return image;
}

} // namespace

// Lines of every slope, dense runs in one column and segments to points off the plot, painted
// sharp straight into the image and by cairo's stroke (inside a group, which the direct
// painting leaves to cairo): the same pixels but for a few along the edges. The segments are
// set one by one, which a bevelled join of the stroke comes nearest to; its mitred joins
// would stick out at the sharp turns.
TEST(PixelLineSink, SharpCurvesSetThePixelsTheirStrokeSets)
{
    Points steep, dense;
    for (int i = 0; i <= 40; ++i)
        steep.push_back({ 1 + i * 0.2, 5 + 4.5 * std::sin(i * 0.9) });
    for (int i = 0; i <= 400; ++i)
        dense.push_back({ 3 + i * 0.0001, 2 + (i % 7) });
    const std::vector<Points> lines {
        { { 0.3, 1.1 }, { 9.7, 1.4 } },
        { { 0.5, 0.5 }, { 9.5, 9.5 } },
        { { 2.2, 0.2 }, { 2.9, 9.9 } },
        { { 5.05, 1 }, { 5.05, 9 } },
        { { 5, 2 }, { 6, 3 }, { 400, 160 } },
        { { -300, -900 }, { 8, 7 } },
        steep,
        dense,
    };
    constexpr int W = 320, H = 220;
    for (double width : { 1.0, 2.0, 3.0 }) {
        const auto image = Chart(lines, width, 130);
        ASSERT_GT(image->GetDataCount(), static_cast<long>(wxgChartImage::SmoothCurves));
        charttest::Canvas direct(W, H);
        direct.PaintImage(*image);
        charttest::Canvas stroked(W, H);
        cairo_set_line_join(stroked.cr(), CAIRO_LINE_JOIN_BEVEL);
        cairo_push_group(stroked.cr());
        stroked.PaintImage(*image);
        cairo_pop_group_to_source(stroked.cr());
        cairo_paint(stroked.cr());

        const Difference d = Compare(Inked(direct, W, H), Inked(stroked, W, H), W, H);
        SCOPED_TRACE("width " + std::to_string(width));
        EXPECT_GT(d.inkedB, 4000);
        EXPECT_LT(d.onlyOne, d.inkedB / 50);
        EXPECT_EQ(d.stray, 0);
        // Nothing of the curves lies outside the plot area.
        double px = 0, py = 0, pw = 0, ph = 0;
        image->GetPlotArea(&px, &py, &pw, &ph);
        int outside = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (x + 0.5 < px - 1 || x + 0.5 > px + pw + 1 || y + 0.5 < py - 1 || y + 0.5 > py + ph + 1)
                    outside += direct.Pixel(x, y) == 0xFF0000;
        EXPECT_EQ(outside, 0);
    }
}

// Single segments of every direction, length and width: the pixels of their stroke, but
// for a few where the butt ends cut across the pixels.
TEST(PixelLineSink, SegmentsSetThePixelsTheirStrokeSets)
{
    constexpr int W = 120, H = 120;
    for (double width : { 1.0, 2.0, 3.0, 4.0 })
        for (int degrees = 0; degrees < 360; degrees += 7) {
            const double angle = degrees * 3.14159265358979 / 180;
            const double length = 20 + degrees % 45;
            const double x0 = 60.3 + (degrees % 5) * 0.17, y0 = 59.8 - (degrees % 3) * 0.23;
            const double x1 = x0 + length * std::cos(angle), y1 = y0 + length * std::sin(angle);
            charttest::Canvas direct(W, H), stroked(W, H);
            for (cairo_t* cr : { direct.cr(), stroked.cr() }) {
                cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
                cairo_set_source_rgb(cr, 1, 0, 0);
                cairo_set_line_width(cr, width);
            }
            const std::unique_ptr<wxgPixelLineSink> sink
                = wxgPixelLineSink::Make(direct.cr(), wxgLineStyle(wxgLineStyle::Solid, width, 3));
            ASSERT_TRUE(sink);
            sink->MoveTo(x0, y0);
            sink->LineTo(x1, y1);
            sink->Stroke();
            cairo_move_to(stroked.cr(), x0, y0);
            cairo_line_to(stroked.cr(), x1, y1);
            cairo_stroke(stroked.cr());
            const Difference d = Compare(Inked(direct, W, H), Inked(stroked, W, H), W, H);
            SCOPED_TRACE("width " + std::to_string(width) + ", " + std::to_string(degrees) + " degrees");
            EXPECT_GE(d.inkedA, length * width * 0.6);
            EXPECT_LE(d.onlyOne, 4);
            EXPECT_EQ(d.stray, 0);
        }
}

// A horizontal and a vertical line, on and between pixel centres: exactly the rows and
// columns the stroke covers. Ends far off, where cairo's fixed-point coordinates overflow,
// still give the line through the image that the numbers give.
TEST(PixelLineSink, StraightLinesCoverTheirPixelsExactly)
{
    struct Case {
        double x0, y0, x1, y1, width;
        int left, top, right, bottom; // the pixels set, inclusive
    };
    const std::vector<Case> cases {
        { 10.5, 20.5, 40.5, 20.5, 1, 10, 20, 39, 20 },
        { 10, 20, 40, 20, 2, 10, 19, 39, 20 },
        { 10.2, 20.5, 40.2, 20.5, 3, 10, 19, 39, 21 },
        { 30.5, 5, 30.5, 15, 1, 30, 5, 30, 14 },
        { 30, 15, 30, 5, 2, 29, 5, 30, 14 },
        { -1e300, 5.5, 1e300, 5.5, 1, 0, 5, 59, 5 },
        { 7.5, 1e300, 7.5, -1e300, 1, 7, 0, 7, 39 },
    };
    for (const Case& c : cases) {
        charttest::Canvas canvas(60, 40);
        cairo_t* cr = canvas.cr();
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_set_line_width(cr, c.width);
        const wxgLineStyle style(wxgLineStyle::Solid, c.width, 3);
        const std::unique_ptr<wxgPixelLineSink> sink = wxgPixelLineSink::Make(cr, style);
        ASSERT_TRUE(sink);
        sink->MoveTo(c.x0, c.y0);
        sink->LineTo(c.x1, c.y1);
        sink->Stroke();
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                ASSERT_EQ(canvas.Pixel(x, y), inside ? 0xFF0000u : 0xFFFFFFu)
                    << "pixel " << x << "," << y << " of the line " << c.x0 << "," << c.y0 << " to " << c.x1 << ","
                    << c.y1 << " width " << c.width;
            }
    }
}

TEST(PixelLineSink, ASegmentToAPointFarOffCrossesTheImageWhereItsNumbersSay)
{
    // From (-1e9, -3e9) to (30, 20): x = 30 - (20 - y) / 3 (to 1e-8) at every row.
    charttest::Canvas canvas(60, 40);
    cairo_t* cr = canvas.cr();
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_set_line_width(cr, 1);
    const std::unique_ptr<wxgPixelLineSink> sink
        = wxgPixelLineSink::Make(cr, wxgLineStyle(wxgLineStyle::Solid, 1, 3));
    ASSERT_TRUE(sink);
    sink->MoveTo(-1e9, -3e9);
    sink->LineTo(30, 20);
    sink->Stroke();
    for (int y = 0; y < 40; ++y) {
        int red = 0;
        for (int x = 0; x < 60; ++x)
            if (canvas.Pixel(x, y) == 0xFF0000) {
                ++red;
                EXPECT_LT(std::fabs(x + 0.5 - (30 - (20 - (y + 0.5)) / 3)), 1.0) << x << "," << y;
            }
        if (y < 19) {
            EXPECT_GE(red, 1) << "row " << y;
        }
        if (y > 20) {
            EXPECT_EQ(red, 0) << "row " << y;
        }
    }
}

// Where pixels set directly would not be what cairo draws, cairo draws.
TEST(PixelLineSink, IsMadeOnlyWhereItSetsWhatTheStrokeWould)
{
    struct Case {
        const char* what;
        cairo_format_t format;
        double scale;
        int style;
        double width;
        bool smooth;
        bool rotated;
        double alpha;
        bool made;
    };
    const std::vector<Case> cases {
        { "sharp solid line", CAIRO_FORMAT_RGB24, 1, wxgLineStyle::Solid, 2, false, false, 1, true },
        { "with an alpha channel", CAIRO_FORMAT_ARGB32, 1, wxgLineStyle::Solid, 1, false, false, 1, true },
        { "on a screen of double density", CAIRO_FORMAT_RGB24, 2, wxgLineStyle::Solid, 2, false, false, 1, true },
        { "wider than MostWidth", CAIRO_FORMAT_RGB24, 2, wxgLineStyle::Solid, 3, false, false, 1, false },
        { "smooth", CAIRO_FORMAT_RGB24, 1, wxgLineStyle::Solid, 2, true, false, 1, false },
        { "dashed", CAIRO_FORMAT_RGB24, 1, wxgLineStyle::Dashed, 2, false, false, 1, false },
        { "rotated", CAIRO_FORMAT_RGB24, 1, wxgLineStyle::Solid, 2, false, true, 1, false },
        { "translucent", CAIRO_FORMAT_RGB24, 1, wxgLineStyle::Solid, 2, false, false, 0.5, false },
        { "on a mask", CAIRO_FORMAT_A8, 1, wxgLineStyle::Solid, 2, false, false, 1, false },
    };
    for (const Case& c : cases) {
        cairo_surface_t* surface = cairo_image_surface_create(c.format, 50, 50);
        cairo_surface_set_device_scale(surface, c.scale, c.scale);
        cairo_t* cr = cairo_create(surface);
        wxgLineStyle style(c.style, c.width, 3);
        style.apply(cr);
        cairo_set_source_rgba(cr, 0, 0, 1, c.alpha);
        cairo_set_antialias(cr, c.smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        if (c.rotated)
            cairo_rotate(cr, 0.3);
        EXPECT_EQ(wxgPixelLineSink::Make(cr, style) != nullptr, c.made) << c.what;
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // Nor into a vector picture.
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR, nullptr);
    cairo_t* cr = cairo_create(recording);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    EXPECT_FALSE(wxgPixelLineSink::Make(cr, wxgLineStyle(wxgLineStyle::Solid, 1, 3)));
    cairo_destroy(cr);
    cairo_surface_destroy(recording);
}

namespace {

// Zig-zags across a band of the canvas, so that the curves cover its middle many times over.
Points ZigZag(int curve)
{
    Points points;
    for (int k = 0; k <= 24; ++k) {
        const double x = 4 + k * 7.6 + (curve % 17) * 0.45;
        const double y = 75 + (k % 2 ? 1 : -1) * (20 + (curve * 7919 % 23)) + (curve % 3) * 0.29;
        points.push_back({ x, y });
    }
    return points;
}

// Draws the curves one sink each, blue ones among the red, as a chart would; with `tiles`
// the sinks share them, opened and kept for every curve.
void DrawCurves(cairo_t* cr, const std::vector<Points>& curves, wxgPixelTiles* tiles)
{
    for (size_t i = 0; i < curves.size(); ++i) {
        const bool blue = i >= 270 && i < 280;
        cairo_set_source_rgb(cr, blue ? 0 : 1, 0, blue ? 1 : 0);
        if (tiles)
            tiles->Open();
        const std::unique_ptr<wxgPixelLineSink> sink
            = wxgPixelLineSink::Make(cr, wxgLineStyle(wxgLineStyle::Solid, 1, 3), tiles);
        ASSERT_TRUE(sink);
        sink->MoveTo(curves[i].front().first, curves[i].front().second);
        for (const auto& [x, y] : curves[i])
            sink->LineTo(x, y);
        sink->Stroke();
        if (tiles) {
            tiles->Kept();
            tiles->Close();
        }
    }
}

} // namespace

// Three hundred curves over one band, ten blue ones among them, a few leaving for points far
// off: the rows a sink leaves out where the tiles hold its colour already change no pixel,
// also where a blue curve went over red tiles and a red one goes over it again.
TEST(PixelLineSink, RowsLeftOutWhereTheirColourIsAlreadyChangeNoPixel)
{
    std::vector<Points> curves;
    for (int i = 0; i < 300; ++i) {
        curves.push_back(ZigZag(i));
        // Some leave for a point far off, beyond what a pixel's index holds.
        if (i % 50 == 49)
            curves.back().push_back({ i % 100 ? 1e300 : -1e300, -1e300 });
    }
    constexpr int W = 200, H = 150;
    charttest::Canvas plain(W, H), tiled(W, H);
    for (cairo_t* cr : { plain.cr(), tiled.cr() }) {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, 2, 3, W - 5, H - 7);
        cairo_clip(cr);
    }
    wxgPixelTiles tiles;
    DrawCurves(plain.cr(), curves, nullptr);
    DrawCurves(tiled.cr(), curves, &tiles);

    int red = 0, blue = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            ASSERT_EQ(tiled.Pixel(x, y), plain.Pixel(x, y)) << "pixel " << x << "," << y;
            red += plain.Pixel(x, y) == 0xFF0000;
            blue += plain.Pixel(x, y) == 0x0000FF;
        }
    EXPECT_GT(red, 5000);
    EXPECT_GT(blue, 50);
    // The middle of the band is all red by the end, and the tiles know it.
    EXPECT_TRUE(tiles.Full(72.0, 72.0, 128.0, 78.0));
}

namespace {

// Paints a blue rectangle through cairo.
class BlueBox : public wxgLayer {
public:
    BlueBox(double x, double y, double w, double h)
        : m_box { x, y, w, h }
    {
    }
    void Paint(cairo_t* cr, wxgChartImage*) override
    {
        cairo_save(cr);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, m_box.x, m_box.y, m_box.w, m_box.h);
        cairo_fill(cr);
        cairo_restore(cr);
    }

private:
    wxgRect m_box;
};

} // namespace

// A chart of more than a thousand red lines that fill one band, a layer that paints a blue
// box over the band through cairo, and one red line more across the box: that line shows
// inside the box, drawn over what the layer painted, though the tiles knew the band as red.
TEST(PixelLineSink, ACurveAfterALayerPaintedOtherwiseIsDrawnWhole)
{
    // Lines a little slanted, and flat ones, packed closer than a pixel.
    std::vector<Points> band;
    for (int i = 0; i < 1100; ++i) {
        const double y = 4 + i * 2.0 / 1100;
        band.push_back(Points { { 0, y }, { 10, y + (i % 2 ? 0.03 : 0) } });
    }
    auto image = Chart(band, 1, 1);
    ASSERT_GT(image->GetDataCount(), static_cast<long>(wxgChartImage::SmoothCurves));
    constexpr int W = 320, H = 220;
    charttest::Canvas first(W, H);
    first.PaintImage(*image);
    double px = 0, py = 0, pw = 0, ph = 0;
    image->GetPlotArea(&px, &py, &pw, &ph);
    const double midY = py + ph / 2;
    image->DoAddLayer(new BlueBox(px + pw * 0.3, midY - 15, pw * 0.4, 30));
    auto* last = new Curve(Points { { 0, 5 }, { 10, 5 } });
    image->DoAddLayer(last);
    last->LineStyle().SetColor(*wxRED).SetWidth(1);
    last->GetXAxis()->SetRange(0, 10);
    last->GetYAxis()->SetRange(0, 10);

    charttest::Canvas canvas(W, H);
    canvas.PaintImage(*image);
    image->GetPlotArea(&px, &py, &pw, &ph);
    int redInBox = 0, blueInBox = 0;
    for (int x = static_cast<int>(px + pw * 0.35); x < px + pw * 0.65; ++x) {
        int redInColumn = 0;
        for (int y = static_cast<int>(midY - 10); y < midY + 10; ++y) {
            redInColumn += canvas.Pixel(x, y) == 0xFF0000;
            blueInBox += canvas.Pixel(x, y) == 0x0000FF;
        }
        EXPECT_EQ(redInColumn, 1) << "column " << x;
        redInBox += redInColumn;
    }
    EXPECT_GT(redInBox, 50);
    EXPECT_GT(blueInBox, 1000);
}
