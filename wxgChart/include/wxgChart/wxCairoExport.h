#pragma once

#include "wxgChart/Export.h"
#include "wxgChart/wxCairoImage.h"

#include <cstddef>
#include <functional>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

namespace wxgChart {

enum class ExportFormat { Unknown, Jpeg, Bmp, Tiff, Png, Pdf, Svg, PostScript };

// The format a file name asks for by its ending, compared without regard to case; Unknown
// also for the endings of data files.
WXGCHART_API ExportFormat ExportFormatFromName(const wxString& name);

// What an export dialog offers: the picture and vector types, and the data files only where
// the window writes them.
enum class ExportOffer { Pictures, PicturesAndData };

// The file types offered, as a file dialog's wildcard, last all of them together.
WXGCHART_API wxString ExportWildcard(ExportOffer offer);
// The position in ExportWildcard(offer) of the type whose extension the name ends in,
// compared without regard to case; -1 when it ends in none of them.
WXGCHART_API int ExportTypeOfName(const wxString& name, ExportOffer offer);
// The file an export writes for the name chosen in the export dialog and the type chosen
// there (its position in ExportWildcard(offer)). A name that ends in the extension of one of
// the types offered keeps it, whichever type was chosen: that extension decides the format.
// Any other name gets the chosen type's first extension; the choice of all types adds none.
WXGCHART_API wxString ExportFileName(const wxString& chosen, int typeIndex, ExportOffer offer);

// An exact 0 width becomes 1024, then an exact 0 height becomes three quarters of the width.
WXGCHART_API void DefaultExportSize(double& width, double& height);

// Sizes of pictures and pages are kept between 1 and 32767 (pixels or points).
WXGCHART_API bool IsExportSize(double value);

// A size typed by the user: the whole text a number and an export size.
WXGCHART_API bool ParseExportSize(const wxString& text, double& value);

// A raster picture is refused beyond this many pixels. It takes four bytes a pixel while it is
// made, so the largest takes about the memory the plot of the largest set-up it accepts does.
constexpr std::size_t MaxPicturePixels = 375000000;

// The largest picture of the shape of width x height (both at least 1) that `fits`: both sides
// scaled alike, the shorter truncated and at least 1; 0 x 0 when not even a single pixel fits.
WXGCHART_API wxSize LargestPictureOfShape(int width, int height, const std::function<bool(int, int)>& fits);

// Renders `image` (may be null) at the target's pixel size into its RGB data, the context's
// source set to `background` first. False for an unusable target, or when the memory to
// render it is not there. Keeps no memory afterwards.
WXGCHART_API bool RenderToImage(wxCairoImage* image, const wxColour& background, wxImage& target);

// How an export ended.
struct ExportResult {
    bool written = false;
    // Why the file was not written, in words for the user that follow the file's name: a
    // full disk, a folder without permission, a picture too large for the memory (with the
    // largest of its shape that fits), a drawing that failed.
    wxString reason;

    explicit operator bool() const { return written; }
};

// Writes a picture of `image` to the file `name` in the format of its ending, at width x height
// (pixels, truncated, for raster files; points for PDF, SVG and PostScript). The file is replaced
// only when it was written completely; not written when the ending is unknown, a size is out of
// bounds, a raster picture has more than MaxPicturePixels pixels or no memory for them, or anything
// fails on the way. The memory of the picture is given back when it returns.
WXGCHART_API ExportResult RenderToFile(
    wxCairoImage* image, const wxColour& background, const wxString& name, double width, double height);

} // namespace wxgChart
