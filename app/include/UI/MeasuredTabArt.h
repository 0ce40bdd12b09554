#pragma once

#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>
#include <wx/aui/tabart.h>

// The document notebook's tab art, which measures the text of each tab once. The
// notebook asks for the size of every tab whenever one is added, selected or painted;
// measured anew each time, a thousand open documents made every further one slower
// than the last.
class MeasuredTabArt : public wxAuiGenericTabArt {
public:
    MeasuredTabArt();

    wxAuiTabArt* Clone() override;
    void SetFlags(unsigned int flags) override;
    void SetNormalFont(const wxFont& font) override;
    void SetSelectedFont(const wxFont& font) override;
    void SetMeasuringFont(const wxFont& font) override;

    wxSize GetTabSize(wxDC& dc, wxWindow* wnd, const wxString& caption, const wxBitmapBundle& bitmap,
        bool active, int closeButtonState, int* xExtent) override;

protected:
    // Measures a tab the cache does not know.
    virtual wxSize MeasureTab(wxDC& dc, wxWindow* wnd, const wxString& caption, const wxBitmapBundle& bitmap,
        bool active, int closeButtonState);

private:
    // Forgets the sizes when a setting they were measured with changes from `now` to
    // `next`: the notebook sets flags and fonts again at every change of its pages,
    // mostly to what they were.
    template<class T>
    void Forget(const T& now, const T& next);

    // Active, close button, bitmap width and height, padding, fixed width: how a caption
    // is drawn besides its text.
    using Look = std::tuple<bool, int, int, int, int, int>;
    // The size last given for the caption at an address, with the text it was given for.
    struct Recent {
        wxString caption;
        Look look;
        wxSize size;
    };
    // Sizes found by caption without copying it, each caption in its few looks: the
    // notebook asks for every tab each time it paints.
    struct Sizes {
        std::unordered_map<wxString, std::vector<std::pair<Look, wxSize>>> byCaption;
        std::size_t count = 0;
        // The notebook asks with the captions its pages keep, which stay where they are:
        // found by address and checked against their text, they need no hashing, which
        // was most of the cost of a size looked up, a thousand times for every paint.
        std::unordered_map<const wxString*, Recent> byAddress;
    };
    // Shared by the clones, which measure alike.
    std::shared_ptr<Sizes> m_sizes;
};
