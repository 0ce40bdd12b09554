#pragma once

#include "Progress.h"
#include "UI/BoundReport.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>
#include <wx/panel.h>

class ABCDFile;
class ComboBoxABCDFile;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxBoxSizer;
class wxScrolledWindow;
class wxStaticBox;
class wxTextCtrl;
class wxWrapSizer;

namespace ABCD {
class Element;
}

namespace wxgChart {
class PlotWindow;
class wxgLegendLayer;
class wxgZeroLineLayer;
} // namespace wxgChart

// The parameter sweep: a chart on top, below it the element parameter to sweep, the beam
// quantity to plot, optionally the element behind which it is taken, the range, the
// number of steps and the check boxes and buttons the host asks for. Each open document
// keeps its own settings in its transient variables, under keys that start with the
// host's prefix ("Pnl", "Dlg"), so two hosts never share them.
//
// Run sets the parameter to each step value in turn, runs a fresh beam through the
// document and plots the quantity of every sub-beam against the value; afterwards the
// parameter has its old text again, the document records no undo step and stays as
// modified as it was.
//
// With "auto update" the panel runs by itself: at once after the user picks a parameter,
// a function or a "behind:" element, and once after the events of a change when its host
// calls Update or the user commits a new range (Return, or leaving the field). A run the
// user did not start asks nothing: a sweep without a beam says "no beam!" on the chart
// and in one line of the log.
class PnlLoopParam : public wxPanel {
public:
    enum Flags {
        WITH_DONE = 1, // a "Done" button with the id wxID_OK, which ends a hosting dialog
        WITH_AUTO_UPDATE = 2,
        WITH_AUTO_SELECT = 4,
        WITH_USE_SELECTION = 8,
        WITH_BEHIND = 16,
    };

    PnlLoopParam(wxWindow* parent, int flags, const wxString& name);
    ~PnlLoopParam() override;

    // Leaves the current document (its settings are kept in it) and enters `file` (null
    // allowed), whose settings come back. The chart is cleared: its curves belonged to the
    // document left.
    void SetFile(ABCDFile* file);
    // Drops the current document without writing into it, for a document that closes: the
    // chart and the fields are emptied.
    void ForgetFile();
    // Whoever hosts the panel, a closed document is forgotten with its elements: its lists
    // draw their entries from them.
    void OnFileClosed(wxCommandEvent& event);
    ABCDFile* GetFile() const { return m_file; }
    // Selects the parameter of an element (the element's document is entered first).
    void SetTarget(ABCD::Element* element, const wxString& parameter);
    // Brings the panel up to date for the active document and the element selected in it
    // (null: none); with "auto select", an element that names a default sweep parameter
    // gets it chosen with a range around its value. A run this calls for comes once the
    // pending events are handled, so the calls of one change run the sweep once. A host
    // that knows the document unchanged since its last call (only another element was
    // selected) says so, and the lists are not built again.
    void Update(ABCDFile* file, ABCD::Element* element = nullptr, bool documentChanged = true);
    using wxPanel::Update;
    // A host that shows the panel now and then says so for each selection the user makes
    // in the tree while the panel is not shown: the element selected is news to the next
    // Update, also when auto select last took its parameter from that very element.
    void SelectedMeanwhile();
    // The elements the user selected, for "use selected elements only".
    void SetSelectedElements(const std::list<ABCD::Element*>& elements);

    // The user's own run ("Run"): a sweep without a beam is told in a message box.
    void OnRun(wxCommandEvent& event);
    bool IsRunning() const { return m_running; }

    // Where a run longer than the delay shows its progress; the program's default is the
    // progress dialog after 1000 ms.
    void SetProgress(Progress::Factory factory, long delayMs);

    // The chart over the page's width and at least half its height; the controls below
    // it get what they need of the rest and scroll where that is not enough.
    bool Layout() override;

