#pragma once

#include <vector>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;

namespace wxQZ {
class AParamSource;
}

// The drawing that the styled tree and list share: the background of a horizontal
// gradient (or plain fill) with three stripes in the lower right corner, the grey hint
// text of a (nearly) empty control, and the word-wrapped item labels of the list. The
// layout parts are plain functions, so they are checked without pixels.

struct PanelColours {
    wxColour start; // left end of the gradient; the plain fill
    wxColour end; // right end of the gradient
    wxColour stripes;
};

// The colours under "/rpanel/colours/": "start" ("#ffffff"), "end" ("#ffefc8") and
// "stripes" ("#ff6464"). A text that names no colour gives that setting's default.
PanelColours ReadPanelColours(const wxQZ::AParamSource& settings);

// The area a drawing context paints: a window's client area (the toolkit's erase
// context on this platform reports no size of its own), else the context's size.
wxSize DrawingSize(const wxDC& dc);

// Fills the drawing context with the gradient from left to right (or, without gradient,
// with the start colour), then the three 20 x 7 stripes flush with the right edge at
// 11, 22 and 33 pixels above the bottom. The colours come from the settings, read anew
// at every paint.
void PaintPanelBackground(wxDC& dc, bool gradient);

// The lines of a hint text: the parts between line feeds; a trailing line feed adds no
// line, an empty line between two line feeds stays (it advances the next line).
std::vector<wxString> HintLines(const wxString& text);

// Draws the hint centred in the drawing context, line by line, in light grey.
void DrawHintText(wxDC& dc, const wxString& text);

// Word wrap of a label into lines of at most cpl characters: a line that would end
// inside a word is cut before that word, or, when the word reaches back past a third of
// the line, at that third; the blank at a cut is dropped. A line always takes at least
// one character, so a cpl below one still ends (one character per line).
std::vector<wxString> WrapItemLabel(const wxString& text, int cpl);

struct LabelLine {
    wxString text;
    wxPoint pos; // top left corner
};

// Places the wrapped lines of a label centred in rect, measured as one line textWidth
// wide and textHeight high with the given descent: each line is textHeight + descent
// high; a block taller than rect starts above it. Empty for an empty label.
std::vector<LabelLine> LayoutItemLabel(
    const wxString& text, const wxRect& rect, int textWidth, int textHeight, int descent);

// Where an item of a list in "list" mode draws its icon and its label inside the item's
// bounds: the icon two pixels in from the left edge and centred vertically, the label
// in the rest of the bounds, two pixels right of the icon (all of the bounds without an
// icon). The toolkit's own list reports the whole item for either part in this mode.
struct ListItemPlacement {
    wxRect icon;
    wxRect label;
};
ListItemPlacement PlaceListItem(const wxRect& bounds, const wxSize& icon);

// Draws the label wrapped and centred in rect, in the current font and text colour.
void DrawItemLabel(wxDC& dc, const wxString& text, const wxRect& rect);

// The insertion marker of a tree: a bar three pixels high along the item's line with a
// triangle at its middle. Before an item the bar lies on the line's top edge and the
// triangle points left; after an item it lies on the bottom edge and points right; at
// the end (after the last visible item) it lies on the bottom edge and points left.
struct DropMarkerShape {
    wxRect bar;
    wxPoint triangle[3];
};
enum class DropSide { Before, After, End };
DropMarkerShape TreeDropMarker(const wxRect& line, DropSide side);
