#include "UI/TextWidths.h"

#include <wx/window.h>

TextWidths::TextWidths(const wxWindow& window)
    : m_window(window)
{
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
