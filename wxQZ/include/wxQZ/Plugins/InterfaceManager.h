#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/Manager.h"
#include "wxQZ/StringHash.h"

#include <unordered_map>
#include <wx/string.h>

namespace wxQZ {

// Makes new interface objects for whoever asks for them by name.
class WXQZ_API InterfaceConstructor {
public:
    virtual ~InterfaceConstructor();
    virtual void* create() = 0;
};

// Plug-ins find interfaces and manager objects here by name (exact, case-sensitive).
// Misuse is reported through the toolkit's assertion handler; the faults marked below
// also throw the report's text as a const char*.
class WXQZ_API InterfaceManager : public Manager<InterfaceManager> {
public:
    using ManagerGetter = void* (*)();
    using InterfaceConstructorMap = std::unordered_map<wxString, InterfaceConstructor*, StringHash>;
    using ManagerMap = std::unordered_map<wxString, void*, StringHash>;
    using ManagerGetterMap = std::unordered_map<wxString, ManagerGetter, StringHash>;

    InterfaceManager();
    ~InterfaceManager() override;
    InterfaceManager(const InterfaceManager&) = delete;
    InterfaceManager& operator=(const InterfaceManager&) = delete;

    // Takes the constructor over. Null throws; a name in use keeps its constructor and
    // the given one is deleted.
    void registerInterface(const wxString& name, InterfaceConstructor* constructor);
    // Hands the constructor back to its owner (it is not deleted).
    void unregisterInterface(const wxString& name);
    bool hasInterface(const wxString& name) const;
    // A new interface object, or null for an unknown name.
    void* createInterface(const wxString& name) const;

    // A manager object, or a function returning it, under a name. Null throws; so does
    // an object and a getter of one name that disagree.
    void registerManager(const wxString& name, void* manager);
    void registerManager(const wxString& name, ManagerGetter getter);
    void unregisterManager(const wxString& name);
    bool hasManager(const wxString& name) const;
    // The stored object, else the getter's result; an unknown name throws.
    void* getManager(const wxString& name) const;

private:
    InterfaceConstructorMap m_interfaces;
    ManagerMap m_managers;
    ManagerGetterMap m_managerGetters;
};

} // namespace wxQZ

WXQZ_DECLARE_SINGLETON(WXQZ_API, wxQZ::InterfaceManager)
