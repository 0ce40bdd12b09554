#pragma once

#include "UI/DataTreeCtrl.h"
#include "UI/rTreeCtrl.h"

#include <cstdint>
#include <vector>
#include <wx/timer.h>

class ABCDFile;
struct ElementDataInfo;
namespace ABCD {
class Element;
class Group;
} // namespace ABCD

// The elements of a list that have no ancestor in the list, in list order.
std::vector<ABCD::Element*> TopMostElements(const std::vector<ABCD::Element*>& elements);

// Whether a drop at height y over an item whose line is `line` goes in front of the
// item: the upper half and the middle line do, the lower half goes after it.
bool DropsBefore(int y, const wxRect& line);

// The element tree of one document: an item per element with its name and its type's
// icon, nested as the groups nest (a hidden group is a leaf); an element with a value it
// does not use has its item on the error background. Selection changes are
// announced on the event bus 100 ms after the last of a burst; a rename in place renames
// the element as one undo step; selected elements are dragged out and elements dropped in (see
// ABCDFile_ElementDropTarget). The tree never changes the document's structure itself:
// moves, copies and removals go to the document's undo history as commands.
class ABCDTreeCtrl : public DataTreeCtrl<ABCD::Element*, rTreeCtrl> {
public:
    // Where dropped elements go: in front of or after the element; no element (empty
    // space) means the end of the top level.
    struct DropPlace {
        wxTreeItemId item;
        ABCD::Element* element = nullptr;
        bool before = true;
    };

    ABCDTreeCtrl(wxWindow* parent, ABCDFile* file);
    ~ABCDTreeCtrl() override;

    ABCDFile* GetFile() const { return m_file; }
    // Null for an item without element.
    ABCD::Element* GetElement(const wxTreeItemId& item) const;
    ABCD::Element* GetFocusedElement() const;
    // The elements of the selected items in the order the tree reports them; with
    // topMostOnly those with a selected ancestor left out.
    std::vector<ABCD::Element*> GetSelectedElements(bool topMostOnly) const;
    DropPlace DropPlaceAt(wxCoord x, wxCoord y) const;

    // Rebuilds the items from the document, keeping collapsed groups collapsed (new ones
    // are expanded), the selected elements selected and the focused one focused; when
    // that one is gone, the last reselected item takes the focus.
    void Reload();
    // Sets the label of the item and of everything below it to its element's name, and
    // marks the items of elements that have a value they do not use.
    void RefreshLabels(const wxTreeItemId& item);
    // Selects every element item, announced once.
    void SelectAllElements();
    // Selects exactly the items of `element` (none for null), the first one focused. An
    // element without item yet (just inserted, the tree not yet rebuilt) is selected by
    // the next rebuild instead.
    void SelectElement(ABCD::Element* element);
    void EditFocusedLabel();
    // The in-place editor of the item's label, holding the element's whole name.
    wxTextCtrl* EditLabel(const wxTreeItemId& item, wxClassInfo* textCtrlClass = wxCLASSINFO(wxTextCtrl)) override;
    // Announces the focused element (null: the document itself) as the selection.
    void SendSelection();
    // What the writer of a drag does once it has ended: elements dropped on the palette,
    // or moved into another document, leave this document as one undo step.
    void FinishDrag(ElementDataInfo& info);
    // Behind another document's tab the tree only keeps its layout current: a thousand
    // documents' trees each handling the idle event and asking for their update-UI
    // state every idle turn made every new document slower than the last, and nothing a
    // hidden tree shows depends on them.
    bool SendIdleEvents(wxIdleEvent& event) override;

    void OnSelChanged(wxTreeEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnRenameElement(wxTreeEvent& event);
    void OnBeginDrag(wxTreeEvent& event);
    void OnItemMenu(wxTreeEvent& event);
    // A click on the one selected item changes no selection, so the toolkit tells nothing
    // of it: it is announced as a choice all the same.
    void OnLeftDown(wxMouseEvent& event);

private:
    struct Rebuild;
    // Selection changes made while it lives lead to one announcement at its end.
    class BulkSelection {
    public:
        explicit BulkSelection(ABCDTreeCtrl& tree);
        ~BulkSelection();
        BulkSelection(const BulkSelection&) = delete;
        BulkSelection& operator=(const BulkSelection&) = delete;

    private:
        ABCDTreeCtrl& m_tree;
    };

    void AppendElementItems(Rebuild& context, const wxTreeItemId& parent, const ABCD::Group& group);

    ABCDFile* m_file;
    wxTimer m_selectTimer;
    // The id of the element the next rebuild selects and focuses; 0 for none.
    std::uint32_t m_pendingSelection = 0;
    // The next announcement is of a click on the item that was selected already.
    bool m_chosenAgain = false;
};

// Logs a debug line "[<time>] [<operation>]: <what>".
void TraceTreeOperation(const char* operation, const wxString& what);
