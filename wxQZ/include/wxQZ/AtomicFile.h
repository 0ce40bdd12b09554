#pragma once

#include "wxQZ/Export.h"

#include <resonara/AtomicFileWriter.h>
#include <string>
#include <wx/string.h>

namespace wxQZ {

// Saves the bytes as the file's new content the project's one safe way
// (resonara::AtomicFileWriter): the old file stays intact unless the new one is
// complete on disk.
WXQZ_API resonara::SaveResult WriteFileAtomically(const wxString& fileName, const std::string& bytes);

} // namespace wxQZ
