#pragma once

#include "wxQZ/Export.h"

#include <wx/string.h>

class WXDLLIMPEXP_FWD_CORE wxDC;

namespace wxQZ {

// Receives what the plot window draws, in pixels: a device context on screen, a recorder in
// tests. Pens, brushes, fonts and colours stay with the device context; the canvas carries
// the geometry and the text that is measured and placed.
class WXQZ_API PlotCanvas {
public:
    virtual ~PlotCanvas();
    // Width, height and descent of the text in the current font.
    virtual void TextExtent(const wxString& text, int& width, int& height, int& descent) = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    virtual void Point(int x, int y) = 0;
    // Text with its top-left corner at (x, y).
    virtual void Text(const wxString& text, int x, int y) = 0;
    // Text turned by 90 degrees so that it reads upward, starting at (x, y).
    virtual void UpwardText(const wxString& text, int x, int y) = 0;
};

// Draws on a device context with its current pen, font and text colour.
class WXQZ_API DCPlotCanvas : public PlotCanvas {
public:
    explicit DCPlotCanvas(wxDC& dc)
        : m_dc(dc)
    {
    }
    void TextExtent(const wxString& text, int& width, int& height, int& descent) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void Point(int x, int y) override;
    void Text(const wxString& text, int x, int y) override;
    void UpwardText(const wxString& text, int x, int y) override;

private:
    wxDC& m_dc;
};

} // namespace wxQZ
