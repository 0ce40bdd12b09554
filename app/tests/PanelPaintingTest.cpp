#include "UI/PanelPainting.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wxQZ/ParamSource/StringParamSource.h>

namespace {

std::vector<std::string> Utf8(const std::vector<wxString>& lines)
{
    std::vector<std::string> out;
    for (const wxString& line : lines)
        out.push_back(line.utf8_string());
    return out;
}

struct WrapCase {
    const char* text;
    int cpl;
    std::vector<std::string> lines;
};

// Worked by hand with the rule: cut at i = start + cpl; step back over letters, but not
// below start + cpl / 3 (at least start + 1); a blank at the cut is dropped.
const WrapCase wrapCases[] = {
    // A long word: min = start + 3, so pieces of 3 until at most 9 letters remain.
    { "abcdefghijklmnop", 9, { "abc", "def", "ghi", "jklmnop" } },
    { "short", 9, { "short" } },
    { "abcdefghi", 9, { "abcdefghi" } }, // exactly cpl: one line
    // Cut before the word "efgh" (back from 'h' at 9 to the blank at 5), blank dropped.
    { "ab cd efgh ij", 9, { "ab cd", "efgh ij" } },
    { "abcdefgh xy", 9, { "abcdefgh", "xy" } },
    // Digits are no letters: cut right at cpl.
    { "1234567890123", 9, { "123456789", "0123" } },
    // Narrower than a character: one character per line, and the loop ends.
    { "abc", 0, { "a", "b", "c" } },
    { "abc", -4, { "a", "b", "c" } },
    { "a b", 1, { "a", "b" } },
    // cpl / 3 = 0 would cut an empty line forever; at least one character moves on.
    { "abcd", 2, { "a", "b", "cd" } },
    { "", 9, {} },
};

} // namespace

TEST(PanelPaintingTest, WrapItemLabelCutsWordsAndAlwaysAdvances)
{
    for (const WrapCase& c : wrapCases)
        EXPECT_EQ(Utf8(WrapItemLabel(wxString::FromUTF8(c.text), c.cpl)), c.lines)
            << "'" << c.text << "' cpl " << c.cpl;
}

TEST(PanelPaintingTest, LayoutCentresTheLinesInTheRectangle)
{
    // "short": 5 characters 50 wide, so 10 per character and cpl = 100 / 10 = 10; line
    // height 12 + 3. x = 10 + (100 - 50) / 2 = 35; y = 20 + (40 - 15) / 2 = 32.
    const std::vector<LabelLine> one = LayoutItemLabel("short", wxRect(10, 20, 100, 40), 50, 12, 3);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].text, "short");
    EXPECT_EQ(one[0].pos, wxPoint(35, 32));

    // 16 letters 160 wide in a rectangle 95 wide: cpl 9, lines of 3, 3, 3 and 7. The
    // block (4 x 15 = 60) is taller than the rectangle (30): top = (30 - 60) / 2 = -15.
    // x = floor((95 - 30) / 2) = 32 for 3 letters, floor((95 - 70) / 2) = 12 for 7.
    const std::vector<LabelLine> four = LayoutItemLabel("abcdefghijklmnop", wxRect(0, 0, 95, 30), 160, 12, 3);
    ASSERT_EQ(four.size(), 4u);
    const wxPoint expected[] = { { 32, -15 }, { 32, 0 }, { 32, 15 }, { 12, 30 } };
    for (size_t j = 0; j < 4; ++j)
        EXPECT_EQ(four[j].pos, expected[j]) << j;
    EXPECT_EQ(four[3].text, "jklmnop");
}

TEST(PanelPaintingTest, LayoutOfEmptyOrUnmeasurableLabelsEnds)
{
    EXPECT_TRUE(LayoutItemLabel("", wxRect(0, 0, 100, 20), 0, 12, 3).empty());
    // A rectangle without width: one character per line.
    EXPECT_EQ(LayoutItemLabel("abc", wxRect(0, 0, 0, 20), 30, 12, 3).size(), 3u);
    // Text that measures nothing fits on one line.
    const std::vector<LabelLine> flat = LayoutItemLabel("abc", wxRect(0, 0, 100, 20), 0, 12, 3);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0].pos.x, 50);
}

