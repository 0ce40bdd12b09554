#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/Manager.h"

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace wxQZ {

// At most one shared object per class, so modules find each other's objects without
// linking to each other. The registry never owns the objects.
class WXQZ_API InstanceManager : public Manager<InstanceManager> {
public:
    class WXQZ_API IInstanceProvider {
    public:
        virtual ~IInstanceProvider();
    };

    template<class T>
    class TInstanceProvider : public IInstanceProvider {
    public:
        explicit TInstanceProvider(T* object)
            : m_object(object)
        {
        }
        T* object() const { return m_object; }

    private:
        T* m_object; // not owned
    };

    InstanceManager();
    ~InstanceManager() override;
    InstanceManager(const InstanceManager&) = delete;
    InstanceManager& operator=(const InstanceManager&) = delete;

    // Registers instance under T; a T already registered keeps its first instance.
    template<class T>
    void registerInstance(T* instance)
    {
        m_providers.emplace(std::type_index(typeid(T)), std::make_unique<TInstanceProvider<T>>(instance));
    }

    // Forgets T's instance (without touching it); nothing when T has none.
    template<class T>
    void unregisterInstance()
    {
        m_providers.erase(std::type_index(typeid(T)));
    }

    // The instance registered under T, or null.
    template<class T>
    T* getInstance() const
    {
        auto found = m_providers.find(std::type_index(typeid(T)));
        return found == m_providers.end() ? nullptr
                                          : static_cast<const TInstanceProvider<T>&>(*found->second).object();
    }

private:
    std::unordered_map<std::type_index, std::unique_ptr<IInstanceProvider>> m_providers;
};

} // namespace wxQZ

WXQZ_DECLARE_SINGLETON(WXQZ_API, wxQZ::InstanceManager)
