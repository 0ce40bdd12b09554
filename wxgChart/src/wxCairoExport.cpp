#include "wxgChart/wxCairoExport.h"

#include "ImageHandlers.h"
#include "wxgChart/wxgLineStyle.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cmath>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <resonara/AtomicFileWriter.h>
#include <vector>
#include <wx/arrstr.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stream.h>

namespace wxgChart {

namespace {

struct ExportType {
    const char* description;
    const char* patterns;
    ExportFormat format; // Unknown for the data files, which the chart window writes
};

// The types an export dialog offers, in its order; the first extension of each is the one
// added to a name without any.
const ExportType PictureTypes[] = {
    { "jpg-file (*.jpg;*.jpeg)", "*.jpg;*.jpeg", ExportFormat::Jpeg },
    { "bmp-file (*.bmp)", "*.bmp", ExportFormat::Bmp },
    { "tiff-file (*.tif;*.tiff)", "*.tif;*.tiff", ExportFormat::Tiff },
    { "png-file (*.png)", "*.png", ExportFormat::Png },
    { "pdf-file (*.pdf)", "*.pdf", ExportFormat::Pdf },
    { "svg-file (*.svg)", "*.svg", ExportFormat::Svg },
    { "ps-file (*.ps)", "*.ps", ExportFormat::PostScript },
};
const ExportType DataFiles = { "data-files (*.txt;*.dat)", "*.txt;*.dat", ExportFormat::Unknown };
// Where the data files stand among the pictures when they are offered.
constexpr std::size_t DataFilesPosition = 4;

std::vector<ExportType> Offered(ExportOffer offer)
{
    std::vector<ExportType> types(std::begin(PictureTypes), std::end(PictureTypes));
    if (offer == ExportOffer::PicturesAndData)
        types.insert(types.begin() + DataFilesPosition, DataFiles);
    return types;
}

// A type's endings, "*.jpg;*.jpeg" giving ".jpg" and ".jpeg".
wxArrayString Endings(const ExportType& type)
{
    wxArrayString endings = wxSplit(type.patterns, ';', '\0');
    for (wxString& ending : endings)
        ending.Remove(0, 1);
    return endings;
}

int TypeOfName(const wxString& name, const std::vector<ExportType>& types)
{
    const wxString lower = name.Lower();
    for (std::size_t i = 0; i < types.size(); ++i)
        for (const wxString& ending : Endings(types[i]))
            if (lower.EndsWith(ending))
                return static_cast<int>(i);
    return -1;
}

} // namespace

int ExportTypeOfName(const wxString& name, ExportOffer offer)
{
    return TypeOfName(name, Offered(offer));
}

ExportFormat ExportFormatFromName(const wxString& name)
{
    const std::vector<ExportType> types = Offered(ExportOffer::Pictures);
    const int type = TypeOfName(name, types);
    return type < 0 ? ExportFormat::Unknown : types[type].format;
}

wxString ExportWildcard(ExportOffer offer)
{
    wxString wildcard;
    wxString all;
    for (const ExportType& type : Offered(offer)) {
        if (!wildcard.empty())
            wildcard += "|";
        wildcard << type.description << "|" << type.patterns;
        all << type.patterns << ";";
    }
    all.RemoveLast();
    return wildcard << "|All supported files (" << all << ")|" << all;
}

wxString ExportFileName(const wxString& chosen, int typeIndex, ExportOffer offer)
{
    const std::vector<ExportType> types = Offered(offer);
    if (TypeOfName(chosen, types) >= 0 || typeIndex < 0 || typeIndex >= static_cast<int>(types.size()))
        return chosen;
    wxString ending = Endings(types[typeIndex])[0];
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

// The pixels of a picture in cairo's four-byte formats, taken for one picture and given back
// with it. Memory that cannot be had is a value here, not an exception inside the toolkit.
class Pixels {
public:
    Pixels(int width, int height)
        : m_stride(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width))
    {
        if (width > 0 && height > 0 && m_stride / width == 4)
            m_data.reset(static_cast<unsigned char*>(::operator new(
                static_cast<std::size_t>(m_stride) * static_cast<std::size_t>(height), std::nothrow)));
    }
    explicit operator bool() const { return m_data != nullptr; }
    unsigned char* Data() const { return m_data.get(); }
    int Stride() const { return m_stride; }

private:
    struct GiveBack {
        void operator()(unsigned char* data) const { ::operator delete(data); }
    };
    int m_stride;
    std::unique_ptr<unsigned char, GiveBack> m_data;
};

bool WithinBound(int width, int height)
{
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) <= MaxPicturePixels;
}

