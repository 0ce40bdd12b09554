/*
 * Shows an image that draws itself through cairo, and hands the same image to the clipboard, a
 * device context or a file. A paint renders it into an offscreen surface and copies that to the
 * window; later paints reuse the surface until m_rendered is cleared or the size or scale changes.
 * Copies and exports do not use that surface: they are rendered afresh at their own size, on the
 * window's background colour and without what OnPaintOver draws.
 */
#include "wxgChart/wxCairoWindow.h"

#include "ImageHandlers.h"
#include "wxgChart/wxCairoExport.h"
#include "wxgChart/wxgLineStyle.h"

#include <cmath>
#include <memory>
#include <resonara/Numbers.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The default constructor makes no toolkit window yet; Create must follow before it can be shown.
wxBEGIN_EVENT_TABLE(wxCairoWindow, wxWindow) EVT_PAINT(wxCairoWindow::OnPaint) EVT_SIZE(wxCairoWindow::OnSize)
    wxEND_EVENT_TABLE()

        wxCairoWindow::wxCairoWindow()
    : m_image(nullptr)
    , m_ownsImage(false)
    , m_surface(nullptr, cairo_surface_destroy)
{
}

wxCairoWindow::wxCairoWindow(
    wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, int style, const wxString& name)
    : m_image(nullptr)
    , m_ownsImage(false)
    , m_surface(nullptr, cairo_surface_destroy)
{
    Create(parent, id, pos, size, style, name);
}

wxCairoWindow::~wxCairoWindow()
{
    if (m_ownsImage)
        delete m_image;
}

bool wxCairoWindow::Create(
    wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, int style, const wxString& name)
{
    // The window paints every pixel itself; the toolkit erases nothing.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, pos, size, style, name))
        return false;
    SetBackgroundColour(*wxWHITE);
    return true;
}

// Deletes the previous image if it was owned, unless it is the one passed in, so SetImage(current,
// false) hands ownership back to the caller. Null leaves just the background. The next paint
// renders anew, but no repaint is requested here.
void wxCairoWindow::SetImage(wxCairoImage* image, bool owns)
{
    if (m_ownsImage && m_image != image)
        delete m_image;
    m_image = image;
    m_ownsImage = owns;
    m_rendered = false;
}

void wxCairoWindow::Refresh(bool eraseBackground, const wxRect* rect)
{
    m_rendered = false;
    wxWindow::Refresh(eraseBackground, rect);
}

// Calls the toolkit's Refresh directly, as the class's own would discard the rendering. Enough
// when just what OnPaintOver draws has changed.
void wxCairoWindow::RefreshOver()
{
    wxWindow::Refresh(false);
}

bool wxCairoWindow::SetBackgroundColour(const wxColour& colour)
{
    m_rendered = false;
    return wxWindow::SetBackgroundColour(colour);
}

void wxCairoWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (size.x <= 0 || size.y <= 0 || !gc)
        return;
    cairo_t* target = static_cast<cairo_t*>(gc->GetNativeContext());
    if (!target)
        return;
    // One finished rendering at the screen's pixel density, then a single copy to the window.
    // A dense chart takes long to render, and the window is painted again whenever the
    // panes around it are laid out: the last rendering serves until something changed.
    const double scale = GetContentScaleFactor();
    // Rounded up so that a partial pixel at the edge is covered: 101 units at scale 1.25 are
    // 126.25 pixels, rendered as 127.
    const int width = static_cast<int>(std::ceil(size.x * scale));
    const int height = static_cast<int>(std::ceil(size.y * scale));
    const bool current = m_rendered && m_surface && m_renderedScale == scale
        && cairo_image_surface_get_width(m_surface.get()) == width
        && cairo_image_surface_get_height(m_surface.get()) == height;
    if (!current) {
        // Cleared first, as the old content is lost from here on: if the surface cannot be had or
        // the painting throws, the next paint starts over.
        m_rendered = false;
        cairo_surface_t* surface = PaintSurface(width, height, scale);
        if (!surface)
            return;
        // An image whose painting fails (memory exhausted) leaves the context to go all the same.
        std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface), cairo_destroy);
        wxgChart::SetSourceColour(cr.get(), GetBackgroundColour());
        if (m_image)
            m_image->OnPaint(cr.get(), size.x, size.y);
        cr.reset();
        cairo_surface_flush(surface);
        m_rendered = true;
        m_renderedScale = scale;
    }

    cairo_save(target);
    // SOURCE replaces the window's pixels instead of blending with them. The surface carries its
    // device scale, so it covers size.x by size.y units as it is.
    cairo_set_operator(target, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(target, m_surface.get(), 0, 0);
    cairo_rectangle(target, 0, 0, size.x, size.y);
    cairo_fill(target);
    cairo_restore(target);
    // Drawn on the window itself at each paint and not into the stored rendering, so it can change
    // without the image being rendered again.
    if (m_image) {
        cairo_save(target);
        m_image->OnPaintOver(target, size.x, size.y);
        cairo_restore(target);
    }
}

