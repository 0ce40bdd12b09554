#pragma once

#include <wx/dnd.h>

class ElementDataObject;
struct ElementDataInfo;

// A window that takes elements dropped on it. The drop writes into the writer's record
// where the elements went (the kind: 1 the element palette, 2 a document tree) and
// whether they were copied (1) or moved (2); the writer of a drag reads that back
// afterwards. Each kind of window says in OnDropElements what the drop does.
class ElementDropTarget : public wxDropTarget {
public:
    explicit ElementDropTarget(int kind);

    int GetKind() const { return m_kind; }
    ElementDataObject& GetElementData();

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    void OnLeave() override;
    // Takes the dropped data in, then Drop.
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

    // The drop of the data already in the target's data object: the record is told
    // where the elements went and how, OnDropElements acts, and the data object goes
    // back to its own record. wxDragNone when nothing was read or OnDropElements refused.
    wxDragResult Drop(wxCoord x, wxCoord y, wxDragResult def);

    // What the drop at (x, y) does with the elements of `info`; false refuses it.
    virtual bool OnDropElements(wxCoord x, wxCoord y, ElementDataInfo& info) = 0;

private:
    const int m_kind;
};

// The element palette's target: elements dropped on it are to be removed from their
// document, which the drag's writer does; the palette itself changes nothing.
class Elements_ElementDropTarget : public ElementDropTarget {
public:
    Elements_ElementDropTarget();

    bool OnDropElements(wxCoord x, wxCoord y, ElementDataInfo& info) override;
};
