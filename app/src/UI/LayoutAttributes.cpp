/*
 * Interprets the text attributes of a layout description, such as flags, separators and lists of
 * choices, and deals with variable names. The functions share no state; Choices accepts the
 * separator and the optional sort flag in the form that Separator and Sorted return. ReadOnly,
 * Sorted and Separator take null for an absent attribute and each has its own answer to it.
 */
#include "UI/LayoutAttributes.h"

#include <ResonaraModel/ABCDGroup.h>
#include <cerrno>
#include <cstdlib>
#include <wx/crt.h>

namespace LayoutAttributes {

namespace {

bool IsTrueOrFalse(const char* text, bool& value)
{
    const wxString word = wxString::FromUTF8(text);
    if (word.CmpNoCase("true") == 0)
        value = true;
    else if (word.CmpNoCase("false") == 0)
        value = false;
    else
        return false;
    return true;
}

} // namespace

bool ReadOnly(const char* text)
{
    if (!text)
        return true;
    bool value = false;
    if (IsTrueOrFalse(text, value))
        return value;
    // Only the leading number counts, so "1x" is true, and a word without a number reads as 0,
    // which is false.
    return std::strtol(text, nullptr, 10) != 0;
}

std::optional<bool> Sorted(const char* text)
{
    if (!text)
        return std::nullopt;
    if (wxString::FromUTF8(text).CmpNoCase("true") == 0)
        return true;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    // Stricter than ReadOnly: the whole text must be a number in range, so "1x" gives false here.
    const bool whole = end != text && *end == '\0' && errno == 0;
    return whole && number != 0;
}

wxUniChar Separator(const char* text)
{
    const wxString separator = text ? wxString::FromUTF8(text) : wxString();
    // Only the first character of a longer text is used.
    return separator.empty() ? wxUniChar(',') : separator[0];
}

wxArrayString SplitChoices(const wxString& text, wxUniChar separator)
{
    wxArrayString entries;
    if (text.empty())
        return entries;
    // A space as separator also splits at tabs and line breaks. Runs are not merged: "a", two
    // spaces and "b" give three entries, the middle one empty.
    const bool blank = separator == ' ';
    wxString entry;
    for (const wxUniChar c : text) {
        if (c == separator || (blank && wxIsspace(c))) {
            entries.push_back(entry);
            entry.clear();
        } else {
            entry += c;
        }
    }
    // The last entry has no separator after it, so it is added here, even if empty: "a,b," gives
    // three entries.
    entries.push_back(entry);
    return entries;
}

wxArrayString Choices(const wxString& text, wxUniChar separator, std::optional<bool> sorted,
    const std::function<std::vector<wxString>()>& materials)
{
    wxArrayString entries;
    if (text == "@materials") {
        entries.push_back(wxString());
        for (const wxString& name : materials())
            entries.push_back(name);
        // Materials are sorted unless the caller passed an explicit false.
        if (!sorted)
            sorted = true;
    } else {
        entries = SplitChoices(text, separator);
    }
    if (sorted.value_or(false))
        entries.Sort();
    return entries;
}

wxString FreeVariableName(const std::function<bool(const wxString&)>& exists)
{
    // Takes the lowest free number: with var1 and var3 in use the answer is var2. The loop ends
    // only once exists returns false.
    for (int number = 1;; ++number) {
        const wxString name = wxString::Format("var%d", number);
        if (!exists(name))
            return name;
    }
}

bool IsVariableName(const wxString& name)
{
    return ABCD::IsVariableName(name.utf8_string());
}

} // namespace LayoutAttributes
