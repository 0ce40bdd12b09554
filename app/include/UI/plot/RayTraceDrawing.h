#pragma once

#include "ResonaraMath/RayTraceEvaluator.h"
#include "ResonaraModel/ABCDElementManager.h"

#include <vector>
#include <wx/colour.h>
#include <wxgChart/wxgPathSink.h>

// What the ray-trace view draws: its rays and component icons in plane coordinates
// (metres, y downward on the screen), and the mapping of the plane onto the window.

using RayPoint = ABCD::RayTraceEvaluator::OrientedPoint;

struct RayDrawing {
    wxColour colour;
    // A point whose x or y is NaN breaks the line.
    std::vector<RayPoint> points;
};

struct ComponentDrawing {
    RayPoint position; // its angle turns the icon
    ABCD::CairoElemImage icon; // the surface may be null: then nothing is painted
};

// The rectangle of every ray point, always holding the origin.
struct RayTraceExtent {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};

RayTraceExtent ExtentOf(const std::vector<RayDrawing>& rays);

// How far the icons reach from the points they are drawn at, in pixels, however they are
// turned: half the largest diagonal.
double IconReach(const std::vector<ComponentDrawing>& components);

// Fit, zoom and pan: a plane point (x, y) lands at the window pixel
// (zoom · (x · fit + translateX), zoom · (y · fit + translateY)). The extent is centred in
// the window and fills it less a margin on each side of 16 pixels, or of `iconReach` where
// the icons reach further, so that icons at the extent's edges stay whole (never less than
// 32 pixels each way); the zoom acts about the window centre and the pan offset is in window
// pixels.
struct RayTraceTransform {
    double fit = 1;
    double zoom = 1;
    double translateX = 0;
    double translateY = 0;

    double WindowX(double x) const { return zoom * (x * fit + translateX); }
    double WindowY(double y) const { return zoom * (y * fit + translateY); }
};

// An extent without width or height is widened by 0.001 on both sides of it first.
RayTraceTransform FitRayTrace(const RayTraceExtent& extent, double width, double height, double zoom,
    double offsetX, double offsetY, double iconReach = 0);

// Receives the rays' paths, and their colours with channels from 0 to 1.
class RaySink : public wxgChart::wxgPathSink {
public:
    virtual void SetColour(double red, double green, double blue) = 0;
};

// Each ray in its colour as polylines scaled by `fit`, broken at NaN points, stroked once
// per ray.
void TraceRays(RaySink& sink, const std::vector<RayDrawing>& rays, double fit);
