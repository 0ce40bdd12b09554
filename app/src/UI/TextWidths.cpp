/*
 * Measures texts on a window and shortens captions to a given room. Estimate adds up the widths of
 * single characters, each measured once through Of and then remembered, while Exact measures the
 * whole text anew. FittedCaption uses neither, only the measure its caller passes.
 */
#include "UI/TextWidths.h"

#include <wx/window.h>

TextWidths::TextWidths(const wxWindow& window)
    : m_window(window)
{
    // -1 stands for not yet measured, since a measured width may be 0.
    m_ascii.fill(-1);
}

int TextWidths::Estimate(const wxString& text)
{
    int width = 0;
    for (const wxUniChar c : text)
        width += Of(c);
    return width;
}

int TextWidths::Exact(const wxString& text) const
{
    return m_window.GetTextExtent(text).x;
}

int TextWidths::Of(wxUniChar c)
{
    const auto code = static_cast<wxUint32>(c.GetValue());
    int* known = code < m_ascii.size() ? &m_ascii[code] : nullptr;
    if (known && *known >= 0)
        return *known;
    if (!known) {
        const auto found = m_other.find(code);
        if (found != m_other.end())
            return found->second;
    }
    const int width = m_window.GetTextExtent(wxString(c)).x;
    if (known)
        *known = width;
    else
        m_other.emplace(code, width);
    return width;
}

wxString FittedCaption(const wxString& text, int room, const std::function<int(const wxString&)>& widthOf)
{
    if (text.empty() || widthOf(text) <= room)
        return text;
    const wxString ellipsis = wxString::FromUTF8("\u2026");
    wxString head = text;
    wxString tail;
    const wxUniChar last = text.Last();
    if (last == ']' || last == ')') {
        const size_t open = text.rfind(last == ']' ? '[' : '(');
        // A closing bracketed part is kept whole only within half the room, 50 of 100, so that
        // some of the beginning can still show.
        if (open != wxString::npos && open > 0 && widthOf(ellipsis + " " + text.substr(open)) <= room / 2) {
            head = text.substr(0, open);
            tail = " " + text.substr(open);
        }
    }
    const auto shown = [&](size_t n) {
        wxString start = head.substr(0, n);
        start.Trim(true);
        return start + ellipsis + tail;
    };
    // The longest beginning that fits; widths grow with the characters taken.
    size_t fits = 0;
    size_t over = head.length();
    while (over - fits > 1) {
        const size_t middle = fits + (over - fits) / 2;
        (widthOf(shown(middle)) <= room ? fits : over) = middle;
    }
    // When no longer beginning fits, the ellipsis and any tail are returned unmeasured.
    return shown(fits);
}
