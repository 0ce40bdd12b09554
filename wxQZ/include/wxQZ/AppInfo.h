#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/Manager.h"

#include <wx/string.h>

namespace wxQZ {

// Which program runs and where it lives, read from the version block of one loaded
// module (by default the program's): product name and version for titles, the
// application name for file and service names, the program folder, the per-user
// folder, any version string, and the texts linked into the module as resources.
// Obtained with Manager<AppInfo>::Get().
//
// Folders always end with '/'. The user folder is
// $XDG_CONFIG_HOME (default ~/.config)/<ShortCompanyName>/<application name>/, except
// when a file <application name>.config lies in the program folder: then the program
// runs portable and the program folder is the user folder.
class WXQZ_API AppInfo : public Manager<AppInfo> {
public:
    class Impl;

    // Chooses the module (plain or full file name; empty: the program) before the
    // identity is first obtained; afterwards throws std::runtime_error.
    static void SetAppInfoModule(const wxString& moduleName);

    AppInfo();
    ~AppInfo() override;
    AppInfo(const AppInfo&) = delete;
    AppInfo& operator=(const AppInfo&) = delete;

    // "ProductName", else the application name.
    const wxString& getName() const;
    // "ProductVersion", else "FileVersion", else 0.0.0.0.
    const wxString& getVersion() const;
    // The first `parts` dot-separated parts of the version; with `pad`, missing parts
    // are filled with 0.
    wxString getVersion(unsigned int parts, bool pad) const;
    // Name, " v" and getVersion(parts, pad): "Resonara v1.3".
    wxString getNameAndVersion(unsigned int parts, bool pad) const;
    // The module's file name without folder and last extension.
    const wxString& getAppName() const;
    // The module's folder.
    const wxString& getAppPath() const;
    // The per-user folder, determined (and created, private to the user) on first use.
    const wxString& getAppUserPath() const;
    // Replaces the user folder (absolute, ending with '/'); empty changes nothing.
    void setAppUserPath(const wxString& path);

    // Version string `key`; empty when missing.
    wxString getInfo(const wxString& key) const;
    wxString getInternalName() const;
    wxString getVersionDate() const;
    wxString getCompany() const;
    wxString getAuthor() const;
    wxString getDeveloper() const;
    wxString getCopyright() const;
    wxString getWebpage() const;
    wxString getEmail() const;
    wxString getDescription() const;
    wxString getLongDescription() const;

    // Texts linked into the module, decoded as UTF-8; empty when missing or not UTF-8.
    wxString getCredits() const;
    wxString loadHtmlResource(const wxString& name) const;
    wxString loadTextResource(const wxString& name) const;
    wxString loadFileResource(const wxString& name, const wxString& type) const;

    // Expands the placeholders %APP_PATH% (program folder), %CONFIG_PATH% and %CPATH%
    // (user folder), all three ending with '/', and %TEMP_PATH% (the user's private
    // folder for temporary files, without trailing '/'); then makes the name absolute
    // against `baseFolder` (the current folder when empty) and normalises it.
    wxString convertStringToFilename(const wxString& text, const wxString& baseFolder) const;

private:
    Impl* m_impl;
};

// The framework library's build date as "YYYY-MM-DD"; both hold the same date (the
// second is no time of day).
WXQZ_API extern const char* const WXQZ_COMPILE_DATE;
WXQZ_API extern const char* const WXQZ_COMPILE_TIME;

} // namespace wxQZ

WXQZ_DECLARE_SINGLETON(WXQZ_API, wxQZ::AppInfo)
