// Texts that reach the chart library from users and settings: tick-label formats, font
// specifications, axis ranges and label texts. None may crash, hang or break cairo.
#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgLabel.h"
#include "wxgChart/wxgText.h"

#include <cairo.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const wxString utf8 = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    const wxString latin = wxString::From8BitData(reinterpret_cast<const char*>(data), size);

    wxgChart::FormatNumber(latin, 1.5e-7);

    wxgChart::wxgXAxisLayer axis("x");
    axis.SetRange(latin);
    axis.GetRange();
    axis.SetLogScale(size % 2 == 1);
    axis.ComputeRange(-3, 7);
    axis.getLabels(axis.getAllTics());

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 32);
    cairo_t* cr = cairo_create(surface);
    wxgChart::wxgLabel label(utf8.empty() ? latin : utf8, latin, static_cast<double>(size) * 97.3, 0x240);
    double w = 0, h = 0;
    label.extents(cr, w, h);
    label.plot(cr, 10, 10, w, h);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        std::abort();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return 0;
}
