/*
 * Records where an element stands as ids, finds elements again from ids, and measures how deep a
 * document's XML would nest. An id of 0 means none throughout. FileLevels counts the levels of
 * what is to be put in, and FitsIntoFile adds them to the depth of the receiving group.
 */
#include "edit/ElementPlace.h"

#include <ResonaraModel/ABCDFile.h>
#include <ResonaraModel/ABCDGroup.h>
#include <algorithm>
#include <iterator>
#include <tinyxml.h>
#include <unordered_map>
#include <wx/intl.h>
#include <wx/string.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/XmlReader.h>

std::uint32_t ParentIdOf(const ABCD::Element& element)
{
    const ABCD::Element* parent = element.GetParent();
    return parent ? parent->GetId() : 0;
}

std::uint32_t NextSiblingIdOf(const ABCD::Element& element)
{
    const auto* group = dynamic_cast<const ABCD::Group*>(element.GetParent());
    if (!group)
        return 0;
    auto it = group->find(&element);
    // The left test runs first, so an iterator at the end is not advanced; a last element gives 0.
    if (it == group->elements().end() || ++it == group->elements().end())
        return 0;
    return (*it)->GetId();
}

// With dest 7 under parent 3 and followed by 9, before gives {3, 7}, otherwise {3, 9}. When 7 is a
// group and before is false, the place is inside it at the front: {7, 12} if 12 is its first
// child, {7, 0} if empty.
ElementPlace PlaceOf(const ABCD::Element* dest, bool before)
{
    if (!dest)
        return {};
    if (before)
        return { ParentIdOf(*dest), dest->GetId() };
    if (const auto* group = dynamic_cast<const ABCD::Group*>(dest))
        return { group->GetId(), group->elements().empty() ? 0 : group->elements().front()->GetId() };
    return { ParentIdOf(*dest), NextSiblingIdOf(*dest) };
}

ABCD::Element* FindChild(ABCDFile& file, std::uint32_t id)
{
    if (id == 0)
        return nullptr;
    ABCD::Element* element = file.FindElementById(id);
    return element == &file ? nullptr : element;
}

namespace {

// Every element below `group` by id, the first in document order for an id that repeats.
void IndexById(const ABCD::Group& group, std::unordered_map<std::uint32_t, ABCD::Element*>& index)
{
    for (ABCD::Element* child : group.elements()) {
        index.emplace(child->GetId(), child);
        if (const auto* inner = dynamic_cast<const ABCD::Group*>(child))
            IndexById(*inner, index);
    }
}

} // namespace

std::vector<ABCD::Element*> FindChildren(ABCDFile& file, const std::vector<std::uint32_t>& ids)
{
    std::vector<ABCD::Element*> found;
    // A few lookups end where their elements are; more would walk the document again and
    // again.
    constexpr std::size_t WalkedOnce = 16;
    if (ids.size() <= WalkedOnce) {
        for (const std::uint32_t id : ids)
            found.push_back(FindChild(file, id));
        return found;
    }
    std::unordered_map<std::uint32_t, ABCD::Element*> index;
    IndexById(file, index);
    for (const std::uint32_t id : ids) {
        const auto element = index.find(id);
        // The index leaves out the file itself, but a child could repeat its id; that id still
        // gives null.
        found.push_back(id != 0 && id != file.GetId() && element != index.end() ? element->second : nullptr);
    }
    return found;
}

ABCD::Group* FindGroup(ABCDFile& file, std::uint32_t id)
{
    // The file is a group too and, unlike in FindChild, is not filtered out; an element that is no
    // group gives null.
    return id == 0 ? nullptr : dynamic_cast<ABCD::Group*>(file.FindElementById(id));
}

namespace {

// A file's root element is its first level; the document's own elements stand on the
// second.
constexpr std::size_t TopLevel = 2;

// The count stops at room + 1, so a chain of five nodes with room 2 gives 3. That is enough to
// show the limit is passed, and it bounds the recursion.
std::size_t NodeLevels(const TiXmlElement& node, std::size_t room)
{
    if (room == 0)
        return 1;
    std::size_t below = 0;
    for (const TiXmlElement* child = node.FirstChildElement(); child && below < room;
         child = child->NextSiblingElement())
        below = std::max(below, NodeLevels(*child, room - 1));
    return 1 + below;
}

std::size_t ElementLevels(const ABCD::Element& element, std::size_t room)
{
    const TiXmlElement* node = element.GetParameter();
    std::size_t levels = node ? NodeLevels(*node, room) : 1;
    // Child elements are held apart from the parameter node, so both are measured and the deeper
    // one counts.
    if (const auto* group = dynamic_cast<const ABCD::Group*>(&element); group && room > 0)
        for (const ABCD::Element* child : group->elements()) {
            levels = std::max(levels, 1 + ElementLevels(*child, room - 1));
            if (levels > room)
                break;
        }
    return levels;
}

} // namespace

std::size_t FileLevels(const TiXmlElement& node)
{
    return NodeLevels(node, wxQZ::MaxXmlNesting);
}

std::size_t FileLevels(const ABCD::Element& element)
{
    return ElementLevels(element, wxQZ::MaxXmlNesting);
}

bool FitsIntoFile(const ABCDFile& file, const ABCD::Element* group, std::size_t levels, const wxString& what)
{
    return FitsIntoFile(file, group, levels, [&what] { return what; });
}

bool FitsIntoFile(const ABCDFile& file, const ABCD::Element* group, std::size_t levels,
    const std::function<wxString()>& what)
{
    std::size_t level = TopLevel;
    for (const ABCD::Element* holder = group; holder && holder != &file; holder = holder->GetParent())
        ++level;
    // The content's own top stands on level, so one is taken off. In a group inside a top-level
    // group, level is 4, and content of 3 levels reaches 4 - 1 + 3 = 6.
    const std::size_t deepest = level - 1 + levels;
    if (deepest <= wxQZ::MaxXmlNesting)
        return true;
    // The file is written whatever its depth, but opening it refuses it: the user's work
    // would be saved where it cannot be read back.
    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING,
        wxString::Format(_("%s: there the document's file would nest more than %zu levels deep, and such "
                           "a file is not read back"),
            what(), wxQZ::MaxXmlNesting));
    return false;
}
