#include "wxgChart/wxgLabel.h"

#include "wxgChart/wxgLayer.h"
#include "wxgChart/wxgText.h"

#include <algorithm>
#include <cmath>
#include <wx/tokenzr.h>

namespace wxgChart {

namespace {

constexpr double MaxFontSize = 1000;

} // namespace

wxgFontSpec ParseFontSpec(const wxString& spec)
{
    wxgFontSpec out;
    if (spec.empty())
        return out;
    out.empty = false;
    wxArrayString tokens = wxSplit(spec, ',', '\0');
    out.face = tokens[0].empty() ? std::string("Arial") : ToCairoText(tokens[0]);
    for (size_t i = 1; i < tokens.size(); ++i) {
        const wxString& t = tokens[i];
        double size = 0;
        if (t.IsSameAs("bold", false))
            out.weight = CAIRO_FONT_WEIGHT_BOLD;
        else if (t.IsSameAs("italic", false))
            out.slant = CAIRO_FONT_SLANT_ITALIC;
        else if (t.IsSameAs("oblique", false))
            out.slant = CAIRO_FONT_SLANT_OBLIQUE;
        else if (t.ToCDouble(&size) && std::isfinite(size) && size > 0)
            // Beyond this cairo's glyph cache gives up and the whole context stops drawing.
            out.size = std::min(size, MaxFontSize);
    }
    return out;
}

double WrapAngle(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    double a = std::fmod(degrees, 360.0);
    if (a > 180)
        a -= 360;
    if (a <= -180)
        a += 360;
    return std::floor(10 * a + 0.5) / 10;
}

void TurnedBox(double w, double h, double r, double& boxWidth, double& boxHeight)
{
    if (r == 0 || r == 180) {
        boxWidth = w;
        boxHeight = h;
    } else if (r == 90 || r == -90) {
        boxWidth = h;
        boxHeight = w;
    } else {
        const double a = r * M_PI / 180;
        boxWidth = std::fabs(w * std::cos(a)) + std::fabs(h * std::sin(a));
        boxHeight = std::fabs(w * std::sin(a)) + std::fabs(h * std::cos(a));
    }
}

void AnchoredCentre(int flags, double x, double y, double boxWidth, double boxHeight, double& cx, double& cy)
{
    cx = x;
    if (flags & wxgLayer::AtLeftBorder)
        cx += boxWidth / 2;
    else if (flags & wxgLayer::AtRightBorder)
        cx -= boxWidth / 2;
    cy = y;
    if (flags & wxgLayer::AtCurrentTop)
        cy += boxHeight / 2;
    else if (flags & wxgLayer::AtCurrentBottom)
        cy -= boxHeight / 2;
}

wxgLabel::wxgLabel(const wxString& text, double angle, int flags)
    : wxgLabel(text, wxString(), angle, flags)
{
}

wxgLabel::wxgLabel(const wxString& text, const wxString& font, double angle, int flags)
    : m_text(text)
    , m_font(font)
    , m_angle(angle)
    , m_offsetX(0)
    , m_offsetY(0)
    , m_extraWidth(0)
    , m_extraHeight(0)
    , m_flags(flags)
{
}

void wxgLabel::apply(cairo_t* cr, const wxString& spec)
{
    const wxgFontSpec font = ParseFontSpec(spec);
    if (font.empty)
        return;
    cairo_select_font_face(cr, font.face.c_str(), font.slant, font.weight);
    cairo_set_font_size(cr, font.size);
}

void wxgLabel::extents(cairo_t* cr, double& w, double& h, wxgTextExtents* out) const
{
    w = h = 0;
    if (m_text.empty()) {
        if (out)
            *out = wxgTextExtents();
        return;
    }
    apply(cr);
    cairo_text_extents_t e;
    cairo_text_extents(cr, ToCairoText(m_text).c_str(), &e);
    TurnedBox(e.width, e.height, getWrappedAngle(), w, h);
    if (out)
        *out = wxgTextExtents { e.x_bearing, e.y_bearing, e.width, e.height, e.x_advance, e.y_advance };
    if (w != 0 && h != 0) {
        w += m_extraWidth;
        h += m_extraHeight;
    }
}

void wxgLabel::plot(cairo_t* cr, double x, double y, double w, double h) const
{
    if (m_text.empty())
        return;
    double ew = 0, eh = 0;
    wxgTextExtents e;
    extents(cr, ew, eh, &e);
    const double boxWidth = ew > w ? ew : w;
    const double boxHeight = eh > h ? eh : h;
    if (boxWidth == 0 || boxHeight == 0)
        return;
    double cx = 0, cy = 0;
    AnchoredCentre(m_flags, x + m_offsetX, y + m_offsetY, boxWidth, boxHeight, cx, cy);
    // A position that is not a number would leave cairo's matrix unusable for good.
    if (!std::isfinite(cx) || !std::isfinite(cy))
        return;
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    cairo_translate(cr, cx, cy);
    if (std::isfinite(m_angle))
        cairo_rotate(cr, m_angle * M_PI / 180);
    cairo_move_to(cr, -e.x_advance / 2, e.height / 2);
    cairo_show_text(cr, ToCairoText(m_text).c_str());
    cairo_set_matrix(cr, &saved);
}

} // namespace wxgChart
