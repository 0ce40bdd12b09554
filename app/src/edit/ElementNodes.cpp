/*
 * Turns stored nodes back into elements and puts them into a document. BuildElement constructs
 * from a node, and InsertBuilt gives the element its place before its first read.
 */
#include "ElementNodes.h"

#include <ResonaraModel/ABCDElement.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <ResonaraModel/ABCDFile.h>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <tinyxml.h>

bool ReadElementId(const TiXmlElement& node, std::uint32_t& id)
{
    const std::string* text = node.Attribute(ABCD::ABCD_EID);
    if (!text || text->empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text->c_str(), &end, 10);
    // The whole text must be a number from 0 to 4294967295: "12a" stops at the "a" and fails.
    // strtoull takes a minus sign and wraps the value, hence the test for it. On failure id keeps
    // its value.
    if (errno != 0 || *end != '\0' || text->front() == '-'
        || value > std::numeric_limits<std::uint32_t>::max())
        return false;
    id = static_cast<std::uint32_t>(value);
    return true;
}

ABCD::Element* BuildElement(const TiXmlElement& node)
{
    const ABCD::ElementManager& registry = ABCD::ElementManager::Get();
    if (node.ValueStr() == ABCD::ABCD_ELEMENT)
        return registry.ConstructUnread(node);
    const std::string* type = node.Attribute(ABCD::ABCD_TYPEID);
    return type ? registry.Construct(*type) : nullptr;
}

void InsertBuilt(ABCDFile& file, ABCD::Element& element, ABCD::Group* group, ABCD::Element* before)
{
    file.InsertElement(&element, group, before);
    element.FirstRead();
}
