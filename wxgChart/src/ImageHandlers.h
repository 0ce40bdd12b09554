#pragma once

#include <wx/image.h>

namespace wxgChart {

// Registers the toolkit's image handler of a type unless the program already did, so the
// library's exports and clipboard work whatever the program set up at start.
void EnsureImageHandler(wxBitmapType type);

} // namespace wxgChart
