/*
 * Checks a layer that paints a grid of values as coloured cells, from the arithmetic up to the
 * pixels. The colour function and the index calculations of Range are tested alone first. A small
 * map with fixed values then shows which ranges it offers the axes and where its cells land on a
 * painted canvas.
 */
#include "wxgChart/wxgDataMapLayer.h"

#include "ChartTestSupport.h"
#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgChartImage.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace wxgChart;
using Range = wxgDataMapLayer::Range;

namespace {

const double NaN = wxgLayer::NaN;

// A 3 x 2 grid over x 0, 5, 10 and y 0, 10; the cell (1, 1) is empty.
class Map : public wxgDataMapLayer {
public:
    Map()
        : wxgDataMapLayer("map")
    {
        m_xgrid.setFromRange(0, 10, 3);
        m_ygrid.setFromRange(0, 10, 2);
    }
    double GetMapValue(long ix, long iy) override
    {
        // The row is y and the column is x, so the NaN belongs to x = 5, y = 10.
        static const double values[2][3] = { { 0, 0.25, 0.5 }, { 1, NaN, 0.75 } };
        return values[iy][ix];
    }
};

} // namespace

TEST(DataMapLayer, ColourTable)
{
    struct Case {
        double v;
        int red, green, blue;
    };
    // The numbers agree with sqrt(v) for red, v cubed for green and sin(2πv) for blue, scaled to
    // 255, clamped and truncated: 0.25 gives 127.5, 3.98 and 255.
    const Case cases[] = {
        { 0, 0, 0, 0 },
        { 0.25, 127, 3, 255 },
        { 0.5, 180, 31, 0 },
        { 1, 255, 255, 0 },
        { 2, 255, 255, 0 },
        { -0.75, 0, 0, 255 },
        { NaN, 0, 0, 0 },
        { INFINITY, 255, 255, 0 },
    };
    for (const Case& c : cases) {
        // The bytes run blue, green, red. No case expects a 9, so a channel left unwritten fails.
        unsigned char rgb[3] = { 9, 9, 9 };
        wxgDataMapLayer::ColourFromValue(c.v, rgb);
        EXPECT_EQ(rgb[2], c.red) << c.v;
        EXPECT_EQ(rgb[1], c.green) << c.v;
        EXPECT_EQ(rgb[0], c.blue) << c.v;
    }
}

TEST(DataMapLayer, GridIndices)
{
    Range r;
    r.setFromRange(1, 3, 5); // 1, 1.5, 2, 2.5, 3
    EXPECT_EQ(r.step, 0.5);
    EXPECT_EQ(r.stop(), 3);
    EXPECT_TRUE(r.valid());
    EXPECT_EQ(r.get(3), 2.5);
    // 1.74 lies 1.48 steps from the start and rounds to 1; 1.75 lies exactly 1.5 steps away and
    // rounds up.
    EXPECT_EQ(r.index(1.74), 1);
    EXPECT_EQ(r.index(1.75), 2);
    EXPECT_EQ(r.floor_index(1.99), 1);
    EXPECT_EQ(r.ceil_index(1.51), 2);
    EXPECT_EQ(r.index(-100), 0);
    EXPECT_EQ(r.ceil_index(100), 4);
    EXPECT_EQ(r.bound_index(-1), 0);
    EXPECT_EQ(r.bound_index(9), 4);
    EXPECT_EQ(r.index(NaN), 0);
    // Far too large for an integer index, so the value has to be clamped before it is converted.
    EXPECT_EQ(r.floor_index(1e300), 4);
    EXPECT_EQ(r.floor_index(-INFINITY), 0);
    Range empty;
    EXPECT_FALSE(empty.valid());
}

TEST(DataMapLayer, PreferedRangesWithoutScan)
{
    Map map;
    double min = 0, max = 0;
    EXPECT_FALSE(map.GetPreferedXRange(min, max, false));
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 10);
    // A logarithmic axis cannot start at 0: the step takes its place.
    EXPECT_FALSE(map.GetPreferedXRange(min, max, true));
    EXPECT_EQ(min, 5);
    EXPECT_EQ(max, 10);
    EXPECT_FALSE(map.GetPreferedYRange(0, 1, min, max, false));
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 10);
    double x = 0, y = 0;
    map.RewindData();
    EXPECT_FALSE(map.GetNextData(x, y));
}

TEST(DataMapLayer, CellsAreCentredOnTheirGridPoints)
{
    wxgChartImage image;
    auto* x = new wxgXAxisLayer("x");
    auto* y = new wxgYAxisLayer("y");
    image.DoAddLayer(x);
    image.DoAddLayer(y);
    x->Grid().SetStyle(wxgLineStyle::NoLine);
    y->Grid().SetStyle(wxgLineStyle::NoLine);
    // Cells are 5 wide and 10 high, so the map spans x -2.5 to 12.5 and y -5 to 15; the sample at
    // x = 13 is off the map but still inside the axes.
    x->SetRange(-5, 15);
    y->SetRange(-5, 15);
    auto* map = new Map;
    image.DoAddLayer(map);
    charttest::Canvas canvas(400, 300);
    canvas.PaintImage(image);
    auto colourAt = [&](double vx, double vy) {
        return canvas.Pixel(std::lround(x->ToCoord(vx)), std::lround(y->ToCoord(vy)));
    };
    auto expected = [](double v) {
        unsigned char rgb[3];
        wxgDataMapLayer::ColourFromValue(v, rgb);
        return static_cast<unsigned>(rgb[2] << 16 | rgb[1] << 8 | rgb[0]);
    };
    // The casts to int keep a negative difference from wrapping; each channel may be off by up to
    // 4.
    auto near = [](unsigned a, unsigned b) {
        for (int shift : { 0, 8, 16 })
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 4)
                return false;
        return true;
    };
    EXPECT_TRUE(near(colourAt(0, 0), expected(0))) << std::hex << colourAt(0, 0);
    EXPECT_TRUE(near(colourAt(5, 0), expected(0.25))) << std::hex << colourAt(5, 0);
    EXPECT_TRUE(near(colourAt(10, 10), expected(0.75))) << std::hex << colourAt(10, 10);
    EXPECT_TRUE(near(colourAt(0, 10), expected(1))) << std::hex << colourAt(0, 10);
    // The empty cell lets the white background through.
    EXPECT_EQ(colourAt(5, 10), 0xFFFFFFu);
    // Half a step beyond the grid nothing is painted.
    EXPECT_EQ(colourAt(13, 5), 0xFFFFFFu);
}
