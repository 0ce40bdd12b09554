#include "UI/plot/RayTraceDrawing.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

struct FitCase {
    const char* what;
    RayTraceExtent extent;
    double width, height, zoom, offsetX, offsetY;
    double fit; // pixels per metre at zoom 1, worked by hand
    double x, y; // a plane point
    double px, py; // where it lands
    double iconReach = 0;
};

} // namespace

TEST(RayTraceTransform, FitsCentresZoomsAndPans)
{
    const FitCase cases[] = {
        // ±0.001 both ways: min(368 / 0.002, 268 / 0.002); the origin in the middle.
        { "an empty document", { 0, 0, 0, 0 }, 400, 300, 1, 0, 0, 134000, 0, 0, 200, 150 },
        // x widened to ±0.001, so the y span of 0.3 m alone decides: 268 / 0.3.
        { "rays on x = 0", { 0, -0.1, 0, 0.2 }, 400, 300, 1, 0, 0, 268 / 0.3, 0, 0.2, 200,
            150 + 268 / 0.3 * 0.15 },
        // The extent reaches back to the origin: 0 to 0.5 m over 368 pixels, the origin
        // at the left margin.
        { "rays at x > 0 only", { 0, 0, 0.5, 0 }, 400, 300, 1, 0, 0, 736, 0, 0, 16, 150 },
        // 40 pixels less the margins would be 8: the fit keeps 32.
        { "a narrow window", { 0, 0, 0.1, 0.1 }, 40, 300, 1, 0, 0, 320, 0.1, 0.1, 36, 166 },
        // Zoom acts about the centre: 0.1 m right of the centre at 1340 px/m, twice.
        { "zoom 2", { 0, -0.1, 0.2, 0.1 }, 400, 300, 2, 0, 0, 1340, 0.2, 0, 468, 150 },
        // The pan offset is in window pixels whatever the zoom.
        { "zoom 2 panned 10 px", { 0, -0.1, 0.2, 0.1 }, 400, 300, 2, 10, -4, 1340, 0.2, 0, 478, 146 },
        // Icons of 32 x 32 turned by 45 degrees reach 16·√2 = 22.627 pixels from their
        // points: the corner at the top stays that far from the edge.
        { "icons reaching past the margin", { 0, -0.1, 0.2, 0.1 }, 400, 300, 1, 0, 0,
            (300 - 32 * std::sqrt(2.0)) / 0.2, 0.1, -0.1, 200, 16 * std::sqrt(2.0), 16 * std::sqrt(2.0) },
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const RayTraceTransform t
            = FitRayTrace(c.extent, c.width, c.height, c.zoom, c.offsetX, c.offsetY, c.iconReach);
        EXPECT_NEAR(t.fit, c.fit, 1e-9 * c.fit);
        EXPECT_EQ(t.zoom, c.zoom);
        EXPECT_NEAR(t.WindowX(c.x), c.px, 1e-6);
        EXPECT_NEAR(t.WindowY(c.y), c.py, 1e-6);
    }
}

TEST(RayTraceTransform, ExtentHoldsTheOriginAndIgnoresGaps)
{
    std::vector<RayDrawing> rays(2);
    rays[0].points = { { 0.1, 0.2, 0 }, { NaN, NaN, 0 }, { 0.4, NaN, 0 } };
    rays[1].points = { { 0.3, -0.05, 0 }, { NaN, 0.9, 0 } };
    const RayTraceExtent e = ExtentOf(rays);
    EXPECT_EQ(e.x0, 0);
    EXPECT_EQ(e.x1, 0.4); // a point that is NaN in y still widens x
    EXPECT_EQ(e.y0, -0.05);
    EXPECT_EQ(e.y1, 0.9);
    EXPECT_EQ(ExtentOf({}).x1, 0);
}

namespace {

class RayRecorder : public RaySink {
public:
    void MoveTo(double x, double y) override { Add("M", x, y); }
    void LineTo(double x, double y) override { Add("L", x, y); }
    void Circle(double, double, double) override { calls.push_back("C"); }
    void Rectangle(double, double, double, double) override { calls.push_back("R"); }
    void ClosePath() override { calls.push_back("Z"); }
    void Stroke() override { calls.push_back("stroke"); }
    void Fill() override { calls.push_back("fill"); }
    void SetColour(double r, double g, double b) override { Add("colour", r, g, b); }

    std::vector<std::string> calls;

private:
    void Add(const char* op, double a, double b, double c = NaN)
    {
        std::ostringstream s;
        s << op << ' ' << a << ' ' << b;
        if (!std::isnan(c))
            s << ' ' << c;
        calls.push_back(s.str());
    }
};

} // namespace

TEST(RayTraceTransform, RaysBreakAtGapsAndTakeTheirColourPerChannel)
{
    std::vector<RayDrawing> rays(2);
    rays[0].colour = wxColour(255, 128, 0);
    rays[0].points = { { 0, 0, 0 }, { 0.1, 0, 0 }, { NaN, NaN, 0 }, { 0.2, 0.1, 0 }, { 0.3, 0.1, 0 },
        { 0.35, NaN, 0 }, { 0.5, 0.5, 0 }, { NaN, 0, 0 } };
    rays[1].colour = wxColour(0, 0, 255);
    rays[1].points = { { 0.1, 0.1, 0 }, { 0.1, 0.3, 0 } };
    RayRecorder sink;
    TraceRays(sink, rays, 1000);
    const std::vector<std::string> expected = {
        "colour 1 0.501961 0",
        "M 0 0",
        "L 100 0",
        "M 200 100",
        "L 300 100",
        "M 500 500", // alone between gaps: nothing to see
        "stroke",
        "colour 0 0 1",
        "M 100 100",
        "L 100 300",
        "stroke",
    };
    EXPECT_EQ(sink.calls, expected);
}
