/*
 * Paints panel backgrounds and hints, and works out where labels, icons and drop markers go. The
 * layout functions take plain rectangles and extents and return positions without drawing, while
 * the functions given a device context measure or draw with it. An item label runs from
 * DrawItemLabel, which measures it, through LayoutItemLabel, which places the lines that
 * WrapItemLabel cuts.
 */
#include "UI/PanelPainting.h"

#include <algorithm>
#include <cmath>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/window.h>
#include <wxQZ/Config.h>

namespace {

const wxColour HINT_COLOUR(200, 200, 200);

// A stored value that yields no valid colour gives the fallback, just as a missing one does.
wxColour ColourSetting(const wxQZ::AParamSource& settings, const wxString& key, const wxColour& fallback)
{
    const wxColour colour = settings.getColor(key, fallback);
    return colour.IsOk() ? colour : fallback;
}

} // namespace

wxSize DrawingSize(const wxDC& dc)
{
    if (const wxWindow* window = dc.GetWindow())
        return window->GetClientSize();
    return dc.GetSize();
}

PanelColours ReadPanelColours(const wxQZ::AParamSource& settings)
{
    return { ColourSetting(settings, "/rpanel/colours/start", wxColour(0xff, 0xff, 0xff)),
        ColourSetting(settings, "/rpanel/colours/end", wxColour(0xff, 0xef, 0xc8)),
        ColourSetting(settings, "/rpanel/colours/stripes", wxColour(0xff, 0x64, 0x64)) };
}

void PaintPanelBackground(wxDC& dc, bool gradient)
{
    const wxSize size = DrawingSize(dc);
    const PanelColours colours = ReadPanelColours(wxQZ::Config::Get());
    const wxRect area(0, 0, size.x, size.y);
    if (gradient) {
        dc.GradientFillLinear(area, colours.start, colours.end, wxRIGHT);
    } else {
        dc.SetBrush(wxBrush(colours.start));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(area);
    }
    dc.SetBrush(wxBrush(colours.stripes));
    dc.SetPen(*wxTRANSPARENT_PEN);
    // Each value is the distance of a stripe's top from the bottom edge. At a height of 100 the
    // tops lie at 89, 78 and 67, and with stripes 7 high 4 pixels stay free below each.
    for (int above : { 11, 22, 33 })
        dc.DrawRectangle(size.x - 20, size.y - above, 20, 7);
}

// Empty lines inside the text are kept, but a final newline adds none: "a\n\nb" gives three lines,
// "a\n" gives one.
std::vector<wxString> HintLines(const wxString& text)
{
    std::vector<wxString> lines;
    wxString rest = text;
    while (!rest.empty()) {
        wxString after;
        lines.push_back(rest.BeforeFirst('\n', &after));
        rest = after;
    }
    return lines;
}

void DrawHintText(wxDC& dc, const wxString& text)
{
    const wxSize size = DrawingSize(dc);
    wxCoord width = 0, height = 0, lineHeight = 0;
    dc.GetMultiLineTextExtent(text, &width, &height, &lineHeight);
    dc.SetTextForeground(HINT_COLOUR);
    int y = (size.y - height) / 2;
    for (const wxString& line : HintLines(text)) {
        if (!line.empty())
            dc.DrawText(line, (size.x - dc.GetTextExtent(line).x) / 2, y);
        y += lineHeight;
    }
}

// Cuts the text into lines of at most cpl characters, stepping back from the limit while it stands
// on a letter, but no further than a third of the line. With cpl 7, "Hello World" steps back from
// 7 to the space at 5 and gives "Hello" and "World". With cpl 6, "Abcdefgh" finds no break and is
// cut at 2 into "Ab" and "cdefgh".
std::vector<wxString> WrapItemLabel(const wxString& text, int cpl)
{
    cpl = std::max(cpl, 1);
    const size_t length = text.length();
    std::vector<wxString> lines;
    size_t start = 0;
    size_t i = static_cast<size_t>(cpl);
    while (i < length) {
        // At least one character per line, so the cut always moves on.
        const size_t min = start + std::max(cpl / 3, 1);
        while (wxIsalpha(text[i]) && i > min)
            --i;
        lines.push_back(text.substr(start, i - start));
        // A space at the cut is dropped; another character there begins the next line.
        start = wxIsspace(text[i]) ? i + 1 : i;
        i = start + static_cast<size_t>(cpl);
    }
    if (start < length)
        lines.push_back(text.substr(start));
    return lines;
}

std::vector<LabelLine> LayoutItemLabel(
    const wxString& text, const wxRect& rect, int textWidth, int textHeight, int descent)
{
    std::vector<LabelLine> placed;
    if (text.empty())
        return placed;
    const double average = static_cast<double>(textWidth) / static_cast<double>(text.length());
    // A label without width (nothing measurable) fits on one line.
    // A rectangle exactly as wide as the text must not lose its last character to rounding.
    const double fit
        = average > 0 ? std::floor(rect.width / average + 1e-9) : static_cast<double>(text.length());
    // The cap at the text's length keeps the cast in range when the average width is tiny. A
    // result below one is raised by WrapItemLabel.
    const int cpl = static_cast<int>(std::min(fit, static_cast<double>(text.length())));
    const std::vector<wxString> lines = WrapItemLabel(text, cpl);
    const int lineHeight = textHeight + descent;
    const int top = rect.y + (rect.height - static_cast<int>(lines.size()) * lineHeight) / 2;
    for (size_t j = 0; j < lines.size(); ++j) {
        const double free = rect.width - static_cast<double>(lines[j].length()) * average;
        placed.push_back({ lines[j],
            wxPoint(
                rect.x + static_cast<int>(std::floor(free * 0.5)), top + static_cast<int>(j) * lineHeight) });
    }
    return placed;
}

// The label takes what the icon leaves. In bounds of 100 by 20 at the origin, a 16 by 16 icon sits
// at (2, 2) and the label starts at 20 with width 80. Without an icon the label gets the full
// bounds.
ListItemPlacement PlaceListItem(const wxRect& bounds, const wxSize& icon)
{
    constexpr int inset = 2;
    ListItemPlacement placement;
    int labelX = bounds.x;
    if (icon.x > 0 && icon.y > 0) {
        placement.icon = wxRect(wxPoint(bounds.x + inset, bounds.y + (bounds.height - icon.y) / 2), icon);
        labelX = placement.icon.GetRight() + 1 + inset;
    }
    placement.label = wxRect(labelX, bounds.y, std::max(bounds.GetRight() + 1 - labelX, 0), bounds.height);
    return placement;
}

void DrawItemLabel(wxDC& dc, const wxString& text, const wxRect& rect)
{
    // Measured with the font now set in the context, so the caller has to select it first.
    wxCoord width = 0, height = 0, descent = 0;
    dc.GetTextExtent(text, &width, &height, &descent);
    for (const LabelLine& line : LayoutItemLabel(text, rect, width, height, descent))
        dc.DrawText(line.text, line.pos);
}

DropMarkerShape TreeDropMarker(const wxRect& line, DropSide side)
{
    const bool before = side == DropSide::Before;
    // A marker that is not Before lies on the line's last pixel row: for y 40 and height 20 that
    // is 59, against 40 for Before. The arrow points right for After and left otherwise.
    const int y0 = before ? line.y : line.y + line.height - 1;
    const int tip = side == DropSide::After ? 14 : -14;
    const wxPoint centre(line.x + line.width / 2, y0 + 1);
    return { wxRect(line.x, y0, line.width, 3),
        { centre + wxPoint(tip, 0), centre + wxPoint(0, 7), centre + wxPoint(0, -7) } };
}
