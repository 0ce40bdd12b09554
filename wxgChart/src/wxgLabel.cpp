/*
 * Parses font specs and measures, anchors and draws labels at any angle. The extents method sets
 * the font on the chart's context, measures the text on a scratch copy and returns the box around
 * the turned text; plot and overhang both start from that result. Then plot centres the text in
 * its box, outlines it on a second scratch context and fills the outline on the chart's. A text
 * that is empty or cannot be measured has a box of zero size.
 */
#include "wxgChart/wxgLabel.h"

#include "wxgChart/wxgLayer.h"
#include "wxgChart/wxgText.h"

#include <algorithm>
#include <cmath>
#include <resonara/Numbers.h>
#include <wx/tokenzr.h>

namespace wxgChart {

namespace {

constexpr double MaxFontSize = 1000;

// Cairo's font code fails for some glyphs at some sizes and angles, and such a failure
// ends all drawing on the context, and the surface, it happened on. A label is therefore
// measured and outlined on a scratch context set up like the chart's (font, font options,
// matrix); the chart's context only fills the outline.
class ScratchText {
public:
    explicit ScratchText(cairo_t* cr)
    {
        // Unbounded, so that no glyph is dropped for lying outside it.
        cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
        // The new context holds its own reference to the surface, so ours can be dropped at once.
        m_cr = cairo_create(surface);
        cairo_surface_destroy(surface);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_t* own = cairo_font_options_create();
        cairo_surface_get_font_options(cairo_get_target(cr), options);
        cairo_get_font_options(cr, own);
        // The target surface's options are the base, and those set on the context override them.
        cairo_font_options_merge(options, own);
        cairo_set_font_options(m_cr, options);
        cairo_font_options_destroy(own);
        cairo_font_options_destroy(options);
        cairo_set_font_face(m_cr, cairo_get_font_face(cr));
        cairo_matrix_t matrix;
        cairo_get_font_matrix(cr, &matrix);
        cairo_set_font_matrix(m_cr, &matrix);
        // The matrix is copied once, here. Later changes to the chart's matrix do not reach the
        // scratch context, so it has to be created after them.
        cairo_get_matrix(cr, &matrix);
        cairo_set_matrix(m_cr, &matrix);
    }
    ~ScratchText() { cairo_destroy(m_cr); }
    // A copy would destroy the same context twice.
    ScratchText(const ScratchText&) = delete;
    ScratchText& operator=(const ScratchText&) = delete;

