/*
 * Defines the parameter panel's event types and the event that carries a parameter source and
 * layout to handlers.
 */
#include "wxQZ/ParamPanel/ParamPanelEvents.h"

#include "NeedLayout.h"

#include <wx/window.h>

namespace wxQZ {

wxDEFINE_EVENT(ppEVT_CREATE, ParamPanelEvent);
wxDEFINE_EVENT(ppEVT_FILTER, ParamPanelEvent);
wxDEFINE_EVENT(ppEVT_CHANGED, ParamPanelEvent);
wxDEFINE_EVENT(ppEVT_CHOICE_STRING, wxCommandEvent);
wxDEFINE_EVENT(ppEVT_NEED_LAYOUT, ParamPanelEvent);

ParamPanelEvent::ParamPanelEvent(
    wxEventType type, AParamSource* params, wxWindow* window, const IParamLayout* layout)
    : wxNotifyEvent(type, 0)
    , m_params(params)
    , m_layout(layout)
{
    SetEventObject(window);
}

ParamPanelEvent::~ParamPanelEvent() = default;

// wxWidgets copies a queued event through Clone, so the copy must keep the derived type.
wxEvent* ParamPanelEvent::Clone() const
{
    return new ParamPanelEvent(*this);
}

wxWindow* ParamPanelEvent::GetParent() const
{
    // Gives null when the event object is not a window.
    return wxDynamicCast(GetEventObject(), wxWindow);
}

} // namespace wxQZ
