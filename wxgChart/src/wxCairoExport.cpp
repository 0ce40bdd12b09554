#include "wxgChart/wxCairoExport.h"

#include "ImageHandlers.h"
#include "wxgChart/wxgLineStyle.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cmath>
#include <memory>
#include <new>
#include <resonara/AtomicFileWriter.h>
#include <vector>
#include <wx/arrstr.h>
#include <wx/mstream.h>

namespace wxgChart {

namespace {

struct ExportType {
    const char* description;
    const char* patterns;
    ExportFormat format; // Unknown for the data files, which the chart window writes
};

// The types the export dialog offers, in its order.
const ExportType ExportTypes[] = {
    { "jpg-file (*.jpg;*.jpeg)", "*.jpg;*.jpeg", ExportFormat::Jpeg },
    { "bmp-file (*.bmp)", "*.bmp", ExportFormat::Bmp },
    { "tiff-file (*.tif)", "*.tif", ExportFormat::Tiff },
    { "png-file (*.png)", "*.png", ExportFormat::Png },
    { "data-files (*.txt;*.dat)", "*.txt;*.dat", ExportFormat::Unknown },
    { "pdf-file (*.pdf)", "*.pdf", ExportFormat::Pdf },
    { "svg-file (*.svg)", "*.svg", ExportFormat::Svg },
    { "ps-file (*.ps)", "*.ps", ExportFormat::PostScript },
};
constexpr int ExportTypeCount = sizeof ExportTypes / sizeof ExportTypes[0];

// A type's endings, "*.jpg;*.jpeg" giving ".jpg" and ".jpeg".
wxArrayString Endings(const ExportType& type)
{
    wxArrayString endings = wxSplit(type.patterns, ';', '\0');
    for (wxString& ending : endings)
        ending.Remove(0, 1);
    return endings;
}

} // namespace

int ExportTypeOfName(const wxString& name)
{
    const wxString lower = name.Lower();
    for (int i = 0; i < ExportTypeCount; ++i)
        for (const wxString& ending : Endings(ExportTypes[i]))
            if (lower.EndsWith(ending))
                return i;
    return -1;
}

ExportFormat ExportFormatFromName(const wxString& name)
{
    const int type = ExportTypeOfName(name);
    return type < 0 ? ExportFormat::Unknown : ExportTypes[type].format;
}

wxString ExportWildcard()
{
    wxString wildcard;
    wxString all;
    for (const ExportType& type : ExportTypes) {
        if (!wildcard.empty())
            wildcard += "|";
        wildcard << type.description << "|" << type.patterns;
        all << type.patterns << ";";
    }
    all.RemoveLast();
    return wildcard << "|All supported files (" << all << ")|" << all;
}

wxString ExportFileName(const wxString& chosen, int typeIndex)
{
    if (ExportTypeOfName(chosen) >= 0 || typeIndex < 0 || typeIndex >= ExportTypeCount)
        return chosen;
    wxString ending = Endings(ExportTypes[typeIndex])[0];
    // A name typed with a final dot already has it.
    if (chosen.EndsWith("."))
        ending.Remove(0, 1);
    return chosen + ending;
}

void DefaultExportSize(double& width, double& height)
{
    if (width == 0)
        width = 1024;
    if (height == 0)
        height = width * 0.25 * 3;
}

bool IsExportSize(double value)
{
    return std::isfinite(value) && value >= 1 && value <= 32767;
}

bool ParseExportSize(const wxString& text, double& value)
{
    double v = 0;
    if (!text.ToCDouble(&v) || !IsExportSize(v))
        return false;
    value = v;
    return true;
}

namespace {

// Paints the image on a fresh context of the surface; false when cairo reports an error.
// The context goes whatever the painting does: it holds the surface.
bool PaintOn(
    cairo_surface_t* surface, wxCairoImage* image, const wxColour& background, double width, double height)
{
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface), cairo_destroy);
    SetSourceColour(cr.get(), background);
    if (image)
        image->OnPaint(cr.get(), width, height);
    return cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS;
}

cairo_status_t WriteChunk(void* closure, const unsigned char* data, unsigned int length)
{
    return static_cast<resonara::AtomicFileWriter*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS
                                                                                  : CAIRO_STATUS_WRITE_ERROR;
}

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

