#include "edit/CMD_MoveElements.h"

#include "edit/ElementDataInfo.h"
#include "edit/ElementPlace.h"

#include <ResonaraModel/ABCDFile.h>
#include <algorithm>
#include <unordered_map>
#include <vector>
#include <wx/intl.h>
#include <wxQZ/Debug/Debug.h>

namespace {

// Moves `element` in front of `before` in `group`. An element that changes groups reads
// its formulas again: they named the variables of the groups it has left.
void MoveInto(ABCDFile& file, ABCD::Element& element, ABCD::Group* group, ABCD::Element* before)
{
    const ABCD::Element* left = element.GetParent();
    file.MoveElement(&element, group, before);
    if (element.GetParent() != left)
        element.UpdateParameter();
}

} // namespace

CMD_MoveElements::CMD_MoveElements(const ElementDataInfo& info, ABCD::Element* dest, bool before)
    : wxCommand(true, _("move elements"))
    , file(info.GetFile())
{
    if (!file)
        return;
    if (dest && !file->IsValidChild(dest))
        dest = nullptr;
    const ElementPlace place = PlaceOf(dest, before || !dest);
    destid = place.beforeId;
    destparentid = place.parentId;
    for (ABCD::Element* element : info.elements)
        if (file->IsValidChild(element))
            elems.push_back(element->GetId());
}

bool CMD_MoveElements::Do()
{
    if (!file)
        return true;
    const ABCDFile::ScopedLock lock(*file);
    ABCD::Group* destparent = FindGroup(*file, destparentid);
    ABCD::Element* dest = FindChild(*file, destid);
    parents.clear();
    befores.clear();
    // Moves keep the elements' ids: they are all looked up before the first.
    const std::vector<ABCD::Element*> elements = FindChildren(*file, elems);
    std::size_t levels = 0;
    for (const ABCD::Element* element : elements)
        if (element)
            levels = std::max(levels, FileLevels(*element));
    if (!FitsIntoFile(*file, destparent, levels, _("the elements are not moved")))
        return false;
    for (ABCD::Element* element : elements) {
        parents.push_back(element ? ParentIdOf(*element) : 0);
        befores.push_back(element ? NextSiblingIdOf(*element) : 0);
        if (element)
            MoveInto(*file, *element, destparent, dest);
    }
    return true;
}

bool CMD_MoveElements::Undo()
{
    WXQZ_ASSERT(parents.size() == elems.size() && befores.size() == elems.size(), "equal sizes");
    if (!file)
        return true;
    const ABCDFile::ScopedLock lock(*file);
    // As in Do: one lookup each for the elements and their neighbours, one per group.
    const std::vector<ABCD::Element*> elements = FindChildren(*file, elems);
    const std::vector<ABCD::Element*> neighbours = FindChildren(*file, befores);
    std::unordered_map<std::uint32_t, ABCD::Group*> groups;
    for (std::size_t i = elems.size(); i-- > 0;) {
        const auto [group, added] = groups.try_emplace(parents[i], nullptr);
        if (added)
            group->second = FindGroup(*file, parents[i]);
        if (elements[i] && group->second)
            MoveInto(*file, *elements[i], group->second, neighbours[i]);
    }
    return true;
}
