/*
 * Turns mouse input on a chart into axis ranges, coordinate tips and menu commands, and exports
 * the chart as a picture or as text. A press collects the layers under the pointer in m_picked,
 * motion drags the axis or selection rectangle found there, and the final release zooms and
 * empties the list; a lost capture or a double click drops the gesture without zooming.
 * m_mouseState carries the held buttons and a moved flag between these handlers. Menu entries are
 * found again by id in m_commands. While a data export runs, m_exporting keeps paints away from
 * the curves.
 */
#include "wxgChart/wxgChartWindow.h"

#include "wxgChart/wxCairoExport.h"
#include "wxgChart/wxgAsciiExport.h"
#include "wxgChart/wxgAxisDrag.h"
#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgChartSetupDlg.h"
#include "wxgChart/wxgDataLayer.h"
#include "wxgChart/wxgLineStyle.h"
#include "wxgChart/wxgProgress.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <resonara/AtomicFileWriter.h>
#include <utility>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

namespace wxgChart {

// Both corners start at the press, so a selection that was never dragged has no extent and
// EndSelection does not zoom to it.
wxgSelectionLayer::wxgSelectionLayer(double x, double y)
    : m_x1(x)
    , m_y1(y)
    , m_x2(x)
    , m_y2(y)
{
}

void wxgSelectionLayer::SetSecondCorner(double x, double y)
{
    m_x2 = x;
    m_y2 = y;
}

// The corners stay in the order they were dragged, so the rectangle is put in order here: from
// (50, 80) to (20, 100) it starts at (20, 80) and measures 30 by 20.
void wxgSelectionLayer::Paint(cairo_t* cr, wxgChartImage*)
{
    wxgLineStyle style(wxgLineStyle::Dashed, 2, 5);
    style.SetColor(wxColour(200, 200, 200, 255));
    style.apply(cr);
    cairo_rectangle(
        cr, std::min(m_x1, m_x2), std::min(m_y1, m_y2), std::fabs(m_x2 - m_x1), std::fabs(m_y2 - m_y1));
    cairo_stroke(cr);
}

namespace {

constexpr int LeftDown = 0x1;
constexpr int MiddleDown = 0x2;
constexpr int RightDown = 0x4;
constexpr int Buttons = LeftDown | MiddleDown | RightDown;
// Lies outside the Buttons mask, so testing for held buttons ignores it. ButtonsAfter does not
// return it, so a button event stores a state without it and only OnMotion sets it.
constexpr int Moved = 0x10;

// The buttons held after this event. The event's own button is taken from its type, so a
// synthesised or reordered event cannot leave a stale bit.
int ButtonsAfter(const wxMouseEvent& e)
{
    // If a left release still reports the left button as down while the right one is held, this
    // gives 0x5 and the loop below corrects it to 0x4.
    int now = (e.LeftIsDown() ? LeftDown : 0) | (e.MiddleIsDown() ? MiddleDown : 0)
        | (e.RightIsDown() ? RightDown : 0);
    const struct {
        int button;
        int bit;
    } map[] = { { wxMOUSE_BTN_LEFT, LeftDown }, { wxMOUSE_BTN_MIDDLE, MiddleDown },
        { wxMOUSE_BTN_RIGHT, RightDown } };
    for (const auto& m : map) {
        if (e.ButtonDown(m.button))
            now |= m.bit;
        else if (e.ButtonUp(m.button))
            now &= ~m.bit;
    }
    return now;
}

} // namespace

wxgChartWindow::wxgChartWindow()
    : m_mouseState(0)
    , m_lastX(0)
    , m_lastY(0)
    , m_commandsUsed(0)
{
}

wxgChartWindow::wxgChartWindow(
    wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, int style, const wxString& name)
    : wxgChartWindow()
{
    Create(parent, id, pos, size, style, name);
}

wxgChartWindow::~wxgChartWindow()
{
    // wxWidgets asserts when a window is destroyed while it still holds the mouse capture.
    if (HasCapture())
        ReleaseMouse();
    // These ids came from NewControlId in TakeCommandId and are given back here.
    for (const Command& c : m_commands)
        UnreserveControlId(c.id);
    // The cairo window must not paint the image part while it is being torn down.
    SetImage(nullptr, false);
}

bool wxgChartWindow::Create(
    wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, int style, const wxString& name)
{
    if (!wxCairoWindow::Create(parent, id, pos, size, style, name))
        return false;
    // The window is its own image: it is the chart that the cairo window paints. The destructor
    // undoes this link.
    SetImage(this, false);
    Bind(wxEVT_LEFT_DCLICK, &wxgChartWindow::OnDoubleClick, this);
    for (auto type : { wxEVT_LEFT_DOWN, wxEVT_MIDDLE_DOWN, wxEVT_RIGHT_DOWN, wxEVT_LEFT_UP, wxEVT_MIDDLE_UP,
             wxEVT_RIGHT_UP })
        Bind(type, &wxgChartWindow::OnMouseButton, this);
    Bind(wxEVT_MOTION, &wxgChartWindow::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &wxgChartWindow::OnLeaveWindow, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &wxgChartWindow::OnCaptureLost, this);
    return true;
}

void wxgChartWindow::Replot()
{
    Invalidate();
    Refresh(true);
}

// Compares the pointer without following it, so it can be asked about a layer that has left the
// chart since it was picked. Null is not a layer. The search is linear in the number of layers.
bool wxgChartWindow::IsLayer(const wxgLayer* layer) const
{
    return layer && std::find(m_layers.begin(), m_layers.end(), layer) != m_layers.end();
}

// Removes the selection rectangles of the gesture and, if zoom is set, first shows their extent on
// the first x-axis and the first y-axis. previousState is the state before the release, because
// m_mouseState has already lost the Moved flag by then. The result tells whether a rectangle was
// removed, and so whether the chart may need drawing again.
bool wxgChartWindow::EndSelection(bool zoom, int previousState)
{
    bool removed = false;
    for (auto it = m_picked.rbegin(); it != m_picked.rend(); ++it) {
        auto* selection = IsLayer(*it) ? dynamic_cast<wxgSelectionLayer*>(*it) : nullptr;
        if (!selection)
            continue;
        // A rectangle without width or height spans no range to zoom to: one dragged from (100,
        // 50) to (100, 90) is removed and the axes stay as they are.
        if (zoom && (previousState & Moved) && selection->m_x1 != selection->m_x2
            && selection->m_y1 != selection->m_y2 && GetXAxisCount() > 0 && GetYAxisCount() > 0) {
            ShowSpan(*GetXAxis(0), ZoomSpan(selection->m_x1, selection->m_x2));
            ShowSpan(*GetYAxis(0), ZoomSpan(selection->m_y1, selection->m_y2));
        }
        RemoveLayer(selection);
        removed = true;
    }
    // Emptied even when no rectangle was removed, as an axis drag leaves its layers here too.
    m_picked.clear();
    return removed;
}

// Ends a gesture without zooming. With the state back at 0, the release that still follows finds
// no button held before it and does nothing more than record its position. ReleaseMouse needs the
// HasCapture test, as wxWidgets asserts on releasing a capture the window does not hold.
void wxgChartWindow::AbortGesture()
{
    if (HasCapture())
        ReleaseMouse();
    const bool removed = EndSelection(false, 0);
    m_mouseState = 0;
    if (removed)
        Replot();
}

// A gesture runs from the first button pressed to the last one released. Further buttons pressed
// or released in between change m_mouseState, and with it the kind of drag, but neither start nor
// end anything.
void wxgChartWindow::OnMouseButton(wxMouseEvent& event)
{
    const int prev = m_mouseState;
    const int now = ButtonsAfter(event);
    const int x = event.GetX();
    const int y = event.GetY();
    m_mouseState = now;

    if ((now & Buttons) && !(prev & Buttons)) {
        // A gesture or the context menu starts here: the tip would cover it.
        HideToolTip();
        if (!GetLayersAt(x, y, m_picked)) {
            // A press that finds no layers starts no gesture: motion goes on showing tips, and the
            // release opens no menu because no button counts as held before it.
            m_mouseState = 0;
        } else {
            // Only the axes and the plot area take a gesture. The curves under the pointer,
            // a hundred thousand on a large set-up, would each be looked up among all the
            // layers at every motion of the drag and at its end.
            m_picked.erase(std::remove_if(m_picked.begin(), m_picked.end(),
                               [](wxgLayer* layer) {
                                   // Null entries are kept on purpose, because the loop below puts
                                   // the selection in their place.
                                   return layer && !dynamic_cast<wxgAxisLayer*>(layer)
                                       && !dynamic_cast<wxgSelectionLayer*>(layer);
                               }),
                m_picked.end());
            for (auto it = m_picked.rbegin(); it != m_picked.rend(); ++it) {
                if (!*it) {
                    // The new layer takes the place of the null entry in m_picked, which is how
                    // OnMotion and EndSelection find it later.
                    auto* selection = new wxgSelectionLayer(x, y);
                    *it = selection;
                    DoAddLayer(selection, 0);
                }
            }
            // With the capture, motion and the release still arrive when the pointer leaves the
            // window during a drag.
            if (!HasCapture())
                CaptureMouse();
        }
    } else if (!(now & Buttons) && (prev & Buttons)) {
        if (HasCapture())
            ReleaseMouse();
        // A press and release in one place drew no selection: the chart stays as shown,
        // where drawing it anew takes a second for a plot of a hundred thousand curves.
        if (EndSelection(true, prev) && (prev & Moved))
            Replot();
        // A right click opens the menu only if nothing moved. m_lastX and m_lastY still hold the
        // press position here, as they are updated further down. The capture has been released
        // above, so the menu can take the mouse.
        if (!(prev & Moved) && event.GetEventType() == wxEVT_RIGHT_UP && x == m_lastX && y == m_lastY) {
            OnRightClick(event);
            return;
        }
    }
    // The starting point for the first step of an axis drag, and for the click test at the
    // release.
    m_lastX = x;
    m_lastY = y;
    event.Skip();
}

void wxgChartWindow::OnLeaveWindow(wxMouseEvent& event)
{
    HideToolTip();
    event.Skip();
}

void wxgChartWindow::HideToolTip()
{
    if (GetToolTip())
        UnsetToolTip();
}

// wxWidgets requires a window that captures the mouse to handle this event. ReleaseMouse is not
// called, since the capture is already gone.
void wxgChartWindow::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The toolkit took the mouse away: the gesture cannot finish, so it leaves nothing behind.
    const bool removed = EndSelection(false, 0);
    m_mouseState = 0;
    if (removed)
        Replot();
}