// Whether the memory of such a picture can be had now; none of it is touched.
bool MemoryFor(int width, int height)
{
    return static_cast<bool>(Pixels(width, height));
}

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// A blank surface over the pixels.
SurfacePtr SurfaceOn(const Pixels& pixels, cairo_format_t format, int width, int height)
{
    std::fill_n(
        pixels.Data(), static_cast<std::size_t>(pixels.Stride()) * static_cast<std::size_t>(height), 0);
    return SurfacePtr(
        cairo_image_surface_create_for_data(pixels.Data(), format, width, height, pixels.Stride()),
        cairo_surface_destroy);
}

// Why a drawing left its context or surface in an error.
wxString DrawingFailed(cairo_status_t status)
{
    if (status == CAIRO_STATUS_NO_MEMORY)
        return _("there was not enough memory to draw the picture");
    return wxString::Format(_("the picture could not be drawn (%s)"), cairo_status_to_string(status));
}

// Paints the image on a fresh context of the surface; empty, or why cairo failed. The
// context goes whatever the painting does: it holds the surface.
wxString PaintOn(
    cairo_surface_t* surface, wxCairoImage* image, const wxColour& background, double width, double height)
{
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface), cairo_destroy);
    SetSourceColour(cr.get(), background);
    if (image)
        image->OnPaint(cr.get(), width, height);
    const cairo_status_t status = cairo_status(cr.get());
    return status == CAIRO_STATUS_SUCCESS ? wxString() : DrawingFailed(status);
}

cairo_status_t WriteChunk(void* closure, const unsigned char* data, unsigned int length)
{
    return static_cast<resonara::AtomicFileWriter*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS
                                                                                  : CAIRO_STATUS_WRITE_ERROR;
}

// The toolkit's encoders write into the file as they go. The TIFF encoder comes back to
// complete its header and directory: bytes written before are written over in place, and a
// position beyond the end is filled with zeros, as a file would be.
class FileStream : public wxOutputStream {
public:
    explicit FileStream(resonara::AtomicFileWriter& file)
        : m_file(file)
    {
    }
    bool IsSeekable() const override { return true; }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        static const char zeros[4096] = {};
        while (m_end < m_position) {
            const std::size_t gap
                = static_cast<std::size_t>(std::min<wxFileOffset>(sizeof zeros, m_position - m_end));
            if (!m_file.Write(zeros, gap))
                return Failed();
            m_end += static_cast<wxFileOffset>(gap);
        }
        const char* bytes = static_cast<const char*>(buffer);
        const std::size_t over = std::min<std::size_t>(size, static_cast<std::size_t>(m_end - m_position));
        if (over > 0 && !m_file.WriteAt(static_cast<std::size_t>(m_position), bytes, over))
            return Failed();
        if (size > over && !m_file.Write(bytes + over, size - over))
            return Failed();
        m_position += static_cast<wxFileOffset>(size);
        m_end = std::max(m_end, m_position);
        return size;
    }
    wxFileOffset OnSysSeek(wxFileOffset offset, wxSeekMode mode) override
    {
        const wxFileOffset to = mode == wxFromStart ? offset
            : mode == wxFromCurrent                 ? m_position + offset
                                                    : m_end + offset;
        if (to < 0)
            return wxInvalidOffset;
        m_position = to;
        return to;
    }
    wxFileOffset OnSysTell() const override { return m_position; }

