/*
 * Computes the geometry of the ray drawing apart from the window that shows it. The rays' extent
 * and the largest icon's reach go into FitRayTrace, which yields the fit, zoom and translation.
 * TraceRays then sends the fitted points to an abstract sink.
 */
#include "UI/plot/RayTraceDrawing.h"

#include <algorithm>
#include <cmath>

namespace {

// Half the span given to an extent that has none in one direction.
constexpr double FlatHalfSpan = 0.001;
constexpr double Margin = 16;
constexpr double MinimumSpan = 32;

} // namespace

RayTraceExtent ExtentOf(const std::vector<RayDrawing>& rays)
{
    RayTraceExtent extent;
    for (const RayDrawing& ray : rays) {
        for (const RayPoint& p : ray.points) {
            // std::min and std::max keep the first argument against a NaN.
            extent.x0 = std::min(extent.x0, p.x);
            extent.x1 = std::max(extent.x1, p.x);
            extent.y0 = std::min(extent.y0, p.y);
            extent.y1 = std::max(extent.y1, p.y);
        }
    }
    return extent;
}

double IconReach(const std::vector<ComponentDrawing>& components)
{
    double reach = 0;
    for (const ComponentDrawing& c : components)
        if (c.icon.surface)
            reach = std::max(reach, std::hypot(c.icon.width, c.icon.height) / 2);
    // Half the diagonal covers an icon at whatever angle it is turned: 30 by 40 gives 25.
    return reach;
}

RayTraceTransform FitRayTrace(const RayTraceExtent& extent, double width, double height, double zoom,
    double offsetX, double offsetY, double iconReach)
{
    const double margin = std::max(Margin, std::isfinite(iconReach) ? iconReach : 0.0);
    double x0 = extent.x0, x1 = extent.x1, y0 = extent.y0, y1 = extent.y1;
    if (x0 == x1) {
        x0 -= FlatHalfSpan;
        x1 += FlatHalfSpan;
    }
    if (y0 == y1) {
        y0 -= FlatHalfSpan;
        y1 += FlatHalfSpan;
    }
    RayTraceTransform t;
    // The tighter direction decides, keeping proportions. With margin 16, a 432 by 232 area and an
    // extent of 4 by 1, the candidates are 100 and 200, so fit is 100. MinimumSpan keeps it
    // positive in an area smaller than its margins.
    t.fit = std::min(std::max(width - 2 * margin, MinimumSpan) / (x1 - x0),
        std::max(height - 2 * margin, MinimumSpan) / (y1 - y0));
    t.zoom = zoom;
    t.translateX = (width / zoom - (x0 + x1) * t.fit) / 2 + offsetX / zoom;
    t.translateY = (height / zoom - (y0 + y1) * t.fit) / 2 + offsetY / zoom;
    return t;
}

void TraceRays(RaySink& sink, const std::vector<RayDrawing>& rays, double fit)
{
    for (const RayDrawing& ray : rays) {
        sink.SetColour(ray.colour.Red() / 255.0, ray.colour.Green() / 255.0, ray.colour.Blue() / 255.0);
        bool penDown = false;
        for (const RayPoint& p : ray.points) {
            if (std::isnan(p.x) || std::isnan(p.y)) {
                // A NaN point breaks the line: the next valid point starts a new piece instead of
                // being joined across the gap.
                penDown = false;
            } else if (!penDown) {
                sink.MoveTo(p.x * fit, p.y * fit);
                penDown = true;
            } else {
                sink.LineTo(p.x * fit, p.y * fit);
            }
        }
        sink.Stroke();
    }
}
