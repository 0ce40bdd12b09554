#pragma once

#include <cstdint>
#include <wx/panel.h>

class ABCDElementEvent;
class ABCDFile;
class ABCDPlotWindow;
class PnlLoopParam;
class PnlRayTrace;
class wxBookCtrlEvent;
class wxNotebook;

namespace ABCD {
class Element;
}

// The main window's plot pane: a notebook with four views of the active document, the
// beam radius along z ("waist"), the intensity along z ("intensity"), the ray trace of
// the set-up ("setup") and the parameter sweep ("loop"). The checkable actions
// "ViewWaist", "ViewIntensity", "ViewSetup" and "ViewLoop" follow the shown page. Only
// the shown view is brought up to date, on every change of the active document or of
// its content; a view that is switched to is brought up to date then.
//
// Pages "waist" and "intensity" show one and the same beam plot, which moves into the
// page being shown. A document that closes is forgotten by every view at once, shown
// or not, without anything being written into it.
class PnlPlot : public wxPanel {
public:
    enum View { NONE = -1, WAIST = 0, INTENSITY = 1, SETUP = 2, LOOP = 3 };

    explicit PnlPlot(wxWindow* parent);
    ~PnlPlot() override;

    // Reads the active document, switches to `view` (-1 keeps the current one) and
    // brings the shown view up to date.
    void UpdateView(int view);
    // Switches page and action checks; false when `view` is -1 or already shown.
    bool SetView(int view);
    int GetView() const { return m_view; }

    ABCDFile* GetDocument() const { return m_document; }
    ABCDPlotWindow* GetPlotWindow() const { return m_plot; }
    PnlRayTrace* GetRayTrace() const { return m_rayTrace; }
    // The sweep, made on first use.
    PnlLoopParam* GetLoopPanel();
    wxNotebook* GetNotebook() const { return m_notebook; }

    void OnViewWaist(wxCommandEvent& event);
    void OnViewIntensity(wxCommandEvent& event);
    void OnViewSetup(wxCommandEvent& event);
    void OnViewLoop(wxCommandEvent& event);
    void OnFileActivated(wxCommandEvent& event);
    void OnFileModified(wxCommandEvent& event);
    void OnFileClosed(wxCommandEvent& event);
    void OnElementSelected(ABCDElementEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);

private:
    // The stored element while it is still part of the panel's document, else null.
    ABCD::Element* StoredElement() const;
    // Shows the beam plot on page "waist" or "intensity".
    void MovePlotTo(int view);
    // A view the user asked for, by action or tab: brought up to date and given the
    // keyboard focus.
    void ShowView(int view);

    ABCDFile* m_document = nullptr;
    // The element last selected in that document, by id: it may be deleted meanwhile.
    std::uint32_t m_elementId = 0;
    ABCDPlotWindow* m_plot = nullptr;
    int m_view = NONE;
    wxNotebook* m_notebook = nullptr;
    PnlRayTrace* m_rayTrace = nullptr;
    PnlLoopParam* m_loop = nullptr;
    // The light page "loop" that takes the sweep once it is made.
    wxPanel* m_loopPage = nullptr;
    // The light pages "waist" and "intensity" that take the beam plot in turn.
    wxPanel* m_plotPages[2] = { nullptr, nullptr };
};
