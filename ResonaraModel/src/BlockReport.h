#pragma once

#include <wx/string.h>

namespace ABCD {

// Tells the user why a sub-beam was stopped; the one way the beam reports anything.
void ReportBlocked(wxString const& text);

} // namespace ABCD
