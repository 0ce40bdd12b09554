#include "ResonaraElements/MaterialManager.h"

#include "wxQZ/Config.h"
#include "wxQZ/EventManager.h"
#include "wxQZ/InstanceManager.h"
#include "wxQZ/Log/Log.h"
#include "wxQZ/ParamPanel/ParamPanelEvents.h"

#include <string>
#include <vector>
#include <wx/filename.h>
#include <wx/intl.h>

WXQZ_SINGLETON_INSTANCE(MaterialManager)

namespace {

const wxString Marker = "@materials";

void LogApplication(int severity, const wxString& text)
{
    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, severity, text, 0, wxQZ::Log::STYLE_BY_SEVERITY);
}

// A path in UTF-8; empty when it has no such form.
std::string ToUtf8(const wxString& path)
{
    const wxScopedCharBuffer utf8 = path.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

wxString FromUtf8(const std::string& text)
{
    return wxString::FromUTF8(text.data(), text.size());
}

// Loads one material file into `database`; what of it is left out or unusable is told
// line by line, naming the file.
bool LoadTelling(MaterialDB& database, const wxString& path, std::string& error)
{
    std::vector<std::string> problems;
    const bool loaded = database.LoadMaterialDB(ToUtf8(path), &error, &problems);
    const wxString file = wxFileName(path).GetFullName();
    for (const std::string& problem : problems)
        LogApplication(wxQZ::Log::WARNING, file + ": " + FromUtf8(problem));
    return loaded;
}

} // namespace

MaterialManager::MaterialManager()
{
    wxQZ::InstanceManager::Get().registerInstance<MaterialDB>(this);

    const wxString path = wxQZ::Config::Get().getFilename("/materials/database", wxString("materials.json"));
    std::string error;
    if (LoadTelling(*this, path, error)) {
        LogApplication(wxQZ::Log::LOG,
            wxString::Format(_("%lu materials loaded"), static_cast<unsigned long>(GetMaterials().size())));
    } else {
        LogApplication(
            wxQZ::Log::ERROR, wxString::Format(_("unable to load material database from file '%s'"), path));
        LogApplication(wxQZ::Log::ERROR, "   " + FromUtf8(error));
    }

    reloadCustomMaterials();

    wxQZ::EventManager::Get().Connect(wxQZ::ppEVT_CHOICE_STRING,
        new wxQZ::EventManager::Handler<MaterialManager, wxCommandEvent>(
            this, &MaterialManager::onQueryParameterChoiceString));
}

MaterialManager::~MaterialManager()
{
    // The bus and the registry were made before this manager and so go after it; they
    // are only asked when they still exist.
    if (wxQZ::Manager<wxQZ::EventManager>::M_instance)
        wxQZ::EventManager::Get().Disconnect(this);
    // Another module's database registered first keeps its place.
    if (wxQZ::Manager<wxQZ::InstanceManager>::M_instance) {
        wxQZ::InstanceManager& instances = wxQZ::InstanceManager::Get();
        if (instances.getInstance<MaterialDB>() == static_cast<MaterialDB*>(this))
            instances.unregisterInstance<MaterialDB>();
    }
}

wxString MaterialManager::getCustomMaterialPath() const
{
    return wxQZ::Config::Get().getFilename(
        "/materials/customDatabase", wxString("%CPATH%customMaterials.json"));
}

void MaterialManager::reloadCustomMaterials()
{
    const wxString path = getCustomMaterialPath();
    if (!wxFileName::FileExists(path))
        return;
    std::string error;
    if (LoadTelling(*this, path, error)) {
        LogApplication(wxQZ::Log::LOG,
            wxString::Format(
                _("Custom materials loaded (%lu total)"), static_cast<unsigned long>(GetMaterials().size())));
        return;
    }
    // A broken custom file must not pass unnoticed; the database keeps what it had.
    LogApplication(
        wxQZ::Log::ERROR, wxString::Format(_("unable to load custom materials from file '%s'"), path));
    LogApplication(wxQZ::Log::ERROR, "   " + FromUtf8(error));
}

void MaterialManager::onQueryParameterChoiceString(wxCommandEvent& event)
{
    wxString text = event.GetString();
    if (text.Contains(Marker)) {
        std::vector<std::string> names;
        GetMaterialList(names, true);
        const wxUniChar separator(static_cast<unsigned>(event.GetInt() & 0xFFFF));
        wxString joined;
        for (size_t i = 0; i < names.size(); ++i) {
            if (i > 0)
                joined += separator;
            joined += FromUtf8(names[i]);
        }
        text.Replace(Marker, joined, true);
        event.SetString(text);
    }
    event.Skip();
}
