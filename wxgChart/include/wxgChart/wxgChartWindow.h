#pragma once

#include "wxgChart/Export.h"
#include "wxgChart/wxCairoWindow.h"
#include "wxgChart/wxgChartImage.h"
#include "wxgChart/wxgLayer.h"
#include "wxgChart/wxgProgress.h"

#include <vector>
#include <wx/datetime.h>
#include <wx/menu.h>

namespace wxgChart {

// The rubber-band rectangle of a zoom gesture, corners in window pixels.
class WXGCHART_API wxgSelectionLayer : public wxgLayer {
public:
    wxgSelectionLayer(double x, double y);
    void SetSecondCorner(double x, double y);
    void Paint(cairo_t* cr, wxgChartImage* image) override;

    double m_x1;
    double m_y1;
    double m_x2;
    double m_y2;
};

// The interactive chart: a cairo window that paints itself as a chart image. Mouse gestures zoom
// with a rectangle and stretch or shift axes, the pointer's coordinates over the plot show in the
// tool tip, and a context menu offers axis settings and exports.
class WXGCHART_API wxgChartWindow : public wxCairoWindow, public wxgChartImage {
public:
    // One context-menu entry.
    struct Command {
        int id;
        wxgLayer* layer; // the axis of a per-axis entry, null for the whole chart
        int type; // a CommandType value
        int reserved;
    };
    struct CommandType {
        static constexpr int Export = 1;
        static constexpr int Copy = 2;
        static constexpr int ExportAscii = 3;
        static constexpr int ExportJpg = 4;
        static constexpr int ExportBmp = 5;
        static constexpr int ExportTif = 6;
        static constexpr int ExportPng = 7;
        static constexpr int ExportPdf = 8;
        static constexpr int ExportSvg = 9;
        static constexpr int ExportPs = 10;
        static constexpr int Setup = 11;
        static constexpr int ResetAutoScale = 12;
        static constexpr int LogScale = 13;
    };

    wxgChartWindow();
    wxgChartWindow(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, int style = 0, const wxString& name = wxPanelNameStr);
    ~wxgChartWindow() override;

    bool Create(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, int style = 0, const wxString& name = wxPanelNameStr);

    using wxCairoWindow::Layout;
    using wxgChartImage::GetTitle;
    using wxgChartImage::SetTitle;

    // Lays out anew and repaints the whole window.
    void Replot();

    // Pictures by the name's image or vector ending; any other name gets the data as text.
    // False when the file was not written (the failure is logged with its reason).
    bool Export(const wxString& name, double width, double height) override;
    // The data layers as tab-separated columns under comment lines, written as they are read,
    // with the progress of SetExportProgress while it runs long. False when the file was not
    // written: cancelled, or failed (then logged, an allocation failure too); the old file is
    // then left as it was.
    virtual bool ExportAscii(const wxString& name);
    // The progress a long data export shows, for every chart from now on: made by `factory`
    // once the export has taken longer than `delayMs`, then updated every `everyMs`. Until
    // then exports show none.
    static void SetExportProgress(wxgProgress::Factory factory, long delayMs, long everyMs);
    // False for a type it does not know and for LogScale without an axis.
    virtual bool ExecuteCommand(const Command& command, bool checked);
    // Appends the menu for the window point; false (nothing appended) when nothing lies there.
    virtual bool AddToContextMenu(wxMenu* menu, double x, double y);

    // Free text written as "# " lines at the top of the data export.
    wxString m_asciiHeader;

protected:
    void OnMouseButton(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnRightClick(wxMouseEvent& event);
    void OnContextCommand(wxCommandEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);

    // Pictures and the data files.
    ExportOffer ExportOffered() const override;
    // The clock of the data export's date line.
    virtual wxDateTime Now() const;
    void OnPaint(cairo_t* cr, double width, double height) override;

    // Runs the axis setup dialog (checked and applied only on OK), then repaints.
    void RunSetup(wxgAxisLayer* axis);

    int m_mouseState;
    int m_lastX;
    int m_lastY;
    std::vector<wxgLayer*> m_picked;
    std::vector<Command> m_commands;
    int m_commandsUsed;

private:
    // Holds the painting of the window's layers while its data are exported.
    class ExportHold {
    public:
        explicit ExportHold(wxgChartWindow& window);
        ~ExportHold();
        ExportHold(const ExportHold&) = delete;
        ExportHold& operator=(const ExportHold&) = delete;

    private:
        wxgChartWindow& m_window;
    };

    bool IsLayer(const wxgLayer* layer) const;
    // Removes the rectangles of a gesture, zooming first when `zoom` and the pointer moved.
    bool EndSelection(bool zoom, int previousState);
    // Drops a gesture: rectangles removed, capture released, state idle.
    void AbortGesture();
    wxString ToolTipAt(double x, double y);
    // The coordinate tip goes once the pointer leaves the plot or a button is pressed.
    void HideToolTip();
    void Append(wxMenu* menu, const wxString& label, int type, wxgLayer* layer, bool check = false,
        bool checked = false);
    int TakeCommandId(int type, wxgLayer* layer);

    bool m_exporting = false;
    // A paint came while the data were exported: the window is painted anew afterwards.
    bool m_paintHeld = false;
};

} // namespace wxgChart
