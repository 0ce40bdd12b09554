#pragma once

#include "edit/ParameterChange.h"

#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>
#include <wx/panel.h>
#include <wx/scrolwin.h>

class ABCDFile;
class TiXmlElement;
class wxStaticText;
class wxTextCtrl;
namespace ABCD {
class Element;
}
namespace wxQZ {
class TextCtrl;
}

// A parameter an element layout marks for the summary list.
struct ListedParameter {
    wxString name;
    wxString caption; // the name when the layout gives none

    bool operator==(const ListedParameter& other) const
    {
        return name == other.name && caption == other.caption;
    }
};

// Puts a stored (UTF-8) text into a field without a text event and shows it from its
// first character, unless the user works in the field: a field narrower than its text
// would otherwise keep showing the end that the user last saw or typed. A text longer
// than the field holds is shown cut and the field takes no typing, so that no edit saves
// what is left of it.
void ShowStoredText(wxTextCtrl& field, const std::string& stored);

// The "double" and "int" entries below a layout node whose "list" attribute is a
// base-10 integer other than 0 and which have a name, depth first in document order.
std::vector<ListedParameter> ListedParameters(const TiXmlElement* layout);

// One row of the summary list: the element's name and an editor per listed parameter.
// An edit counts when it is committed (Return, leaving the field, a stepping key or
// wheel turn) and becomes one undo step per changed parameter in the element's own
// document. The list moves a row from element to element as the user scrolls.
class ABCDDoubleCtrl : public wxPanel {
public:
    class CMD_ParameterChanged : public ParameterChangeCommand {
    public:
        using ParameterChangeCommand::ParameterChangeCommand;
    };

    // With an editor width, every editor is that wide; else as wide as the toolkit likes,
    // which differs between editors made before and after the row is first shown.
    ABCDDoubleCtrl(wxWindow* parent, ABCD::Element* element, int editorWidth = -1);

    void AddLayout(const TiXmlElement* layout);
    // Shows another element whose layout lists `listed`; the editors stay when they
    // stand for the same parameters.
    void ShowElement(ABCD::Element* element, const std::vector<ListedParameter>& listed);
    // Lets go of the element without touching it (it may be gone): the row shows nothing
    // and applies nothing until it is given an element again.
    void Release();
    void RefreshValues();
    // Writes every editor whose text differs from the stored one into the element.
    void Apply();
    // Commits what was typed but not yet committed, as leaving the field would.
    void CommitPending();
    void SetLabelWidth(int width);

    ABCD::Element* GetElement() const { return m_element; }
    wxStaticText* GetNameLabel() const { return m_label; }
    const std::map<wxString, wxQZ::TextCtrl*>& GetEditors() const { return m_editors; }
    const std::vector<ListedParameter>& GetListed() const { return m_listed; }

private:
    void AddEditors(const std::vector<ListedParameter>& listed);
    // The one place that tells the user whether a field's text gives a value.
    void ShowEvaluation(wxQZ::TextCtrl& editor, const wxString& name) const;
    std::string Stored(const wxString& name) const;

    ABCD::Element* m_element;
    int m_editorWidth;
    wxStaticText* m_label;
    // What the editors stand for, in screen order.
    std::vector<ListedParameter> m_listed;
    std::vector<wxQZ::TextCtrl*> m_fields;
    // A second listed entry of one name replaces the first here; both stay on screen.
    std::map<wxString, wxQZ::TextCtrl*> m_editors;
};

// The "Summary" page: one row per element of a document, depth first, each with the
// parameters the element's layout marks for listing. Only the rows in sight have
// windows, so a document of any size costs the same few of them; scrolling hands them
// on to the rows that come into sight.
class PnlElemPropList : public wxScrolledWindow {
public:
    explicit PnlElemPropList(wxWindow* parent);

    // Rows for the document's elements; empty without document.
    void Rebuild(ABCDFile* file);
    // Rows for the document unless they already are for it.
    void SetFile(ABCDFile* file);
    void AddElements(const std::list<ABCD::Element*>& elements);
    // Shows the stored values; rebuilds first when an element of a row in sight has left
    // the document, so a removed element is never touched.
    void RefreshValues();

    ABCDFile* GetFile() const { return m_file; }
    std::size_t GetRowCount() const { return m_rows.size(); }
    ABCD::Element* GetRowElement(std::size_t row) const { return m_rows.at(row).element; }
    // The rows in sight, top to bottom.
    std::vector<ABCDDoubleCtrl*> GetShownRows() const;
    // Scrolls the row to the top, or as far as the list goes; its window.
    ABCDDoubleCtrl* ShowRow(std::size_t row);
    int GetRowHeight() const { return m_rowHeight; }
    int GetLabelWidth() const { return m_labelWidth; }

    // The rows in sight are placed anew instead of moving the windows.
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

private:
    struct Row {
        ABCD::Element* element;
        const std::vector<ListedParameter>* listed;
    };

    void Collect(const std::list<ABCD::Element*>& elements);
    const std::vector<ListedParameter>& Listed(const ABCD::Element& element);
    // Sizes the name column and the scrolled area for all rows.
    void MeasureRows();
    // Gives the rows in sight their windows.
    void PlaceRows();
    void ReleaseShown();
    bool ShownRowsStale() const;

    ABCDFile* m_file = nullptr;
    std::vector<Row> m_rows;
    std::unordered_map<const TiXmlElement*, std::vector<ListedParameter>> m_listedByLayout;
    std::map<std::size_t, ABCDDoubleCtrl*> m_shown;
    // Row windows out of sight, kept for the next rows that come into sight.
    std::vector<ABCDDoubleCtrl*> m_spare;
    // Counts the rebuilds, so that placing the rows notices one that happened meanwhile.
    unsigned m_generation = 0;
    // Rows were to be placed while the list was hidden.
    bool m_placePending = false;
    int m_rowHeight = 0;
    int m_labelWidth = 0;
    int m_editorWidth = 0;
};