private:
    size_t Failed()
    {
        m_lasterror = wxSTREAM_WRITE_ERROR;
        return 0;
    }

    resonara::AtomicFileWriter& m_file;
    wxFileOffset m_position = 0;
    wxFileOffset m_end = 0;
};

wxString WriteVector(ExportFormat format, wxCairoImage* image, const wxColour& background,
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
        return DrawingFailed(cairo_surface_status(surface.get()));
    const wxString painted = PaintOn(surface.get(), image, background, width, height);
    cairo_surface_finish(surface.get());
    if (!painted.empty())
        return painted;
    const cairo_status_t status = cairo_surface_status(surface.get());
    return status == CAIRO_STATUS_SUCCESS ? wxString() : DrawingFailed(status);
}

wxBitmapType BitmapType(ExportFormat format)
{
    const wxBitmapType type = format == ExportFormat::Jpeg ? wxBITMAP_TYPE_JPEG
        : format == ExportFormat::Tiff                     ? wxBITMAP_TYPE_TIFF
                                                           : wxBITMAP_TYPE_BMP;
    EnsureImageHandler(type);
    return type;
}

// PNG through cairo, the other raster types through the toolkit's encoders, which take the
// pixels as three bytes each: cairo's four are moved down to three where they lie, so that
// the picture takes no memory beside its pixels.
wxString WriteRaster(ExportFormat format, const Pixels& pixels, wxCairoImage* image,
    const wxColour& background, resonara::AtomicFileWriter& out, double width, double height)
{
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    if (format == ExportFormat::Png) {
        SurfacePtr surface = SurfaceOn(pixels, CAIRO_FORMAT_ARGB32, w, h);
        const wxString painted = PaintOn(surface.get(), image, background, width, height);
        if (!painted.empty())
            return painted;
        const cairo_status_t status = cairo_surface_write_to_png_stream(surface.get(), WriteChunk, &out);
        return status == CAIRO_STATUS_SUCCESS || status == CAIRO_STATUS_WRITE_ERROR ? wxString()
                                                                                    : DrawingFailed(status);
    }
    SurfacePtr surface = SurfaceOn(pixels, CAIRO_FORMAT_RGB24, w, h);
    const wxString painted = PaintOn(surface.get(), image, background, w, h);
    if (!painted.empty())
        return painted;
    cairo_surface_flush(surface.get());
    surface.reset();
    unsigned char* rgb = pixels.Data();
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = pixels.Data() + static_cast<std::size_t>(y) * pixels.Stride();
        for (int x = 0; x < w; ++x, rgb += 3) {
            // Read before written: the first pixel's three bytes lie over its own four.
            const unsigned char red = row[4 * x + 2], green = row[4 * x + 1], blue = row[4 * x];
            rgb[0] = red;
            rgb[1] = green;
            rgb[2] = blue;
        }
    }
    const wxImage picture(w, h, pixels.Data(), true);
    FileStream stream(out);
    // The encoders log their own failures; the export's message says what failed.
    const wxLogNull quiet;
    if (!picture.SaveFile(stream, BitmapType(format)) && out.Result())
        return _("the picture could not be encoded");
    return wxString();
}

// Why a picture of width x height pixels cannot be had, with the largest of its shape that can.
wxString TooLarge(int width, int height)
{
    if (!WithinBound(width, height)) {
        const wxSize largest = LargestPictureOfShape(width, height, WithinBound);
        return wxString::Format(_("a picture of %d x %d pixels is larger than the %lu pixels a picture may "
                                  "have; the largest of its shape is %d x %d"),
            width, height, static_cast<unsigned long>(MaxPicturePixels), largest.x, largest.y);
    }
    // Smaller than the picture that did not fit, whatever the memory has become since.
    const wxSize largest = LargestPictureOfShape(width, height,
        [width, height](int w, int h) { return (w < width || h < height) && MemoryFor(w, h); });
    if (largest.x <= 0)
        return wxString::Format(
            _("there was not enough memory for a picture of %d x %d pixels"), width, height);
    return wxString::Format(
        _("there was not enough memory for a picture of %d x %d pixels; the largest of its "
          "shape that fits now is %d x %d"),
        width, height, largest.x, largest.y);
}

