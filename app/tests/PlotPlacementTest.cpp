// Where the beam plot puts pictures, texts and its tip: positions worked out by hand on
// small layouts.
#include "UI/plot/PlotPlacement.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

void ExpectCentres(
    const std::vector<double>& actual, const std::vector<double>& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) {
        if (std::isnan(expected[i])) {
            EXPECT_TRUE(std::isnan(actual[i])) << what << " #" << i;
        } else {
            EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " #" << i;
        }
    }
}

} // namespace

TEST(SpreadApart, OverlappingPicturesMoveApartAroundWhereTheyWantToBe)
{
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> wanted;
        std::vector<double> centres;
        double lo = -1e9, hi = 1e9;
    } cases[] = {
        { "apart already", { { 100, 32 }, { 140, 32 }, { 300, 32 } }, { 100, 140, 300 } },
        { "touching is not overlapping", { { 100, 32 }, { 132, 32 } }, { 100, 132 } },
        // Two at 200 and 202: a row 64 wide whose members want its left edge at 184 and at
        // 202 - 16 - 32 = 154, so at 169.
        { "nearly the same z", { { 200, 32 }, { 202, 32 } }, { 185, 217 } },
        // Listed out of order: each keeps its own entry, the row is laid out along x.
        { "in any order", { { 202, 32 }, { 200, 32 } }, { 217, 185 } },
        // Three at 300: the row of 96 centred on 300.
        { "three at one place", { { 300, 32 }, { 300, 32 }, { 300, 32 } }, { 268, 300, 332 } },
        // The row of the first two (left edge 169, 64 wide) reaches the third, which wants
        // its left edge at 214: one row whose left edge is the mean of 184, 154 and
        // 214 - 64 = 150, 162.667.
        { "a row meets the next", { { 200, 32 }, { 202, 32 }, { 230, 32 } },
            { 162 + 2.0 / 3 + 16, 162 + 2.0 / 3 + 48, 162 + 2.0 / 3 + 80 } },
        { "no width, no picture", { { 200, 0 }, { 200, 32 }, { NaN, 32 } }, { 200, 200, NaN } },
        // The row of two at 40 would start at 8: within 34 to 130 it starts at 34.
        { "kept within the bounds", { { 40, 32 }, { 40, 32 } }, { 50, 82 }, 34, 130 },
        // 128 wide does not fit into 96: the row stays centred where it wants to be.
        { "wider than the bounds", { { 40, 32 }, { 40, 32 }, { 40, 32 }, { 40, 32 } }, { -8, 24, 56, 88 }, 34,
            130 },
    };
    for (const Case& c : cases)
        ExpectCentres(SpreadApart(c.wanted, c.lo, c.hi), c.centres, c.what);
}

TEST(TakenSpans, TextGoesNextToTakenSpansNearestWhereItWantsToBe)
{
    TakenSpans icons;
    for (const auto& [left, right] : { std::pair(100.0, 132.0), { 250.0, 282.0 }, { 380.0, 412.0 } })
        icons.Add(left, right);
    struct Case {
        const char* what;
        double width, lo, preferred;
        double right;
    } cases[] = {
        { "free where wanted", 60, 90, 240, 240 },
        { "pushed left of an icon", 60, 90, 390, 380 },
        { "pushed right of an icon", 60, 90, 300, 342 },
        { "nearest gap that is wide enough", 100, 90, 380, 250 },
        { "gap at the end", 30, 90, 460, 450 },
        { "nowhere wide enough", 200, 90, 380, NaN },
        { "a window starting inside an icon", 60, 120, 150, 192 },
        { "a window that starts in a gap", 20, 290, 300, 310 },
    };
    for (const Case& c : cases) {
        const double right = icons.FreeSpot(c.width, c.lo, 450, c.preferred);
        if (std::isnan(c.right)) {
            EXPECT_TRUE(std::isnan(right)) << c.what << ": " << right;
        } else {
            EXPECT_DOUBLE_EQ(right, c.right) << c.what;
        }
    }
}

// Spans that overlap or touch join into one, whatever order they come in; the room between
// them is what it was.
TEST(TakenSpans, OverlappingSpansJoin)
{
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> spans;
        std::size_t count;
        double right; // for a text 40 wide wanted at 240, within 0 to 400
    } cases[] = {
        { "overlapping", { { 100, 200 }, { 150, 250 } }, 1, 290 },
        { "overlapping, the later first", { { 150, 250 }, { 100, 200 } }, 1, 290 },
        { "one inside another", { { 100, 250 }, { 150, 200 } }, 1, 290 },
        { "touching", { { 100, 150 }, { 150, 250 } }, 1, 290 },
        { "bridged", { { 100, 150 }, { 200, 250 }, { 140, 210 } }, 1, 290 },
        { "apart", { { 100, 150 }, { 200, 250 } }, 2, 200 },
        { "not a number", { { NaN, 150 }, { 200, NaN } }, 0, 240 },
    };
    for (const Case& c : cases) {
        TakenSpans taken;
        for (const auto& [left, right] : c.spans)
            taken.Add(left, right);
        EXPECT_EQ(taken.Count(), c.count) << c.what;
        EXPECT_DOUBLE_EQ(taken.FreeSpot(40, 0, 400, 240), c.right) << c.what;
    }
}

