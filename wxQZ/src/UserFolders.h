#pragma once

#include <string>

namespace wxQZ {

// An XDG base folder: the variable when it holds an absolute path, else the default
// below the home folder; empty without a home folder.
std::string XdgFolder(const char* variable, const char* defaultBelowHome);

// <base>/<company>/<application>/ (the company part only when not empty).
std::string UserFolderBelow(
    const std::string& base, const std::string& company, const std::string& application);

// Creates the missing folders of `path`, each readable by the user only.
void MakePrivateFolders(const std::string& path);

} // namespace wxQZ
