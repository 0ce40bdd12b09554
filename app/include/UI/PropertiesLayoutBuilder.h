#pragma once

#include "UI/LayoutBuilder.h"

#include <functional>
#include <vector>

class ABCDFile;
class TiXmlElement;
namespace ABCD {
class Element;
}

// Makes the parameter editors of the element properties panel: a name and a type row,
// a separator, then one caption and one editor per entry of the element type's layout
// (of the document's own layout "ABCDFile" when no element is shown). Containers are
// walked flat; "loop" and "info" are left to others. The editors start empty.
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

    void layout(ABCDFile* file, ABCD::Element* element);
    // The bold text showing the element's name; null when no element was laid out.
    wxStaticText* getNameLabel() const { return m_nameLabel; }
    std::map<wxString, wxWindow*>& getControls() { return m_builder.getControls(); }
    int getY() const { return m_builder.getY(); }
    // The raw text of a parameter of the element, or of the document without element;
    // empty (and a debug line) when it has none.
    wxString getParameter(const wxString& name);

    // The captions layout() shows for the document and element, as shown.
    static std::vector<wxString> captions(ABCDFile* file, ABCD::Element* element);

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

    LayoutBuilder m_builder;
    ABCDFile* m_file = nullptr;
    ABCD::Element* m_elem = nullptr;
    wxStaticText* m_nameLabel = nullptr;
};