// The failure of the file itself, without its name.
wxString FileFailed(const resonara::SaveResult& saved)
{
    if (saved.status == resonara::SaveResult::ReadOnly)
        return _("the file is read-only and was left as it was");
    return wxString::FromUTF8(saved.reason);
}

} // namespace

wxSize LargestPictureOfShape(int width, int height, const std::function<bool(int, int)>& fits)
{
    // Lengths of the longer side from 1 up, each with the shorter side of the same shape; the
    // longer the side, the larger the picture, so the lengths that fit are those below a limit.
    const bool wide = width >= height;
    const int longSide = wide ? width : height;
    const int shortSide = wide ? height : width;
    auto sizeAt = [&](int length) {
        const int other
            = static_cast<int>(std::max<long long>(1, static_cast<long long>(shortSide) * length / longSide));
        return wide ? wxSize(length, other) : wxSize(other, length);
    };
    int lo = 0; // fits (0 stands for none)
    int hi = longSide + 1; // does not fit
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        const wxSize size = sizeAt(mid);
        if (fits(size.x, size.y))
            lo = mid;
        else
            hi = mid;
    }
    return lo == 0 ? wxSize(0, 0) : sizeAt(lo);
}

bool RenderToImage(wxCairoImage* image, const wxColour& background, wxImage& target)
{
    if (!target.IsOk() || target.GetWidth() <= 0 || target.GetHeight() <= 0)
        return false;
    const int width = target.GetWidth();
    const int height = target.GetHeight();
    const Pixels pixels(width, height);
    if (!pixels)
        return false;
    SurfacePtr surface = SurfaceOn(pixels, CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    PaintOn(surface.get(), image, background, width, height);
    cairo_surface_flush(surface.get());
    surface.reset();
    unsigned char* rgb = target.GetData();
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = pixels.Data() + static_cast<std::size_t>(y) * pixels.Stride();
        for (int x = 0; x < width; ++x, rgb += 3) {
            rgb[0] = row[4 * x + 2];
            rgb[1] = row[4 * x + 1];
            rgb[2] = row[4 * x + 0];
        }
    }
    return true;
}

ExportResult RenderToFile(
    wxCairoImage* image, const wxColour& background, const wxString& name, double width, double height)
{
    ExportResult result;
    const ExportFormat format = ExportFormatFromName(name);
    if (format == ExportFormat::Unknown) {
        result.reason = _("its ending names no picture type");
        return result;
    }
    DefaultExportSize(width, height);
    if (!IsExportSize(width) || !IsExportSize(height)) {
        result.reason = _("the width and height of a picture must be from 1 to 32767");
        return result;
    }
    const bool vector
        = format == ExportFormat::Pdf || format == ExportFormat::Svg || format == ExportFormat::PostScript;
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    // Taken before the file is begun, so a picture too large leaves no trace.
    std::optional<Pixels> pixels;
    if (!vector) {
        if (WithinBound(w, h))
            pixels.emplace(w, h);
        if (!pixels || !*pixels) {
            pixels.reset();
            result.reason = TooLarge(w, h);
            return result;
        }
    }
    resonara::AtomicFileWriter out(name.utf8_string());
    wxString failed;
    if (out.IsOpen())
        failed = vector ? WriteVector(format, image, background, out, width, height)
                        : WriteRaster(format, *pixels, image, background, out, width, height);
    pixels.reset();
    // Nothing is put in place after a failed drawing; the file's own failure comes first,
    // as a drawing cut short by it fails for that reason.
    const resonara::SaveResult saved = failed.empty() ? out.Commit() : out.Result();
    if (!saved)
        result.reason = FileFailed(saved);
    else if (!failed.empty())
        result.reason = failed;
    else
        result.written = true;
    return result;
}

} // namespace wxgChart
