#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <wx/string.h>

class wxWindow;

// Widths of many short texts in one window's font, for the columns and lists that show
// a long document's names: a text's width is taken as the sum of its characters' widths,
// each measured once, which is what the font gives but for kerning. The widest few are
// then measured as a whole (Exact).
class TextWidths {
public:
    // How many of the widest estimates are measured as whole texts.
    static constexpr std::size_t MeasuredWhole = 16;

    explicit TextWidths(const wxWindow& window);

    int Estimate(const wxString& text);
    int Exact(const wxString& text) const;

private:
    int Of(wxUniChar c);

    const wxWindow& m_window;
    std::array<int, 128> m_ascii;
    std::unordered_map<wxUint32, int> m_other;
};

// The text that a caption shows in `room` pixels, `widthOf` measuring a text: the whole
// text where it fits, else as much of its beginning as fits and an ellipsis. A unit or
// remark in brackets at the end, as in "Radius of the second surface [mm]", stays whole
// after the ellipsis where that takes at most half the room: a cut caption still tells
// its unit.
wxString FittedCaption(const wxString& text, int room, const std::function<int(const wxString&)>& widthOf);
