#include "wxQZ/ParamPanel/ParamPanelEvents.h"

namespace wxQZ {

wxDEFINE_EVENT(ppEVT_CHOICE_STRING, wxCommandEvent);

} // namespace wxQZ
