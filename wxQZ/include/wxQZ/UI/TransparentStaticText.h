#pragma once

#include "wxQZ/Export.h"

// The port's label first: included alone, the generic label's header hides it.
#include <wx/stattext.h>

#include <wx/generic/stattextg.h>

class wxDC;
class wxEraseEvent;
class wxPaintEvent;

namespace wxQZ {

// A label for windows that paint their own background (a gradient, a picture). The label
// paints nothing itself: its parent draws it, together with its background, through
// PaintTransparentStaticTextChilds, so the label shows no box of background colour and
// nothing flickers. It is built on the generic static text, whose painting we control,
// because the native label would draw its text a second time.
//
//   // in the parent's paint handler; its erase handler paints the background
//   wxPaintDC dc(this);
//   wxQZ::PaintTransparentStaticTextChilds(*this, dc);
class WXQZ_API TransparentStaticText : public wxGenericStaticText {
public:
    TransparentStaticText() = default;
    TransparentStaticText(wxWindow* parent, int id, const wxString& label,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
        const wxString& name = wxStaticTextNameStr);

    bool Create(wxWindow* parent, int id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxStaticTextNameStr);

    void OnErase(wxEraseEvent& event);
    void OnPaint(wxPaintEvent& event);
};

// Paints the window's background (through its own erase handler) and the labels of its
// TransparentStaticText children into one off-screen picture, then copies that to dc.
// Hidden labels are painted too; other children and grandchildren are left out.
WXQZ_API void PaintTransparentStaticTextChilds(wxWindow& window, wxDC& dc);

} // namespace wxQZ
