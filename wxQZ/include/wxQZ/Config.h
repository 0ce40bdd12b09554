#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/Manager.h"
#include "wxQZ/ParamSource/AParamSource.h"

#include <wx/string.h>

namespace wxQZ {

class ConfigParamSource;

// The settings: every parameter operation goes to the source of one XML file (root
// element "config"), read once at start by Load and written when the singleton is
// destroyed at shutdown. A write that fails is said in the log (on standard error once
// the log is gone), since the run's settings are then lost.
//
//   wxQZ::Config::Load(nullptr);                       // once, at start-up
//   wxQZ::Config& config = wxQZ::Manager<wxQZ::Config>::Get();
//   long timeout = config.getInt("/DDE/timeout", 1000);
//   wxString icons = config.getFilename("/actions/icons", "icons.zip");
//
// The file is <user folder><application name>.config; the user folder is the program
// folder when such a file lies beside the program. A missing file is first copied from
// <program folder><file name>.default. A file that cannot be read is kept as
// <file>.bad (<file>.bad.2 and so on beside earlier ones) and a warning gives the reason;
// when it cannot be moved aside, it is never overwritten: this run's settings are not
// saved.
class WXQZ_API Config : public DelegatingParamSource, public Manager<Config> {
public:
    Config();
    ~Config() override;
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    static bool Load(wxString* errorText = nullptr);
    static bool Load(const wxString& fileName, wxString* errorText);

    // Saves the settings now; true on success. False, with the file left as it is, after
    // a load that could neither read the file nor keep it aside (which its warning said),
    // and when the file cannot be written: the log then says so with the reason, which
    // `why` receives too.
    bool store(wxString* why = nullptr);
    // Reads the file again, replacing everything in memory.
    bool restore();
    // Saves a copy elsewhere; the settings stay bound to their file.
    bool exportFile(const wxString& t_filename);

    wxString getConfigFilename() const { return M_fileName; }
    wxString getConfigPath() const { return M_filePath; }

    // Full path of the settings file, and its folder with a trailing separator.
    static wxString M_fileName;
    static wxString M_filePath;

private:
    ConfigParamSource& source() const;

    // The file could not be read nor kept aside: it must not be overwritten.
    bool m_keepFile = false;
};

} // namespace wxQZ

WXQZ_DECLARE_SINGLETON(WXQZ_API, wxQZ::Config)