// Returns a surface of the given pixel size, owned by m_surface, or null with m_surface emptied
// when cairo cannot make one. The memory is kept while the pixel size stays the same.
cairo_surface_t* wxCairoWindow::PaintSurface(int width, int height, double scale)
{
    if (m_surface && cairo_image_surface_get_width(m_surface.get()) == width
        && cairo_image_surface_get_height(m_surface.get()) == height) {
        // The image gets the same blank start as on a new surface.
        cairo_surface_set_device_scale(m_surface.get(), 1, 1);
        cairo_t* cr = cairo_create(m_surface.get());
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_destroy(cr);
    } else {
        m_surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
        if (cairo_surface_status(m_surface.get()) != CAIRO_STATUS_SUCCESS) {
            m_surface.reset();
            return nullptr;
        }
    }
    cairo_surface_set_device_scale(m_surface.get(), scale, scale);
    return m_surface.get();
}

void wxCairoWindow::OnSize(wxSizeEvent& event)
{
    Refresh(true);
    event.Skip();
}

bool wxCairoWindow::PaintToImage(wxImage& target)
{
    return wxgChart::RenderToImage(m_image, GetBackgroundColour(), target);
}

bool wxCairoWindow::PaintToDC(wxDC& dc, int x, int y, int width, int height)
{
    const wxSize full = GetSize();
    if (width == 0)
        width = full.x;
    if (height == 0)
        height = full.y;
    if (width <= 0 || height <= 0 || !wxgChart::IsExportSize(width) || !wxgChart::IsExportSize(height))
        return false;
    wxImage picture(width, height, false);
    if (!PaintToImage(picture))
        return false;
    wxBitmap bitmap(picture);
    wxMemoryDC source(bitmap);
    return dc.Blit(x, y, width, height, &source, 0, 0, wxCOPY, false);
}

bool wxCairoWindow::CopyToClipboard(double width, double height)
{
    const wxSize full = GetSize();
    if (width == 0)
        width = full.x;
    if (height == 0)
        height = full.y;
    if (!wxgChart::IsExportSize(width) || !wxgChart::IsExportSize(height))
        return false;
    // Fractions are cut off, 640.9 giving 640; the range check before keeps the result at 1 or
    // more.
    wxImage picture(static_cast<int>(width), static_cast<int>(height), false);
    if (!PaintToImage(picture))
        return false;
    // The toolkit hands bitmaps to other programs as PNG.
    wxgChart::EnsureImageHandler(wxBITMAP_TYPE_PNG);
    // Opened after the rendering, so the clipboard is not held during a long drawing; the locker
    // closes it on return.
    wxClipboardLocker lock;
    if (!lock)
        return false;
    // The clipboard takes over the data object; it must not be deleted here.
    return wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(picture)));
}

bool wxCairoWindow::Export(const wxString& name, double width, double height)
{
    return ExportPicture(name, width, height).written;
}

