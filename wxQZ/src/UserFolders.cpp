/*
 * Finds a per-user base folder from the environment or the home folder, extends it to an
 * application's folder and creates such paths on disk.
 */
#include "UserFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wxQZ {

namespace {

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return home;
    // Without an absolute HOME, the user database entry of the real user id decides.
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

} // namespace

std::string XdgFolder(const char* variable, const char* defaultBelowHome)
{
    const char* value = std::getenv(variable);
    if (value && *value == '/')
        return value;
    std::string home = HomeFolder();
    // An empty home stays empty; otherwise the default would land directly below the root.
    return home.empty() ? home : home + "/" + defaultBelowHome;
}

std::string UserFolderBelow(
    const std::string& base, const std::string& company, const std::string& application)
{
    std::string folder = base;
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\'))
        folder += '/';
    if (!company.empty())
        folder += company + '/';
    return folder + application + '/';
}

void MakePrivateFolders(const std::string& path)
{
    // Parents come first, since mkdir makes one level: "/a/b/" gives "/a", then "/a/b", and ends
    // at the trailing slash.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        // An existing folder makes mkdir fail and keeps its mode.
        if (!prefix.empty())
            ::mkdir(prefix.c_str(), 0700);
        if (slash == std::string::npos || slash + 1 >= path.size())
            return;
    }
}

} // namespace wxQZ
