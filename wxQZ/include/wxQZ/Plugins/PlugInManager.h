#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/Manager.h"
#include "wxQZ/Plugins/PlugIn.h"

#include <list>
#include <vector>
#include <wx/event.h>
#include <wx/string.h>
#include <wx/thread.h>

class wxDynamicLibrary;

namespace wxQZ {

// What the manager knows of one plug-in it keeps.
struct WXQZ_API PlugInInfo {
    wxString path;
    wxDynamicLibrary* library = nullptr; // owned
    bool initialized = false;
};

// Loads the plug-in libraries "/plugins/path" names (default: "*.plugin" in the
// program's folder), keeps their plug-ins in the order of loading, initialises and
// finalises them. Libraries are loaded only from the program's folder and from the
// program's folder in the user's data folder, and only when they are regular files of
// the user (or root) that nobody else may change.
//
// A library is unloaded only once its plug-in is gone. UnloadPlugIns lets the plug-ins
// go; a plug-in that lives on keeps its library until it is destroyed, or, when the
// manager ends first, until the process ends.
class WXQZ_API PlugInManager : public wxEvtHandler, public Manager<PlugInManager> {
public:
    PlugInManager();
    ~PlugInManager() override;
    PlugInManager(const PlugInManager&) = delete;
    PlugInManager& operator=(const PlugInManager&) = delete;

    bool LoadPlugIns(bool initialize);
    // `pattern`: folder and file mask in one path.
    bool LoadPlugIns(const wxString& pattern);
    bool InitializePlugIns();
    bool FinalizePlugIns();
    bool UnloadPlugIns(bool finalize);

    // Reached through the plug-in when it is destroyed.
    static void DetachPlugIn(PlugIn* plugIn);
    // The plug-in's record while it is kept and initialised, else null.
    static PlugInInfo* CheckPlugInInitialized(PlugIn* plugIn);

    void OnPostponedLibraryDeletion(wxCommandEvent& event);

    // The plug-ins kept, in the order of loading.
    const std::list<PlugIn*>& GetPlugIns() const { return m_plugins; }

    wxWindow* m_parent = nullptr;

private:
    void Detach(PlugIn* plugIn);
    void Release(PlugIn* plugIn);

    wxCriticalSection m_lock;
    std::list<PlugIn*> m_plugins;
    // Let go by UnloadPlugIns while still alive: their libraries wait for their end.
    std::list<PlugIn*> m_released;
    // Libraries whose deletion is queued.
    std::vector<wxDynamicLibrary*> m_postponed;
};

// The folders plug-in libraries may come from, ending with '/': the program's folder
// and the program's folder in the user's data folder.
WXQZ_API std::vector<wxString> PlugInFolders();

} // namespace wxQZ

WXQZ_DECLARE_SINGLETON(WXQZ_API, wxQZ::PlugInManager)
