#pragma once

#include "UI/sweep/SweepProgress.h"

#include <list>
#include <string>
#include <wx/panel.h>

class ABCDFile;
class ComboBoxABCDFile;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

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
    // allowed), whose settings come back.
    void SetFile(ABCDFile* file);
    // Drops the current document without writing into it, for a document that closes.
    void ForgetFile();
    ABCDFile* GetFile() const { return m_file; }
    // Selects the parameter of an element (the element's document is entered first).
    void SetTarget(ABCD::Element* element, const wxString& parameter);
    // Brings the panel up to date for the active document and the element selected in it
    // (null: none); with "auto select", an element that names a default sweep parameter
    // gets it chosen with a range around its value.
    void Update(ABCDFile* file, ABCD::Element* element = nullptr);
    using wxPanel::Update;
    // The elements the user selected, for "use selected elements only".
    void SetSelectedElements(const std::list<ABCD::Element*>& elements);

    void OnRun(wxCommandEvent& event);
    bool IsRunning() const { return m_running; }

    // Where a run longer than the delay shows its progress; the program's default is the
    // progress dialog after 1000 ms.
    void SetProgress(SweepProgress::Factory factory, long delayMs);

    wxgChart::PlotWindow* GetPlot() const { return m_plot; }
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

private:
    void OnSelectParameter(wxCommandEvent& event);
    void OnSelectFunction(wxCommandEvent& event);
    void OnSelectBehind(wxCommandEvent& event);
    void OnUseSelection(wxCommandEvent& event);
    void RunIfAutoUpdate();
    void FillElementLists();
    void SaveState();
    void RestoreState();
    void SelectParameter();
    void Trace(const char* method);
    std::string Key(const char* name) const { return m_varPrefix + name; }

    ABCDFile* m_file = nullptr;
    std::string m_varPrefix;
    std::list<ABCD::Element*> m_selection;
    bool m_running = false;
    wxgChart::PlotWindow* m_plot = nullptr;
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
    SweepProgress::Factory m_progress;
    long m_progressDelayMs = 1000;
};
