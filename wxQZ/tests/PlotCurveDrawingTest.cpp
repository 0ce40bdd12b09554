/*
 * Checks the exact canvas calls that DrawPlotCurve makes, in order. Draw maps values straight to
 * pixels and returns the recorded calls: "L" with two end points for a line, "P" with one position
 * for a point. The curve is walked from its last index to its first, and neighbouring points in
 * the same pixel column are gathered into a run that is drawn as one vertical line. Expected lists
 * therefore start at the end of the data.
 */
#include "wxQZ/Plot/PlotCurveDrawing.h"

#include "PlotTestSupport.h"
#include "wxQZ/Plot/PlotAxis.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using plottest::RecordingCanvas;
using plottest::VectorCurve;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Values are pixels: x and y map to themselves, truncated.
const wxQZ::PixelMapping identity { 1, 0 };

// The default x limits are wide enough to leave out none of the points used here. Each call
// records on a new canvas, so results can be compared with each other.
std::vector<std::string> Draw(wxQZ::PlotCurve& curve, double xmin = -1e9, double xmax = 1e9)
{
    RecordingCanvas canvas;
    wxQZ::DrawPlotCurve(curve, identity, identity, xmin, xmax, canvas);
    return canvas.calls;
}

TEST(DrawPlotCurve, PointsCrowdingOneColumnDrawOneVerticalLine)
{
    std::vector<double> x, y;
    for (int i = 0; i < 10000; ++i) {
        x.push_back(5.0 + i * 1e-5);
        // The x values stay below 5.1 and truncate to column 5. As 37 and 61 share no factor, the
        // remainder takes each value from 0 to 60, so the run covers rows 20 to 80.
        y.push_back(20 + (i * 37) % 61);
    }
    VectorCurve curve(x, y);
    EXPECT_EQ(Draw(curve), (std::vector<std::string> { "L 5 20 5 80" }));
}

TEST(DrawPlotCurve, ALonePointDrawsNothing)
{
    VectorCurve single({ 3 }, { 4 });
    EXPECT_TRUE(Draw(single).empty());
    VectorCurve none({}, {});
    EXPECT_TRUE(Draw(none).empty());
}

TEST(DrawPlotCurve, SegmentsGoFromTheLastPointToTheFirst)
{
    // Each segment ends in a one-row run, drawn as a point when the next segment starts.
    VectorCurve curve({ 0, 10, 20 }, { 0, 5, 0 });
    EXPECT_EQ(Draw(curve), (std::vector<std::string> { "L 20 0 10 5", "P 10 5", "L 10 5 0 0", "P 0 0" }));
}

TEST(DrawPlotCurve, AStepToTheNeighbouringColumnAtEqualHeightDrawsOnlyThePoint)
{
    VectorCurve curve({ 0, 1, 2 }, { 7, 7, 7 });
    // No point is drawn for column 2, where the line starts; each step to the left adds only the
    // point it reaches.
    EXPECT_EQ(Draw(curve), (std::vector<std::string> { "P 1 7", "P 0 7" }));
}

TEST(DrawPlotCurve, AGapOrANaNBreaksTheLine)
{
    // Index 2 is marked missing, so neither segment touching it is drawn and the line starts
    // afresh at x = 10.
    VectorCurve gap({ 0, 10, 20, 30, 40 }, { 0, 10, 20, 30, 40 }, { 2 });
    EXPECT_EQ(Draw(gap), (std::vector<std::string> { "L 40 40 30 30", "P 30 30", "L 10 10 0 0", "P 0 0" }));
    VectorCurve nan({ 0, 10, 20, 30, 40 }, { 0, 10, NaN, 30, 40 });
    EXPECT_EQ(Draw(nan), Draw(gap));
}

TEST(DrawPlotCurve, SegmentsAreDrawnOnlyFromPointsInsideTheXRange)
{
    // Visiting 3, 2, 1, 0: the segment from 3 (outside) to 2 is drawn and left to clipping;
    // the one from 1 to 0 (outside) is left out.
    VectorCurve curve({ -10, 10, 20, 40 }, { 0, 10, 20, 40 });
    EXPECT_EQ(Draw(curve, 0, 30),
        (std::vector<std::string> { "L 40 40 20 20", "P 20 20", "L 20 20 10 10", "P 10 10" }));
}

TEST(DrawPlotCurve, HugeValuesDrawClampedLines)
{
    VectorCurve curve({ 0, 10 }, { 1e300, 5 });
    // 1e300 does not fit an int, so the pixel is limited to 16777216 before the conversion, which
    // would otherwise be undefined.
    EXPECT_EQ(Draw(curve), (std::vector<std::string> { "L 10 5 0 16777216", "P 0 16777216" }));
}

TEST(DrawPlotCurve, ALogarithmicViewShowsGapsAtPointsNotAboveZero)
{
    VectorCurve source({ 0, 10, 20, 30, 40 }, { 10, 100, 0, 1000, 10000 });
    wxQZ::PLogPlotCurve log(&source);
    // The values become 1, 2, a gap, 3 and 4, so the picture has the same break as a curve with a
    // missing point.
    EXPECT_EQ(Draw(log), (std::vector<std::string> { "L 40 4 30 3", "P 30 3", "L 10 2 0 1", "P 0 1" }));
}

TEST(DrawPlotCurve, AnExceptionStillFlushesThePendingRun)
{
    class Failing : public VectorCurve {
    public:
        Failing()
            : VectorCurve({ 0, 1, 5, 5 }, { 0, 1, 9, 3 })
        {
        }
        bool GetXY(long i, double& x, double& y) override
        {
            // Walking down from index 3, the points (5, 3) and (5, 9) have already formed a run in
            // column 5 when this throws.
            if (i == 1)
                throw "broken";
            return VectorCurve::GetXY(i, x, y);
        }
    } curve;
    RecordingCanvas canvas;
    // The exception reaches the caller with its own type, and the unfinished run is still drawn,
    // from row 3 to row 9.
    EXPECT_THROW(wxQZ::DrawPlotCurve(curve, identity, identity, -1e9, 1e9, canvas), const char*);
    EXPECT_EQ(canvas.calls, (std::vector<std::string> { "L 5 3 5 9" }));
}

} // namespace
