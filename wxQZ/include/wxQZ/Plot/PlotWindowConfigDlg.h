#pragma once

#include "wxQZ/Export.h"

#include <wx/dialog.h>

class WXDLLIMPEXP_FWD_CORE wxCheckBox;
class WXDLLIMPEXP_FWD_CORE wxTextCtrl;

namespace wxQZ {

class PlotWindow;

// Runs the settings dialog for `plot`: fills it from the window, and on Ok writes the settings
// back and repaints the window. Cancel leaves the window untouched.
WXQZ_API void ShowPlotWindowConfigDlg(PlotWindow* plot);

// The settings of a plot window's axes: for each axis whether it scales itself to the curves,
// whether it is logarithmic (y axes only), and otherwise its bounds. The box of the second y
// axis is there only when some curve uses that axis.
class WXQZ_API PlotWindowConfigDlg : public wxDialog {
public:
    struct AxisInfo {
        wxString label;
        wxCheckBox* autoScaleBox = nullptr;
        // Null for the x axis.
        wxCheckBox* logScaleBox = nullptr;
        wxTextCtrl* fromText = nullptr;
        wxTextCtrl* toText = nullptr;
    };

    // `showY2` decides whether the second y axis gets a box, unless `parent` is a plot
    // window, whose curves then decide.
    PlotWindowConfigDlg(wxWindow* parent, int id, const wxString& title,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
        long style = wxDEFAULT_DIALOG_STYLE, bool showY2 = true,
        const wxString& name = "PlotWindowConfigDlg");
    ~PlotWindowConfigDlg() override;

    // Shows the window's ranges (in linear values for a logarithmic axis) and flags.
    void FillFrom(const PlotWindow& plot);
    // Writes the settings to the window, x axis first. A bound that does not read as a number
    // switches its axis to automatic scaling.
    void ApplyTo(PlotWindow& plot) const;

    void CreateAxisBox(AxisInfo& info, int withLogScale);
    void OnTextEdit(wxCommandEvent& event);
    void OnTextEnter(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    AxisInfo m_xAxis;
    AxisInfo m_yAxis;
    AxisInfo m_y2Axis;

private:
    void Accept();
};

} // namespace wxQZ
