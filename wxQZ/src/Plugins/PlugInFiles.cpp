/*
 * Decides from the resolved path, the owner and the mode bits whether a library may be loaded; a
 * path or folder that cannot be resolved counts as no.
 */
#include "PlugInFiles.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace wxQZ {

namespace {

std::string Resolved(const std::string& path)
{
    // realpath allocates the result with malloc, hence free as the deleter.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

} // namespace

bool MayLoadPlugIn(const std::string& path, const std::vector<std::string>& folders)
{
    const std::string file = Resolved(path);
    if (file.empty())
        return false;
    // For /opt/a/x.plugin the parent is /opt/a; for /x.plugin it is empty, which the comparison
    // below reads as the root folder.
    const std::string parent = file.substr(0, file.rfind('/'));
    const bool inside = std::any_of(folders.begin(), folders.end(), [&](const std::string& folder) {
        const std::string resolved = Resolved(folder);
        return !resolved.empty() && resolved == (parent.empty() ? "/" : parent);
    });
    struct stat info {};
    return inside && ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)
        && (info.st_uid == ::geteuid() || info.st_uid == 0) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace wxQZ
