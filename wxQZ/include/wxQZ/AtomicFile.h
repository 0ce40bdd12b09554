#pragma once

#include "wxQZ/Export.h"

#include <string>
#include <wx/string.h>

namespace wxQZ {

// Writes the bytes to a temporary file in the target's folder, flushes it to disk and
// renames it over the target, so a crash or a full disk never leaves a truncated file:
// on failure the old file stays as it was and no temporary file is left behind. An
// existing file keeps its permissions. On failure `reason`, when given, receives the
// system's description of what went wrong.
WXQZ_API bool WriteFileAtomically(
    const wxString& fileName, const std::string& bytes, std::string* reason = nullptr);

} // namespace wxQZ
