#pragma once

#include <string>
#include <vector>

namespace wxQZ {

// Whether the library at `path` may be loaded: after resolving links it is a regular
// file directly inside one of `folders`, owned by the user or root and writable by
// nobody else. Loading runs the library's code, so this is decided before.
bool MayLoadPlugIn(const std::string& path, const std::vector<std::string>& folders);

} // namespace wxQZ
