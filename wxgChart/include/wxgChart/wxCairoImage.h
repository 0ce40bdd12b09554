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
};
