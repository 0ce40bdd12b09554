#include "ResonaraModel/ABCDFile.h"

namespace {

ABCD::Element* FindInTree(const ABCD::Group& group, std::uint32_t id)
{
    for (ABCD::Element* child : group.elements()) {
        if (child->GetId() == id)
            return child;
        if (const auto* inner = dynamic_cast<const ABCD::Group*>(child))
            if (ABCD::Element* found = FindInTree(*inner, id))
                return found;
    }
    return nullptr;
}

} // namespace

ABCDFile::ABCDFile() { SetOwner(this); }

ABCDFile::~ABCDFile() = default;

std::uint32_t ABCDFile::NewId() { return ++m_idCounter; }

bool ABCDFile::CheckId(std::uint32_t id)
{
    if (m_idCounter < id) {
        m_idCounter = id;
        return true;
    }
    if (id == GetId())
        return false;
    return FindInTree(*this, id) == nullptr;
}

ABCD::Element* ABCDFile::FindElementById(std::uint32_t id)
{
    if (id == GetId())
        return this;
    return FindInTree(*this, id);
}
