#pragma once

#include "wxgChart/Export.h"

#include <cairo.h>

namespace wxgChart {

class wxgPathSink;

// A point marker: shape number and extent in device units. -1 is a dot alone, any other
// negative number draws nothing; shapes repeat modulo maxSymbol.
class WXGCHART_API wxgSymbol {
public:
    static const int maxSymbol;

    wxgSymbol(int symbol, double size);

    wxgSymbol& SetSymbol(int symbol);
    wxgSymbol& SetSize(double size);

    // Draws the marker centred at (x, y) with the context's source, line width and dash.
    void plot(cairo_t* cr, double x, double y) const;
    // The same drawing handed to any sink.
    void Draw(wxgPathSink& sink, double x, double y) const;

    int m_symbol;
    double m_size;
};

} // namespace wxgChart
