/*
 * Loads plug-in libraries, starts and stops the plug-ins they create, and keeps a library mapped
 * as long as its plug-in lives. A loaded plug-in sits in m_plugins; UnloadPlugIns moves it, still
 * alive, to m_released. When a plug-in is destroyed, its m_detach callback leads to Detach, which
 * takes it off its list and parks the library in m_postponed until a pending event deletes it.
 * Methods holding m_lock call each other, as UnloadPlugIns does FinalizePlugIns, and plug-ins may
 * come back in through DetachPlugIn, so the lock has to be recursive.
 */
#include "wxQZ/Plugins/PlugInManager.h"

#include "PlugInFiles.h"
#include "UserFolders.h"
#include "wxQZ/AppInfo.h"
#include "wxQZ/Config.h"
#include "wxQZ/Debug/Trace.h"
#include "wxQZ/Log/Log.h"

#include <algorithm>
#include <memory>
#include <wx/dir.h>
#include <wx/dynlib.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

WXQZ_SINGLETON_INSTANCE(wxQZ::PlugInManager)

namespace wxQZ {

namespace {

wxDEFINE_EVENT(wxEVT_POSTPONED_LIBRARY_DELETION, wxCommandEvent);

void Warn(const wxString& format, const wxString& path = wxString())
{
    Log::Get().Message(Log::CONTEXT_APPLICATION, Log::WARNING, wxString::Format(format, path));
}

// Compares addresses only and does not look into plugIn, so it can also be asked about a plug-in
// that was destroyed during a walk.
bool Contains(const std::list<PlugIn*>& list, PlugIn* plugIn)
{
    return std::find(list.begin(), list.end(), plugIn) != list.end();
}

} // namespace

// The application's own folder is always listed, the user's data folder only if XdgFolder yields
// one. LoadPlugIns accepts libraries from these folders alone, whatever folder its pattern names.
std::vector<wxString> PlugInFolders()
{
    const AppInfo& info = Manager<AppInfo>::Get();
    const std::string data = XdgFolder("XDG_DATA_HOME", ".local/share");
    std::vector<wxString> folders { info.getAppPath() };
    if (!data.empty())
        folders.push_back(wxString::FromUTF8(UserFolderBelow(
            data, info.getInfo("ShortCompanyName").utf8_string(), info.getAppName().utf8_string())));
    return folders;
}

PlugInManager::PlugInManager()
{
    Bind(wxEVT_POSTPONED_LIBRARY_DELETION, &PlugInManager::OnPostponedLibraryDeletion, this);
}

PlugInManager::~PlugInManager()
{
    // Cuts a plug-in's link to the manager. Its library stays mapped to the end of the
    // process: what the plug-in left with other parts of the program may still use its code.
    const auto forget = [](PlugIn* plugIn) {
        // With the callback gone, the plug-in's destructor no longer reaches the manager, which is
        // itself being destroyed at this point.
        plugIn->m_detach = nullptr;
        const std::unique_ptr<PlugInInfo> info(plugIn->m_info);
        plugIn->m_info = nullptr;
        // Detach gives up the library handle, so the delete below frees the wxDynamicLibrary
        // object without unloading the code.
        if (info && info->library)
            info->library->Detach();
        if (info)
            delete info->library;
    };
    if (!m_plugins.empty()) {
        FinalizePlugIns();
        // Plug-ins still listed now were never let go to anyone: they end with the manager.
        std::list<PlugIn*> owned;
        owned.swap(m_plugins);
        for (PlugIn* plugIn : owned) {
            forget(plugIn);
            delete plugIn;
        }
    }
    // Plug-ins let go earlier belong to whoever holds them and outlive the manager.
    for (PlugIn* plugIn : m_released)
        forget(plugIn);
    // The plug-ins of these libraries went through Detach already, so here the code is really
    // unloaded. Events still queued for them now hold pointers to deleted objects and are dropped
    // next.
    for (wxDynamicLibrary* library : m_postponed)
        delete library;
    DeletePendingEvents();
}

bool PlugInManager::LoadPlugIns(bool initialize)
{
    const bool loaded = LoadPlugIns(Manager<Config>::Get().getFilename("/plugins/path", wxString("*.plugin")));
    if (initialize)
        InitializePlugIns();
    return loaded;
}

bool PlugInManager::LoadPlugIns(const wxString& pattern)
{
    wxCriticalSectionLocker lock(m_lock);
    WXQZ_TRACE("load plugins");
    const wxFileName name(pattern);
    const wxString folder = name.GetPath(wxPATH_GET_VOLUME);
    wxArrayString files;
    if (wxDir::Exists(folder))
        wxDir::GetAllFiles(folder, &files, name.GetFullName(), wxDIR_FILES);
    std::vector<std::string> allowed;
    for (const wxString& f : PlugInFolders())
        allowed.push_back(f.utf8_string());

    // The toolkit's own words on failed loads are replaced by the warnings below.
    wxLogNull quiet;
    for (const wxString& file : files) {
        auto library = std::make_unique<wxDynamicLibrary>();
        if (!MayLoadPlugIn(file.utf8_string(), allowed) || !library->Load(file)) {
            Warn(_("invalid plugin: '%s' (unable to load)"), file);
            continue;
        }
        using Create = PlugIn* (*)();
        // The lookup uses the plain name, so the library must export the function with C linkage.
        // Until release() below, a continue also unloads the library through its unique_ptr,
        // unless Detach was called before.
        const auto create = reinterpret_cast<Create>(library->GetSymbol("Create_Plugin"));
        if (!create) {
            Warn(_("invalid plugin: '%s' (no function 'Create_Plugin')"), file);
            continue;
        }
        PlugIn* plugIn = nullptr;
        try {
            plugIn = create();
        } catch (...) {
            // Whatever the library made before it threw may still use its code.
            library->Detach();
            Warn(_("exception on plugin creation '%s'"), file);
            continue;
        }
        if (!plugIn) {
            Warn(_("invalid plugin: '%s' (no plugin created)"), file);
            continue;
        }
        // From here on the info record owns the library. m_detach makes the plug-in's destructor
        // report to the manager, and the other methods also read it as the sign that the plug-in
        // is still managed.
        plugIn->m_info = new PlugInInfo { file, library.release(), false };
        plugIn->m_detach = &PlugInManager::DetachPlugIn;
        m_plugins.push_back(plugIn);
    }
    return true;
}

// The walks go over a copy of the list: a plug-in may destroy itself, or another, from
// inside the call; one that is no longer kept is not touched again.
bool PlugInManager::InitializePlugIns()
{
    wxCriticalSectionLocker lock(m_lock);
    WXQZ_TRACE("initialize plugins");
    const std::list<PlugIn*> walk = m_plugins;
    for (PlugIn* plugIn : walk) {
        // Plug-ins initialized earlier are passed over, so after loading more libraries a second
        // call starts just the new ones, along with those whose first attempt failed.
        if (!Contains(m_plugins, plugIn) || !plugIn->m_detach || !plugIn->m_info || plugIn->m_info->initialized)
            continue;
        const wxString path = plugIn->m_info->path;
        bool initialized = false;
        try {
            initialized = plugIn->Initialize(m_parent);
        } catch (...) {
            Warn(_("exception in plugin initialization"));
            continue;
        }
        if (!Contains(m_plugins, plugIn))
            continue;
        if (initialized)
            plugIn->m_info->initialized = true;
        else
            Warn(_("initialization of plugin '%s' failed"), path);
    }
    return true;
}

bool PlugInManager::FinalizePlugIns()
{
    wxCriticalSectionLocker lock(m_lock);
    const std::list<PlugIn*> walk = m_plugins;
    for (PlugIn* plugIn : walk) {
        if (!Contains(m_plugins, plugIn) || !plugIn->m_detach || !plugIn->m_info || !plugIn->m_info->initialized)
            continue;
        // Copied because Finalize may destroy the plug-in and its info record before it throws,
        // and the warning still needs the path.
        const wxString path = plugIn->m_info->path;
        bool finalized = false;
        try {
            finalized = plugIn->Finalize();
        } catch (...) {
            Warn(_("exception in plugin finalization '%s'"), path);
            continue;
        }
        if (!Contains(m_plugins, plugIn))
            continue;
        if (!finalized)
            Warn(_("finalization of plugin '%s' failed"), path);
        // Cleared even when Finalize returned false, so it is not called a second time. After an
        // exception the flag stays set and a later call tries again.
        plugIn->m_info->initialized = false;
    }
    return true;
}

bool PlugInManager::UnloadPlugIns(bool finalize)
{
    wxCriticalSectionLocker lock(m_lock);
    if (finalize)
        FinalizePlugIns();
    std::list<PlugIn*> plugIns;
    // None of the plug-ins is deleted here: they go on living with whoever holds them, and
    // m_released remembers them so that Detach can still find their library.
    plugIns.swap(m_plugins);
    for (PlugIn* plugIn : plugIns)
        Release(plugIn);
    return true;
}

// A plug-in let go while alive: its library waits for its destruction.
void PlugInManager::Release(PlugIn* plugIn)
{
    if (!plugIn->m_detach || !plugIn->m_info)
        return;
    // From now on CheckPlugInInitialized answers null for this plug-in, even if Finalize was
    // skipped or threw.
    plugIn->m_info->initialized = false;
    m_released.push_back(plugIn);
}

// Called from the plug-in's destructor, which an exception must not leave, as that would end the
// program; hence the catch. Once there is no manager instance, there is nothing left to update.
void PlugInManager::DetachPlugIn(PlugIn* plugIn)
{
    PlugInManager* manager = Manager<PlugInManager>::M_instance;
    if (!manager)
        return;
    wxCriticalSectionLocker lock(manager->m_lock);
    try {
        manager->Detach(plugIn);
    } catch (...) {
        Warn(_("exception on detaching plugin"));
    }
}

void PlugInManager::Detach(PlugIn* plugIn)
{
    std::list<PlugIn*>* list = Contains(m_plugins, plugIn) ? &m_plugins
        : Contains(m_released, plugIn)                   ? &m_released
                                                         : nullptr;
    if (!list)
        return;
    list->erase(std::find(list->begin(), list->end(), plugIn));
    if (!plugIn->m_detach)
        return;
    plugIn->m_detach = nullptr;
    std::unique_ptr<PlugInInfo> info(plugIn->m_info);
    plugIn->m_info = nullptr;
    if (info && info->library) {
        // The plug-in's destructor is still running in the library's code.
        wxCommandEvent event(wxEVT_POSTPONED_LIBRARY_DELETION, 0);
        event.SetClientData(info->library);
        // Listed before the event is queued, so that the handler recognizes the library, and so
        // that the manager's destructor can delete it if the event is never handled.
        m_postponed.push_back(info->library);
        AddPendingEvent(event);
    }
}

// Null for a null, unmanaged or uninitialized plug-in. The record stays the property of the
// plug-in's link to the manager and is deleted by Detach, so callers should not keep it.
PlugInInfo* PlugInManager::CheckPlugInInitialized(PlugIn* plugIn)
{
    return plugIn && plugIn->m_detach && plugIn->m_info && plugIn->m_info->initialized ? plugIn->m_info : nullptr;
}

void PlugInManager::OnPostponedLibraryDeletion(wxCommandEvent& event)
{
    auto* library = static_cast<wxDynamicLibrary*>(event.GetClientData());
    // The pointer is only compared at first: an event for a library that is no longer listed
    // deletes nothing.
    const auto it = std::find(m_postponed.begin(), m_postponed.end(), library);
    if (it == m_postponed.end())
        return;
    m_postponed.erase(it);
    delete library;
}

} // namespace wxQZ
