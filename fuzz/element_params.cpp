// Element nodes come from set-up files, the clipboard and drops, read as every outside XML
// text is read: building an element from any node and reading any of its attributes as
// text, switch, integer or formula must end with a value, an error entry or a refused
// node, never a crash or a hang ("$" references that loop included).
#include "ResonaraElements/StandardElements.h"
#include "ResonaraModel/ABCDElement.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "wxQZ/Debug/Debug.h"
#include "wxQZ/Log/Log.h"
#include "wxQZ/XmlReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <tinyxml.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = [] {
        wxQZ::Debug::M_showAssertionMessage = false;
        ABCD::StandardElements::registerAllElements(nullptr);
        return true;
    }();
    (void)registered;
    TiXmlDocument document;
    if (!wxQZ::ReadXmlText(std::string(reinterpret_cast<const char*>(data), size), document))
        return 0;
    const TiXmlElement* node = document.RootElement();
    if (!node)
        return 0;
    std::unique_ptr<ABCD::Element> element;
    try {
        element.reset(ABCD::ElementManager::Get().Construct(node));
    } catch (const wxQZ::Debug::Failure&) {
        return 0;
    }
    if (!element)
        return 0;
    for (const TiXmlAttribute* a = node->FirstAttribute(); a; a = a->Next()) {
        const std::string& name = a->NameTStr();
        element->ConfigString(name, "%x%", false);
        element->ConfigBool(name, true, false);
        element->ConfigInt(name, "$" + name, false);
        element->ConfigDouble(name, "$" + name + "+1", true);
        element->GetEvaluatedParameter(name);
        element->GetErrors(name);
    }
    element->UpdateParameter();
    // Messages nobody reads would pile up over a long run.
    wxQZ::Log::Get().Clear(wxQZ::Log::CONTEXT_ANY);
    return 0;
}
