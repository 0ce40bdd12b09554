#pragma once

#include "wxgChart/Export.h"

#include <cairo.h>
#include <vector>
#include <wx/colour.h>

namespace wxgChart {

// Sets the context's source to the colour's red, green and blue (each / 255); a colour that was
// never set counts as black.
WXGCHART_API void SetSourceColour(cairo_t* cr, const wxColour& colour);

// How a line is stroked: colour, style, width and the length from which dashes are built.
class WXGCHART_API wxgLineStyle {
public:
    static constexpr int Solid = 0;
    static constexpr int Dashed = 1;
    static constexpr int Dotted = 2;
    static constexpr int DashDot = 3;
    // Layers that may omit a line test for this style themselves; apply() strokes it solid.
    static constexpr int NoLine = 4;

    wxgLineStyle(int style, double width, double dash);
    ~wxgLineStyle();

    wxgLineStyle& SetColor(const wxColour& colour);
    wxgLineStyle& SetStyle(int style);
    wxgLineStyle& SetWidth(double width);
    wxgLineStyle& SetDash(int dash);

    // Source colour, dash pattern and line width on the context.
    void apply(cairo_t* cr) const;

    // The on/off lengths of a style; empty means solid. A dash length that is not a positive
    // number also gives solid, since cairo refuses such a pattern for good.
    static std::vector<double> DashPattern(int style, double width, double dash);

    wxColour m_colour;
    int m_style;
    double m_width;
    double m_dash;
};

} // namespace wxgChart
