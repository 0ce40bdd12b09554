#pragma once

#include "UI/LayoutBuilder.h"

#include <vector>

class TiXmlElement;
namespace ABCD {
class Element;
class ElementInfoEvaluator;
} // namespace ABCD

// Makes the information section below an element's editors: a separator, the wavelength
// box ("wavelength" in the map) and one caption with an empty value text per formula of
// the type's first direct "info" node (the formula text is its key). The panel fills the
// values; the builder computes nothing.
class InfoLayoutBuilder {
public:
    InfoLayoutBuilder(wxPanel* window, double captionWidth, double valueWidth, double startY);
    virtual ~InfoLayoutBuilder();
    InfoLayoutBuilder(const InfoLayoutBuilder&) = delete;
    InfoLayoutBuilder& operator=(const InfoLayoutBuilder&) = delete;

    void setEventHandler(wxEvtHandler* handler, wxObjectEventFunction onChange);
    // Nothing when the type has no info node.
    void layout(ABCD::Element* element);
    std::map<wxString, wxWindow*>& getControls() { return m_builder.getControls(); }

    void layoutInfo(const TiXmlElement* info);

    // The captions layout() shows for the element.
    static std::vector<wxString> captions(const ABCD::Element* element);

    // What the value text of a row shows: the formula's value, or, where it has none,
    // no number but why.
    static wxString valueText(const ABCD::ElementInfoEvaluator& evaluator, const wxString& formula);

private:
    LayoutBuilder m_builder;
};