namespace {

// The axis value at a pixel, with at least five digits and as many more as tell it from the
// values at the neighbouring pixels.
wxString PointerValue(const wxgAxisLayer& axis, double at)
{
    // Index 1 is the label of the pixel itself; the labels of its two neighbours serve only for
    // the comparison and are dropped.
    return ValueLabels({ axis.ToValue(at - 1), axis.ToValue(at), axis.ToValue(at + 1) }, 5)[1];
}

} // namespace

// Writes one line per axis number, pairing the x-axis and y-axis of the same number. With two
// x-axes and one y-axis, the first line holds X1 and Y1 and the second only X2. Where the x-axes
// run out first, blanks stand in for the missing value.
wxString wxgChartWindow::ToolTipAt(double x, double y)
{
    const long n = std::max(GetXAxisCount(), GetYAxisCount());
    wxString text;
    for (long i = 0; i < n; ++i) {
        if (i > 0)
            text += "\n";
        if (i < GetXAxisCount())
            text += wxString::Format("X%ld: ", i + 1) + PointerValue(*GetXAxis(i), x);
        else
            text += "         ";
        if (i < GetYAxisCount())
            text += wxString::Format(" / Y%ld: ", i + 1) + PointerValue(*GetYAxis(i), y);
    }
    return text;
}

