#pragma once

#include "UI/BoundReport.h"
#include "UI/plot/RayTraceDrawing.h"

#include <wxgChart/wxCairoWindow.h>

class ABCDFile;

// The set-up view: the rays of a document in the plane, each in the colour of its
// wavelength, with the icon of every element at its place, fitted to the window. A drag
// with the left button pans, the wheel zooms, the right button opens the menu
// "RayTraceContext" with the copy and export actions. Pan and zoom survive a change of
// document. The view is its own picture, so screen, clipboard and files look alike. A
// paint that fails (memory exhausted while a large set-up is drawn) leaves the view empty
// and says why, as a failed evaluation does.
class PnlRayTrace : public wxCairoWindow, public wxCairoImage {
public:
    explicit PnlRayTrace(wxWindow* parent);
    ~PnlRayTrace() override;

    // Evaluates the document (null empties the view) and repaints. A document whose
    // evaluation goes beyond a bound on its work is drawn empty, which the log tells.
    void SetFile(ABCDFile* file);
    // The document drawn, or null; it must stay alive until it is replaced.
    ABCDFile* GetFile() const { return m_file; }
    // Empties the drawing without repainting.
    void Clear();
    void SetContextMenu(const wxString& name) { m_menuName = name; }
    wxString GetContextMenu() const { return m_menuName; }

    const std::vector<RayDrawing>& GetRays() const { return m_rays; }
    const RayTraceExtent& GetExtent() const { return m_extent; }
    double GetZoom() const { return m_zoom; }
    // Where the plane lands in a picture of that size with the current pan and zoom.
    RayTraceTransform Transform(double width, double height) const;

    void OnPaint(cairo_t* cr, double width, double height) override;
    // Writes the picture; a failure is told to the user.
    bool Export(const wxString& name, double width, double height) override;

private:
    void OnPaintEvent(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void RegisterActions();

    ABCDFile* m_file = nullptr;
    RayTraceExtent m_extent;
    wxPoint m_mousePos;
    double m_offsetX = 0;
    double m_offsetY = 0;
    double m_zoom = 1;
    std::vector<ComponentDrawing> m_components;
    std::vector<RayDrawing> m_rays;
    wxString m_menuName;
    BoundReport m_bounds;
};
