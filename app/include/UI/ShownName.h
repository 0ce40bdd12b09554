#pragma once

#include <cstddef>
#include <string>
#include <wx/string.h>

// The most bytes of an element's name that a label shows.
constexpr std::size_t MaxShownNameBytes = 256;

// An element's name (UTF-8) as labels show it. The toolkit measures and draws a label's
// whole text at every paint, so a name of millions of characters, from a careless script
// or a crafted document, would hold the window up for seconds each time: a longer name
// shows its beginning and an ellipsis. Editors keep the whole name.
wxString ShownName(const std::string& name);

// The most bytes of UTF-8 text that the toolkit's one-line editor holds: it drops the
// rest of a longer text without a word, and an edit would then save what is left.
constexpr std::size_t MaxEditedBytes = 65534;

// Whether a one-line editor holds the whole of a stored (UTF-8) text.
inline bool FitsEditor(const std::string& text)
{
    return text.size() <= MaxEditedBytes;
}

// The text an editor shows of a stored UTF-8 text: the whole text where the editor holds
// it; otherwise its beginning and an ellipsis as labels show it, for an editor that only
// shows it and takes no typing. Only that beginning is converted: a name of megabytes is
// not turned into a wide string at every selection.
wxString EditedText(const std::string& text);

// Why an editor shows a text cut and takes no typing.
wxString TooLongToEdit();
