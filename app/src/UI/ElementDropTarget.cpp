#include "UI/ElementDropTarget.h"

#include "UI/ElementDataObject.h"

ElementDropTarget::ElementDropTarget(int kind)
    : wxDropTarget(new ElementDataObject)
    , m_kind(kind)
{
}

ElementDataObject& ElementDropTarget::GetElementData()
{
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
    if (!GetData())
        return wxDragNone;
    return Drop(x, y, def);
}

wxDragResult ElementDropTarget::Drop(wxCoord x, wxCoord y, wxDragResult def)
{
    ElementDataObject& data = GetElementData();
    ElementDataInfo& info = data.GetInfo();
    info.targetKind = m_kind;
    info.result = def == wxDragCopy ? 1 : def == wxDragMove ? 2 : 0;
    wxDragResult result = def;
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