// With no button held, motion only updates the tip. Otherwise it drives the gesture, and the first
// picked layer that is an axis or a selection takes it alone, as both branches return.
void wxgChartWindow::OnMotion(wxMouseEvent& event)
{
    const int x = event.GetX();
    const int y = event.GetY();
    if (m_mouseState == 0) {
        for (wxgLayer* layer : m_layers) {
            if (!dynamic_cast<wxgDataLayer*>(layer))
                continue;
            double lx = 0, ly = 0, lw = 0, lh = 0;
            layer->GetRect(lx, ly, lw, lh);
            if (Contains(lx, ly, lw, lh, x, y)) {
                SetToolTip(ToolTipAt(x, y));
                return;
            }
        }
        // The coordinates belong to the plot: over the axes and margins they would tell
        // values the pointer is not at.
        HideToolTip();
        return;
    }
    // From here on the release counts as the end of a drag: it may zoom, and it no longer opens
    // the context menu.
    m_mouseState |= Moved;
    for (wxgLayer* layer : m_picked) {
        // A layer may have been removed from the chart since the press, so it is looked up before
        // the casts follow its pointer.
        if (!IsLayer(layer))
            continue;
        auto* xAxis = dynamic_cast<wxgXAxisLayer*>(layer);
        auto* yAxis = dynamic_cast<wxgYAxisLayer*>(layer);
        if (xAxis || yAxis) {
            wxgAxisLayer* axis = xAxis ? static_cast<wxgAxisLayer*>(xAxis) : yAxis;
            double rx = 0, ry = 0, rw = 0, rh = 0;
            axis->GetRect(rx, ry, rw, rh);
            // Left stretches the range and right shifts it; left wins if both are held. The middle
            // button alone leaves the range unchanged.
            if (m_mouseState & (LeftDown | RightDown)) {
                const wxgDragKind kind
                    = (m_mouseState & LeftDown) ? wxgDragKind::Stretch : wxgDragKind::Shift;
                ShowSpan(*axis,
                    xAxis ? DraggedSpan(rx, rw, m_lastX, x, kind) : DraggedSpan(ry, rh, m_lastY, y, kind));
            }
            Invalidate();
            Refresh(true);
            // Each step is measured from the previous one, since the axis already shows the span
            // of the last step. A drag from 100 over 105 to 112 is applied as 5 pixels and then 7.
            m_lastX = x;
            m_lastY = y;
            return;
        }
        if (auto* selection = dynamic_cast<wxgSelectionLayer*>(layer)) {
            // The press position lives in the layer as its first corner, so m_lastX and m_lastY
            // need no update here.
            selection->SetSecondCorner(x, y);
            Invalidate();
            Refresh(true);
            return;
        }
    }
}

