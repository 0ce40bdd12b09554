/*
 * Defines the InstanceManager singleton and constructs its m_providers member with the argument
 * 10.
 */
#include "wxQZ/InstanceManager.h"

WXQZ_SINGLETON_INSTANCE(wxQZ::InstanceManager)

namespace wxQZ {

InstanceManager::IInstanceProvider::~IInstanceProvider() = default;

InstanceManager::InstanceManager()
    : m_providers(10)
{
}

InstanceManager::~InstanceManager() = default;

} // namespace wxQZ
