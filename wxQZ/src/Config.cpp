#include "wxQZ/Config.h"

#include "wxQZ/AppInfo.h"
#include "wxQZ/Log/Log.h"
#include "wxQZ/ParamSource/XMLParamSource.h"

#include <cerrno>
#include <cstdio>
#include <resonara/AtomicFileWriter.h>
#include <string>
#include <wx/debug.h>
#include <wx/filefn.h>
#include <wx/filename.h>

WXQZ_SINGLETON_INSTANCE(wxQZ::Config)

namespace wxQZ {

namespace {

// Why a file could not be moved, in the program's own words: the C library's follow the
// locale, in whatever encoding it has.
std::string WhyNotMoved(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return "permission denied";
    case ENAMETOOLONG:
        return "its name is too long";
    case EROFS:
        return "the file system is read-only";
    case EBUSY:
        return "it is in use";
    case ENOSPC:
    case EDQUOT:
        return "the disk is full";
    default:
        return "system error " + std::to_string(error);
    }
}

// Moves the file to the first free name of <file>.bad, <file>.bad.2, <file>.bad.3 and so
// on, never over an existing file; the name it took, or empty with the reason.
std::string SetAside(const std::string& file, std::string& why)
{
    constexpr int MaxKept = 1000;
    for (int n = 1; n <= MaxKept; ++n) {
        const std::string kept = file + ".bad" + (n == 1 ? std::string() : "." + std::to_string(n));
        const int error = resonara::AtomicFileWriter::MoveWithoutReplacing(file, kept);
        if (error == 0)
            return kept;
        if (error != EEXIST) {
            why = WhyNotMoved(error);
            return std::string();
        }
    }
    why = std::to_string(MaxKept) + " files kept before";
    return std::string();
}

} // namespace

wxString Config::M_fileName;
wxString Config::M_filePath;

Config::Config()
    : DelegatingParamSource(new ConfigParamSource)
{
    wxASSERT_MSG(!M_fileName.IsEmpty(), "Config created with invalid filename!");
}

Config::~Config()
{
    store();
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
    Config& config = Manager<Config>::Get();
    config.m_keepFile = false;
    wxString why;
    if (config.source().loadFile(M_fileName, &why))
        return true;
    if (wxFileName::Exists(M_fileName)) {
        // A file that cannot be read may still hold the user's settings: it is kept aside,
        // beside what earlier refusals kept, or else left as it is.
        std::string error;
        const std::string kept = SetAside(M_fileName.utf8_string(), error);
        Log& log = Manager<Log>::Get();
        if (!kept.empty()) {
            log.Message(0, Log::WARNING,
                wxString::Format(
                    "The settings could not be read. %s The file was kept as '%s' and the default "
                    "settings are used.",
                    why, wxString::FromUTF8(kept)));
        } else {
            config.m_keepFile = true;
            log.Message(0, Log::WARNING,
                wxString::Format(
                    "The settings could not be read. %s The file could not be kept aside (%s): it "
                    "is left as it is, the default settings are used and the settings of this run "
                    "are not saved.",
                    why, wxString::FromUTF8(error)));
        }
    }
    return false;
}

bool Config::store(wxString* why)
{
    if (m_keepFile) {
        if (why)
            *why = wxString::Format("the file '%s' could not be read and is left as it is", M_fileName);
        return false;
    }
    wxString error;
    if (source().saveFile(M_fileName, &error))
        return true;
    const wxString told = wxString::Format("The settings were not saved: %s", error);
    // At the end of the run the log may be gone before the settings.
    if (Manager<Log>::M_instance)
        Manager<Log>::M_instance->Message(Log::CONTEXT_APPLICATION, Log::ERROR, told);
    else
        std::fprintf(stderr, "%s\n", static_cast<const char*>(told.utf8_str()));
    if (why)
        *why = error;
    return false;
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
