/*
 * Shows the icons of the dragged elements under the pointer and runs the drag. DoDragDrop takes
 * the elements from the data object, has ElementIconStrip join their icons side by side, and sets
 * the strip as the drag icon before the toolkit's loop starts. The source keeps only a reference
 * to the data object, so that object must outlive it.
 */
#include "UI/ElementDropSource.h"

#include "UI/ElementDataObject.h"

#include <ResonaraModel/ABCDElement.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <algorithm>
#include <wx/icon.h>
#include <wxQZ/DDEManager.h>

namespace {

constexpr size_t MaxIcons = 4;

// The opacity of an icon's pixel: its alpha, else its mask, else opaque.
unsigned char Opacity(const wxImage& icon, int x, int y)
{
    if (icon.HasAlpha())
        return icon.GetAlpha(x, y);
    if (icon.HasMask() && icon.IsTransparent(x, y))
        return 0;
    return 255;
}

} // namespace

wxImage ElementIconStrip(const std::vector<ABCD::Element*>& elements)
{
    ABCD::ElementManager& registry = ABCD::ElementManager::Get();
    std::vector<const wxImage*> icons;
    for (const ABCD::Element* element : elements) {
        if (icons.size() == MaxIcons)
            break;
        // An element whose icon is not valid takes no slot, so MaxIcons limits the icons drawn,
        // not the elements looked at.
        const wxImage& icon = registry.GetImage(element->GetConstructor());
        if (icon.IsOk())
            icons.push_back(&icon);
    }
    if (icons.empty())
        return wxImage();
    // The first icon sets the slot size: three icons of 16 by 16 give a strip of 48 by 16, with
    // slots starting at 0, 16 and 32. Larger icons are cropped to the slot.
    const int width = icons.front()->GetWidth();
    const int height = icons.front()->GetHeight();
    wxImage strip(width * static_cast<int>(icons.size()), height, true);
    strip.InitAlpha();
    // Pixels that a smaller icon does not cover must stay transparent, so the whole strip starts
    // at opacity 0.
    std::fill_n(strip.GetAlpha(), static_cast<size_t>(strip.GetWidth()) * height, 0);
    for (size_t slot = 0; slot < icons.size(); ++slot) {
        const wxImage& icon = *icons[slot];
        const int left = width * static_cast<int>(slot);
        for (int y = 0; y < std::min(height, icon.GetHeight()); ++y)
            for (int x = 0; x < std::min(width, icon.GetWidth()); ++x) {
                strip.SetRGB(left + x, y, icon.GetRed(x, y), icon.GetGreen(x, y), icon.GetBlue(x, y));
                strip.SetAlpha(left + x, y, Opacity(icon, x, y));
            }
    }
    return strip;
}

ElementDropSource::ElementDropSource(ElementDataObject& data, wxWindow* window)
    : wxDropSource(data, window)
    , m_data(data)
{
}

wxDragResult ElementDropSource::DoDragDrop(int flags)
{
    const wxImage strip = ElementIconStrip(m_data.GetInfo().elements);
    if (strip.IsOk()) {
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(strip));
        for (const wxDragResult result : { wxDragCopy, wxDragMove, wxDragNone })
            SetIcon(result, icon);
    }
    // The drag runs its own loop of events; a command from another process arriving
    // meanwhile could close the document the elements are dragged from, so it waits
    // until the drop.
    const wxQZ::DDEManager::Hold hold(wxQZ::Manager<wxQZ::DDEManager>::Get());
    // The hold is released by its destructor, after this call has returned its result.
    return wxDropSource::DoDragDrop(flags);
}
