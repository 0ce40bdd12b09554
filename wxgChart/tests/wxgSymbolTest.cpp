/*
 * Checks wxgSymbol by the calls it makes on a sink and, in the last test, by the pixels it leaves
 * on a canvas. Drawing centres a symbol on (50, 20) and returns the recorded calls as strings, so
 * both coordinates and call order must match exactly.
 */
#include "wxgChart/wxgSymbol.h"

#include "ChartTestSupport.h"

#include <gtest/gtest.h>

using charttest::RecordingSink;
using wxgChart::wxgSymbol;

namespace {

std::vector<std::string> Drawing(int symbol, double size = 10)
{
    RecordingSink sink;
    wxgSymbol(symbol, size).Draw(sink, 50, 20);
    return sink.calls;
}

} // namespace

TEST(Symbol, ShapesAreTheirPaths)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Drawing(0), (V { "M 45 20", "L 55 20", "M 50 15", "L 50 25", "stroke" }));
    EXPECT_EQ(Drawing(1), (V { "M 45 15", "L 55 25", "M 45 25", "L 55 15", "stroke" }));
    EXPECT_EQ(Drawing(3), (V { "R 45 15 10 10", "stroke", "C 50 20 1", "fill" }));
    EXPECT_EQ(Drawing(4), (V { "C 50 20 5", "stroke", "C 50 20 1", "fill" }));
    // Triangles sit half a unit off the centred box: with size 10 this one spans 14.5 to 24.5
    // instead of 15 to 25, and the inverted one 15.5 to 25.5.
    EXPECT_EQ(Drawing(5), (V { "M 45 24.5", "L 50 14.5", "L 55 24.5", "Z", "stroke", "C 50 20 1", "fill" }));
    EXPECT_EQ(
        Drawing(6), (V { "M 45 20", "L 50 15", "L 55 20", "L 50 25", "Z", "stroke", "C 50 20 1", "fill" }));
    EXPECT_EQ(Drawing(7), (V { "M 45 15.5", "L 50 25.5", "L 55 15.5", "Z", "stroke", "C 50 20 1", "fill" }));
    EXPECT_EQ(Drawing(8), (V { "R 45 15 10 10", "fill" }));
    EXPECT_EQ(Drawing(9), (V { "C 50 20 5", "fill" }));
    EXPECT_EQ(Drawing(12), (V { "M 45 15.5", "L 50 25.5", "L 55 15.5", "Z", "fill" }));
}

TEST(Symbol, PlusAndCrossDrawsBoth)
{
    const auto calls = Drawing(2);
    // Plus and cross take five calls each, so index 4 ends the first and index 5 starts the
    // second.
    ASSERT_EQ(calls.size(), 10u);
    EXPECT_EQ(calls[4], "stroke");
    EXPECT_EQ(calls[5], "M 45 15");
}

TEST(Symbol, NumbersWrapAndNegativeNumbersDrawLittleOrNothing)
{
    // Numbers repeat after 13, so 25 becomes 25 - 13 = 12.
    EXPECT_EQ(Drawing(13), Drawing(0));
    EXPECT_EQ(Drawing(25), Drawing(12));
    EXPECT_EQ(Drawing(-1), (std::vector<std::string> { "C 50 20 1", "fill" }));
    EXPECT_TRUE(Drawing(-2).empty());
    EXPECT_EQ(wxgSymbol::maxSymbol, 13);
}

TEST(Symbol, FilledSquareInksItsExtent)
{
    charttest::Canvas canvas;
    wxgSymbol(8, 10).plot(canvas.cr(), 50, 50);
    EXPECT_EQ(canvas.Pixel(46, 46), 0x000000u);
    EXPECT_EQ(canvas.Pixel(53, 53), 0x000000u);
    EXPECT_EQ(canvas.Pixel(57, 50), 0xFFFFFFu);
    // Size 10 around (50, 50) covers 45 to 55 both ways, on whole pixels, which gives 10 * 10 =
    // 100.
    EXPECT_EQ(canvas.Inked(), 100);
}
