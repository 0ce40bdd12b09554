#pragma once

#include "wxgChart/Export.h"
#include "wxgChart/wxCairoImage.h"

#include <wx/colour.h>
#include <wx/image.h>
#include <wx/string.h>

namespace wxgChart {

enum class ExportFormat { Unknown, Jpeg, Bmp, Tiff, Png, Pdf, Svg, PostScript };

// The format a file name asks for by its ending, compared without regard to case; Unknown
// also for the endings of data files.
WXGCHART_API ExportFormat ExportFormatFromName(const wxString& name);

// The file types the export dialog offers, as a file dialog's wildcard: the picture and vector
// types, the data files and last all of them together.
WXGCHART_API wxString ExportWildcard();
// The position in ExportWildcard() of the type whose extension the name ends in, compared
// without regard to case; -1 when it ends in none of them.
WXGCHART_API int ExportTypeOfName(const wxString& name);
// The file an export writes for the name chosen in the export dialog and the type chosen
// there (its position in ExportWildcard()). A name that ends in the extension of one of the
// types keeps it, whichever type was chosen: that extension decides the format. Any other
// name gets the chosen type's first extension; the choice of all types adds none.
WXGCHART_API wxString ExportFileName(const wxString& chosen, int typeIndex);

// An exact 0 width becomes 1024, then an exact 0 height becomes three quarters of the width.
WXGCHART_API void DefaultExportSize(double& width, double& height);

// Sizes of pictures and pages are kept between 1 and 32767 (pixels or points).
WXGCHART_API bool IsExportSize(double value);

// A size typed by the user: the whole text a number and an export size.
WXGCHART_API bool ParseExportSize(const wxString& text, double& value);

// Renders `image` (may be null) at the target's pixel size into its RGB data, the context's
// source set to `background` first. False for an unusable target.
WXGCHART_API bool RenderToImage(wxCairoImage* image, const wxColour& background, wxImage& target);

// Writes a picture of `image` to the file `name` in the format of its ending, at width x height
// (pixels, truncated, for raster files; points for PDF, SVG and PostScript). The file is replaced
// only when it was written completely; false when the ending is unknown, a size is out of bounds,
// or anything fails on the way.
WXGCHART_API bool RenderToFile(
    wxCairoImage* image, const wxColour& background, const wxString& name, double width, double height);

} // namespace wxgChart
