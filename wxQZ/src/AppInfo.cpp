/*
 * Tells the program who it is and where its files live. The constructor works out name, version
 * and program folder once, from the version block and file name of the chosen module, so that
 * module must be set before the instance exists. The user folder is found only when first asked
 * for, unless a caller has set it. Other details and embedded texts are read from the module on
 * each call, and placeholders in file names are replaced with these folders.
 */
#include "wxQZ/AppInfo.h"

#include "UserFolders.h"
#include "wxQZ/FileVersionInfo.h"
#include "wxQZ/ResourceLoader.h"

#include <stdexcept>
#include <vector>
#include <wx/debug.h>
#include <wx/filefn.h>
#include <wx/filename.h>

WXQZ_SINGLETON_INSTANCE(wxQZ::AppInfo)

namespace wxQZ {

namespace {

// FromUTF8 gives an empty string for bytes that are not valid UTF-8, so such a value looks the
// same as an absent one.
wxString FromUtf8(const std::string& bytes)
{
    return wxString::FromUTF8(bytes.data(), bytes.size());
}

bool EndsWithSeparator(const wxString& path)
{
    return !path.empty() && (path.Last() == '/' || path.Last() == '\\');
}

} // namespace

class AppInfo::Impl {
public:
    // Static because it is chosen before any Impl exists. The constructor's initializer already
    // reads it through moduleName().
    static wxString M_moduleFilename;

    Impl();

    std::string moduleName() const { return M_moduleFilename.utf8_string(); }
    wxString info(const char* key) const { return FromUtf8(m_versionInfo.getStringFileInfo(key)); }
    void determineUserPath();
    wxString userFolderBelow(const std::string& base) const;
    wxString tempFolder() const;

