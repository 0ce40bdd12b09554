#pragma once

#include "wxgChart/Export.h"

#include <cairo.h>

// Something that draws itself with cairo: a chart, a ray-trace drawing. Screen, bitmaps,
// the clipboard and files all get their picture from OnPaint.
class WXGCHART_API wxCairoImage {
public:
    virtual ~wxCairoImage() = default;

    // Draws the whole content for a drawing area of width x height device units whose origin is
    // the top-left corner. On entry the source colour is the window's background colour and
    // nothing has been painted yet; an image that wants an opaque background paints with it.
    virtual void OnPaint(cairo_t* cr, double width, double height) = 0;
    // Draws what stands over the content on the screen only and changes far more often
    // than the content (the marks of the pointer): a window shows its last rendering of
    // OnPaint with this drawn over it, and can draw it anew without rendering the content
    // again. Pictures, the clipboard and files never get it. Same units as OnPaint; the
    // default draws nothing.
    virtual void OnPaintOver(cairo_t* cr, double width, double height);
};

inline void wxCairoImage::OnPaintOver(cairo_t*, double, double)
{
}
