#include "UI/ABCDTreeCtrl.h"

#include "UI/ABCDFile_ElementDropTarget.h"
#include "UI/ElementDataObject.h"
#include "UI/ElementDropSource.h"
#include "UI/PnlABCDFile.h"
#include "UI/PnlElemProperties.h"
#include "UI/ShownName.h"
#include "edit/CMD_RemoveElements.h"
#include "edit/ElementDataInfo.h"
#include "file/ABCDEvents.h"
#include "file/ABCDFileManager.h"
#include "file/OpenProgress.h"

#include <ResonaraModel/ABCDElementManager.h>
#include <ResonaraModel/ABCDFile.h>
#include <ResonaraModel/ABCDGroup.h>
#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <wx/intl.h>
#include <wx/textctrl.h>
#include <wx/wupdlock.h>
#include <wxQZ/Debug/Trace.h>
#include <wxQZ/EventManager.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/UI/AEditCtrl.h>

namespace {

constexpr int SelectionDelayMs = 100;

// An item's element and the name its label was last given.
class NamedItemData : public ABCDTreeCtrl::TreeItemData {
public:
    NamedItemData(ABCD::Element* element, std::string name)
        : TreeItemData(element)
        , shown(std::move(name))
    {
    }
    std::string shown;
    bool marked = false;
};

// Gives the item the error mark while its element has a value it does not use: the same
// values whose editors the properties page shows on the error background.
void ShowErrorMark(wxTreeCtrl& tree, const wxTreeItemId& item, NamedItemData& data)
{
    const bool marked = !data.m_data->GetErrors().empty();
    if (marked == data.marked)
        return;
    data.marked = marked;
    tree.SetItemBackgroundColour(item, marked ? wxQZ::AEditCtrl::ErrorBackground() : wxNullColour);
}

} // namespace

std::vector<ABCD::Element*> TopMostElements(const std::vector<ABCD::Element*>& elements)
{
    // Each element's parents are looked up among the listed: comparing every pair took a
    // minute for the hundred thousand elements of a long document all selected.
    const std::unordered_set<const ABCD::Element*> listed(elements.begin(), elements.end());
    std::vector<ABCD::Element*> topMost;
    for (ABCD::Element* element : elements) {
        bool inner = false;
        for (const ABCD::Element* parent = element->GetParent(); parent && !inner;
             parent = parent->GetParent())
            inner = listed.count(parent) > 0;
        if (!inner)
            topMost.push_back(element);
    }
    return topMost;
}

bool DropsBefore(int y, const wxRect& line)
{
    return y <= line.y + line.height / 2;
}

void TraceTreeOperation(const char* operation, const wxString& what)
{
    wxQZ::TraceLine(wxString::Format(_("[%s] [%s]: %s"), wxQZ::TraceTime(), operation, what));
}

struct ABCDTreeCtrl::Rebuild {
    std::unordered_set<const ABCD::Element*> selected;
    const ABCD::Element* focused = nullptr;
    std::uint32_t pending = 0;
    wxTreeItemId lastSelected;
    wxTreeItemId focusItem;
    // Items appended so far, and whether the open of the document was cancelled.
    std::uint32_t appended = 0;
    bool cancelled = false;
    // Items whose labels the fill has not measured yet: it measures them in steps
    // between its asks whether to go on, only when every item will be shown (which the
    // toolkit would measure anyway).
    bool measure = false;
    std::vector<wxTreeItemId> unmeasured;
};

ABCDTreeCtrl::ABCDTreeCtrl(wxWindow* parent, ABCDFile* file)
    : m_file(file)
    , m_selectTimer(this)
{
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
        wxTR_HAS_BUTTONS | wxTR_MULTIPLE | wxTR_EDIT_LABELS | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT | wxTR_NO_LINES);
    Bind(wxEVT_TIMER, &ABCDTreeCtrl::OnTimer, this, m_selectTimer.GetId());
    Bind(wxEVT_TREE_BEGIN_DRAG, &ABCDTreeCtrl::OnBeginDrag, this);
    Bind(wxEVT_TREE_SEL_CHANGED, &ABCDTreeCtrl::OnSelChanged, this);
    Bind(wxEVT_TREE_END_LABEL_EDIT, &ABCDTreeCtrl::OnRenameElement, this);
    Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &ABCDTreeCtrl::OnItemMenu, this);
    Bind(wxEVT_LEFT_DOWN, &ABCDTreeCtrl::OnLeftDown, this);
    SetImageList(ABCD::ElementManager::Get().GetImageList());
    SetDropTarget(new ABCDFile_ElementDropTarget(this, file));
    SetHint(_("drag elements\ninto this window"));
}

