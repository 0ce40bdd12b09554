/*
 * Takes in dropped elements and turns the outcome into a drag result. The toolkit calls OnData,
 * which fetches the data into the data object made by the constructor; Drop then passes its record
 * to OnDropElements, which a derived class uses to accept or reject the elements. The same data
 * object serves one drop after another, so UseOwnInfo is called before and after each. A failed
 * drop is logged if a reason is known.
 */
#include "UI/ElementDropTarget.h"

#include "UI/Abandon.h"
#include "UI/ElementDataObject.h"

#include <wx/intl.h>
#include <wxQZ/Log/Log.h>

ElementDropTarget::ElementDropTarget(int kind)
    : wxDropTarget(new ElementDataObject)
    , m_kind(kind)
{
}

ElementDataObject& ElementDropTarget::GetElementData()
{
    // The cast relies on the constructor having installed an ElementDataObject; a data object of
    // another type must not be put in its place.
    return *static_cast<ElementDataObject*>(GetDataObject());
}

wxDragResult ElementDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult def)
{
    return OnDragOver(x, y, def);
}

wxDragResult ElementDropTarget::OnDragOver(wxCoord, wxCoord, wxDragResult def)
{
    return def;
}

void ElementDropTarget::OnLeave() { }

wxDragResult ElementDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult def)
{
    // Called from the toolkit's own code, through which no exception may pass; what the
    // drop reads and builds grows with the elements dragged, and memory may not hold it.
    ElementDataObject& data = GetElementData();
    data.UseOwnInfo();
    wxString why;
    try {
        if (GetData() && data.WasHandedData() && data.GetRefusal().empty())
            return Drop(x, y, def);
        // The reader's own refusal comes first; without one, the reason may be that this run
        // failed to offer its data.
        why = wxString::FromUTF8(
            data.GetRefusal().empty() ? ElementDataObject::WhyNotHandedOver() : data.GetRefusal());
    } catch (...) {
        why = WhyAbandoned();
    }
    data.UseOwnInfo();
    if (!why.empty())
        wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING,
            wxString::Format(_("the elements are not dropped: %s"), why));
    return wxDragNone;
}

wxDragResult ElementDropTarget::Drop(wxCoord x, wxCoord y, wxDragResult def)
{
    ElementDataObject& data = GetElementData();
    ElementDataInfo& info = data.GetInfo();
    info.targetKind = m_kind;
    info.result = def == wxDragCopy ? 1 : def == wxDragMove ? 2 : 0;
    wxDragResult result = def;
    // A rejected drop clears the result and reports wxDragNone, whatever action the toolkit
    // proposed.
    if (!OnDropElements(x, y, info)) {
        info.result = 0;
        result = wxDragNone;
    }
    data.UseOwnInfo();
    return result;
}

Elements_ElementDropTarget::Elements_ElementDropTarget()
    : ElementDropTarget(1)
{
}

bool Elements_ElementDropTarget::OnDropElements(wxCoord, wxCoord, ElementDataInfo& info)
{
    info.result = 2;
    return true;
}
