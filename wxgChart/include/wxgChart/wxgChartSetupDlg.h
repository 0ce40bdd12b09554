#pragma once

#include "wxgChart/Export.h"

#include <vector>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace wxgChart {

class wxgAxisLayer;
class wxgChartWindow;

// The settings of one axis: fixed minimum, fixed maximum and logarithmic scale.
class WXGCHART_API wxgChartSetupAxisPanel : public wxPanel {
public:
    wxgChartSetupAxisPanel(wxWindow* parent, const wxString& caption, wxgAxisLayer* axis);

    // False, after telling the user, when a fixed bound is not a finite number.
    bool Check();
    // Writes the settings to the axis; only after Check passed.
    void Apply();

    wxString GetCaption() const { return m_caption; }

    wxCheckBox* m_c_log;
    wxCheckBox* m_c_scale_min;
    wxCheckBox* m_c_scale_max;
    wxTextCtrl* m_c_min;
    wxTextCtrl* m_c_max;

protected:
    // Typing a bound fixes it.
    void OnText(wxCommandEvent& event);

    wxString m_caption;
    wxgAxisLayer* m_axis;
    wxStaticBox* m_box;
};

// The axis setup of a chart window: one panel per x axis, then per y axis.
class WXGCHART_API wxgChartSetupDlg : public wxDialog {
public:
    // `axis` is the axis the user asked about (may be null); every axis gets its panel.
    wxgChartSetupDlg(wxgChartWindow* window, wxString name, wxgAxisLayer* axis);

    // Shows the dialog until it is cancelled or confirmed with every panel checked, then applies
    // them all; true when applied.
    bool Run();

    const std::vector<wxgChartSetupAxisPanel*>& GetPanels() const { return m_panels; }

protected:
    std::vector<wxgChartSetupAxisPanel*> m_panels;
    wxgChartWindow* m_window;
};

} // namespace wxgChart