ABCDTreeCtrl::~ABCDTreeCtrl()
{
    m_selectTimer.Stop();
    Unbind(wxEVT_TIMER, &ABCDTreeCtrl::OnTimer, this, m_selectTimer.GetId());
    Unbind(wxEVT_TREE_SEL_CHANGED, &ABCDTreeCtrl::OnSelChanged, this);
}

ABCD::Element* ABCDTreeCtrl::GetElement(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return nullptr;
    ABCD::Element* const* element = GetData(item);
    return element ? *element : nullptr;
}

ABCD::Element* ABCDTreeCtrl::GetFocusedElement() const
{
    return GetElement(GetFocusedItem());
}

std::vector<ABCD::Element*> ABCDTreeCtrl::GetSelectedElements(bool topMostOnly) const
{
    wxArrayTreeItemIds items;
    GetSelections(items);
    std::vector<ABCD::Element*> elements;
    for (size_t i = 0; i < items.size(); ++i)
        if (ABCD::Element* element = GetElement(items[i]))
            elements.push_back(element);
    return topMostOnly ? TopMostElements(elements) : elements;
}

ABCDTreeCtrl::DropPlace ABCDTreeCtrl::DropPlaceAt(wxCoord x, wxCoord y) const
{
    DropPlace place;
    int flags = 0;
    const wxTreeItemId item = HitTest(wxPoint(x, y), flags);
    wxRect line;
    if (!item.IsOk() || !GetBoundingRect(item, line, false))
        return place;
    place.item = item;
    place.element = GetElement(item);
    place.before = DropsBefore(y, line);
    return place;
}

void ABCDTreeCtrl::Reload()
{
    TraceTreeOperation("Reload", "Reload");
    wxArrayString collapsed;
    GetCollapsedPaths(collapsed);
    Rebuild context;
    for (const ABCD::Element* element : GetSelectedElements(false))
        context.selected.insert(element);
    context.focused = GetFocusedElement();
    if (m_pendingSelection != 0) {
        context.selected.clear();
        context.focused = nullptr;
        context.pending = m_pendingSelection;
        m_pendingSelection = 0;
    }

    const wxWindowUpdateLocker frozen(this);
    const BulkSelection bulk(*this);
    DeleteAllItems();
    const wxTreeItemId root = AddRoot("/");
    if (m_file->IsOpen()) {
        context.measure = collapsed.empty();
        AppendElementItems(context, root, *m_file);
        if (!context.cancelled)
            MeasureLabels(context.unmeasured);
        RestoreCollapsedPaths(collapsed);
        const wxTreeItemId focus = context.focusItem.IsOk() ? context.focusItem : context.lastSelected;
        if (focus.IsOk())
            SetFocusedItem(focus);
    }
}

void ABCDTreeCtrl::AppendElementItems(Rebuild& context, const wxTreeItemId& parent, const ABCD::Group& group)
{
    // The tree of a long document is filled while its open is in course: a Cancel of
    // the open stops the filling within a few hundred items.
    constexpr std::uint32_t AskOpenEvery = 256;
    // Labels are measured a few thousand at a time, a few milliseconds' work: each
    // measuring sets up a drawing context of its own.
    constexpr std::size_t MeasureEvery = 2048;
    ABCD::ElementManager& registry = ABCD::ElementManager::Get();
    for (ABCD::Element* element : group.elements()) {
        if (++context.appended % AskOpenEvery == 0) {
            if (context.unmeasured.size() >= MeasureEvery) {
                MeasureLabels(context.unmeasured);
                context.unmeasured.clear();
            }
            context.cancelled = !OpenProgress::GoOnWithOpen(*m_file);
        }
        if (context.cancelled)
            return;
        const int image = registry.GetImageId(element->GetConstructor());
        std::string name = element->GetName();
        const wxString label = ShownName(name);
        auto* data = new NamedItemData(element, std::move(name));
        const wxTreeItemId item = AppendItem(parent, label, image, image, data);
        ShowErrorMark(*this, item, *data);
        if (context.measure)
            context.unmeasured.push_back(item);
        if (context.pending != 0 && element->GetId() == context.pending) {
            SelectItem(item, true);
            context.focusItem = item;
        } else if (context.selected.count(element)) {
            SelectItem(item, true);
            context.lastSelected = item;
        }
        if (element == context.focused)
            context.focusItem = item;
        const auto* inner = dynamic_cast<const ABCD::Group*>(element);
        if (inner && !inner->IsHidden())
            AppendElementItems(context, item, *inner);
    }
}

