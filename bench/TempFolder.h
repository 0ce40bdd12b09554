// A private folder for a benchmark's files and settings, removed with everything in it
// when the object goes, so that runs leave nothing behind in the temporary folder and
// never touch the user's own settings.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Empty when no folder could be made.
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// A folder for the whole run, made on first use and removed at the end of the process,
// after the settings kept in it have been written for the last time.
inline const TempFolder& RunFolder(const std::string& prefix)
{
    static const TempFolder folder(prefix);
    return folder;
}

} // namespace bench