void wxgChartWindow::RunSetup(wxgAxisLayer* axis)
{
    {
        // The inner block destroys the dialog before the chart is drawn again. Replot runs after
        // Cancel as well.
        wxgChartSetupDlg dialog(this, wxString(), axis);
        dialog.Run();
    }
    Replot();
}

void wxgChartWindow::OnDoubleClick(wxMouseEvent&)
{
    // The second press of a double click has already begun a gesture; it must not hold the mouse
    // while the dialog runs.
    AbortGesture();
    RunSetup(nullptr);
}

// Setting m_commandsUsed back to 0 lets the new menu take over the ids of the last one from the
// start. PopupMenu runs until the menu closes, so the menu can live on the stack.
void wxgChartWindow::OnRightClick(wxMouseEvent& event)
{
    wxMenu menu;
    m_commandsUsed = 0;
    if (AddToContextMenu(&menu, event.GetX(), event.GetY()))
        PopupMenu(&menu);
}

// Hands out a command id for one menu entry, reusing the slots of earlier menus before asking for
// new ids. After a menu of 15 entries, one of 12 rewrites the first 12 slots and creates nothing.
// An id is bound only when it is created, so reuse does not pile up handlers.
int wxgChartWindow::TakeCommandId(int type, wxgLayer* layer)
{
    if (m_commandsUsed < static_cast<int>(m_commands.size())) {
        Command& c = m_commands[m_commandsUsed++];
        c.type = type;
        c.layer = layer;
        return c.id;
    }
    const int id = NewControlId();
    m_commands.push_back(Command { id, layer, type, 0 });
    ++m_commandsUsed;
    Bind(wxEVT_MENU, &wxgChartWindow::OnContextCommand, this, id);
    return id;
}

