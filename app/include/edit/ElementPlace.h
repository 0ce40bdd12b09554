#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class ABCDFile;
class TiXmlElement;
class wxString;
namespace ABCD {
class Element;
class Group;
} // namespace ABCD

// Where elements go, by ids that survive the re-creation of elements by undo and redo:
// into the group `parentId` (0: the document's top level) in front of `beforeId` (0: at
// the end).
struct ElementPlace {
    std::uint32_t parentId = 0;
    std::uint32_t beforeId = 0;
};

// The place in front of `dest` (at the end of the top level without one), or with
// `before` false right after it: at the start of its children when it is a group.
ElementPlace PlaceOf(const ABCD::Element* dest, bool before);

// The id of the group holding `element` (the document's id at the top level).
std::uint32_t ParentIdOf(const ABCD::Element& element);
// The id of the element that follows `element` in its group; 0 when it is the last.
std::uint32_t NextSiblingIdOf(const ABCD::Element& element);

// The element `id` of the document, never the document itself; null for 0 or an id that
// no longer resolves.
ABCD::Element* FindChild(ABCDFile& file, std::uint32_t id);
// FindChild of each id, in their order (null where an id does not resolve): many ids are
// looked up in one walk over the document, where each lookup alone walks it up to its
// element.
std::vector<ABCD::Element*> FindChildren(ABCDFile& file, const std::vector<std::uint32_t>& ids);
// The group `id`, the document itself for its own id; null for 0, an id that no longer
// resolves or an element that is no group.
ABCD::Group* FindGroup(ABCDFile& file, std::uint32_t id);

// How many levels of XML elements a document file gives `node` and all it holds, counted
// no further than the deepest nesting a file is read back with, plus one.
std::size_t FileLevels(const TiXmlElement& node);
// The same for an element of a document, a group's elements included.
std::size_t FileLevels(const ABCD::Element& element);
// Whether elements `levels` deep (FileLevels), put into `group` of `file` (its top level
// when null), leave the document a file that is read back. Otherwise the user is told,
// after `what` ("the elements are not moved"), and the answer is false.
bool FitsIntoFile(const ABCDFile& file, const ABCD::Element* group, std::size_t levels, const wxString& what);
// The same, with `what` made only when the user is told: a paste asks it for each of
// 10^5 elements.
bool FitsIntoFile(const ABCDFile& file, const ABCD::Element* group, std::size_t levels,
    const std::function<wxString()>& what);