// The name's ending picks the format. A size of 0 does not mean the window's here: width becomes
// 1024 and height three quarters of the width, so 800 by 0 gives 800 by 600.
wxgChart::ExportResult wxCairoWindow::ExportPicture(const wxString& name, double width, double height)
{
    return wxgChart::RenderToFile(m_image, GetBackgroundColour(), name, width, height);
}

wxgChart::ExportOffer wxCairoWindow::ExportOffered() const
{
    return wxgChart::ExportOffer::Pictures;
}

// Zeros in width and height are replaced by the defaults at once, even if the user then cancels;
// typed values arrive only with OK and both valid.
bool wxCairoWindow::AskSize(double& width, double& height)
{
    wxgChart::DefaultExportSize(width, height);
    wxDialog dialog(this, wxID_ANY, _("Export plot ..."));
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 2, 2, 2);
    auto* widthField = new wxTextCtrl(&dialog, wxID_ANY, wxString::FromUTF8(Numbers::Format(width, 5)));
    auto* heightField = new wxTextCtrl(&dialog, wxID_ANY, wxString::FromUTF8(Numbers::Format(height, 5)));
    widthField->SetName("width");
    heightField->SetName("height");
    grid->Add(new wxStaticText(&dialog, wxID_ANY, _("image width")), 0);
    grid->Add(widthField, 1, wxEXPAND);
    grid->Add(new wxStaticText(&dialog, wxID_ANY, _("image height")), 0);
    grid->Add(heightField, 1, wxEXPAND);
    grid->AddGrowableCol(1, 1);
    box->Add(grid, 1, wxEXPAND | wxALL, 5);
    box->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxCENTRE, 5);
    dialog.SetSizerAndFit(box);
    dialog.Centre(wxBOTH);
    // Sizes outside 1 to 32767 cannot be rendered; the user gets the dialog again to correct them.
    for (;;) {
        if (dialog.ShowModal() != wxID_OK)
            return false;
        // Parsed into locals, so a valid width beside an invalid height changes neither.
        double w = 0, h = 0;
        if (wxgChart::ParseExportSize(widthField->GetValue(), w)
            && wxgChart::ParseExportSize(heightField->GetValue(), h)) {
            width = w;
            height = h;
            return true;
        }
        wxMessageBox(_("The image width and height must be numbers from 1 to 32767."), _("Export plot ..."),
            wxOK | wxICON_ERROR, &dialog);
    }
}

bool wxCairoWindow::ExportDlg(const wxString& name, double width, double height, bool askSize)
{
    if (askSize && !AskSize(width, height))
        return false;
    // One offer serves all the calls below, as type indices count places in its list: pdf is 4
    // among the pictures alone, 5 once data files are offered.
    const wxgChart::ExportOffer offer = ExportOffered();
    // The dialog does not ask before it names an existing file: it would ask about the name
    // as typed, to which the chosen type may add its extension.
    wxFileDialog files(
        nullptr, _("Export to ..."), wxString(), name, wxgChart::ExportWildcard(offer), wxFD_SAVE);
    // The suggested name's type is the one offered first.
    const int suggested = wxgChart::ExportTypeOfName(name, offer);
    files.SetFilterIndex(suggested < 0 ? 0 : suggested);
    if (files.ShowModal() != wxID_OK)
        return false;
    const wxString typed = files.GetPath();
    if (typed.empty())
        return false;
    // With png chosen, "plot" and "plot." become "plot.png", while "plot.svg" keeps its ending.
    // The entry for all supported files lies past the last type and adds nothing.
    const wxString chosen = wxgChart::ExportFileName(typed, files.GetFilterIndex(), offer);
    // A folder under that name is no file to replace: the export says why it cannot write.
    if (wxFileName::Exists(chosen) && !wxFileName::DirExists(chosen)
        && wxMessageBox(wxString::Format(_("A file named '%s' already exists.\nReplace it?"), chosen),
               _("Export to ..."), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION)
            != wxYES)
        return false;
    return Export(chosen, width, height);
}
