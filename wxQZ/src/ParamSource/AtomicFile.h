#pragma once

#include <wx/string.h>

#include <string>

namespace wxQZ {

// Writes the bytes to a temporary file in the target's folder, flushes it to disk and
// renames it over the target, so a crash or a full disk never leaves a truncated file:
// on failure the old file stays as it was and no temporary file is left behind. An
// existing file keeps its permissions.
bool WriteFileAtomically(const wxString& fileName, const std::string& bytes);

} // namespace wxQZ
