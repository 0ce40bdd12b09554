/*
 * Supplies the defaults for an element type that states little more than its id, which then also
 * serves as caption and as the key to its layout.
 */
#include "ResonaraModel/ABCDElementConstructor.h"

#include "ResonaraModel/ABCDElementManager.h"

namespace ABCD {

ElementConstructor::~ElementConstructor() = default;

std::string ElementConstructor::GetCaption() const
{
    return GetId();
}

std::string ElementConstructor::GetCategory() const
{
    return std::string();
}

std::string ElementConstructor::GetDescription() const
{
    return std::string();
}

std::string ElementConstructor::GetLayoutId() const
{
    return GetId();
}

const TiXmlElement* ElementConstructor::GetLayout() const
{
    return ElementManager::Get().GetLayout(GetLayoutId());
}

Element* ElementConstructor::CreateUnread() const
{
    // A type that doesn't override this makes a complete element first, defaults included, before
    // Build replaces its node.
    return Create(nullptr);
}

} // namespace ABCD