void ABCDTreeCtrl::RefreshLabels(const wxTreeItemId& item)
{
    if (!item.IsOk())
        return;
    // Every edit refreshes the labels, and names change rarely: the name last given is
    // compared, sparing a long document the conversion of every name each time.
    if (auto* data = static_cast<NamedItemData*>(GetItemData(item)); data && data->m_data) {
        std::string name = data->m_data->GetName();
        if (name != data->shown) {
            SetItemText(item, ShownName(name));
            data->shown = std::move(name);
        }
        ShowErrorMark(*this, item, *data);
    }
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
        RefreshLabels(child);
}

void ABCDTreeCtrl::SelectAllElements()
{
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return;
    BulkSelection bulk(*this);
    UnselectAll();
    bool focusFirst = true;
    SelectAllItems(root, true, focusFirst);
}

ABCDTreeCtrl::BulkSelection::BulkSelection(ABCDTreeCtrl& tree)
    : m_tree(tree)
{
    // The single changes only mark that something changed; one event at the end makes
    // the one announcement.
    m_tree.m_selectionChanged = false;
    m_tree.Unbind(wxEVT_TREE_SEL_CHANGED, &ABCDTreeCtrl::OnSelChanged, &m_tree);
    m_tree.Bind(wxEVT_TREE_SEL_CHANGED, &ABCDTreeCtrl::OnSelectionChanged, &m_tree);
}

ABCDTreeCtrl::BulkSelection::~BulkSelection()
{
    m_tree.Unbind(wxEVT_TREE_SEL_CHANGED, &ABCDTreeCtrl::OnSelectionChanged, &m_tree);
    m_tree.Bind(wxEVT_TREE_SEL_CHANGED, &ABCDTreeCtrl::OnSelChanged, &m_tree);
    if (m_tree.m_selectionChanged) {
        wxTreeEvent changed(wxEVT_TREE_SEL_CHANGED, &m_tree, m_tree.GetFocusedItem());
        m_tree.ProcessWindowEvent(changed);
    }
}

void ABCDTreeCtrl::SelectElement(ABCD::Element* element)
{
    Freeze();
    UnselectAll();
    // The focus goes with the selection, so no later announcement names the old one.
    ClearFocusedItem();
    const wxTreeItemId root = GetRootItem();
    bool focusFirst = true;
    m_pendingSelection = 0;
    if (element && root.IsOk())
        SelectItemsOf(element, root, focusFirst);
    if (element && focusFirst)
        m_pendingSelection = element->GetId();
    Thaw();
    // An element selected elsewhere is shown where it is in the tree.
    ShowFocusedItem();
}

void ABCDTreeCtrl::EditFocusedLabel()
{
    const wxTreeItemId item = GetFocusedItem();
    if (item.IsOk())
        EditLabel(item);
}

void ABCDTreeCtrl::SendSelection()
{
    ABCDElementEvent event(wxEVT_ABCDELEMENT_SELECT, GetId());
    event.file = ABCDFileManager::Get().GetFile(wxString());
    event.element = GetFocusedElement();
    event.chosenAgain = m_chosenAgain;
    m_chosenAgain = false;
    wxQZ::Manager<wxQZ::EventManager>::Get().ProcessEvent(event);
}

bool ABCDTreeCtrl::SendIdleEvents(wxIdleEvent& event)
{
    if (IsShown())
        return DataTreeCtrl::SendIdleEvents(event);
    if (m_dirty)
        DoDirtyProcessing();
    return false;
}

void ABCDTreeCtrl::OnSelChanged(wxTreeEvent&)
{
    m_selectTimer.StartOnce(SelectionDelayMs);
}

