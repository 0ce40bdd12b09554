#pragma once

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/window.h>

namespace rtest {

// What the screen shows of the window's client area, child windows included: the
// pixels a person sees. Read through the window itself: grabbing the whole screen over
// and over while waiting keeps the toolkit from ever painting.
inline wxImage GrabClientArea(const wxWindow& window)
{
    const wxSize size = window.GetClientSize();
    wxBitmap picture(size.x, size.y);
    {
        wxMemoryDC memory(picture);
        wxClientDC screen(const_cast<wxWindow*>(&window));
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    return picture.ConvertToImage();
}

// 0xRRGGBB of one pixel.
inline unsigned PixelOf(const wxImage& image, int x, int y)
{
    return (unsigned(image.GetRed(x, y)) << 16) | (unsigned(image.GetGreen(x, y)) << 8) | image.GetBlue(x, y);
}

// How many pixels of `area` differ between two pictures that both cover it.
inline int DifferingPixels(const wxImage& a, const wxImage& b, const wxRect& area)
{
    int count = 0;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
            count += PixelOf(a, x, y) != PixelOf(b, x, y);
    return count;
}

} // namespace rtest
