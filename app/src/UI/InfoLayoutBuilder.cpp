#include "UI/InfoLayoutBuilder.h"

#include <ResonaraModel/ABCDElement.h>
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

void InfoLayoutBuilder::layout(ABCD::Element* element)
{
    const TiXmlElement* layout = element ? element->GetLayout() : nullptr;
    const TiXmlElement* info = layout ? layout->FirstChildElement(ABCD::LAYOUT_INFO) : nullptr;
    if (info)
        layoutInfo(info);
}

void InfoLayoutBuilder::layoutInfo(const TiXmlElement* info)
{
    m_builder.addSeparator();
    m_builder.addLabel(_("Info @wavelength (nm)"));
    m_builder.addNumberCtrl("wavelength");
    for (const TiXmlElement* entry = info->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
        if (entry->ValueStr() != ABCD::LAYOUT_DOUBLE) {
            wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
                wxString::Format(
                    _("Unsupported layout element '%s'"), wxString::FromUTF8(entry->ValueStr())));
            continue;
        }
        if (const char* caption = entry->Attribute("caption"))
            m_builder.addLabel(wxString::FromUTF8(caption));
        if (const char* formula = entry->Attribute("formula"))
            m_builder.addValueLabel(wxString::FromUTF8(formula));
    }
    m_builder.finishLayout();
}
