/*
 * Builds the info rows of an element from its layout description: a wavelength field, then a
 * caption and a value for each supported entry. Placing the controls is left to LayoutBuilder,
 * which connects events as it creates them, so setEventHandler must be called before layout. The
 * value labels start empty; valueText computes the text for a formula separately.
 */
#include "UI/InfoLayoutBuilder.h"

#include <ResonaraMath/ElementInfoEvaluator.h>
#include <ResonaraModel/ABCDElement.h>
#include <cmath>
#include <resonara/Numbers.h>
#include <string>
#include <tinyxml.h>
#include <wx/intl.h>
#include <wxQZ/Log/Log.h>

InfoLayoutBuilder::InfoLayoutBuilder(wxPanel* window, double captionWidth, double valueWidth, double startY)
    : m_builder(window, captionWidth, valueWidth)
{
    m_builder.setY(static_cast<int>(startY));
}

InfoLayoutBuilder::~InfoLayoutBuilder() = default;

void InfoLayoutBuilder::setEventHandler(wxEvtHandler* handler, wxObjectEventFunction onChange)
{
    m_builder.setEventHandler(handler);
    m_builder.setChangeHandler(onChange);
}

namespace {

const TiXmlElement* InfoOf(const ABCD::Element* element)
{
    // A null element, an element without a layout and a layout without an info node all give null,
    // and layout then adds nothing.
    const TiXmlElement* layout = element ? element->GetLayout() : nullptr;
    return layout ? layout->FirstChildElement(ABCD::LAYOUT_INFO) : nullptr;
}

wxString WavelengthCaption()
{
    return _("Info @wavelength (nm)");
}

} // namespace

void InfoLayoutBuilder::layout(ABCD::Element* element)
{
    if (const TiXmlElement* info = InfoOf(element))
        layoutInfo(info);
}

std::vector<wxString> InfoLayoutBuilder::captions(const ABCD::Element* element)
{
    const TiXmlElement* info = InfoOf(element);
    if (!info)
        return {};
    std::vector<wxString> texts { WavelengthCaption() };
    // The captions are translated here because addLabel translates them when it shows them: a
    // width measured from the untranslated text could be wrong. Entries without a caption are left
    // out.
    for (const TiXmlElement* entry = info->FirstChildElement(ABCD::LAYOUT_DOUBLE); entry;
         entry = entry->NextSiblingElement(ABCD::LAYOUT_DOUBLE))
        if (const char* caption = entry->Attribute("caption"))
            texts.push_back(wxGetTranslation(wxString::FromUTF8(caption)));
    return texts;
}

wxString InfoLayoutBuilder::valueText(const ABCD::ElementInfoEvaluator& evaluator, const wxString& formula)
{
    std::string why;
    // The evaluator signals failure by NaN and puts the reason in why.
    const double value = evaluator.evaluateFormula(formula.utf8_string(), &why);
    // A row that cannot be computed must not read as a value: a 0 there passed for one.
    if (std::isnan(value))
        return wxString::Format(_("no value: %s"), wxString::FromUTF8(why));
    return wxString::FromUTF8(Numbers::FormatShown(value));
}

void InfoLayoutBuilder::layoutInfo(const TiXmlElement* info)
{
    m_builder.addSeparator();
    m_builder.addLabel(WavelengthCaption());
    m_builder.addNumberCtrl("wavelength");
    for (const TiXmlElement* entry = info->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
        // An unknown entry is logged and skipped, so the rows after it still appear.
        if (entry->ValueStr() != ABCD::LAYOUT_DOUBLE) {
            wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
                wxString::Format(
                    _("Unsupported layout element '%s'"), wxString::FromUTF8(entry->ValueStr())));
            continue;
        }
        // The caption must come before the value: addLabel stays on the current row, while
        // addValueLabel moves on to the next.
        if (const char* caption = entry->Attribute("caption"))
            m_builder.addLabel(wxString::FromUTF8(caption));
        // The formula serves as the name under which the label is recorded.
        if (const char* formula = entry->Attribute("formula"))
            m_builder.addValueLabel(wxString::FromUTF8(formula));
    }
    m_builder.finishLayout();
}
