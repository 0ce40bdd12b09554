#pragma once

#include "wxQZ/Export.h"

#include <wx/event.h>

namespace wxQZ {

// A choice editor offers its list text over the event bus before it fills its list:
// the string holds the items, the integer the separator character. Handlers may
// rewrite the string; the editor reads it back after the delivery.
wxDECLARE_EXPORTED_EVENT(WXQZ_API, ppEVT_CHOICE_STRING, wxCommandEvent);

} // namespace wxQZ
