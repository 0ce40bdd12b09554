#pragma once

#include "wxQZ/Export.h"

#include <string>
#include <wx/string.h>

namespace wxQZ {

// Cuts what a child process writes to one pipe into lines. Bytes are appended as they
// arrive; lines end with a line feed, a carriage return and line feed, or a lone
// carriage return. A carriage return that is the last byte that has arrived ends its
// line at once, so a line feed arriving later makes an empty line of its own. A line is
// never split by the way the pipe delivers it.
class WXQZ_API LineSplitter {
public:
    void Append(const char* data, std::size_t size);

    // Takes out the next complete line (bytes, without its line end). With `incomplete`,
    // a line without line end is taken as well once every byte that arrived is used.
    bool NextLine(std::string& line, bool incomplete);

    // Whether bytes that arrived are not yet taken out as a line.
    bool HasRest() const { return m_next < m_bytes.size(); }

private:
    std::string m_bytes;
    std::size_t m_next = 0;
};

// A line a child wrote, as text: UTF-8, or Latin-1 when it is not valid UTF-8.
WXQZ_API wxString DecodeChildLine(const std::string& line);

} // namespace wxQZ