    wxString m_productName;
    wxString m_appName;
    wxString m_appPath;
    wxString m_userPath;
    wxString m_version;
    FileVersionInfo m_versionInfo;
};

wxString AppInfo::Impl::M_moduleFilename;

AppInfo::Impl::Impl()
    : m_versionInfo(FileVersionInfo::FromModuleName(moduleName()))
{
    // A library without a block of its own presents the program's identity.
    if (!m_versionInfo.isOk())
        m_versionInfo = FileVersionInfo::FromModuleName("");
    wxString filename = FromUtf8(FileVersionInfo::FileNameFromModuleName(moduleName()));
    // When nothing is found, the npos result turns into -1 in the int, which is wxNOT_FOUND.
    int separator = filename.find_last_of("/\\");
    if (separator == wxNOT_FOUND) {
        wxFAIL_MSG("FileVersionInfo::getFilename should return an absolute filename!");
        m_appName = filename;
    } else {
        // The folder keeps its separator, so file names can be appended directly.
        // '/opt/bin/viewer.exe' has its last separator at 8, giving '/opt/bin/' and 'viewer.exe'.
        m_appPath = filename.Left(separator + 1);
        m_appName = filename.Mid(separator + 1);
    }
    // Only the last extension goes: 'viewer.exe' becomes 'viewer', but 'viewer.so.1' becomes
    // 'viewer.so'.
    int dot = m_appName.Find('.', true);
    if (dot != wxNOT_FOUND)
        m_appName.Truncate(dot);
    if (m_versionInfo.isOk()) {
        m_productName = info("ProductName");
        m_version = info("ProductVersion");
        if (m_version.empty())
            m_version = info("FileVersion");
    }
    if (m_productName.empty())
        m_productName = m_appName;
    if (m_version.empty())
        m_version = "0.0.0.0";
}

// <base>/<ShortCompanyName>/<application name>/ (the company part only when known).
wxString AppInfo::Impl::userFolderBelow(const std::string& base) const
{
    return FromUtf8(UserFolderBelow(base, info("ShortCompanyName").utf8_string(), m_appName.utf8_string()));
}

void AppInfo::Impl::determineUserPath()
{
    // The program's folder is the starting value and remains in force when one of the early
    // returns below is taken.
    if (!m_appPath.empty())
        m_userPath = m_appPath;
    // A settings file beside the program keeps everything beside the program.
    if (wxFileName::FileExists(m_appPath + m_appName + ".config"))
        return;
    std::string base = XdgFolder("XDG_CONFIG_HOME", ".config");
    if (base.empty())
        return;
    m_userPath = userFolderBelow(base);
    MakePrivateFolders(m_userPath.utf8_string());
}

// Temporary files stay private to the user: in the user's cache folder, not in the
// folder that every user shares.
wxString AppInfo::Impl::tempFolder() const
{
    std::string base = XdgFolder("XDG_CACHE_HOME", ".cache");
    // Without a cache folder the system's temporary folder has to do.
    if (base.empty())
        return wxFileName::GetTempDir();
    wxString folder = userFolderBelow(base) + "tmp";
    MakePrivateFolders(folder.utf8_string());
    return folder;
}

void AppInfo::SetAppInfoModule(const wxString& moduleName)
{
    // An existing instance has already read its name and version from the earlier module, so a
    // late change would mix two identities.
    if (Manager<AppInfo>::M_instance)
        throw std::runtime_error("AppInfo module set after instance has been created!");
    Impl::M_moduleFilename = moduleName;
}

AppInfo::AppInfo()
    : m_impl(new Impl)
{
}

AppInfo::~AppInfo()
{
    delete m_impl;
}

const wxString& AppInfo::getName() const
{
    return m_impl->m_productName;
}

const wxString& AppInfo::getVersion() const
{
    return m_impl->m_version;
}

wxString AppInfo::getVersion(unsigned int parts, bool pad) const
{
    // The '\0' turns off wxSplit's escape character, which is a backslash by default.
    wxArrayString all = wxSplit(m_impl->m_version, '.', '\0');
    wxString result;
    for (unsigned int i = 0; i < parts; ++i) {
        if (i >= all.size() && !pad)
            break;
        if (i > 0)
            result += '.';
        result += i < all.size() ? all[i] : wxString("0");
    }
    return result;
}

wxString AppInfo::getNameAndVersion(unsigned int parts, bool pad) const
{
    return m_impl->m_productName + " v" + getVersion(parts, pad);
}

const wxString& AppInfo::getAppName() const
{
    return m_impl->m_appName;
}

const wxString& AppInfo::getAppPath() const
{
    return m_impl->m_appPath;
}

const wxString& AppInfo::getAppUserPath() const
{
    // An empty path means not yet determined. The first call may create the folder on disk, and a
    // path set beforehand skips the search altogether.
    if (m_impl->m_userPath.empty())
        m_impl->determineUserPath();
    return m_impl->m_userPath;
}

void AppInfo::setAppUserPath(const wxString& path)
{
    // An empty path is ignored and the present folder stays.
    if (path.empty())
        return;
    wxASSERT_MSG(wxIsAbsolutePath(path), "the user folder must be an absolute path");
    // Callers append file names to this folder without adding a separator.
    wxASSERT_MSG(EndsWithSeparator(path), "the user folder must end with a path separator");
    m_impl->m_userPath = path;
}

// Reads the version block on each call, unlike name and version, which the constructor stores with
// their fallbacks. The getters below pass their fixed keys through here.
wxString AppInfo::getInfo(const wxString& key) const
{
    return FromUtf8(m_impl->m_versionInfo.getStringFileInfo(key.utf8_string()));
}

wxString AppInfo::getInternalName() const
{
    return getInfo("InternalName");
}
wxString AppInfo::getVersionDate() const
{
    return getInfo("ProductDate");
}
wxString AppInfo::getCompany() const
{
    return getInfo("CompanyName");
}
wxString AppInfo::getAuthor() const
{
    return getInfo("Author");
}
wxString AppInfo::getDeveloper() const
{
    return getInfo("Developer");
}
wxString AppInfo::getCopyright() const
{
    return getInfo("LegalCopyright");
}
wxString AppInfo::getWebpage() const
{
    return getInfo("Webpage");
}
wxString AppInfo::getEmail() const
{
    return getInfo("Email");
}
wxString AppInfo::getDescription() const
{
    return getInfo("FileDescription");
}
wxString AppInfo::getLongDescription() const
{
    return getInfo("LongDescription");
}

wxString AppInfo::getCredits() const
{
    return loadHtmlResource("Credits");
}

wxString AppInfo::loadHtmlResource(const wxString& name) const
{
    return loadFileResource(name, HTML_RESOURCE_TYPE);
}

wxString AppInfo::loadTextResource(const wxString& name) const
{
    return loadFileResource(name, TEXT_RESOURCE_TYPE);
}

wxString AppInfo::loadFileResource(const wxString& name, const wxString& type) const
{
    // Resources come from the same module as the version block, so a library set with
    // SetAppInfoModule supplies its own texts.
    ResourceLoader loader(m_impl->moduleName());
    return FromUtf8(loader.loadFileResource(name.utf8_string(), type.utf8_string().c_str()));
}

wxString AppInfo::convertStringToFilename(const wxString& text, const wxString& baseFolder) const
{
    wxString name = text;
    name.Replace("%APP_PATH%", m_impl->m_appPath);
    // The user folder is asked for only when a placeholder needs it, since finding it may create
    // folders. The same holds for the temporary folder below.
    if (name.Contains("%CONFIG_PATH%") || name.Contains("%CPATH%")) {
        const wxString& user = getAppUserPath();
        name.Replace("%CONFIG_PATH%", user);
        name.Replace("%CPATH%", user);
    }
    if (name.Contains("%TEMP_PATH%"))
        name.Replace("%TEMP_PATH%", m_impl->tempFolder());
    wxFileName file(name);
    // A relative result is taken from baseFolder, or from the current directory when that is
    // empty. With the program in '/opt/bin/', '%APP_PATH%../data/a.txt' becomes '/opt/data/a.txt'.
    file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE, baseFolder);
    return file.GetFullPath();
}

} // namespace wxQZ
