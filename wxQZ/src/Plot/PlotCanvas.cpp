/*
 * Passes the plot code's drawing and measuring calls on to a wxDC. Pen, font and clipping are
 * those already set on the DC.
 */
#include "wxQZ/Plot/PlotCanvas.h"

#include <wx/dc.h>

namespace wxQZ {

PlotCanvas::~PlotCanvas() = default;

void DCPlotCanvas::TextExtent(const wxString& text, int& width, int& height, int& descent)
{
    wxCoord w = 0, h = 0, d = 0;
    m_dc.GetTextExtent(text, &w, &h, &d);
    width = w;
    height = h;
    descent = d;
}

void DCPlotCanvas::Line(int x1, int y1, int x2, int y2)
{
    m_dc.DrawLine(x1, y1, x2, y2);
}

void DCPlotCanvas::Point(int x, int y)
{
    m_dc.DrawPoint(x, y);
}

void DCPlotCanvas::Text(const wxString& text, int x, int y)
{
    m_dc.DrawText(text, x, y);
}

void DCPlotCanvas::UpwardText(const wxString& text, int x, int y)
{
    // At 90 degrees the text reads upward from (x, y), the position PlotAxis::Plot computes.
    m_dc.DrawRotatedText(text, x, y, 90);
}

} // namespace wxQZ
