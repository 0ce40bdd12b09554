/*
 * Splits a menu path into segments plus an optional reference after the insert sign, and turns
 * item texts into keys that ignore case, mnemonics and accelerators.
 */
#include "wxQZ/UI/MenuPath.h"

#include "wxQZ/UI/UIManager.h"

#include <wx/utils.h>

namespace wxQZ {

wxString MenuKey(const wxString& text)
{
    return wxStripMenuCodes(text, wxStrip_Mnemonics | wxStrip_Accel).Upper();
}

MenuPath MenuPath::Parse(const wxString& path)
{
    MenuPath result;
    const size_t sign = path.find(UIManager::INSERT_SIGN);
    const wxString proper = path.substr(0, sign);
    // An empty segment between two separators is kept, but a separator at the end adds none.
    for (size_t start = 0; start < proper.length();) {
        size_t end = proper.find(UIManager::PATH_SEP, start);
        if (end == wxString::npos)
            end = proper.length();
        result.segments.push_back(proper.substr(start, end - start));
        start = end + 1;
    }
    if (sign == wxString::npos)
        return result;
    result.reference = path.substr(sign + 1);
    // A leading mark sets the direction and is cut off below: "<x" gives -1 and "x".
    if (result.reference.StartsWith("<"))
        result.direction = -1;
    else if (result.reference.StartsWith(">"))
        result.direction = 1;
    if (result.direction != 0)
        result.reference.erase(0, 1);
    return result;
}

wxString FirstSegment(const wxString& path)
{
    return path.BeforeFirst(UIManager::PATH_SEP);
}

} // namespace wxQZ
