#pragma once

#include "wxQZ/Export.h"

#include <string>
#include <vector>

namespace wxQZ {

// A freedesktop key file (a desktop entry, mimeapps.list) edited in place. These files
// are shared with every other program on the desktop, so the text is kept line by line
// exactly as read: comments, blank lines, unknown groups, line ends and malformed
// lines come back byte for byte, and an edit touches only the one line it changes.
//
// Values are the raw text after "=" (blanks around "=" dropped), without unescaping.
// A group or key that occurs twice is looked up in its first occurrence.
class WXQZ_API DesktopKeyFile {
public:
    DesktopKeyFile() = default;
    explicit DesktopKeyFile(const std::string& bytes);

    // The text again: exactly the bytes read, with the edits made since.
    std::string Bytes() const;

    // Whether `key` exists in `group`; `value` receives its raw text.
    bool Get(const std::string& group, const std::string& key, std::string& value) const;
    // Replaces the value of an existing key, keeping its line end; adds the key right
    // after the group's header, and the group at the end, when they are missing.
    void Set(const std::string& group, const std::string& key, const std::string& value);
    // Removes the key's line; a group left without any line goes as well. False when
    // there was no such key.
    bool Remove(const std::string& group, const std::string& key);

private:
    struct Line {
        std::string text; // without the line end
        std::string end;  // "\n", "\r\n" or "" for the last line without one
    };

    // Index of the group's header line, or npos.
    std::size_t FindGroup(const std::string& group) const;
    // Index of the key's line within the group starting at `header`, or npos.
    std::size_t FindKey(std::size_t header, const std::string& key) const;
    // One past the group's last line.
    std::size_t GroupEnd(std::size_t header) const;

    std::vector<Line> m_lines;
};

// The group of mimeapps.list that names each MIME type's default application.
WXQZ_API extern const char* const DEFAULT_APPLICATIONS_GROUP;

} // namespace wxQZ