    cairo_t* cr() const { return m_cr; }
    // A cairo context keeps its first error, so one check after several calls covers them all.
    bool Ok() const { return cairo_status(m_cr) == CAIRO_STATUS_SUCCESS; }

private:
    cairo_t* m_cr;
};

} // namespace

// The face comes first, then style words in any case and a size, in any order: "Sans,bold,12" is
// bold Sans at size 12. Of two sizes the later wins, and tokens that fit nothing are ignored.
wxgFontSpec ParseFontSpec(const wxString& spec)
{
    wxgFontSpec out;
    if (spec.empty())
        return out;
    out.empty = false;
    // The '\0' turns off backslash escapes. A spec that is not empty yields at least one token, so
    // tokens[0] exists.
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
    // fmod keeps the sign of its operand, so both ends need folding: 270 becomes -90, and -180
    // becomes 180.
    double a = std::fmod(degrees, 360.0);
    if (a > 180)
        a -= 360;
    if (a <= -180)
        a += 360;
    // Rounded to tenths, so 89.97 becomes exactly 90, a value TurnedBox can compare with.
    return std::floor(10 * a + 0.5) / 10;
}

void TurnedBox(double w, double h, double r, double& boxWidth, double& boxHeight)
{
    // Right angles are handled apart because the sine and cosine of their radians are not exactly
    // 0, which would leave tiny errors in the box.
    if (r == 0 || r == 180) {
        boxWidth = w;
        boxHeight = h;
    } else if (r == 90 || r == -90) {
        boxWidth = h;
        boxHeight = w;
    } else {
        const double a = r * Numbers::DegreesToRadians;
        // A box of 40 by 10 turned by 30 degrees needs about 39.6 by 28.7.
        boxWidth = std::fabs(w * std::cos(a)) + std::fabs(h * std::sin(a));
        boxHeight = std::fabs(w * std::sin(a)) + std::fabs(h * std::cos(a));
    }
}

// The named border or edge of the box lands on the point: x 100 and width 40 give a centre of 120
// with AtLeftBorder and 80 with AtRightBorder. Without a flag the box is centred on the point.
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

wxgOverhang InkOverhang(const wxgTextExtents& e, double degrees, double boxWidth, double boxHeight)
{
    wxgOverhang out;
    // plot leaves a text of an angle that is not a number unturned.
    if (!std::isfinite(degrees))
        degrees = 0;
    // The ink's corners relative to the box centre, unturned, where plot puts them.
    const double left = -e.x_advance / 2 + e.x_bearing;
    // The baseline lies height / 2 below the centre. With height 10 and y_bearing -8 the ink runs
    // from -3 to 7, so unturned it reaches 2 beyond the bottom of a box 10 high.
    const double top = e.height / 2 + e.y_bearing;
    const double a = degrees * Numbers::DegreesToRadians;
    const double c = std::cos(a);
    const double s = std::sin(a);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool first = true;
    for (const double x : { left, left + e.width })
        for (const double y : { top, top + e.height }) {
            const double tx = x * c - y * s;
            const double ty = x * s + y * c;
            minX = first ? tx : std::min(minX, tx);
            maxX = first ? tx : std::max(maxX, tx);
            minY = first ? ty : std::min(minY, ty);
            maxY = first ? ty : std::max(maxY, ty);
            first = false;
        }
    // Ink that stays inside the box on a side counts as 0 there, not as a negative overhang.
    out.left = std::max(0.0, -boxWidth / 2 - minX);
    out.right = std::max(0.0, maxX - boxWidth / 2);
    out.top = std::max(0.0, -boxHeight / 2 - minY);
    out.bottom = std::max(0.0, maxY - boxHeight / 2);
    return out;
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

// Gives the turned box in w and h, while out receives the unturned measures that plot and
// InkOverhang need.
void wxgLabel::extents(cairo_t* cr, double& w, double& h, wxgTextExtents* out) const
{
    w = h = 0;
    if (m_text.empty()) {
        if (out)
            *out = wxgTextExtents();
        return;
    }
    // The font has to be set before the scratch context is made, since that copies it.
    apply(cr);
    ScratchText scratch(cr);
    cairo_text_extents_t e;
    cairo_text_extents(scratch.cr(), ToCairoText(m_text).c_str(), &e);
    if (!scratch.Ok()) {
        // Text cairo cannot measure is left out.
        if (out)
            *out = wxgTextExtents();
        return;
    }
    TurnedBox(e.width, e.height, getWrappedAngle(), w, h);
    if (out)
        *out = wxgTextExtents { e.x_bearing, e.y_bearing, e.width, e.height, e.x_advance, e.y_advance };
    // The extra size pads visible text only; a blank text without ink keeps a box of zero.
    if (w != 0 && h != 0) {
        w += m_extraWidth;
        h += m_extraHeight;
    }
}

wxgOverhang wxgLabel::overhang(cairo_t* cr) const
{
    double w = 0, h = 0;
    wxgTextExtents e;
    extents(cr, w, h, &e);
    if (w == 0 || h == 0)
        return wxgOverhang();
    // The extra size comes off again, so the ink is compared with the bare turned box.
    return InkOverhang(e, m_angle, w - m_extraWidth, h - m_extraHeight);
}

void wxgLabel::plot(cairo_t* cr, double x, double y, double w, double h) const
{
    if (m_text.empty())
        return;
    double ew = 0, eh = 0;
    wxgTextExtents e;
    extents(cr, ew, eh, &e);
    // The caller's w and h are a minimum; a larger text widens the box.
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
        cairo_rotate(cr, m_angle * Numbers::DegreesToRadians);
    // Made after the translation and rotation so that it shares the turned matrix. The copied
    // outline is in user coordinates and lands in the right place only if both matrices agree.
    ScratchText scratch(cr);
    cairo_move_to(scratch.cr(), -e.x_advance / 2, e.height / 2);
    cairo_text_path(scratch.cr(), ToCairoText(m_text).c_str());
    if (scratch.Ok()) {
        cairo_path_t* outline = cairo_copy_path(scratch.cr());
        if (outline->status == CAIRO_STATUS_SUCCESS) {
            // Drops any path left on the chart's context, which would otherwise be filled along
            // with the text.
            cairo_new_path(cr);
            cairo_append_path(cr, outline);
            cairo_fill(cr);
        }
        // A failed copy is also a path object, so it is released in either case.
        cairo_path_destroy(outline);
    }
    cairo_set_matrix(cr, &saved);
}

} // namespace wxgChart