TEST(CoveredStretches, CountsSegmentsAndLonePointsThroughTheBox)
{
    const PlotBox box { 10, 10, 20, 10 }; // x 10..30, y 10..20
    struct Case {
        const char* what;
        std::vector<PlotPolyline> curves;
        long covered;
    } cases[] = {
        { "crossing without a point inside", { { { 0, 15 }, { 40, 15 } } }, 1 },
        { "passing above", { { { 0, 5 }, { 40, 5 } } }, 0 },
        { "diagonal past the corner", { { { 25, 0 }, { 40, 15 } } }, 0 },
        { "diagonal through the corner", { { { 20, 0 }, { 40, 20 } } }, 1 },
        { "ending inside", { { { 0, 0 }, { 15, 15 }, { 15, 40 } } }, 2 },
        { "a gap breaks the line", { { { 0, 15 }, { NaN, NaN }, { 40, 15 } } }, 0 },
        { "a lone point inside", { { { NaN, 1 }, { 20, 15 }, { NaN, 1 } } }, 1 },
        { "two curves", { { { 0, 15 }, { 40, 15 } }, { { 20, 0 }, { 20, 40 } } }, 2 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoveredStretches(box, c.curves), c.covered) << c.what;
}

// A curve of a hundred thousand points across 600 pixels, broken twice, keeps a point per
// pixel it crosses and each break once; the tip goes where it goes for every point.
TEST(AppendDrawn, ADenseCurveKeepsAPointPerPixelAndEveryBreak)
{
    PlotPolyline dense, drawn;
    constexpr int Count = 100000;
    for (int i = 0; i < Count; ++i) {
        const bool broken = (i >= 30000 && i < 30010) || i == 70000;
        const double x = broken ? NaN : 50 + 600.0 * i / Count;
        const double y = broken ? NaN : 190 - 0.0005 * (x - 50) * (x - 50);
        dense.emplace_back(x, y);
        AppendDrawn(drawn, x, y);
    }
    EXPECT_LT(drawn.size(), 1300u) << "about a point per pixel column and row crossed";
    EXPECT_GT(drawn.size(), 600u);
    size_t breaks = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        if (std::isnan(drawn[i].first)) {
            ++breaks;
            continue;
        }
        if (i > 0 && !std::isnan(drawn[i - 1].first))
            EXPECT_FALSE(std::floor(drawn[i].first) == std::floor(drawn[i - 1].first)
                && std::floor(drawn[i].second) == std::floor(drawn[i - 1].second))
                << "two points in one pixel at " << i;
    }
    EXPECT_EQ(breaks, 2u);

    const PlotBox area { 50, 0, 600, 300 };
    for (const auto& [px, py] : std::vector<std::pair<double, double>> { { 100, 280 }, { 600, 280 }, { 350, 150 } })
        EXPECT_EQ(TipCorner(area, 200, 60, { drawn }, px, py), TipCorner(area, 200, 60, { dense }, px, py))
            << px << ", " << py;
}

TEST(TipCorner, TakesTheFirstCornerClearOfCurvesAndPointer)
{
    // A plot area from (50, 40) to (650, 340); the tip is 200 x 60 and stays 3 pixels in.
    const PlotBox area { 50, 40, 600, 300 };
    const std::pair<double, double> bottomLeft { 53, 277 }, bottomRight { 447, 277 }, topLeft { 53, 43 },
        topRight { 447, 43 };
    const PlotPolyline waist = { { 50, 190 }, { 350, 150 }, { 650, 60 } }; // rises to the right
    const PlotPolyline low = { { 50, 330 }, { 200, 320 } }; // along the bottom at the left
    EXPECT_EQ(TipCorner(area, 200, 60, {}, 400, 200), bottomLeft);
    EXPECT_EQ(TipCorner(area, 200, 60, { waist }, 400, 200), bottomLeft);
    EXPECT_EQ(TipCorner(area, 200, 60, { waist, low }, 400, 200), bottomRight);
    EXPECT_EQ(TipCorner(area, 200, 60, { waist }, 100, 300), bottomRight) << "the pointer is in the corner";
    EXPECT_EQ(TipCorner(area, 200, 60, { waist, low }, 600, 300), topLeft);
    // Curves everywhere: the corner that covers the fewest stretches.
    const PlotPolyline zigzag = { { 60, 50 }, { 60, 330 }, { 640, 50 }, { 640, 330 } };
    const PlotPolyline leftEdge = { { 100, 30 }, { 100, 350 } };
    EXPECT_EQ(TipCorner(area, 200, 60, { zigzag, leftEdge }, 350, 190), bottomRight);
    // Bottom left 3, bottom right 3, top left 2, top right 2: the first of the fewest.
    const PlotPolyline vee = { { 600, 300 }, { 610, 310 }, { 620, 300 } };
    EXPECT_EQ(TipCorner(area, 200, 60, { zigzag, leftEdge, vee }, 350, 190), topLeft);
    const PlotPolyline floor = { { 50, 300 }, { 650, 300 } };
    EXPECT_EQ(TipCorner(area, 200, 60, { leftEdge, floor }, 350, 190), topRight);
}

