#include "edit/ElementPlace.h"

#include <ResonaraModel/ABCDFile.h>
#include <ResonaraModel/ABCDGroup.h>
#include <iterator>
#include <unordered_map>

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
    if (it == group->elements().end() || ++it == group->elements().end())
        return 0;
    return (*it)->GetId();
}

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
        found.push_back(id != 0 && id != file.GetId() && element != index.end() ? element->second : nullptr);
    }
    return found;
}

ABCD::Group* FindGroup(ABCDFile& file, std::uint32_t id)
{
    return id == 0 ? nullptr : dynamic_cast<ABCD::Group*>(file.FindElementById(id));
}
