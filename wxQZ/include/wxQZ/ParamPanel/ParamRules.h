#pragma once

// The rules of parameter layouts that need no window: how attribute texts read, how
// paths are formed, which filters pass and how choice lists split.

#include "wxQZ/Export.h"

#include <wx/arrstr.h>
#include <wx/string.h>

namespace wxQZ {

// "true" and "false" (exactly), else a number in the classic notation that is not 0;
// anything else (the empty text too) is false.
WXQZ_API bool ReadBool(const wxString& text);
// The same for ISO-8859-1 text; null is false.
WXQZ_API bool ReadBool(const char* text);

// The whole text in the classic notation, whatever the locale: a base-10 whole number
// ("12", not "12 " or "1.5") or a real number ("1e-3", "-0.5", not "1,5").
WXQZ_API bool ReadWholeNumber(const wxString& text, long& value);
WXQZ_API bool ReadRealNumber(const wxString& text, double& value);

// Reads the comma-separated words of a "flags" attribute into the proportion and the
// sizer flags of an item placed in a container of that orientation (wxVERTICAL or
// wxHORIZONTAL). Each word is trimmed on its right only and upper-cased; "NO" before a
// word clears what it sets. A word outside the table stops the reading with false and
// leaves what was read before it. Otherwise, in a vertical container the meanings of
// the proportion and wxEXPAND are exchanged, so "EXPAND" always grows an item
// vertically and "SHAPED" keeps it from growing horizontally.
WXQZ_API bool ReadFlags(const wxString& flags, int orientation, int& proportion, int& sizerFlags);

// A container's own orientation from its "flags": the last of "VERTICAL" and
// "HORIZONTAL" (words upper-cased, not trimmed), vertical without either.
WXQZ_API int ReadOrientation(const wxString& flags);

// The path a container hands its children: a "path" attribute starting with "/"
// replaces the inherited path, any other is appended; a result that is not empty ends
// with "/". An empty attribute leaves the inherited path as it is.
WXQZ_API wxString ContainerPath(const wxString& inherited, const wxString& attribute);

// The parameter path of an element: an attribute starting with "/" replaces the base
// path, any other is appended to it as it is.
WXQZ_API wxString ElementPath(const wxString& basePath, const wxString& attribute);

// The part of a path after its last "/" (the whole path when it has none).
WXQZ_API wxString LastPathPart(const wxString& path);

// The path up to and including its last "/"; empty when it has none.
WXQZ_API wxString PathFolder(const wxString& path);

// Appends the comma-separated names to the allowed list as they are written (blanks
// stay); empty pieces are left out.
WXQZ_API void AddFilterNames(const wxString& names, wxArrayString& allowed);

// Whether a filter expression passes: names joined by "&" (and) and by "|" or ","
// (or), read from left to right without precedence; a name is true when the allowed
// list holds it, compared without regard to case. The empty expression passes.
WXQZ_API bool FilterAllows(const wxString& expression, const wxArrayString& allowed);

// The style bits of a text field after the comma-separated style words: "RIGHT",
// "CENTER"/"CENTRE", "LEFT" (no bit), each trimmed and upper-cased, "NO" before a word
// clearing its bit; other words change nothing.
WXQZ_API long ReadTextStyle(const wxString& words, long style);

// The separator of a choice list: the first character of "choice_sep", or ",".
WXQZ_API wxUniChar ChoiceSeparator(const wxString& choiceSep);

// Puts the captions an element already holds (joined by the separator) in place of
// "@default". With nothing to put there, each "@default" directly followed by the
// separator goes together with it, and what remains of the marker goes alone.
WXQZ_API wxString ExpandDefaultMarker(const wxString& text, const wxString& joined, wxUniChar separator);

// The entries of a list text split at every separator, empty entries kept (two
// separators in a row, or one at the end); the empty text has no entries.
WXQZ_API wxArrayString SplitChoices(const wxString& text, wxUniChar separator);

// Splits each caption at its first value separator: the part before it becomes the
// entry's value (the whole caption without one), a non-empty part after it the caption.
// values gets one entry per caption.
WXQZ_API void SplitChoiceValues(wxArrayString& captions, wxArrayString& values, wxUniChar valueSeparator);

} // namespace wxQZ
