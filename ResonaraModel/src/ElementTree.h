#pragma once

#include "ResonaraModel/ABCDGroup.h"

namespace ABCD {

// Walks the elements below `group` depth-first in document order (each element, then,
// for a group, its children) and returns the first one for which `visit` answers true;
// null when none does, after every element has been visited.
template<class Visit>
Element* FindInTree(const Group& group, Visit&& visit)
{
    for (Element* child : group.elements()) {
        if (visit(child))
            return child;
        if (const auto* inner = dynamic_cast<const Group*>(child))
            if (Element* found = FindInTree(*inner, visit))
                return found;
    }
    return nullptr;
}

} // namespace ABCD
