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
