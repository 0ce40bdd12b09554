#pragma once

#include "wxQZ/Export.h"

#include <vector>
#include <wx/string.h>

namespace wxQZ {

// The key under which menu texts are compared: mnemonic markers and everything from a
// tab on removed, then upper case. "&View", "view" and "VIEW\tCtrl-V" share one key.
WXQZ_API wxString MenuKey(const wxString& text);

// A menu path such as "Main/File@>FileSave": the segments before the first "@", and
// the reference entry with its side after it.
struct WXQZ_API MenuPath {
    // Split at "/": a trailing "/" adds nothing, a leading one makes an empty first
    // segment.
    std::vector<wxString> segments;
    // The entry named after "@" (less a leading "<" or ">"); empty for none.
    wxString reference;
    // -1 for "<", +1 for ">", 0 when the reference part names no side.
    int direction = 0;

    static MenuPath Parse(const wxString& path);
};

// The text before the first "/" of a path; the label of a referenced menu.
WXQZ_API wxString FirstSegment(const wxString& path);

} // namespace wxQZ
