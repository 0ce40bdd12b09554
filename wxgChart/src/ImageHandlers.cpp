/*
 * Looks the type up in wxImage's global handler list and adds a JPEG, TIFF or PNG handler if none
 * is found.
 */
#include "ImageHandlers.h"

#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/imagtiff.h>

namespace wxgChart {

void EnsureImageHandler(wxBitmapType type)
{
    if (wxImage::FindHandler(type))
        return;
    switch (type) {
    case wxBITMAP_TYPE_JPEG:
        // wxImage takes ownership of the handler.
        wxImage::AddHandler(new wxJPEGHandler);
        break;
    case wxBITMAP_TYPE_TIFF:
        wxImage::AddHandler(new wxTIFFHandler);
        break;
    case wxBITMAP_TYPE_PNG:
        wxImage::AddHandler(new wxPNGHandler);
        break;
    default:
        break;
    }
}

} // namespace wxgChart
