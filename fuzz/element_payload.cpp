// Element payloads come from the clipboard and from drags, where any program may have
// put bytes under the element format. Whatever the bytes, decoding must end without
// harm, and a payload that decodes must be exactly what encoding it gives back. Its XML
// is read as the paste reads it; since any program can encode any XML, the bytes that do
// not decode are read as a payload's XML as well.
#include "UI/ElementPayload.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <tinyxml.h>
#include <wxQZ/XmlReader.h>

namespace {

std::size_t Depth(const TiXmlNode& node)
{
    std::size_t deepest = 0;
    for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling())
        deepest = std::max(deepest, Depth(*child));
    return deepest + 1;
}

void ReadElements(const std::string& xml)
{
    std::string problem;
    const std::shared_ptr<const TiXmlElement> elements = ReadPayloadElements(xml, problem);
    if (elements && (elements->ValueStr() != ElementPayloadRoot || Depth(*elements) > wxQZ::MaxXmlNesting + 1))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ElementPayload payload;
    std::string problem;
    if (!DecodeElementPayload(data, size, payload, problem)) {
        ReadElements(std::string(reinterpret_cast<const char*>(data), size));
        return 0;
    }
    const std::string again = EncodeElementPayload(payload);
    if (again.size() != size || again.compare(0, size, reinterpret_cast<const char*>(data), size) != 0)
        std::abort();
    ReadElements(payload.xml);
    return 0;
}
