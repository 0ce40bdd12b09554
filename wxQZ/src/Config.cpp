#include "wxQZ/Config.h"

#include "wxQZ/AppInfo.h"
#include "wxQZ/Log/Log.h"
#include "wxQZ/ParamSource/XMLParamSource.h"

#include <cstdio>
#include <wx/debug.h>
#include <wx/filefn.h>
#include <wx/filename.h>

WXQZ_SINGLETON_INSTANCE(wxQZ::Config)

namespace wxQZ {

wxString Config::M_fileName;
wxString Config::M_filePath;

Config::Config()
    : DelegatingParamSource(new ConfigParamSource)
{
    wxASSERT_MSG(!M_fileName.IsEmpty(), "Config created with invalid filename!");
}

Config::~Config()
{
    source().saveFile(M_fileName);
    delete m_target;
    m_target = nullptr;
}

ConfigParamSource& Config::source() const
{
    return static_cast<ConfigParamSource&>(*m_target);
}

bool Config::Load(wxString* errorText)
{
    AppInfo& info = Manager<AppInfo>::Get();
    return Load(info.getAppUserPath() + info.getAppName() + ".config", errorText);
}

bool Config::Load(const wxString& fileName, wxString*)
{
    wxASSERT_MSG(!Manager<Config>::M_instance, "Call to load after Config is created.");
    AppInfo& info = Manager<AppInfo>::Get();
    wxFileName name(fileName, wxPATH_NATIVE);
    if (!name.IsAbsolute())
        name = wxFileName(info.getAppUserPath() + fileName, wxPATH_NATIVE);
    wxASSERT_MSG(name.IsAbsolute(),
        "Config::Load should have converted filename into absolute path at this instance!");
    if (!wxFileName::Exists(name.GetFullPath())) {
        // The settings may hold private paths: the folder is the user's alone.
        name.Mkdir(0700, wxPATH_MKDIR_FULL);
        const wxString copy = info.getAppPath() + name.GetFullName() + ".default";
        if (wxFileName::Exists(copy))
            wxCopyFile(copy, name.GetFullPath(), true);
    }
    M_fileName = name.GetFullPath();
    M_filePath = name.GetPathWithSep(wxPATH_NATIVE);
    info.setAppUserPath(M_filePath);
    Log& log = Manager<Log>::Get();
    Config& config = Manager<Config>::Get();
    if (config.source().loadFile(M_fileName))
        return true;
    if (wxFileName::Exists(M_fileName)) {
        // A file that cannot be read may still hold the user's settings: keep it
        // aside rather than overwrite it at exit.
        const wxString kept = M_fileName + ".bad";
        if (std::rename(M_fileName.utf8_string().c_str(), kept.utf8_string().c_str()) == 0)
            log.Message(0, Log::WARNING,
                wxString::Format("The settings file '%s' could not be read; it was kept as '%s' and the "
                                 "default settings are used.",
                    M_fileName, kept));
        else
            log.Message(0, Log::WARNING,
                wxString::Format(
                    "The settings file '%s' could not be read; the default settings are used.", M_fileName));
    }
    return false;
}

bool Config::store()
{
    return source().saveFile(M_fileName);
}

bool Config::restore()
{
    return source().loadFile(M_fileName);
}

bool Config::exportFile(const wxString& t_filename)
{
    wxASSERT_MSG(!t_filename.IsEmpty(), "Invalid filename in Config::exportFile().");
    return source().saveFile(t_filename);
}

} // namespace wxQZ
