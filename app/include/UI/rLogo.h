#pragma once

#include <wx/bitmap.h>
#include <wx/panel.h>

class wxDC;

namespace wxQZ {
class BitmapArchive;
}

// The strip across the top of the main frame: the program's logo at the left, an
// optional second logo in the middle, on a left-to-right gradient whose two colours
// come from the settings ("/logo/startColour", "/logo/endColour") at every paint. The
// pictures "logo" and "llogo" come from an icon set, the action manager's unless one is
// given, and are scaled to the strip's height, once per height.
class rLogo : public wxPanel {
public:
    // icons, when given, must outlive the strip.
    rLogo(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL, const wxString& name = "rLogo",
        const wxQZ::BitmapArchive* icons = nullptr);
    ~rLogo() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
        const wxString& name);

    // Paints the strip as it looks at the given size onto dc.
    void Paint(wxDC& dc, const wxSize& size);

    void OnPaint(wxPaintEvent& event);

private:
    // The scaled picture of that name; invalid when the picture has no size.
    wxBitmap ScaledPicture(const wxString& name, int height) const;

    const wxQZ::BitmapArchive& m_icons;
    wxBitmap m_logo;
    wxBitmap m_centredLogo;
};

// The size of a picture scaled to height with its proportions kept, the width rounded
// to the nearest pixel; (0, 0) for a picture without height.
wxSize ScaledLogoSize(const wxSize& picture, int height);

// Where a logo of the given width starts when centred in a strip of the given width;
// left of 0 when the logo is wider, so that both sides are cut alike.
int CentredLogoX(int stripWidth, int logoWidth);
