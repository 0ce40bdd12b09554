#include "UI/CaptionText.h"

#include "UI/TextWidths.h"

CaptionText::CaptionText(wxWindow* parent, const wxString& text, const wxPoint& pos, int room)
    : wxStaticText(parent, wxID_ANY, text, pos, wxDefaultSize)
    , m_whole(text)
{
    // Left as it is, a caption wider than its column would run on under the value control.
    if (GetSize().x > room) {
        SetLabel(FittedCaption(text, room, [this](const wxString& shown) { return GetTextExtent(shown).x; }));
        SetSize(room, GetSize().y);
    }
    SetToolTip(text);
}