// A tip wider or taller than the plot area reaches out over the plot's right or bottom end,
// never over the y axis' tick labels left of the area or above it.
TEST(TipCorner, ATipLargerThanTheAreaStartsAtItsLeftAndTop)
{
    const PlotBox area { 50, 40, 600, 300 };
    EXPECT_EQ(TipRoom(area), 594);
    // 700 wide: at the bottom left unless something is there; a right corner starts at 53
    // all the same, so the tip goes to the top.
    const PlotPolyline beyond = { { 700, 300 } };
    EXPECT_EQ(TipCorner(area, 700, 60, {}, 400, 200), (std::pair<double, double> { 53, 277 }));
    EXPECT_EQ(TipCorner(area, 700, 60, { beyond }, 400, 200), (std::pair<double, double> { 53, 43 }));
    // 400 high: every corner starts 3 pixels below the area's top.
    EXPECT_EQ(TipCorner(area, 200, 400, {}, 400, 200), (std::pair<double, double> { 53, 43 }));
}

TEST(HalfCentres, CaptionsCentreInTheirHalvesAndStayInThePlotApart)
{
    struct Case {
        const char* what;
        double bottom, zero, upper, lower;
        bool upperShown, lowerShown;
        double upperCentre, lowerCentre;
    } cases[] = {
        { "zero in the middle", 300, 200, 60, 80, true, true, 150, 250 },
        // Centred in 100 to 120 the caption would stick out of the plot.
        { "zero high up", 300, 120, 60, 80, true, true, 130, 210 },
        { "no zero line", 300, NaN, 60, 80, true, true, 150, 250 },
        { "zero above the plot", 300, 50, 60, 80, true, true, 130, 200 },
        // Only the upper half is drawn: 170 to 230 and 220 to 300 would run together, so the
        // two move apart as one column of 140 around where they want to be (165 to 305),
        // kept within the plot.
        { "zero below the plot", 300, 400, 60, 80, true, true, 190, 260 },
        // An empty plot of 0 to 1 has its zero line at the bottom: 145 to 195 and 170 to 240
        // move apart to 120 to 240, the bottom of the plot.
        { "empty plot", 240, 240, 50, 70, true, true, 145, 205 },
        // A logarithmic axis shows no tangential half: sagittal takes the whole plot.
        { "lower half not drawn", 300, NaN, 60, 80, true, false, 200, NaN },
        { "upper half not drawn", 300, NaN, 60, 80, false, true, NaN, 200 },
    };
    for (const Case& c : cases) {
        const std::pair<double, double> centres
            = HalfCentres(100, c.bottom, c.zero, c.upper, c.lower, c.upperShown, c.lowerShown);
        if (std::isnan(c.upperCentre))
            EXPECT_TRUE(std::isnan(centres.first)) << c.what;
        else
            EXPECT_DOUBLE_EQ(centres.first, c.upperCentre) << c.what;
        if (std::isnan(c.lowerCentre))
            EXPECT_TRUE(std::isnan(centres.second)) << c.what;
        else
            EXPECT_DOUBLE_EQ(centres.second, c.lowerCentre) << c.what;
        if (c.upperShown && c.lowerShown) {
            EXPECT_LE(centres.first + c.upper / 2, centres.second - c.lower / 2) << c.what << ": apart";
        }
    }
}

// Grounds filled unsmoothed in their order: a pixel column is covered by a ground whose span
// holds the column's middle, and a ground shows as long as a column of it is left to it.
TEST(ShownGrounds, AGroundShowsWhereNoLaterOneCoversIt)
{
    using Grounds = std::vector<std::pair<double, double>>;
    const struct {
        const char* what;
        Grounds grounds;
        std::vector<bool> shown;
    } cases[] = {
        { "alone", { { 0, 10 } }, { true } },
        { "under its like", { { 0, 10 }, { 0, 10 } }, { false, true } },
        // Columns 1 to 9 (middles 1.5 to 9.5) under columns 0 to 9.
        { "a fraction inside a wider one", { { 0.6, 10.4 }, { 0, 10 } }, { false, true } },
        // Columns 0 to 9 under 2 to 11: columns 0 and 1 stay.
        { "partly covered", { { 0, 10 }, { 5, 12 }, { 2, 11 } }, { true, true, true } },
        { "a gap between the later ones", { { 0, 10 }, { 0, 4 }, { 6, 10 } }, { true, true, true } },
        { "later ones side by side", { { 0, 10 }, { 0, 5 }, { 5, 10 } }, { false, true, true } },
        { "a sliver to the left", { { 0.4, 10 }, { 0.6, 10 } }, { true, true } },
        { "none", {}, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShownGrounds(c.grounds), c.shown) << c.what;
}
