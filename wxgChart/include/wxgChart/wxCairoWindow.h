#pragma once

#include "wxgChart/Export.h"
#include "wxgChart/wxCairoExport.h"
#include "wxgChart/wxCairoImage.h"

#include <memory>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/window.h>

// A window that shows one wxCairoImage and renders it into bitmaps, device contexts, the clipboard
// and image or vector files.
class WXGCHART_API wxCairoWindow : public wxWindow {
public:
    wxCairoWindow();
    wxCairoWindow(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, int style = 0, const wxString& name = wxPanelNameStr);
    ~wxCairoWindow() override;

    bool Create(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, int style = 0, const wxString& name = wxPanelNameStr);

    // The image painted and exported; an owned image is deleted with the window (or when another
    // image replaces it). Repaints nothing by itself.
    void SetImage(wxCairoImage* image, bool owns);

    // A refresh renders the image anew at the next paint; a paint that no refresh asked for
    // (the window uncovered, its neighbours laid out again) shows the last rendering.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    // Shows the last rendering again with what the image draws over it (OnPaintOver)
    // drawn anew, without rendering the image.
    void RefreshOver();
    bool SetBackgroundColour(const wxColour& colour) override;

    // Renders at the target's pixel size into its RGB data.
    bool PaintToImage(wxImage& target);
    // Renders width x height (0 = the window's full size) and copies it into the context at (x, y).
    bool PaintToDC(wxDC& dc, int x, int y, int width, int height);
    // Renders width x height pixels (0 = the window's full size) and puts the bitmap on the clipboard.
    bool CopyToClipboard(double width, double height);
    // Optionally asks for the size, then for a file name among the types the window offers,
    // then, where that file exists, whether to replace it; then calls Export.
    bool ExportDlg(const wxString& name, double width, double height, bool askSize);
    // Writes the rendering to a file chosen by the name's ending (see wxgChart::RenderToFile).
    virtual bool Export(const wxString& name, double width, double height);

protected:
    // The picture export itself, with the reason of a failure, which each view tells its way.
    wxgChart::ExportResult ExportPicture(const wxString& name, double width, double height);
    // What the export dialog offers: the window writes pictures only.
    virtual wxgChart::ExportOffer ExportOffered() const;

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    wxCairoImage* m_image;
    bool m_ownsImage;

private:
    // The surface of the last on-screen paint, cleared and used again while the size holds.
    cairo_surface_t* PaintSurface(int width, int height, double scale);

    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> m_surface;
    // Whether m_surface holds the image as it is now, rendered at m_renderedScale.
    bool m_rendered = false;
    double m_renderedScale = 0;
    // The size dialog; false when cancelled.
    bool AskSize(double& width, double& height);

    wxDECLARE_EVENT_TABLE();
};