TEST(PanelPaintingTest, AListItemsLabelStandsRightOfItsIcon)
{
    const ListItemPlacement withIcon = PlaceListItem(wxRect(10, 20, 100, 36), wxSize(32, 32));
    EXPECT_EQ(withIcon.icon, wxRect(12, 22, 32, 32));
    EXPECT_EQ(withIcon.label, wxRect(46, 20, 64, 36)) << "two pixels after the icon, to the item's end";
    EXPECT_FALSE(withIcon.icon.Intersects(withIcon.label));

    const ListItemPlacement plain = PlaceListItem(wxRect(10, 20, 100, 16), wxSize());
    EXPECT_TRUE(plain.icon.IsEmpty());
    EXPECT_EQ(plain.label, wxRect(10, 20, 100, 16));
}

TEST(PanelPaintingTest, ALabelRectangleAsWideAsItsTextKeepsItOnOneLine)
{
    // 7 characters 58 pixels wide: in doubles 58 / (58 / 7) comes out just below 7.
    const std::vector<LabelLine> lines = LayoutItemLabel("Mirror1", wxRect(0, 0, 58, 20), 58, 12, 3);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Mirror1");
}

TEST(PanelPaintingTest, HintLinesSplitAtLineFeeds)
{
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        { "drag elements\ninto this window", { "drag elements", "into this window" } },
        { "one\n", { "one" } }, // a trailing line feed adds no line
        { "a\n\nb", { "a", "", "b" } }, // an empty line still takes its place
        { "\na", { "", "a" } },
        { "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(HintLines(c.text)), c.lines) << c.text;
}

TEST(PanelPaintingTest, DropMarkerLiesOnTheEdgeOfTheLineAndPointsBySide)
{
    // A line at (10, 40), 200 x 18: middle x = 110; top edge 40, bottom edge 57; the
    // triangle's base is at y0 + 1, 7 up and down, its tip 14 to the side.
    const wxRect line(10, 40, 200, 18);
    const struct {
        DropSide side;
        wxRect bar;
        wxPoint tip, lower, upper;
    } cases[] = {
        { DropSide::Before, { 10, 40, 200, 3 }, { 96, 41 }, { 110, 48 }, { 110, 34 } },
        { DropSide::After, { 10, 57, 200, 3 }, { 124, 58 }, { 110, 65 }, { 110, 51 } },
        { DropSide::End, { 10, 57, 200, 3 }, { 96, 58 }, { 110, 65 }, { 110, 51 } },
    };
    for (const auto& c : cases) {
        const DropMarkerShape shape = TreeDropMarker(line, c.side);
        EXPECT_EQ(shape.bar, c.bar) << static_cast<int>(c.side);
        EXPECT_EQ(shape.triangle[0], c.tip) << static_cast<int>(c.side);
        EXPECT_EQ(shape.triangle[1], c.lower) << static_cast<int>(c.side);
        EXPECT_EQ(shape.triangle[2], c.upper) << static_cast<int>(c.side);
    }
}

TEST(PanelPaintingTest, ColoursComeFromTheSettingsOrTheirDefaults)
{
    wxQZ::StringParamSource settings;
    const PanelColours defaults = ReadPanelColours(settings);
    EXPECT_EQ(defaults.start, wxColour(255, 255, 255));
    EXPECT_EQ(defaults.end, wxColour(0xff, 0xef, 0xc8));
    EXPECT_EQ(defaults.stripes, wxColour(0xff, 0x64, 0x64));

    settings.setString("/rpanel/colours/start", "#102030");
    settings.setString("/rpanel/colours/end", "");
    settings.setString("/rpanel/colours/stripes", "no colour");
    const PanelColours read = ReadPanelColours(settings);
    EXPECT_EQ(read.start, wxColour(0x10, 0x20, 0x30));
    EXPECT_EQ(read.end, wxColour(0xff, 0xef, 0xc8));
    EXPECT_EQ(read.stripes, wxColour(0xff, 0x64, 0x64));
}
