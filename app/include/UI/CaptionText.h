#pragma once

#include <wx/stattext.h>

// A caption of the properties pane, in a column `room` pixels wide. A caption wider than
// its column shows what FittedCaption leaves of it, its unit kept. As with the toolkit's
// own ellipsis its label stays the whole text, which is also its tool tip.
class CaptionText : public wxStaticText {
public:
    CaptionText(wxWindow* parent, const wxString& text, const wxPoint& pos, int room);

    wxString GetLabel() const override { return m_whole; }
    // The text on the screen.
    wxString GetShownText() const { return wxStaticText::GetLabel(); }

private:
    wxString m_whole;
};
