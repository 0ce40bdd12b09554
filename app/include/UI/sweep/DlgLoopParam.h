#pragma once

#include <wx/dialog.h>

class PnlElemProperties;
class PnlLoopParam;

// The modal "Loop parameter ..." dialog: a sweep panel of its own, apart from the plot
// panel's loop view, that starts on the document, element and parameter the properties
// panel shows. Its settings live under the prefix "Dlg", so they never mix with the
// plot panel's. "Done" and the close box end it; the sweep restores what it changed.
//
//   DlgLoopParam dialog(frame, properties, properties->GetParameterOfWindow(focus));
//   dialog.GetPanel()->SetSelectedElements(selection);
//   dialog.ShowModal();
class DlgLoopParam : public wxDialog {
public:
    // `properties` may be null; `parameter` may be empty (the element's own entry).
    DlgLoopParam(wxWindow* parent, PnlElemProperties* properties, const wxString& parameter);

    PnlLoopParam* GetPanel() const { return m_panel; }

private:
    PnlLoopParam* m_panel = nullptr;
};