void wxgChartWindow::Append(
    wxMenu* menu, const wxString& label, int type, wxgLayer* layer, bool check, bool checked)
{
    const int id = TakeCommandId(type, layer);
    if (check) {
        menu->AppendCheckItem(id, label);
        // The item must be in the menu before it can be ticked, because Check looks it up by id.
        menu->Check(id, checked);
    } else {
        menu->Append(id, label);
    }
}

// Fills the menu for a position, with a submenu for each axis found there, then the entries for
// the whole chart. A null layer in a command means that it is not tied to one axis. Returns false
// if there is no layer at the position, and OnRightClick then shows no menu.
bool wxgChartWindow::AddToContextMenu(wxMenu* menu, double x, double y)
{
    std::vector<wxgLayer*> found;
    if (!GetLayersAt(x, y, found))
        return false;
    for (wxgLayer* layer : found) {
        auto* axis = dynamic_cast<wxgAxisLayer*>(layer);
        // Skips null entries as well, since dynamic_cast turns null into null.
        if (!axis)
            continue;
        auto* sub = new wxMenu;
        double min = wxgLayer::NaN, max = wxgLayer::NaN;
        axis->GetRange(min, max);
        // One fixed bound is enough to offer the reset; with both NaN the axis already scales
        // itself.
        if (!std::isnan(min) || !std::isnan(max))
            Append(sub, _("reset auto-scale"), CommandType::ResetAutoScale, axis);
        Append(sub, _("log-scale"), CommandType::LogScale, axis, true, axis->IsLogScale());
        Append(sub, _("setup ..."), CommandType::Setup, axis);
        // The parent menu takes ownership of the submenu, so sub is not deleted here.
        menu->AppendSubMenu(sub, "axis: " + axis->Label().m_text);
    }
    if (menu->GetMenuItemCount() > 0)
        menu->AppendSeparator();
    Append(menu, _("setup axes ..."), CommandType::Setup, nullptr);
    Append(menu, _("reset auto-scale"), CommandType::ResetAutoScale, nullptr);
    menu->AppendSeparator();
    Append(menu, _("copy"), CommandType::Copy, nullptr);
    auto* exports = new wxMenu;
    Append(exports, _("export ASCII ..."), CommandType::ExportAscii, nullptr);
    Append(exports, _("export JPG ..."), CommandType::ExportJpg, nullptr);
    Append(exports, _("export PNG ..."), CommandType::ExportPng, nullptr);
    Append(exports, _("export TIF ..."), CommandType::ExportTif, nullptr);
    Append(exports, _("export PDF ..."), CommandType::ExportPdf, nullptr);
    Append(exports, _("export SVG ..."), CommandType::ExportSvg, nullptr);
    Append(exports, _("export BMP ..."), CommandType::ExportBmp, nullptr);
    Append(exports, _("export PS ..."), CommandType::ExportPs, nullptr);
    menu->AppendSubMenu(exports, "export");
    Append(menu, _("export ..."), CommandType::Export, nullptr);
    return true;
}

void wxgChartWindow::OnContextCommand(wxCommandEvent& event)
{
    // Only the entries of the menu being shown answer; older ids of a longer menu stay silent.
    const auto used = m_commands.begin() + std::min<size_t>(m_commandsUsed, m_commands.size());
    const auto it
        = std::find_if(m_commands.begin(), used, [&](const Command& c) { return c.id == event.GetId(); });
    if (it == used)
        return;
    // A copy, because the command may run a dialog, and a reference into m_commands would not
    // survive the vector growing meanwhile.
    const Command command = *it;
    if (!ExecuteCommand(command, event.IsChecked()))
        wxMessageBox(wxString::Format(_("Unknown command: %d"), command.type), wxMessageBoxCaptionStr,
            wxOK | wxCENTRE, wxGetTopLevelParent(this));
}

