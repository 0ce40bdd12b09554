#pragma once

#include "edit/ParameterChange.h"

#include <list>
#include <map>
#include <vector>
#include <wx/panel.h>
#include <wx/scrolwin.h>

class ABCDFile;
class TiXmlElement;
class wxStaticText;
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
};

// The "double" and "int" entries below a layout node whose "list" attribute is a
// base-10 integer other than 0 and which have a name, depth first in document order.
std::vector<ListedParameter> ListedParameters(const TiXmlElement* layout);

// One row of the summary list: the element's name and an editor per listed parameter.
// An edit counts when it is committed (Return, leaving the field, a stepping key or
// wheel turn) and becomes one undo step per changed parameter in the element's own
// document.
class ABCDDoubleCtrl : public wxPanel {
public:
    class CMD_ParameterChanged : public ParameterChangeCommand {
    public:
        using ParameterChangeCommand::ParameterChangeCommand;
    };

    ABCDDoubleCtrl(wxWindow* parent, ABCD::Element* element);

    void AddLayout(const TiXmlElement* layout);
    void RefreshValues();
    // Writes every editor whose text differs from the stored one into the element.
    void Apply();

    ABCD::Element* GetElement() const { return m_element; }
    wxStaticText* GetNameLabel() const { return m_label; }
    const std::map<wxString, wxQZ::TextCtrl*>& GetEditors() const { return m_editors; }

private:
    wxString Stored(const wxString& name) const;

    ABCD::Element* m_element;
    wxStaticText* m_label;
    // A second listed entry of one name replaces the first here; both stay on screen.
    std::map<wxString, wxQZ::TextCtrl*> m_editors;
};

// The "Summary" page: one row per element of a document, depth first, each with the
// parameters the element's layout marks for listing.
class PnlElemPropList : public wxScrolledWindow {
public:
    explicit PnlElemPropList(wxWindow* parent);

    // Rows for the document's elements; empty without document.
    void Rebuild(ABCDFile* file);
    void AddElements(const std::list<ABCD::Element*>& elements);
    // Shows the stored values; rebuilds first when an element of a row has left the
    // document, so a removed element is never touched.
    void RefreshValues();

    ABCDFile* GetFile() const { return m_file; }
    const std::vector<ABCDDoubleCtrl*>& GetRows() const { return m_rows; }

private:
    void AlignLabels();

    ABCDFile* m_file = nullptr;
    std::vector<ABCDDoubleCtrl*> m_rows;
};
