// Every outside XML text goes through one reader before an XML parser sees it: whatever
// the bytes, the reader refuses them or hands over a text that neither parser nests
// deeper than the reader counted, so no parser can overflow the stack on it, and whose
// elements have no more attributes than the reader allows, so none takes the document
// parser a time that grows faster than the text.
#include "wxQZ/XmlReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tinyxml.h>
#include <wx/init.h>
#include <wx/xml/xml.h>

namespace {

std::size_t TreeDepth(const TiXmlNode* node)
{
    std::size_t deepest = 0;
    for (const TiXmlElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement())
        deepest = std::max(deepest, 1 + TreeDepth(child));
    return deepest;
}

std::size_t TreeDepth(const wxXmlNode* node)
{
    std::size_t deepest = 1;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE)
            deepest = std::max(deepest, 1 + TreeDepth(child));
    return deepest;
}

std::size_t MostAttributes(const TiXmlNode* node)
{
    std::size_t most = 0;
    for (const TiXmlElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement()) {
        std::size_t count = 0;
        for (const TiXmlAttribute* a = child->FirstAttribute(); a; a = a->Next())
            ++count;
        most = std::max({ most, count, MostAttributes(child) });
    }
    return most;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer toolkit;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string checked;
    if (!wxQZ::CheckXmlText(bytes, checked))
        return 0;
    const std::size_t counted = wxQZ::XmlNestingDepth(checked, wxQZ::MaxXmlNesting);
    TiXmlDocument document;
    if (wxQZ::ReadXmlText(bytes, document).status == wxQZ::XmlReadResult::Refused)
        std::abort(); // the same bytes were accepted a moment ago
    // The parser keeps what it built up to an error, so its depth counts either way.
    if (TreeDepth(&document) > counted || MostAttributes(&document) > wxQZ::MaxXmlAttributes)
        std::abort();
    wxXmlDocument toolkitDocument;
    if (wxQZ::ReadXmlText(bytes, toolkitDocument) && TreeDepth(toolkitDocument.GetRoot()) > counted)
        std::abort();
    return 0;
}
