#pragma once

#include <functional>
#include <optional>
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

// How the property editors read the attributes of a parameter layout entry, apart from
// any window. A null text stands for a missing attribute.
namespace LayoutAttributes {

// "readonly": only list entries can be chosen. Missing means read-only; "true" and
// "false" in any letter case say so; any other text counts by its leading decimal
// integer (blanks and a sign allowed, no digits read as 0), read-only unless it is 0.
bool ReadOnly(const char* text);

// "sorted": unset when missing; "true" in any letter case sorts, and so does a text that
// is a whole decimal integer other than 0; everything else leaves the list in order.
std::optional<bool> Sorted(const char* text);

// "choicesSep": its first character, or "," when it is missing or empty.
wxUniChar Separator(const char* text);

// The choice list of "choices" in one pass: each separator ends an entry, and with the
// blank as separator every white-space character does. Entries keep their blanks and
// empty entries stay; an empty text gives no entry.
wxArrayString SplitChoices(const wxString& text, wxUniChar separator);

// The whole choice list of an entry. The exact text "@materials" stands for the empty
// entry followed by the names `materials` gives, sorted unless the flag says otherwise;
// other texts are split and sorted only when the flag says so.
wxArrayString Choices(const wxString& text, wxUniChar separator, std::optional<bool> sorted,
    const std::function<std::vector<wxString>()>& materials);

// The first free name "var1", "var2", ... for a new group variable.
wxString FreeVariableName(const std::function<bool(const wxString&)>& exists);

// Whether the user may call a group variable `name`: its value is kept as an attribute
// of the group, so it must read back as an attribute name.
bool IsVariableName(const wxString& name);

} // namespace LayoutAttributes