// Returns false only for a command it cannot carry out, which the caller reports as unknown. An
// export or a setup that the user cancels still counts as carried out.
bool wxgChartWindow::ExecuteCommand(const Command& command, bool checked)
{
    const wxSize size = GetSize();
    const double width = size.x;
    const double height = size.y;
    // Null for a command without a layer. Setup and the reset accept that, while the log scale
    // needs an axis.
    auto* axis = dynamic_cast<wxgAxisLayer*>(command.layer);
    static const struct {
        int type;
        const char* name;
    } pictures[] = {
        { CommandType::ExportJpg, "plot.jpg" },
        { CommandType::ExportBmp, "plot.bmp" },
        { CommandType::ExportTif, "plot.tif" },
        { CommandType::ExportPng, "plot.png" },
        { CommandType::ExportPdf, "plot.pdf" },
        { CommandType::ExportSvg, "plot.svg" },
        { CommandType::ExportPs, "plot.ps" },
    };
    for (const auto& p : pictures) {
        if (p.type == command.type) {
            ExportDlg(p.name, width, height, true);
            return true;
        }
    }
    switch (command.type) {
    case CommandType::Export:
        ExportDlg(wxString(), width, height, true);
        return true;
    case CommandType::ExportAscii: {
        // A plot titled Run gets the name Run.txt, and one without a title gets data.txt.
        const wxString title = GetTitle();
        ExportDlg(title.empty() ? wxString("data.txt") : title + ".txt", width, height, false);
        return true;
    }
    case CommandType::Copy:
        CopyToClipboard(0, 0);
        return true;
    case CommandType::Setup:
        RunSetup(axis);
        return true;
    case CommandType::ResetAutoScale:
        if (axis) {
            // NaN for both bounds hands the scale back to the axis. Without an axis, the loops
            // below do the same for every x-axis and y-axis.
            axis->SetRange(wxgLayer::NaN, wxgLayer::NaN);
        } else {
            for (long i = 0; i < GetXAxisCount(); ++i)
                GetXAxis(i)->SetRange(wxgLayer::NaN, wxgLayer::NaN);
            for (long i = 0; i < GetYAxisCount(); ++i)
                GetYAxis(i)->SetRange(wxgLayer::NaN, wxgLayer::NaN);
        }
        Replot();
        return true;
    case CommandType::LogScale:
        if (!axis)
            return false;
        // wxWidgets toggles a check item before it sends the event, so checked is the state the
        // user has just chosen.
        axis->SetLogScale(checked);
        Replot();
        return true;
    default:
        return false;
    }
}

namespace {

struct ExportProgressSettings {
    wxgProgress::Factory factory;
    long delayMs = 0;
    long everyMs = 0;
};

ExportProgressSettings& ExportProgress()
{
    // One set of settings serves all chart windows, and it is created on first use.
    static ExportProgressSettings settings;
    return settings;
}

// The export's text into the file, with the progress the user sees of it.
class FileOut : public wxgTextOut {
public:
    // Keeps references only, so the file and the progress must outlive this object, as their order
    // in ExportAscii ensures.
    FileOut(resonara::AtomicFileWriter& file, wxgDelayedProgress& progress)
        : m_file(file)
        , m_progress(progress)
    {
    }
    bool Write(const char* text, std::size_t size) override { return m_file.Write(text, size); }
    bool GoOn(long done, long rows) override
    {
        // The refusal is remembered because a false result from AsciiExport does not say by itself
        // whether the user cancelled or something failed.
        m_cancelled = !m_progress.GoOn(done, rows);
        return !m_cancelled;
    }
    bool Cancelled() const { return m_cancelled; }

private:
    resonara::AtomicFileWriter& m_file;
    wxgDelayedProgress& m_progress;
    bool m_cancelled = false;
};

// Why an export that threw was abandoned.
void ReportAbandoned(const wxString& name, const std::exception& error)
{
    // Running out of memory gets its own message, as the text of bad_alloc would tell the user
    // little.
    if (dynamic_cast<const std::bad_alloc*>(&error))
        wxLogError(_("There was not enough memory to export to '%s': the export was abandoned and the file "
                     "was not written."),
            name);
    else
        wxLogError(_("The export to '%s' was abandoned and the file was not written: %s"), name,
            wxString::FromUTF8(error.what()));
}

} // namespace

