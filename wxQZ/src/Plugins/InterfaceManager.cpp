/*
 * Keeps a registry by name through which code can obtain objects as untyped pointers. An interface
 * name leads to a constructor that makes an object on request, and a manager name leads to a
 * shared instance, given as a pointer or as a getter function. The registry owns the constructors
 * but not the managers. Misuse is reported through the toolkit's assertion handler, and the graver
 * cases also throw the message as a const char*, so a handler for std::exception does not catch
 * them.
 */
#include "wxQZ/Plugins/InterfaceManager.h"

#include <wx/debug.h>

WXQZ_SINGLETON_INSTANCE(wxQZ::InterfaceManager)

namespace wxQZ {

namespace {

// Misuse goes to the toolkit's assertion handler, which the program may silence.
void Report(const char* function, int line, const char* condition, const char* message)
{
    ::wxOnAssert(__FILE__, line, function, condition, message);
}

} // namespace

// A macro, so that function and line name the place of the misuse.
#define WXQZ_IM_REPORT(message) Report(__func__, __LINE__, "Assert failure", message)

// Reported, and thrown as its text.
#define WXQZ_IM_THROW(message)                                                                               \
    do {                                                                                                     \
        WXQZ_IM_REPORT(message);                                                                             \
        throw message;                                                                                       \
    } while (false)

InterfaceConstructor::~InterfaceConstructor() = default;

InterfaceManager::InterfaceManager() = default;

InterfaceManager::~InterfaceManager()
{
    // Only the constructors are deleted here. Manager pointers are merely forgotten, as they
    // belong to whoever registered them.
    for (auto& entry : m_interfaces)
        delete entry.second;
    m_interfaces.clear();
    m_managers.clear();
    m_managerGetters.clear();
}

// Takes ownership of the constructor even if the name is taken: the new one is then deleted and
// the first stays, so the caller must not use its pointer afterwards.
void InterfaceManager::registerInterface(const wxString& name, InterfaceConstructor* constructor)
{
    if (!constructor)
        WXQZ_IM_THROW("Null pointer in InterfaceManager::registerInterface!");
    if (m_interfaces.count(name)) {
        delete constructor;
        WXQZ_IM_REPORT("Interface already registered! Deleting interface constructor.");
        return;
    }
    m_interfaces[name] = constructor;
}

void InterfaceManager::unregisterInterface(const wxString& name)
{
    if (m_interfaces.erase(name) == 0)
        WXQZ_IM_REPORT("Unknown interface to unregister!");
}

bool InterfaceManager::hasInterface(const wxString& name) const
{
    return m_interfaces.count(name) > 0;
}

// The caller has to know the type behind the name to cast the result. An unknown name gives null
// here, whereas getManager throws.
void* InterfaceManager::createInterface(const wxString& name) const
{
    auto found = m_interfaces.find(name);
    if (found == m_interfaces.end()) {
        WXQZ_IM_REPORT("Unable to create unknown interface!");
        return nullptr;
    }
    return found->second->create();
}

void InterfaceManager::registerManager(const wxString& name, void* manager)
{
    if (!manager)
        WXQZ_IM_THROW("Null pointer in InterfaceManager::registerManager!");
    if (m_managers.count(name)) {
        WXQZ_IM_REPORT("Manager already registered!");
        return;
    }
    // A name may have both a pointer and a getter, but they must agree on the instance. Checking
    // this calls the getter during registration.
    auto getter = m_managerGetters.find(name);
    if (getter != m_managerGetters.end() && getter->second() != manager)
        WXQZ_IM_THROW("Manager function already registered returning a different instance!");
    m_managers[name] = manager;
}

void InterfaceManager::registerManager(const wxString& name, ManagerGetter getter)
{
    if (!getter)
        WXQZ_IM_THROW("Null function pointer in InterfaceManager::registerManager!");
    if (m_managerGetters.count(name)) {
        WXQZ_IM_REPORT("Manager function already registered!");
        return;
    }
    // The same check from the other side. Without a registered pointer the getter is stored
    // uncalled.
    auto manager = m_managers.find(name);
    if (manager != m_managers.end() && getter() != manager->second)
        WXQZ_IM_THROW("Manager already registered having a different instance!");
    m_managerGetters[name] = getter;
}

// Drops both forms of the name and reports only if neither was there.
void InterfaceManager::unregisterManager(const wxString& name)
{
    const bool hadManager = m_managers.erase(name) > 0;
    const bool hadGetter = m_managerGetters.erase(name) > 0;
    if (!hadManager && !hadGetter)
        WXQZ_IM_REPORT("Unknown manager to unregister!");
}

bool InterfaceManager::hasManager(const wxString& name) const
{
    return m_managers.count(name) > 0 || m_managerGetters.count(name) > 0;
}

// A registered pointer wins over a getter. The getter's result is not stored, so it runs on each
// such lookup.
void* InterfaceManager::getManager(const wxString& name) const
{
    auto manager = m_managers.find(name);
    if (manager != m_managers.end())
        return manager->second;
    auto getter = m_managerGetters.find(name);
    if (getter == m_managerGetters.end())
        WXQZ_IM_THROW("Unknown manager!");
    void* result = getter->second();
    // A null result is reported but still returned, so callers have to expect it.
    if (!result)
        Report(__func__, __LINE__, "manager", nullptr);
    return result;
}

} // namespace wxQZ
