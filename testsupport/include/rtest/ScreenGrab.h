#pragma once

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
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

} // namespace rtest
