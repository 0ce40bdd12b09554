#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/ParamPanel/ParamPanel.h"

#include <wx/dialog.h>

namespace wxQZ {

// The parameter panel of the settings dialog, bound to the settings. It listens to the
// choice-list offers of all panels and passes them on unchanged.
class WXQZ_API ConfigPanel : public ParamPanel {
public:
    ConfigPanel();
    ~ConfigPanel() override;

    // Subscribes to ppEVT_CHOICE_STRING on the event bus.
    void CP_Init();
    void OnParamPanelChoiceString(wxCommandEvent& event);
};

// The framework's settings dialog: one settings panel built from the layout file named
// by the setting "/layout" (default "config_layout.xml"). OK writes the edited values
// into the settings and closes only when they all could be written; Cancel and the close
// box discard the edits.
class WXQZ_API ConfigDlg : public wxDialog {
public:
    // filter: comma-separated names allowed to the layout's filters; empty for none.
    explicit ConfigDlg(const wxString& filter = wxEmptyString);
    ~ConfigDlg() override;

    // Builds the dialog and its panel; false when the layout cannot be built, and the
    // dialog is then not to be shown.
    bool Create(wxWindow* parent, int id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE,
        const wxString& name = wxDialogNameStr);

    // Applies on wxID_OK and ends only when that succeeded; ends at once otherwise.
    void EndModal(int retCode) override;

    // What OK does before the dialog may end: applies the panel to the settings, and
    // when that fails tells the user; true when the dialog may close.
    bool ApplyOnOK();

    ConfigPanel* GetPanel() const { return m_panel; }

private:
    ConfigPanel* m_panel = nullptr;
    wxString m_filter;
};

} // namespace wxQZ