bool WriteVector(ExportFormat format, wxCairoImage* image, const wxColour& background,
    resonara::AtomicFileWriter& out, double width, double height)
{
    cairo_surface_t* raw = nullptr;
    if (format == ExportFormat::Pdf)
        raw = cairo_pdf_surface_create_for_stream(WriteChunk, &out, width, height);
    else if (format == ExportFormat::Svg)
        raw = cairo_svg_surface_create_for_stream(WriteChunk, &out, width, height);
    else
        raw = cairo_ps_surface_create_for_stream(WriteChunk, &out, width, height);
    SurfacePtr surface(raw, cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    bool ok = PaintOn(surface.get(), image, background, width, height);
    cairo_surface_finish(surface.get());
    return ok && cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS;
}

bool WritePng(wxCairoImage* image, const wxColour& background, resonara::AtomicFileWriter& out, double width,
    double height)
{
    SurfacePtr surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height)),
        cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    if (!PaintOn(surface.get(), image, background, width, height))
        return false;
    return cairo_surface_write_to_png_stream(surface.get(), WriteChunk, &out) == CAIRO_STATUS_SUCCESS;
}

wxBitmapType BitmapType(ExportFormat format)
{
    const wxBitmapType type = format == ExportFormat::Jpeg ? wxBITMAP_TYPE_JPEG
        : format == ExportFormat::Tiff                     ? wxBITMAP_TYPE_TIFF
                                                           : wxBITMAP_TYPE_BMP;
    EnsureImageHandler(type);
    return type;
}

bool WriteRaster(ExportFormat format, wxCairoImage* image, const wxColour& background,
    resonara::AtomicFileWriter& out, double width, double height)
{
    wxImage picture(static_cast<int>(width), static_cast<int>(height), false);
    if (!RenderToImage(image, background, picture))
        return false;
    wxMemoryOutputStream buffer;
    if (!picture.SaveFile(buffer, BitmapType(format)))
        return false;
    std::vector<char> bytes(buffer.GetSize());
    buffer.CopyTo(bytes.data(), bytes.size());
    return out.Write(bytes.data(), bytes.size());
}

} // namespace

bool RenderToImage(wxCairoImage* image, const wxColour& background, wxImage& target)
{
    if (!target.IsOk() || target.GetWidth() <= 0 || target.GetHeight() <= 0)
        return false;
    const int width = target.GetWidth();
    const int height = target.GetHeight();
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    if (stride <= 0 || stride / width < 3)
        return false;
    // Kept between renderings: a picture repainted at one size clears the memory of the
    // last one instead of taking fresh megabytes from the system each time.
    thread_local std::vector<unsigned char> pixels;
    try {
        pixels.assign(static_cast<size_t>(height) * stride, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    SurfacePtr surface(
        cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_RGB24, width, height, stride),
        cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    PaintOn(surface.get(), image, background, width, height);
    cairo_surface_flush(surface.get());
    surface.reset();
    unsigned char* rgb = target.GetData();
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = pixels.data() + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x, rgb += 3) {
            rgb[0] = row[4 * x + 2];
            rgb[1] = row[4 * x + 1];
            rgb[2] = row[4 * x + 0];
        }
    }
    return true;
}

bool RenderToFile(
    wxCairoImage* image, const wxColour& background, const wxString& name, double width, double height)
{
    const ExportFormat format = ExportFormatFromName(name);
    if (format == ExportFormat::Unknown)
        return false;
    DefaultExportSize(width, height);
    if (!IsExportSize(width) || !IsExportSize(height))
        return false;
    resonara::AtomicFileWriter out(name.utf8_string());
    if (!out.IsOpen())
        return false;
    bool ok = false;
    switch (format) {
    case ExportFormat::Png:
        ok = WritePng(image, background, out, width, height);
        break;
    case ExportFormat::Pdf:
    case ExportFormat::Svg:
    case ExportFormat::PostScript:
        ok = WriteVector(format, image, background, out, width, height);
        break;
    default:
        ok = WriteRaster(format, image, background, out, width, height);
        break;
    }
    return ok && out.Commit();
}

} // namespace wxgChart
