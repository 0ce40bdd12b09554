#pragma once

#include <cstdint>
#include <wx/string.h>

class ABCDFile;
class TiXmlElement;
namespace ABCD {
class Element;
class Group;
} // namespace ABCD

// The id an element node carries; false when it has none that reads as one.
bool ReadElementId(const TiXmlElement& node, std::uint32_t& id);
// The element an "elem" copy or a type placeholder stands for, a copy not read yet
// (ABCD::Element::FirstRead reads it in its place); null for a node without type or of a
// type that is not registered.
ABCD::Element* BuildElement(const TiXmlElement& node);
// Puts an element BuildElement made into `group` of `file` (its top level when null) in
// front of `before`, and has it read its formulas there, with the variables of the
// groups around its place.
void InsertBuilt(ABCDFile& file, ABCD::Element& element, ABCD::Group* group, ABCD::Element* before);
