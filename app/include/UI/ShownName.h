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

// The most characters a one-line editor starts from. The toolkit's entry keeps at most
// 65535 characters and lays out its whole text as it is set: a longer text would be cut
// without a word and hold the window up.
constexpr std::size_t MaxEditedChars = 16384;

// The text an editor starts from: the whole text, or for a longer one its beginning and
// an ellipsis as labels show it. An editor left at what it started from changes nothing,
// so a text too long to edit stays whole until the user types another.
wxString EditedText(const wxString& text);
// The same of a stored UTF-8 text, of which only as much is converted as an editor can
// start from: a name of megabytes is not turned into a wide string at every selection.
wxString EditedText(const std::string& text);
