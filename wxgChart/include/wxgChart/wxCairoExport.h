#pragma once

#include "wxgChart/Export.h"
#include "wxgChart/wxCairoImage.h"

#include <wx/colour.h>
#include <wx/image.h>
#include <wx/string.h>

namespace wxgChart {

enum class ExportFormat { Unknown, Jpeg, Bmp, Tiff, Png, Pdf, Svg, PostScript };

// The format a file name asks for by its ending, compared without regard to case.
WXGCHART_API ExportFormat ExportFormatFromName(const wxString& name);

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