void ABCDTreeCtrl::OnTimer(wxTimerEvent&)
{
    SendSelection();
}

void ABCDTreeCtrl::OnLeftDown(wxMouseEvent& event)
{
    event.Skip();
    if (event.ControlDown() || event.ShiftDown())
        return;
    int flags = 0;
    const wxTreeItemId item = HitTest(event.GetPosition(), flags);
    if (item.IsOk() && (flags & (wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMICON)) && IsSelected(item)) {
        m_chosenAgain = true;
        m_selectTimer.StartOnce(SelectionDelayMs);
    }
}

wxTextCtrl* ABCDTreeCtrl::EditLabel(const wxTreeItemId& item, wxClassInfo* textCtrlClass)
{
    // A long name's label shows only its beginning: the editor starts from the whole
    // name, so that an edit keeps its end. A name longer than an editor holds would be
    // edited from what is left of it, and is not renamed in place.
    const ABCD::Element* element = GetElement(item);
    const std::string name = element ? element->GetName() : std::string();
    if (!FitsEditor(name)) {
        wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING,
            wxString::Format(_("This name is longer than an editor holds (%zu bytes) and is not renamed in "
                               "place; the document keeps it whole: '%s'"),
                MaxEditedBytes, ShownName(name)));
        return nullptr;
    }
    wxTextCtrl* edit = DataTreeCtrl::EditLabel(item, textCtrlClass);
    if (edit && element) {
        edit->ChangeValue(wxString::FromUTF8(name));
        edit->SelectAll();
    }
    return edit;
}

void ABCDTreeCtrl::OnItemMenu(wxTreeEvent& event)
{
    // A right click acts on the element under the pointer. The toolkit has selected it
    // alone when it was outside the selection; a selected one keeps the selection and
    // takes the focus, so that the commands of one element (the group's set-up, the place
    // of a paste) act on it.
    const wxTreeItemId item = event.GetItem();
    const bool focusMoved = item.IsOk() && IsSelected(item) && GetFocusedItem() != item;
    if (focusMoved)
        FocusKeepingSelection(item);
    // The menu's commands act on what the properties page shows: it shows the element
    // before the menu takes its state.
    if (focusMoved || m_selectTimer.IsRunning()) {
        m_selectTimer.Stop();
        SendSelection();
    }
    event.Skip();
}

void ABCDTreeCtrl::OnRenameElement(wxTreeEvent& event)
{
    if (event.IsEditCancelled())
        return;
    const wxString label = event.GetLabel();
    TraceTreeOperation("OnRenameElement", wxString::Format(_("Rename '%s'"), label));
    // The label is never taken as typed: the rename's announcement relabels the item as
    // names are shown, and an empty name is refused.
    event.Veto();
    ABCD::Element* element = GetElement(event.GetItem());
    const std::string name = label.utf8_string();
    if (name.empty() || !element || name == element->GetName())
        return;
    std::string old;
    element->GetParameter("name", old, false);
    PnlElemProperties::ChangeParameters(m_file, element, { { "name", wxString::FromUTF8(old), label } });
}

void ABCDTreeCtrl::OnBeginDrag(wxTreeEvent&)
{
    ElementDataObject data;
    ElementDataInfo& info = data.GetInfo();
    info.SetFile(m_file);
    info.SetElements(GetSelectedElements(true));
    info.sourceKind = 2;
    if (info.elements.empty())
        return;
    // Changes made during the drag are announced once it is over, so the tree is not
    // rebuilt under the running drag.
    const ABCDFile::ScopedLock lock(*m_file);
    ElementDropSource source(data, this);
    source.DoDragDrop(wxDrag_DefaultMove);
    Freeze();
    FinishDrag(info);
    Thaw();
}

void ABCDTreeCtrl::FinishDrag(ElementDataInfo& info)
{
    if (info.elements.empty())
        return;
    const bool onPalette = info.targetKind == 1;
    const bool movedAway = info.targetKind == 2 && info.result == 2;
    if (!onPalette && !movedAway)
        return;
    ABCDFileManager& files = ABCDFileManager::Get();
    const wxString name = files.GetName(info.GetFile());
    if (name.empty())
        return;
    PnlABCDFile::SendNoSelection();
    files.PushCommand(new CMD_RemoveElements(info), name);
}
