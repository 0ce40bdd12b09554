/*
 * Draws a numbered marker centred on a point. The plot method wraps the cairo context in a sink
 * and calls Draw, which picks the shape and builds it through the wxgPathSink interface, so other
 * sinks can receive the same shapes. Colour and line width are whatever the target already has.
 */
#include "wxgChart/wxgSymbol.h"

#include "wxgChart/wxgPathSink.h"

namespace wxgChart {

const int wxgSymbol::maxSymbol = 13;

wxgSymbol::wxgSymbol(int symbol, double size)
    : m_symbol(symbol)
    , m_size(size)
{
}

wxgSymbol& wxgSymbol::SetSymbol(int symbol)
{
    m_symbol = symbol;
    return *this;
}

wxgSymbol& wxgSymbol::SetSize(double size)
{
    m_size = size;
    return *this;
}

void wxgSymbol::plot(cairo_t* cr, double x, double y) const
{
    wxgCairoPathSink sink(cr);
    Draw(sink, x, y);
}

namespace {

void Plus(wxgPathSink& s, double x, double y, double h)
{
    s.MoveTo(x - h, y);
    s.LineTo(x + h, y);
    s.MoveTo(x, y - h);
    s.LineTo(x, y + h);
}

void Cross(wxgPathSink& s, double x, double y, double h)
{
    s.MoveTo(x - h, y - h);
    s.LineTo(x + h, y + h);
    s.MoveTo(x - h, y + h);
    s.LineTo(x + h, y - h);
}

// The triangles sit half a device unit off centre, up for the upward ones, down for the others.
void Triangle(wxgPathSink& s, double x, double y, double h, bool up)
{
    const double shift = up ? -0.5 : 0.5;
    // The sign turns the triangle over. With y 0 and h 5, the upward one has its base at 4.5 and
    // its tip at -5.5, the other its base at -4.5 and its tip at 5.5.
    const double base = up ? h : -h;
    s.MoveTo(x - h, y + base + shift);
    s.LineTo(x, y - base + shift);
    s.LineTo(x + h, y + base + shift);
    s.ClosePath();
}

void Diamond(wxgPathSink& s, double x, double y, double h)
{
    s.MoveTo(x - h, y);
    s.LineTo(x, y - h);
    s.LineTo(x + h, y);
    s.LineTo(x, y + h);
    s.ClosePath();
}

} // namespace

void wxgSymbol::Draw(wxgPathSink& s, double x, double y) const
{
    const double size = m_size;
    const double h = size / 2;
    // Must follow the outline's Stroke, which uses up the path; otherwise Fill would fill the
    // outline as well. At size 10 the outline reaches 5 from the centre and the dot 1.
    auto dot = [&] {
        s.Circle(x, y, size / 10);
        s.Fill();
    };
    if (m_symbol == -1) {
        dot();
        return;
    }
    // Numbers below -1 draw nothing, which also keeps negatives out of the remainder below.
    if (m_symbol < 0)
        return;
    // Higher numbers start over: 13 is the plus again and 20 is shape 7. The default case is
    // therefore only 12.
    switch (m_symbol % maxSymbol) {
    case 0:
        Plus(s, x, y, h);
        s.Stroke();
        break;
    case 1:
        Cross(s, x, y, h);
        s.Stroke();
        break;
    case 2:
        Plus(s, x, y, h);
        s.Stroke();
        Cross(s, x, y, h);
        s.Stroke();
        break;
    case 3:
        s.Rectangle(x - h, y - h, size, size);
        s.Stroke();
        dot();
        break;
    case 4:
        s.Circle(x, y, h);
        s.Stroke();
        dot();
        break;
    case 5:
        Triangle(s, x, y, h, true);
        s.Stroke();
        dot();
        break;
    case 6:
        Diamond(s, x, y, h);
        s.Stroke();
        dot();
        break;
    case 7:
        Triangle(s, x, y, h, false);
        s.Stroke();
        dot();
        break;
    case 8:
        s.Rectangle(x - h, y - h, size, size);
        s.Fill();
        break;
    case 9:
        s.Circle(x, y, h);
        s.Fill();
        break;
    case 10:
        Triangle(s, x, y, h, true);
        s.Fill();
        break;
    case 11:
        Diamond(s, x, y, h);
        s.Fill();
        break;
    default:
        Triangle(s, x, y, h, false);
        s.Fill();
        break;
    }
}

} // namespace wxgChart
