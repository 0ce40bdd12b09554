#pragma once

#include "wxgChart/Export.h"
#include "wxgChart/wxgLineStyle.h"
#include "wxgChart/wxgPathSink.h"
#include "wxgChart/wxgPixelTiles.h"

#include <cairo.h>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace wxgChart {

// Sets the pixels of a sharp polyline straight into the image the chart is painted on.
// Past a thousand curves a chart draws them without antialiasing, and cairo's stroke then
// still costs some 20 ns per pixel of line: a plot of a hundred thousand curves across the
// width of the plot spent most of a second in it. Without antialiasing, the stroke of a solid
// opaque segment of width w sets the pixels whose centres lie in the rectangle w wide around
// it; those are set here directly, segment by segment. Where two segments meet, the stroke
// also fills the corner between them (mitred, which sticks out at a sharp turn); here they
// just end, as a bevelled join nearly does.
//
// Only where that holds is the sink made (Make returns null otherwise, and the caller
// strokes with cairo): no antialiasing, the OVER operator, a solid opaque line of at most
// MostWidth device pixels, an image surface of 32-bit pixels as the context's target, a
// transformation that scales both axes alike and moves, and a clip of one rectangle.
//
// Lines are set as they come, a Stroke ends the path; rectangles are filled by the Fill that
// follows them. Circles are not drawn: a polyline has none.
class WXGCHART_API wxgPixelLineSink : public wxgPathSink {
public:
    static constexpr double MostWidth = 4;

    // With `tiles`, rows whose pixels hold the line's colour already are not set again.
    static std::unique_ptr<wxgPixelLineSink> Make(cairo_t* cr, const wxgLineStyle& style, wxgPixelTiles* tiles = nullptr);
    // Tells cairo that the pixels changed.
    ~wxgPixelLineSink() override;

    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void Circle(double x, double y, double radius) override;
    void Rectangle(double x, double y, double width, double height) override;
    void ClosePath() override;
    void Stroke() override;
    void Fill() override;

private:
    wxgPixelLineSink() = default;

    // User space to device pixels.
    double DeviceX(double x) const { return m_xx * x + m_x0; }
    double DeviceY(double y) const { return m_yy * y + m_y0; }
    void Segment(double x0, double y0, double x1, double y1);
    // Sets the pixels of row j whose centres lie in [lo, hi).
    void Row(int j, double lo, double hi);
    // Sets the pixels from..to (inclusive, within the clip) of row j.
    void Run(int j, int from, int to);
    void FillDevice(double x0, double y0, double x1, double y1);
    std::uint32_t* Pixel(int i, int j) const
    {
        return reinterpret_cast<std::uint32_t*>(m_data + static_cast<std::ptrdiff_t>(j) * m_stride) + i;
    }

    cairo_surface_t* m_surface = nullptr;
    unsigned char* m_data = nullptr;
    int m_stride = 0;
    std::uint32_t m_pixel = 0;
    // The line's width in device pixels.
    double m_width = 1;
    // device = (m_xx x + m_x0, m_yy y + m_y0)
    double m_xx = 1, m_x0 = 0, m_yy = 1, m_y0 = 0;
    // The pixels that may be set, inclusive, by index.
    int m_clipX0 = 0, m_clipX1 = -1, m_clipY0 = 0, m_clipY1 = -1;
    // The current point and the start of its sub-path, in device pixels, when there is one.
    double m_atX = 0, m_atY = 0, m_startX = 0, m_startY = 0;
    bool m_at = false;
    // Rectangles waiting for Fill, in device pixels.
    struct Box {
        double x0, y0, x1, y1;
    };
    std::vector<Box> m_boxes;
    wxgPixelTiles* m_tiles = nullptr;
};

} // namespace wxgChart
