#pragma once

#include "wxgChart/Export.h"

#include <cairo.h>
#include <string>
#include <wx/string.h>

namespace wxgChart {

// Cairo's text extents, in cairo's order.
struct WXGCHART_API wxgTextExtents {
    double x_bearing = 0;
    double y_bearing = 0;
    double width = 0;
    double height = 0;
    double x_advance = 0;
    double y_advance = 0;
};

// A parsed font specification such as "Arial,bold,12".
struct WXGCHART_API wxgFontSpec {
    bool empty = true; // an empty specification selects nothing
    std::string face;
    cairo_font_slant_t slant = CAIRO_FONT_SLANT_NORMAL;
    cairo_font_weight_t weight = CAIRO_FONT_WEIGHT_NORMAL;
    double size = 10;
};

// Comma-separated: the face first (empty means "Arial"), then, case-insensitively and untrimmed,
// "bold", "italic", "oblique" or a size; unknown tokens and sizes that are not positive numbers
// are ignored, later tokens override earlier ones.
WXGCHART_API wxgFontSpec ParseFontSpec(const wxString& spec);

// Angle in degrees brought into (-180, 180] and rounded to a tenth of a degree; an angle that is
// not a number counts as 0.
WXGCHART_API double WrapAngle(double degrees);

// Width and height of the box around a w x h text turned by a wrapped angle.
WXGCHART_API void TurnedBox(double w, double h, double wrappedDegrees, double& boxWidth, double& boxHeight);

// Centre of a box of boxWidth x boxHeight anchored at (x, y) by the flags AtLeftBorder,
// AtRightBorder, AtCurrentTop and AtCurrentBottom; a direction without a flag is centred on the point.
WXGCHART_API void AnchoredCentre(
    int flags, double x, double y, double boxWidth, double boxHeight, double& cx, double& cy);

// How far a label's ink reaches past each side of its box, in surface pixels; 0 where it
// stays inside.
struct WXGCHART_API wxgOverhang {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// The overhang of a text of cairo's extents `e` drawn as wxgLabel::plot draws it: turned by
// `degrees` about the centre of a box of boxWidth x boxHeight. The text sits on a baseline
// half its ink height below the centre, so what reaches below the baseline (descenders,
// brackets) lies partly outside a box no taller than the ink.
WXGCHART_API wxgOverhang InkOverhang(
    const wxgTextExtents& e, double degrees, double boxWidth, double boxHeight);

// A piece of text with its font, angle and anchoring.
class WXGCHART_API wxgLabel {
public:
    wxgLabel(const wxString& text = wxString(), double angle = 0, int flags = 0);
    wxgLabel(const wxString& text, const wxString& font, double angle, int flags);

    // Selects the font of a specification; an empty one changes nothing.
    static void apply(cairo_t* cr, const wxString& spec);
    void apply(cairo_t* cr) const { apply(cr, m_font); }

    double getWrappedAngle() const { return WrapAngle(m_angle); }
    bool IsEmpty() const { return m_text.empty(); }

    // Size of the turned text box (plus the extras when both sides are non-zero); `out` gets
    // cairo's extents of the unturned text and may be null.
    void extents(cairo_t* cr, double& w, double& h, wxgTextExtents* out = nullptr) const;

    // How far the ink that plot draws reaches past a box just large enough for it (the
    // extents without the extra width and height): the room to keep beyond the label's box
    // so that its extras still surround the ink on every side.
    wxgOverhang overhang(cairo_t* cr) const;

    // Draws the text in a box of at least w x h anchored at (x, y) by m_flags, turned about the
    // box centre.
    void plot(cairo_t* cr, double x, double y, double w = 0, double h = 0) const;

    wxString m_text;
    wxString m_font;
    double m_angle;
    double m_offsetX;
    double m_offsetY;
    double m_extraWidth;
    double m_extraHeight;
    int m_flags;
};

} // namespace wxgChart
