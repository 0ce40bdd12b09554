/*
 * Keeps the sizes of notebook tabs so that captions already measured need not be measured again at
 * the next layout or paint. GetTabSize looks first by the caption's address, then by its text, and
 * measures when neither gives an entry of the same look. The setters drop the stored sizes when a
 * flag or font changes, since a look holds no font. A shared pointer holds the store, so a clone
 * uses the same one.
 */
#include "UI/MeasuredTabArt.h"

#include <wx/aui/auibook.h>
#include <wx/window.h>

namespace {

// Captions of documents long closed are let go now and then.
constexpr std::size_t MaxSizes = 4096;

} // namespace

MeasuredTabArt::MeasuredTabArt()
    : m_sizes(std::make_shared<Sizes>())
{
}

// Has to run before the base setter, because it compares the member's present value with the
// coming one. It empties the store instead of replacing the pointer, so clones lose their outdated
// sizes too.
template<class T>
void MeasuredTabArt::Forget(const T& now, const T& next)
{
    if (next != now)
        *m_sizes = Sizes();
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

wxSize MeasuredTabArt::GetTabSize(wxDC& dc, wxWindow* wnd, const wxString& caption,
    const wxBitmapBundle& bitmap, bool active, int closeButtonState, int* xExtent)
{
    const wxSize bitmapSize = bitmap.IsOk() ? bitmap.GetDefaultSize() : wxSize();
    const int fixedWidth = (m_flags & wxAUI_NB_TAB_FIXED_WIDTH) ? m_fixedTabWidth : 0;
    // The scaled 16 stands for the window's DPI: after a change of scale the old entries no longer
    // match.
    const Look look { active, closeButtonState, bitmapSize.x, bitmapSize.y, wnd->FromDIP(16), fixedWidth };
    // An address may come to hold another caption, so the stored copy of the text must agree as
    // well as the look.
    const auto recent = m_sizes->byAddress.find(&caption);
    if (recent != m_sizes->byAddress.end() && recent->second.look == look
        && recent->second.caption == caption) {
        *xExtent = recent->second.size.x;
        return recent->second.size;
    }
    wxSize size;
    bool found = false;
    const auto sizes = m_sizes->byCaption.find(caption);
    if (sizes != m_sizes->byCaption.end())
        for (const auto& [known, measured] : sizes->second)
            if (known == look) {
                size = measured;
                found = true;
                break;
            }
    if (!found) {
        if (m_sizes->count >= MaxSizes)
            *m_sizes = Sizes();
        size = MeasureTab(dc, wnd, caption, bitmap, active, closeButtonState);
        m_sizes->byCaption[caption].emplace_back(look, size);
        ++m_sizes->count;
    }
    if (m_sizes->byAddress.size() >= MaxSizes)
        m_sizes->byAddress.clear();
    m_sizes->byAddress[&caption] = Recent { caption, look, size };
    *xExtent = size.x;
    return size;
}

wxSize MeasuredTabArt::MeasureTab(wxDC& dc, wxWindow* wnd, const wxString& caption,
    const wxBitmapBundle& bitmap, bool active, int closeButtonState)
{
    int extent = 0;
    return wxAuiGenericTabArt::GetTabSize(dc, wnd, caption, bitmap, active, closeButtonState, &extent);
}