// Takes effect for data exports started afterwards, in whichever chart window; picture exports do
// not use it. Both times are in milliseconds.
void wxgChartWindow::SetExportProgress(wxgProgress::Factory factory, long delayMs, long everyMs)
{
    ExportProgress() = { std::move(factory), delayMs, everyMs };
}

bool wxgChartWindow::Export(const wxString& name, double width, double height)
{
    // A name that stands for no known picture format is not refused but gets the chart's data as
    // text, and width and height then play no part.
    if (ExportFormatFromName(name) == ExportFormat::Unknown)
        return ExportAscii(name);
    ExportResult result;
    // Exceptions end here as a logged message and a false result, so they do not pass on into the
    // caller's event handling. ExportAscii does the same for itself.
    try {
        result = ExportPicture(name, width, height);
    } catch (const std::exception& error) {
        ReportAbandoned(name, error);
        return false;
    }
    if (!result)
        wxLogError(_("The picture could not be written to '%s': %s."), name, result.reason);
    return result.written;
}

ExportOffer wxgChartWindow::ExportOffered() const
{
    return ExportOffer::PicturesAndData;
}

wxDateTime wxgChartWindow::Now() const
{
    return wxDateTime::Now();
}

void wxgChartWindow::OnPaint(cairo_t* cr, double width, double height)
{
    // The data export walks the curves' points while its progress lets paints through, and
    // a paint walks them too: until the export is done the window shows its background.
    if (m_exporting) {
        cairo_paint(cr);
        // Noted for the end of the export, when ExportHold asks for the paint that was skipped
        // here.
        m_paintHeld = true;
        return;
    }
    wxgChartImage::OnPaint(cr, width, height);
}

bool wxgChartWindow::ExportAscii(const wxString& name)
{
    // Stands outside the try block, so the file and the progress are gone before the window may
    // paint its curves again, whether the export returns or throws.
    const ExportHold hold(*this);
    try {
        resonara::AtomicFileWriter file(name.utf8_string());
        const ExportProgressSettings& settings = ExportProgress();
        wxgDelayedProgress progress(settings.factory,
            { wxGetTopLevelParent(this), _("Exporting data ..."), name, 0 }, settings.delayMs,
            settings.everyMs);
        FileOut out(file, progress);
        // A cancelled export leaves the file as it was, and nothing to say.
        if (file.IsOpen() && !AsciiExport(*this, m_asciiHeader, Now(), out) && out.Cancelled())
            return false;
        // Also reached when the file did not open or the export failed without being cancelled, so
        // these cases are reported through the result of Commit.
        const resonara::SaveResult saved = file.Commit();
        if (!saved)
            wxLogError(_("The data could not be exported: %s."),
                wxString::FromUTF8(saved.Describe("'" + name.utf8_string() + "'")));
        return static_cast<bool>(saved);
    } catch (const std::exception& error) {
        ReportAbandoned(name, error);
        return false;
    }
}

// Holds back chart painting for as long as it lives. Being tied to a scope, it ends on every
// return and exception in ExportAscii.
wxgChartWindow::ExportHold::ExportHold(wxgChartWindow& window)
    : m_window(window)
{
    m_window.m_exporting = true;
    m_window.m_paintHeld = false;
}

wxgChartWindow::ExportHold::~ExportHold()
{
    // Cleared before the refresh, so the paint that follows draws the chart. Without a held paint
    // the window still shows its chart, and drawing it anew is spared.
    m_window.m_exporting = false;
    if (m_window.m_paintHeld)
        m_window.Refresh(true);
}

} // namespace wxgChart
