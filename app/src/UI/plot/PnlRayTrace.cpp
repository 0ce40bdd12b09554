/*
 * Evaluates the rays through a document's optical set-up and paints them with the components'
 * icons in a cairo window. SetFile runs the evaluator and keeps the resulting rays, icons and
 * their extent, and painting works from these stored results without evaluating again. Dragging
 * and the wheel change only an offset and a zoom, which enter through the transform at the next
 * paint. Evaluation, painting and export each run under RunOrAbandon, whose returned text is empty
 * when the work was completed and otherwise tells the user why it was not.
 */
#include "UI/plot/PnlRayTrace.h"

#include "ResonaraMath/RayTraceEvaluator.h"
#include "ResonaraModel/ABCDElement.h"
#include "ResonaraModel/ABCDFile.h"
#include "UI/Abandon.h"
#include "UI/Wavelength2Colour.h"

#include <utility>
#include <wx/intl.h>
#include <wxQZ/ActionManager.h>
#include <wxQZ/Prompt.h>
#include <wxQZ/UI/UIManager.h>

namespace {

struct ExportAction {
    const char* name;
    const char* caption;
    const char* fileName; // null: the clipboard
};

const ExportAction Actions[] = {
    { "RTExportDlg", "export ...", "" },
    { "RTCopyToClipboard", "copy", nullptr },
    { "RTExportBMP", "export bitmap ...", "setup.bmp" },
    { "RTExportJPG", "export jpeg ...", "setup.jpg" },
    { "RTExportPNG", "export png ...", "setup.png" },
    { "RTExportTIF", "export tif ...", "setup.tif" },
    { "RTExportPDF", "export pdf ...", "setup.pdf" },
    { "RTExportPS", "export ps ...", "setup.ps" },
    { "RTExportSVG", "export svg ...", "setup.svg" },
};

const char* const MenuName = "RayTraceContext";

// Strokes each ray with the cairo context in its colour.
class CairoRaySink : public RaySink {
public:
    // Both members work on the same context, which is borrowed: the sink must not outlive it.
    explicit CairoRaySink(cairo_t* cr)
        : m_cr(cr)
        , m_paths(cr)
    {
    }
    void SetColour(double red, double green, double blue) override
    {
        cairo_set_source_rgb(m_cr, red, green, blue);
    }
    void MoveTo(double x, double y) override { m_paths.MoveTo(x, y); }
    void LineTo(double x, double y) override { m_paths.LineTo(x, y); }
    void Circle(double x, double y, double radius) override { m_paths.Circle(x, y, radius); }
    void Rectangle(double x, double y, double w, double h) override { m_paths.Rectangle(x, y, w, h); }
    void ClosePath() override { m_paths.ClosePath(); }
    void Stroke() override { m_paths.Stroke(); }
    void Fill() override { m_paths.Fill(); }

private:
    cairo_t* m_cr;
    wxgChart::wxgCairoPathSink m_paths;
};

} // namespace

PnlRayTrace::PnlRayTrace(wxWindow* parent)
    : wxCairoWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "wxCairoWindow")
{
    // The window acts as its own image. The destructor takes this link back before the base class
    // is destroyed.
    SetImage(this, false);
    Bind(wxEVT_PAINT, &PnlRayTrace::OnPaintEvent, this);
    Bind(wxEVT_RIGHT_DOWN, &PnlRayTrace::OnRightDown, this);
    Bind(wxEVT_LEFT_DOWN, &PnlRayTrace::OnLeftDown, this);
    Bind(wxEVT_MOTION, &PnlRayTrace::OnMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &PnlRayTrace::OnWheel, this);
    RegisterActions();
    m_menuName = MenuName;
    wxQZ::UIManager::Get().DeclareMenu(MenuName,
        "RTCopyToClipboard RTExportDlg export[ RTExportBMP RTExportJPG RTExportPNG RTExportTIF RTExportPDF "
        "RTExportPS RTExportSVG ]",
        false);
}

PnlRayTrace::~PnlRayTrace()
{
    // The actions call this view: they go with it.
    for (const ExportAction& action : Actions)
        wxQZ::ActionManager::Get().UnRegisterAction(action.name);
    Clear();
    SetImage(nullptr, false);
}

void PnlRayTrace::RegisterActions()
{
    wxQZ::ActionManager& actions = wxQZ::ActionManager::Get();
    for (const ExportAction& action : Actions) {
        const char* fileName = action.fileName;
        // The file name is captured as a pointer, which stays valid because it points to a string
        // literal in the table. The size is read when the action runs, so an export follows the
        // window's current size.
        actions.RegisterAction(action.name, wxGetTranslation(action.caption), [this, fileName] {
            const wxSize size = GetSize();
            if (fileName)
                ExportDlg(fileName, size.x, size.y, true);
            else
                CopyToClipboard(0, 0);
        });
    }
}

// Drops what was derived from the document but keeps m_file, the zoom and the offsets, so a view
// the user has adjusted survives a new evaluation.
void PnlRayTrace::Clear()
{
    m_extent = RayTraceExtent();
    m_components.clear();
    m_rays.clear();
}

