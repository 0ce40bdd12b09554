#pragma once

#include "UI/ElementDropTarget.h"

class ABCDFile;
class ABCDTreeCtrl;

// The drop target of a document's element tree. While a drag hovers, the tree marks
// where the elements would go; a drop moves the elements when they are this document's
// own and were moved, and inserts copies otherwise (elements of another document, a
// copy, palette entries as new elements, a payload of another run), as one undo step of
// this document.
class ABCDFile_ElementDropTarget : public ElementDropTarget {
public:
    ABCDFile_ElementDropTarget(ABCDTreeCtrl* tree, ABCDFile* file);

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    void OnLeave() override;
    bool OnDropElements(wxCoord x, wxCoord y, ElementDataInfo& info) override;

private:
    ABCDTreeCtrl* m_tree;
    ABCDFile* m_file;
};
