/*
 * Checks how a frame's position and size are chosen from requested values, stored settings and
 * defaults, how a frame is then fitted into a work area, and how a caption is put into a label.
 * The geometry tests are driven by tables whose rows pair an input with the expected outcome.
 * Decide returns a new geometry, while KeepInSight changes the one it is called on.
 */
#include "wxQZ/UI/FrameSettings.h"

#include "wxQZ/ParamSource/XMLParamSource.h"

#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using wxQZ::FrameGeometry;

struct GeometryCase {
    const char* name;
    // Keys are relative to the settings path of the frame. The values are long so that a row can
    // hold numbers beyond the range of int.
    std::map<std::string, long> stored;
    wxPoint requested;
    wxSize requestedSize;
    wxPoint position;
    wxSize size;
};

class FrameGeometryDecide : public testing::TestWithParam<GeometryCase> { };

TEST_P(FrameGeometryDecide, GivesPositionAndSize)
{
    const GeometryCase& c = GetParam();
    wxQZ::XMLParamSource settings;
    // An empty map leaves the settings without entries, which is the case of a first start.
    for (const auto& [key, value] : c.stored)
        settings.setInt("/MainFrame/" + wxString::FromUTF8(key), value);
    const FrameGeometry g = FrameGeometry::Decide(c.requested, c.requestedSize, settings, "/MainFrame/");
    EXPECT_EQ(g.position, c.position);
    EXPECT_EQ(g.size, c.size);
}

// The key "right" holds the y coordinate, not an edge: left 30 and right 40 give the position (30,
// 40).
const std::map<std::string, long> STORED
    = { { "left", 30 }, { "right", 40 }, { "width", 800 }, { "height", 500 } };

// A requested size of { -1, 300 } becomes 600 × 300 without a look at the stored 800 × 500,
// whereas a width of 0 brings in both stored values. Negative coordinates become 0, and stored
// sizes of 0 or less give way to 600 × 400. Numbers beyond int are limited to its range:
// 5000000000 becomes INT_MAX, and a height of -5000000000 ends as the default 400.
INSTANTIATE_TEST_SUITE_P(Cases, FrameGeometryDecide,
    testing::Values(
        GeometryCase { "FirstStart", {}, wxDefaultPosition, wxDefaultSize, { 0, 0 }, { 600, 400 } },
        GeometryCase { "StoredGeometry", STORED, wxDefaultPosition, wxDefaultSize, { 30, 40 }, { 800, 500 } },
        GeometryCase { "RequestedValuesWin", STORED, { 5, 6 }, { 700, 300 }, { 5, 6 }, { 700, 300 } },
        GeometryCase {
            "PartlyDefaultSizeIsNotRead", STORED, wxDefaultPosition, { -1, 300 }, { 30, 40 }, { 600, 300 } },
        GeometryCase {
            "ZeroWidthReadsTheStoredSize", STORED, wxDefaultPosition, { 0, 300 }, { 30, 40 }, { 800, 500 } },
        GeometryCase { "NegativeStoredLeft", { { "left", -20 }, { "right", 50 } }, wxDefaultPosition,
            wxDefaultSize, { 0, 50 }, { 600, 400 } },
        GeometryCase { "NegativeRequestedPosition", {}, { -5, 10 }, { 100, 100 }, { 0, 10 }, { 100, 100 } },
        GeometryCase { "NonPositiveStoredSize", { { "width", 0 }, { "height", -3 } }, wxDefaultPosition,
            wxDefaultSize, { 0, 0 }, { 600, 400 } },
        GeometryCase { "HugeStoredValues",
            { { "left", 5000000000L }, { "width", 5000000000L }, { "height", -5000000000L } },
            wxDefaultPosition, wxDefaultSize, { INT_MAX, 0 }, { INT_MAX, 400 } }),
    [](const testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

TEST(FrameGeometryKeepInSight, AFrameOutOfSightMovesToTheEdgeOfTheArea)
{
    // A work area of 1600 × 1000 right of another display's 1920 pixels, under a top
    // bar of 28.
    const wxRect area(1920, 28, 1600, 972);
    // The area ends at x = 1920 + 1600 = 3520 and y = 28 + 972 = 1000. At x = 3400 there are 120
    // pixels of the frame left in sight and it stays; at x = 3500 only 20 are left and it moves to
    // the left edge. Each direction is judged by itself, so y stays 100 there.
    const struct {
        wxPoint stored;
        wxPoint shown;
    } cases[] = {
        { { 2000, 100 }, { 2000, 100 } }, // inside
        { { 3400, 950 }, { 3400, 950 } }, // a corner of the title bar still inside
        { { 3500, 100 }, { 1920, 100 } }, // beyond the right edge
        { { 2000, 1200 }, { 2000, 28 } }, // below the bottom
        { { 9000, 3000 }, { 1920, 28 } }, // far off
        { { 100, 10 }, { 1920, 28 } }, // left of the area and under the top bar
    };
    for (const auto& c : cases) {
        FrameGeometry g { c.stored, { 800, 600 } };
        g.KeepInSight(area);
        EXPECT_EQ(g.position, c.shown) << c.stored.x << "," << c.stored.y;
        EXPECT_EQ(g.size, wxSize(800, 600));
    }
}

// A frame kept at 1440 × 1110 on a 1600 × 1200 screen, opened on a 1024 × 700 one: it
// shrinks to the area, every pane in sight; a direction it fits in keeps its size.
TEST(FrameGeometryKeepInSight, AFrameLargerThanTheAreaShrinksToIt)
{
    // The area reaches from y = 25 to 700. A direction that has to shrink also starts at the edge
    // of the area, while the other keeps its position. The last row is exactly as large as the
    // area and stays at (64, 48), although it then ends at x = 1088, beyond 1024.
    const wxRect area(0, 25, 1024, 675);
    const struct {
        wxPoint stored;
        wxSize storedSize;
        wxPoint shown;
        wxSize shownSize;
    } cases[] = {
        { { 64, 48 }, { 1440, 1110 }, { 0, 25 }, { 1024, 675 } },
        { { 64, 48 }, { 1440, 500 }, { 0, 48 }, { 1024, 500 } },
        { { 64, 48 }, { 900, 1110 }, { 64, 25 }, { 900, 675 } },
        { { 64, 48 }, { 1024, 675 }, { 64, 48 }, { 1024, 675 } },
    };
    for (const auto& c : cases) {
        FrameGeometry g { c.stored, c.storedSize };
        g.KeepInSight(area);
        EXPECT_EQ(g.position, c.shown) << c.storedSize.x << "x" << c.storedSize.y;
        EXPECT_EQ(g.size, c.shownSize) << c.storedSize.x << "x" << c.storedSize.y;
    }
}

TEST(FillCaptionTest, PutsTheCaptionInAsPlainText)
{
    EXPECT_EQ(wxQZ::FillCaption("%s", "Log"), "Log");
    EXPECT_EQ(wxQZ::FillCaption("Show %s", "Log"), "Show Log");
    EXPECT_EQ(wxQZ::FillCaption("%s and %s", "Log"), "Log and Log");
    // What a formatter would read as orders stays text.
    EXPECT_EQ(wxQZ::FillCaption("%n%d %s %%s", "Log"), "%n%d Log %Log");
    // The inserted caption is not searched again, so a "%s" inside it stays as text.
    EXPECT_EQ(wxQZ::FillCaption("%s", "100%s"), "100%s");
    EXPECT_EQ(wxQZ::FillCaption("%s", ""), "");
    EXPECT_EQ(wxQZ::FillCaption("fixed", "Log"), "fixed");
}

} // namespace
