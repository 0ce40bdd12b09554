#pragma once

#include <wx/window.h>

namespace wxQZ {

// Gives a window a width, as its least width too, keeping its height and place.
inline void SetWidth(wxWindow* window, int width)
{
    const int height = window->GetSize().y;
    window->SetMinSize(wxSize(width, height));
    window->SetSize(wxSize(width, height));
}

// Disposes of an element whose Create failed: one whose window was never made belongs
// to nobody, one whose window was made belongs to its parent until destroyed.
inline void Discard(wxWindow* window)
{
    if (window->GetParent())
        window->Destroy();
    else
        delete window;
}

} // namespace wxQZ
