#pragma once

#include "UI/LayoutBuilder.h"

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ABCDFile;
class TiXmlElement;
namespace ABCD {
class Element;
}

// A parameter row of the properties page: where it stands, the layout entry it shows, and
// its windows while it is made.
struct PropertyRow {
    PropertyRow();
    PropertyRow(PropertyRow&&) noexcept;
    PropertyRow& operator=(PropertyRow&&) noexcept;
    ~PropertyRow();

    // The top of the row on the whole page.
    int top = 0;
    // How far the row moves the next one down, and how far below its top its windows end.
    int advance = 0;
    int extent = 0;
    std::unique_ptr<TiXmlElement> entry;
    // Empty while the row is not made.
    std::vector<wxWindow*> windows;
};

// Makes the parameter editors of the element properties panel: a name and a type row,
// a separator, then one caption and one editor per entry of the element type's layout
// (of the document's own layout "ABCDFile" when no element is shown), and for a "File"
// element a separator and the variables of its linked set-up. Containers are
// walked flat; "loop" and "info" are left to others. The editors start empty.
//
// A group may declare thousands of variables, and the toolkit takes longer for each window
// the more a page holds: only the rows within a band of the page are made. The others
// are placed, as high as the first made row of their kind, and made by makeRow once they
// come near the part of the page in view.
class PropertiesLayoutBuilder {
public:
    PropertiesLayoutBuilder(wxPanel* window, double captionWidth, double valueWidth);
    virtual ~PropertiesLayoutBuilder();
    PropertiesLayoutBuilder(const PropertiesLayoutBuilder&) = delete;
    PropertiesLayoutBuilder& operator=(const PropertiesLayoutBuilder&) = delete;

    void setEventHandler(wxEvtHandler* handler) { m_builder.setEventHandler(handler); }
    void setChangeHandler(wxObjectEventFunction f) { m_builder.setChangeHandler(f); }
    void setBrowseHandler(wxObjectEventFunction f) { m_builder.setBrowseHandler(f); }
    void setChoiceHandler(wxObjectEventFunction f) { m_builder.setChoiceHandler(f); }
    void setActionHandler(wxObjectEventFunction f) { m_builder.setActionHandler(f); }

    // The part of the page, from `top` to `bottom`, whose parameter rows are made; all of
    // them without a call.
    void setBand(int top, int bottom);
    void layout(ABCDFile* file, ABCD::Element* element);
    // Makes the windows of a row laid out before, at its place.
    void makeRow(PropertyRow& row);
    // The parameter rows laid out, made or not, in page order.
    std::vector<PropertyRow> takeRows();
    // The bottom of the windows the rows would have all made; 0 without rows.
    static int bottomOf(const std::vector<PropertyRow>& rows);
    // The bold text showing the element's name; null when no element was laid out.
    wxStaticText* getNameLabel() const { return m_nameLabel; }
    std::map<wxString, wxWindow*>& getControls() { return m_builder.getControls(); }
    int getY() const { return m_builder.getY(); }
    // The raw text of a parameter of the element, or of the document without element;
    // empty (and a debug line) when it has none.
    wxString getParameter(const wxString& name);

    // The captions layout() shows for the document and element, as shown.
    static std::vector<wxString> captions(ABCDFile* file, ABCD::Element* element);

    // A "File" element shows below its own parameters the variables its linked set-up
    // declares, with the texts that set-up gives them, read only: they are the linked
    // document's, edited there. Each has its editor under a key of its own.
    static wxString linkedKey(const wxString& variable);
    // Whether `key` is that of a linked variable, and which variable.
    static bool isLinkedKey(const wxString& key, wxString& variable);
    // The root of the set-up a "File" element links; null for other elements and while
    // none is linked.
    static ABCD::Element* linkedDocument(const ABCD::Element* element);

    void layoutParameters(const TiXmlElement* node);
    void layoutSingleParameter(const TiXmlElement* node);
    static wxString getName(const TiXmlElement* node);
    static wxString getCaption(const TiXmlElement* node);
    static bool isReadOnly(const TiXmlElement* node);
    static wxArrayString getChoices(const TiXmlElement* node);

private:
    // Calls `visit` with each entry below `node` that may make a row, in order: the
    // containers are walked flat, "loop" and "info" left out.
    static void forEachEntry(const TiXmlElement* node, const std::function<void(const TiXmlElement*)>& visit);
    // Whether an entry of that kind shows a caption beside its editor.
    static bool hasCaption(const std::string& tag);
    // The caption and editor of a valid entry at the current row.
    void makeControls(const TiXmlElement* node);
    // Calls `visit` with the entries that show the linked set-up's variables.
    static void forEachLinked(
        const ABCD::Element* element, const std::function<void(const TiXmlElement&)>& visit);

    // How far a made row of a kind reaches.
    struct Shape {
        int advance = 0;
        int extent = 0;
    };

    LayoutBuilder m_builder;
    ABCDFile* m_file = nullptr;
    ABCD::Element* m_elem = nullptr;
    wxStaticText* m_nameLabel = nullptr;
    int m_bandTop = INT_MIN;
    int m_bandBottom = INT_MAX;
    std::vector<PropertyRow> m_rows;
    std::map<std::string, Shape> m_shapes;
};
