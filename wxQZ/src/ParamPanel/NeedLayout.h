#pragma once

#include "wxQZ/ParamPanel/ParamPanelEvents.h"

namespace wxQZ {

// A choice panel changed what it shows: sent to its own window, it rises through the
// enclosing containers, each laying itself out again, up to the page. Private to the
// framework.
wxDECLARE_EVENT(ppEVT_NEED_LAYOUT, ParamPanelEvent);

} // namespace wxQZ