    wxgChart::PlotWindow* GetPlot() const { return m_plot; }
    // The fields and lists below the chart.
    wxScrolledWindow* GetControls() const { return m_controls; }
    wxTextCtrl* GetStartCtrl() const { return m_startCtrl; }
    wxTextCtrl* GetStopCtrl() const { return m_stopCtrl; }
    wxTextCtrl* GetStepsCtrl() const { return m_stepsCtrl; }
    wxChoice* GetFunctionChoice() const { return m_function; }
    ComboBoxABCDFile* GetParameterList() const { return m_paramCombo; }
    ComboBoxABCDFile* GetBehindList() const { return m_behindCombo; }
    wxButton* GetRunButton() const { return m_runButton; }
    wxCheckBox* GetUseSelectionBox() const { return m_useSelection; }
    wxCheckBox* GetAutoRunBox() const { return m_autoRun; }
    wxCheckBox* GetAutoSelectBox() const { return m_autoSelect; }
    wxgChart::wxgZeroLineLayer* GetZeroLine() const { return m_zeroLine; }
    wxgChart::wxgLegendLayer* GetLegend() const { return m_legend; }

protected:
    wxSize DoGetBestClientSize() const override;

private:
    // A run the user asked for with "Run", or one "auto update" started.
    enum class Start { User, Automatic };

    void Sweep(Start start);
    void ClearChart();
    void EmptyFields();
    void OnRangeEnter(wxCommandEvent& event);
    void OnRangeLeft(wxFocusEvent& event);
    void RangeCommitted();
    std::array<wxString, 3> RangeTexts() const;
    // Asks for one automatic run after the pending events; more asks before it comes
    // still give one run.
    void RequestAutoRun();
    void RunRequested();
    void OnSelectParameter(wxCommandEvent& event);
    void OnSelectFunction(wxCommandEvent& event);
    void OnSelectBehind(wxCommandEvent& event);
    void OnUseSelection(wxCommandEvent& event);
    void RunIfAutoUpdate();
    void FillElementLists();
    void SaveState();
    void RestoreState();
    void SelectParameter();
    // "Run" is there for a document and a parameter chosen in it.
    void EnableRun();
    void Trace(const char* method);
    std::string Key(const char* name) const { return m_varPrefix + name; }

    ABCDFile* m_file = nullptr;
    std::string m_varPrefix;
    std::list<ABCD::Element*> m_selection;
    bool m_running = false;
    wxgChart::PlotWindow* m_plot = nullptr;
    wxScrolledWindow* m_controls = nullptr;
    // The box around the fields, whose frame the rows do not get.
    wxStaticBox* m_fieldsBox = nullptr;
    // The two rows of fields, which wrap on a narrow page.
    std::vector<wxWrapSizer*> m_rows;
    // The row of check boxes and buttons, laid out by Layout.
    std::unique_ptr<wxBoxSizer> m_buttons;
    wxTextCtrl* m_startCtrl = nullptr;
    wxTextCtrl* m_stopCtrl = nullptr;
    wxTextCtrl* m_stepsCtrl = nullptr;
    wxChoice* m_function = nullptr;
    ComboBoxABCDFile* m_paramCombo = nullptr;
    wxButton* m_runButton = nullptr;
    wxCheckBox* m_useSelection = nullptr;
    wxCheckBox* m_autoRun = nullptr;
    wxCheckBox* m_autoSelect = nullptr;
    ComboBoxABCDFile* m_behindCombo = nullptr;
    wxgChart::wxgZeroLineLayer* m_zeroLine = nullptr;
    wxgChart::wxgLegendLayer* m_legend = nullptr;
    Progress::Factory m_progress;
    long m_progressDelayMs = 1000;
    // Update calls under way: the runs they call for are asked for, not made.
    int m_updating = 0;
    bool m_runRequested = false;
    // The id of the element last selected that Update was told of; 0 for none, or after a
    // selection made while the panel was not shown.
    std::uint32_t m_autoSelected = 0;
    // The range as the last run read it: a committed range that differs runs again.
    std::array<wxString, 3> m_rangeRun;
    // Told once for the automatic runs after each edit; a run the user starts tells again.
    BoundReport m_bounds;
};

// How high the controls below the chart are on a page `page` pixels high when they
// need `needed`: what they need, but at most half the page, or where they need more, as
// much as leaves the chart the least height it can be read at; the rest of the controls
// scrolls.
int SweepControlsHeight(int page, int needed);
