#pragma once

#include "UI/BoundReport.h"
#include "UI/PropertiesLayoutBuilder.h"
#include "edit/ParameterChange.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>
#include <wx/panel.h>
#include <wx/weakref.h>

class ABCDElementEvent;
class ABCDFile;
class PnlElemPropList;
class wxAuiNotebook;
class wxComboBox;
class wxKeyEvent;
class wxScrolledWindow;
class wxStaticText;
namespace ABCD {
class Element;
}
namespace wxQZ {
class TextCtrl;
}

// The pane in which the user edits one element of a set-up, or the set-up document
// itself: the "Properties" page with the parameter editors and information rows, the
// "Condition" page and the "Summary" list of the whole document. It follows the element
// selection and the parameter changes announced on the event bus. Every committed edit
// is written into the element at once and becomes one undo step in the history of the
// element's own document.
class PnlElemProperties : public wxPanel {
public:
    class CMD_ParameterChanged : public ParameterChangeCommand {
    public:
        using ParameterChangeCommand::ParameterChangeCommand;
    };

    PnlElemProperties(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize);
    ~PnlElemProperties() override;

    // Shows the element of the document, the document itself for a null element, or
    // nothing for two nulls; pending edits go to what was shown. The same pair again
    // rebuilds only with `force`; an element of the kind shown keeps the page's editors.
    void SetElement(ABCDFile* file, ABCD::Element* element, bool force);
    // Writes what the user changed in the editors since they showed the stored values
    // into the shown element, as one undo step; false when nothing changed.
    bool Apply();
    // Whether the focused field of the pane holds text typed but not committed yet (no
    // Return, the field not left).
    bool HasPendingEdit() const;
    // Commits that text as leaving the field would: a save or a close goes with what the
    // fields show.
    void CommitPendingEdit();
    // Writes the changes into the element of the document (the document itself for a
    // null element) as one undo step of that document: the one way the page's editors
    // and a rename in the element tree change an element.
    static void ChangeParameters(
        ABCDFile* file, ABCD::Element* element, const std::vector<ParameterChange>& changes);
    void RefreshValues();
    // The stored text of the shown element's (or document's) parameter; empty when none.
    wxString GetParameter(const wxString& name) const;
    // The parameter's text as the element holds it, UTF-8; empty when it has none.
    std::string StoredText(const wxString& name) const;
    // The parameter whose editor is `window` or its nearest ancestor; empty when none.
    wxString GetParameterOfWindow(const wxWindow* window) const;

    // The shown document and element while they still exist: a document closed without
    // notice or an element removed from it gives null.
    ABCDFile* GetFile() const;
    ABCD::Element* GetElement() const;
    wxAuiNotebook* GetNotebook() const { return m_notebook; }
    wxScrolledWindow* GetPropertiesPage() const { return m_properties; }
    PnlElemPropList* GetPropList() const { return m_propList; }
    const std::map<wxString, wxWindow*>& GetControls() const { return m_controls; }
    const std::map<wxString, wxWindow*>& GetInfoControls() const { return m_infoControls; }
    wxStaticText* GetNameLabel() const { return m_nameLabel; }

    void OnElementSelect(ABCDElementEvent& event);
    void OnFileModified(wxCommandEvent& event);
    void OnFileClosed(wxCommandEvent& event);
    void OnChange(wxEvent& event);
    void OnCommit(wxEvent& event);
    void OnSelectFile(wxEvent& event);
    void OnActionBtn(wxEvent& event);
    void OnWavelengthChanged(wxEvent& event);

private:
    // What Apply() writes.
    std::vector<ParameterChange> EditedParameters() const;
    // The pane's text field that has the keyboard focus; null when none has.
    wxQZ::TextCtrl* FocusedField() const;
    void Clear(bool apply);
    // Whether the page shown now is the page `element`, or its document when null, needs.
    bool ShowsPageOf(const ABCD::Element* element) const;
    // Builds the pages for the stored document and element, with the caption column of
    // the user's setting, else as wide as the longest caption as far as the page leaves
    // the values beside it in sight.
    void Build();
    void BuildPages(int captionWidth);
    void BuildCondition(int valueWidth);
    // The width of a caption column that fits the longest caption of the page.
    int FittingCaptionWidth() const;
    // The right edge of the rightmost value of the "Properties" page.
    int RightOfValues() const;
    void Forget();
    ABCD::Element* Target() const;
    // Whether the shown element has left its document (or the document is gone).
    bool ShownElementRemoved() const;
    // Shows the stored values, tips and errors in those editors.
    void RefreshEditors(const std::map<wxString, wxWindow*>& editors);
    void UpdateToolTips(const std::map<wxString, wxWindow*>& editors);
    void UpdateErrorTips(const std::map<wxString, wxWindow*>& editors);
    void UpdateInfo();
    // A builder of the "Properties" page with the pane's handlers and column widths.
    std::unique_ptr<PropertiesLayoutBuilder> PropertiesBuilder();
    void AddEditors(const std::map<wxString, wxWindow*>& editors);
    // The top and bottom of the part of the "Properties" page in view.
    std::pair<int, int> PartInView() const;
    // How far around the part in view the parameter rows are made.
    static int NearRows(int shownHeight);
    // Makes the parameter rows near the part of the page in view and drops those far from
    // it: a group of thousands of variables has only as many windows as a screen shows.
    void ShowRowsNearView();
    void MakeRows(const std::vector<std::size_t>& rows);
    void DropRows(const std::vector<std::size_t>& rows);
    // Puts the made row's windows between those of the made rows above and below it.
    void PlaceInTabOrder(std::size_t index);
    static bool HoldsFocus(const PropertyRow& row);
    // Whether `inner` is one of the row's windows or inside one.
    static bool Holds(const PropertyRow& row, wxWindow* inner);
    // The row's windows the keys can give the focus, in order.
    static std::vector<wxWindow*> KeyTargets(const PropertyRow& row);
    // Tab and Shift-Tab on the "Properties" page.
    void OnPageKey(wxKeyEvent& event);
    // Gives the focus to the window after (before) `from` in the rows' order, making and
    // scrolling to its row; false when `from` is in no row or there is none.
    bool StepFocus(wxWindow* from, bool forward);
    // Scrolls the "Properties" page as little as shows the whole row.
    void ScrollToRow(std::size_t index);
    // Gives the focus the page gets back to the field last focused in it while that is in
    // view, else to the first row in view; false when no row in view takes it.
    bool FocusBack();

    wxAuiNotebook* m_notebook = nullptr;
    ABCDFile* m_file = nullptr;
    ABCD::Element* m_elem = nullptr;
    wxScrolledWindow* m_properties = nullptr;
    wxPanel* m_condition = nullptr;
    wxStaticText* m_nameLabel = nullptr;
    PnlElemPropList* m_propList = nullptr;
    // The parameter rows of the "Properties" page, made near the part in view only.
    std::vector<PropertyRow> m_rows;
    int m_captionWidth = 0;
    int m_valueWidth = 0;
    bool m_showingRows = false;
    // The editors of the made rows, and the condition field.
    std::map<wxString, wxWindow*> m_controls;
    std::map<wxString, wxWindow*> m_infoControls;
    // The text each editor held when it last showed the stored values: what differs
    // from it is what the user changed.
    std::map<wxString, wxString> m_shown;
    // The number of entries of each list editor that its layout gives.
    std::map<const wxComboBox*, unsigned> m_listedChoices;
    wxString m_wavelength = "800";
    BoundReport m_bounds;
    // The window of the "Properties" page that last had the focus.
    wxWeakRef<wxWindow> m_lastFocus;
};
