#include "UI/MeasuredTabArt.h"

#include <wx/aui/auibook.h>
#include <wx/window.h>

namespace {

// Captions of documents long closed are let go now and then.
constexpr std::size_t MaxSizes = 4096;

} // namespace

MeasuredTabArt::MeasuredTabArt()
    : m_sizes(std::make_shared<std::map<Key, wxSize>>())
{
}

template<class T>
void MeasuredTabArt::Forget(const T& now, const T& next)
{
    if (next != now)
        m_sizes->clear();
}

wxAuiTabArt* MeasuredTabArt::Clone()
{
    return new MeasuredTabArt(*this);
}

void MeasuredTabArt::SetFlags(unsigned int flags)
{
    Forget(m_flags, flags);
    wxAuiGenericTabArt::SetFlags(flags);
}

void MeasuredTabArt::SetNormalFont(const wxFont& font)
{
    Forget(m_normalFont, font);
    wxAuiGenericTabArt::SetNormalFont(font);
}

void MeasuredTabArt::SetSelectedFont(const wxFont& font)
{
    Forget(m_selectedFont, font);
    wxAuiGenericTabArt::SetSelectedFont(font);
}

void MeasuredTabArt::SetMeasuringFont(const wxFont& font)
{
    Forget(m_measuringFont, font);
    wxAuiGenericTabArt::SetMeasuringFont(font);
}

wxSize MeasuredTabArt::GetTabSize(wxDC& dc, wxWindow* wnd, const wxString& caption, const wxBitmapBundle& bitmap,
    bool active, int closeButtonState, int* xExtent)
{
    const wxSize bitmapSize = bitmap.IsOk() ? bitmap.GetDefaultSize() : wxSize();
    const int fixedWidth = (m_flags & wxAUI_NB_TAB_FIXED_WIDTH) ? m_fixedTabWidth : 0;
    const Key key { caption, active, closeButtonState, bitmapSize.x, bitmapSize.y, wnd->FromDIP(16), fixedWidth };
    auto found = m_sizes->find(key);
    if (found == m_sizes->end()) {
        if (m_sizes->size() >= MaxSizes)
            m_sizes->clear();
        found = m_sizes->emplace(key, MeasureTab(dc, wnd, caption, bitmap, active, closeButtonState)).first;
    }
    *xExtent = found->second.x;
    return found->second;
}

wxSize MeasuredTabArt::MeasureTab(wxDC& dc, wxWindow* wnd, const wxString& caption, const wxBitmapBundle& bitmap,
    bool active, int closeButtonState)
{
    int extent = 0;
    return wxAuiGenericTabArt::GetTabSize(dc, wnd, caption, bitmap, active, closeButtonState, &extent);
}
