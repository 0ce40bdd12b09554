/*
 * Passes the name as UTF-8 and the bytes to resonara's writer.
 */
#include "wxQZ/AtomicFile.h"

namespace wxQZ {

resonara::SaveResult WriteFileAtomically(const wxString& fileName, const std::string& bytes)
{
    return resonara::AtomicFileWriter::WriteFile(fileName.utf8_string(), bytes);
}

} // namespace wxQZ