void PnlRayTrace::SetFile(ABCDFile* file)
{
    // The old drawing goes first: with a null file nothing else is filled in and the refresh shows
    // an empty view.
    Clear();
    m_file = file;
    if (file) {
        ABCD::Beam::Bound bound = ABCD::Beam::Bound::None;
        const wxString abandoned = RunOrAbandon(
            [&] {
                ABCD::RayTraceEvaluator evaluator(*file);
                // A run beyond a bound on its work leaves nothing to draw, and the view tells why.
                evaluator.evaluate();
                // Stored outside the lambda because the report below needs it after the evaluator
                // is gone.
                bound = evaluator.getBound();
                ABCD::ElementManager& types = ABCD::ElementManager::Get();
                for (const auto& component : evaluator.getComponents())
                    if (component.element)
                        m_components.push_back(
                            { component.point, types.GetCairoImage(component.element->GetConstructor()) });
                // A ray holds a point per propagation it takes: the drawing takes them over.
                for (auto& ray : evaluator.takeRays())
                    m_rays.push_back({ Wavelength2Colour(ray.wavelength), std::move(ray.points) });
                // Must follow the loop above, since the points have been moved out of the
                // evaluator's rays into m_rays.
                m_extent = ExtentOf(m_rays);
            },
            [this] { Clear(); });
        // The reason for abandoning the run takes precedence over the bound, which may not have
        // been read by then.
        m_bounds.Tell(file, abandoned.empty() ? ABCD::Beam::BoundText(bound) : abandoned,
            wxString::Format(_("The set-up drawing of '%s'"), BoundReport::NameOf(*file)));
    }
    Refresh(true, nullptr);
}

void PnlRayTrace::OnPaintEvent(wxPaintEvent& event)
{
    const wxString why = RunOrAbandon([&] { wxCairoWindow::OnPaint(event); });
    if (why.empty())
        return;
    // A drawing that shows nothing and cannot be painted either is left as it is:
    // painting it again would only fail again.
    const bool empty = m_rays.empty() && m_components.empty();
    // Emptiness is recorded before this call. Tested afterwards it would always be true, and the
    // refresh that replaces the failed picture would never be requested.
    Clear();
    if (m_file)
        m_bounds.Tell(m_file, why, wxString::Format(_("The set-up drawing of '%s'"), BoundReport::NameOf(*m_file)));
    if (!empty)
        Refresh(true, nullptr);
}

RayTraceTransform PnlRayTrace::Transform(double width, double height) const
{
    // Fits to the size passed in, not to the window's own, so the drawing adapts to whatever
    // surface it is painted on.
    return FitRayTrace(m_extent, width, height, m_zoom, m_offsetX, m_offsetY, IconReach(m_components));
}

void PnlRayTrace::OnPaint(cairo_t* cr, double width, double height)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const RayTraceTransform t = Transform(width, height);
    // Cairo applies the later call to the points first: they are translated, then scaled. The
    // translation is therefore in units before the zoom, which is why FitRayTrace divides by the
    // zoom.
    cairo_scale(cr, t.zoom, t.zoom);
    cairo_translate(cr, t.translateX, t.translateY);
    cairo_matrix_t fitted;
    // Kept so that each icon starts from the same matrix. Without resetting to it, the shifts and
    // rotations of the icons would add up.
    cairo_get_matrix(cr, &fitted);
    CairoRaySink rays(cr);
    // The fit is multiplied into the coordinates instead of the matrix, so icons grow with the
    // user's zoom but not with the fit.
    TraceRays(rays, m_rays, t.fit);
    for (const ComponentDrawing& component : m_components) {
        if (!component.icon.surface)
            continue;
        cairo_set_matrix(cr, &fitted);
        cairo_translate(cr, component.position.x * t.fit, component.position.y * t.fit);
        cairo_rotate(cr, component.position.angle);
        // The source is placed by the matrix in force at this call, so it has to come after the
        // shift and rotation. The negative half sizes put the icon's centre on the component's
        // point and turn it about that centre.
        cairo_set_source_surface(cr, component.icon.surface, -component.icon.width / 2, -component.icon.height / 2);
        cairo_paint(cr);
    }
}

bool PnlRayTrace::Export(const wxString& name, double width, double height)
{
    wxgChart::ExportResult result;
    const wxString abandoned = RunOrAbandon([&] { result = ExportPicture(name, width, height); });
    if (result)
        return true;
    wxQZ::Prompt(wxString::Format(_("The picture could not be written to \"%s\": %s."), name,
                     abandoned.empty() ? result.reason : abandoned),
        _("Export"), wxOK | wxICON_ERROR);
    return false;
}

void PnlRayTrace::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    m_mousePos = event.GetPosition();
}

void PnlRayTrace::OnMotion(wxMouseEvent& event)
{
    if (!event.LeftIsDown())
        return;
    const wxPoint at = event.GetPosition();
    // Adds the step since the last event, in window pixels. At zoom 2 a drag of 10 gives a
    // translation of 5, which the scaling turns back into 10, so the drawing follows the pointer.
    m_offsetX += at.x - m_mousePos.x;
    m_offsetY += at.y - m_mousePos.y;
    m_mousePos = at;
    Refresh(true, nullptr);
}

void PnlRayTrace::OnWheel(wxMouseEvent& event)
{
    // Zooming keeps the middle of the drawing in place, at the window's centre plus the offset.
    // Factors multiply, so the zoom never reaches zero by a step and one notch back undoes one
    // forward.
    if (event.GetWheelRotation() > 0)
        m_zoom *= 1.1;
    else
        m_zoom /= 1.1;
    Refresh(true, nullptr);
}

void PnlRayTrace::OnRightDown(wxMouseEvent& event)
{
    SetFocus();
    if (!wxQZ::UIManager::Get().PopupMenu(this, m_menuName))
        event.Skip();
}
