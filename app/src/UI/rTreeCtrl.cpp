#include "UI/rTreeCtrl.h"

#include "UI/ItemPaths.h"
#include "UI/PanelPainting.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>
#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wxQZ/UI/UIManager.h>

namespace {

// What a tree's long fills learn of one font, measuring.
struct LabelFont {
    struct Size {
        wxCoord width = 0;
        wxCoord height = 0;
    };
    bool digitsAlike = false;
    // Whether a digit after (before) the character is as wide whatever the digit.
    std::unordered_map<wchar_t, bool> alikeAfter, alikeBefore;
    // The sizes of the label shapes of one step of a fill.
    std::unordered_map<std::wstring, Size> shapes;
};

// Measures text through a window's own drawing context, and remembers the sizes of the
// labels of a long fill by their shape: the labels of a long document mostly differ
// only in their numbers ("Space 3", "Space 5", ...). Two labels of one shape are equally
// wide where the font's ten digits are, no two digits are kerned unlike any other two,
// and the characters beside the numbers are kerned alike with every digit; labels of a
// shape that fails this are each measured.
class LabelMeasuringImpl : public wxGCDCImpl {
public:
    // `fonts` holds what earlier steps of the fill learnt of the fonts.
    LabelMeasuringImpl(wxDC* owner, const wxWindowDC& dc, std::unordered_map<wxString, LabelFont>& fonts)
        : wxGCDCImpl(owner, dc)
        , m_fonts(fonts)
    {
    }

    void SetFont(const wxFont& font) override
    {
        wxGCDCImpl::SetFont(font);
        m_font = nullptr;
    }

    void DoGetTextExtent(const wxString& text, wxCoord* width, wxCoord* height, wxCoord* descent,
        wxCoord* externalLeading, const wxFont* font) const override
    {
        LabelFont* facts = descent || externalLeading || font || !width || !height ? nullptr : Facts();
        if (!facts || !facts->digitsAlike) {
            wxGCDCImpl::DoGetTextExtent(text, width, height, descent, externalLeading, font);
            return;
        }
        std::wstring shape = text.ToStdWstring();
        if (!ToShape(*facts, shape)) {
            wxGCDCImpl::DoGetTextExtent(text, width, height);
            return;
        }
        auto found = facts->shapes.find(shape);
        if (found == facts->shapes.end()) {
            LabelFont::Size size;
            wxGCDCImpl::DoGetTextExtent(text, &size.width, &size.height);
            found = facts->shapes.emplace(std::move(shape), size).first;
        }
        *width = found->second.width;
        *height = found->second.height;
    }

private:
    static bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

    wxCoord Width(const wxString& text) const
    {
        wxCoord width = 0, height = 0;
        wxGCDCImpl::DoGetTextExtent(text, &width, &height);
        return width;
    }

    // Whether the ten texts that put each digit beside `c` are equally wide.
    bool AlikeBeside(std::unordered_map<wchar_t, bool>& known, wchar_t c, bool digitAfter) const
    {
        auto found = known.find(c);
        if (found == known.end()) {
            const auto text = [&](wchar_t digit) {
                return digitAfter ? wxString(c) + wxString(digit) : wxString(digit) + wxString(c);
            };
            const wxCoord first = Width(text(L'0'));
            bool alike = true;
            for (wchar_t digit = L'1'; digit <= L'9' && alike; ++digit)
                alike = Width(text(digit)) == first;
            found = known.emplace(c, alike).first;
        }
        return found->second;
    }

    // Makes the label into its shape, every digit a '0'; false where labels of that shape
    // may differ in width.
    bool ToShape(LabelFont& facts, std::wstring& label) const
    {
        for (std::size_t i = 0; i < label.size(); ++i) {
            if (!IsDigit(label[i]))
                continue;
            if ((i > 0 && !IsDigit(label[i - 1]) && !AlikeBeside(facts.alikeAfter, label[i - 1], true))
                || (i + 1 < label.size() && !IsDigit(label[i + 1])
                    && !AlikeBeside(facts.alikeBefore, label[i + 1], false)))
                return false;
            label[i] = L'0';
        }
        return true;
    }

    // What is known of the current font.
    LabelFont* Facts() const
    {
        if (m_font || !GetFont().IsOk())
            return m_font;
        const wxString key = GetFont().GetNativeFontInfoDesc();
        auto found = m_fonts.find(key);
        if (found == m_fonts.end()) {
            LabelFont facts;
            const wxCoord pair = Width("00");
            facts.digitsAlike = true;
            for (char first = '0'; first <= '9' && facts.digitsAlike; ++first)
                for (char second = '0'; second <= '9' && facts.digitsAlike; ++second)
                    facts.digitsAlike = Width(wxString(first) + second) == pair;
            const wxCoord single = Width("0");
            for (char digit = '1'; digit <= '9' && facts.digitsAlike; ++digit)
                facts.digitsAlike = Width(wxString(digit)) == single;
            found = m_fonts.emplace(key, std::move(facts)).first;
        }
        m_font = &found->second;
        return m_font;
    }

    std::unordered_map<wxString, LabelFont>& m_fonts;
    mutable LabelFont* m_font = nullptr;
};

// The window's context outlives the measuring that draws on it.
struct WindowContext {
    explicit WindowContext(wxWindow* window)
        : client(window)
    {
    }
    wxClientDC client;
};

class LabelMeasuringDC : private WindowContext, public wxDC {
public:
    LabelMeasuringDC(wxWindow* window, std::unordered_map<wxString, LabelFont>& fonts)
        : WindowContext(window)
        , wxDC(new LabelMeasuringImpl(this, client, fonts))
    {
    }
};

// The toolkit tree as ItemPaths reads it.
class TreeView {
public:
    using Item = wxTreeItemId;

    explicit TreeView(const wxTreeCtrl& tree)
        : m_tree(tree)
    {
    }

    template<class F>
    void ForEachChild(const Item& item, F visit) const
    {
        wxTreeItemIdValue cookie;
        for (Item child = m_tree.GetFirstChild(item, cookie); child.IsOk();
             child = m_tree.GetNextChild(item, cookie))
            visit(child);
    }
    wxString Text(const Item& item) const { return m_tree.GetItemText(item); }
    bool HasChildren(const Item& item) const { return m_tree.ItemHasChildren(item); }
    bool IsExpanded(const Item& item) const { return m_tree.IsExpanded(item); }

private:
    const wxTreeCtrl& m_tree;
};

// ... and changes it.
class TreeEditor : public TreeView {
public:
    explicit TreeEditor(wxTreeCtrl& tree)
        : TreeView(tree)
        , m_tree(tree)
    {
    }
    void SetExpanded(const Item& item, bool expanded)
    {
        // Items without children and items already in the state have nothing to change;
        // asking the toolkit anyway costs two events per item.
        if (!m_tree.ItemHasChildren(item) || m_tree.IsExpanded(item) == expanded)
            return;
        if (expanded)
            m_tree.Expand(item);
        else
            m_collapsing.push_back({ Depth(item), item });
    }

    // Collapses the items SetExpanded was asked to collapse. Every collapse makes the
    // toolkit lay out all rows still shown, frozen or not: the outermost go first, so
    // that the groups inside them are hidden by the time their turn comes.
    void CollapseOutermostFirst()
    {
        std::stable_sort(m_collapsing.begin(), m_collapsing.end(),
            [](const Collapsing& a, const Collapsing& b) { return a.depth < b.depth; });
        for (const Collapsing& entry : m_collapsing)
            m_tree.Collapse(entry.item);
        m_collapsing.clear();
    }

private:
    struct Collapsing {
        int depth;
        Item item;
    };

    int Depth(Item item) const
    {
        int depth = 0;
        while ((item = m_tree.GetItemParent(item)).IsOk())
            ++depth;
        return depth;
    }

    wxTreeCtrl& m_tree;
    std::vector<Collapsing> m_collapsing;
};

const wxEventTypeTag<wxTreeEvent> SelectionEvents[] = { wxEVT_TREE_SEL_CHANGING, wxEVT_TREE_SEL_CHANGED,
    wxEVT_TREE_ITEM_COLLAPSING, wxEVT_TREE_ITEM_COLLAPSED };

} // namespace

struct rTreeCtrl::LabelFonts {
    std::unordered_map<wxString, LabelFont> byFont;
};

rTreeCtrl::rTreeCtrl() = default;

rTreeCtrl::rTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
    const wxValidator& validator, const wxString& name)
{
    Create(parent, id, pos, size, style, validator, name);
}

bool rTreeCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
    const wxValidator& validator, const wxString& name)
{
    const bool created
        = wxTreeCtrl::Create(parent, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE, validator, name);
    SetBackgroundStyle(wxBG_STYLE_ERASE);
    Bind(wxEVT_ERASE_BACKGROUND, &rTreeCtrl::OnEraseBackground, this);
    BindScrollAndSize();
    Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &rTreeCtrl::OnItemRightClick, this);
    Bind(wxEVT_PAINT, &rTreeCtrl::OnPaint, this);
    // The toolkit changes the selection on clicks and keys, and drops it from items a
    // collapse hides, telling only through these events.
    for (const auto type : SelectionEvents)
        Bind(type, &rTreeCtrl::ForgetSelection, this);
    // No window listens to item deletions; each one would otherwise travel up through
    // every window above the tree, which makes closing a long document slow. Bound
    // without `this`: the toolkit deletes the items after this part of the tree is gone.
    Bind(wxEVT_TREE_DELETE_ITEM, [](wxTreeEvent&) {});
    // Where several items can be selected, the toolkit's tree moves the selection with
    // the keys but leaves it out of view: once it has taken the key, an item the key
    // moved to is scrolled into view. Keys that only scroll leave the view where it is.
    Bind(wxEVT_CHAR, [this](wxKeyEvent& event) {
        event.Skip();
        CallAfter([this, before = GetFocusedItem()] {
            if (GetFocusedItem() != before)
                ShowFocusedItem();
        });
    });
    return created;
}

rTreeCtrl::~rTreeCtrl()
{
    // The toolkit's tree deletes its items once this part of it is gone.
    for (const auto type : SelectionEvents)
        Unbind(type, &rTreeCtrl::ForgetSelection, this);
}

void rTreeCtrl::ForgetSelection(wxEvent& event)
{
    m_selection = Known::No;
    event.Skip();
}

bool rTreeCtrl::AnySelected(const wxTreeItemId& item) const
{
    if (IsSelected(item))
        return true;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
        if (AnySelected(child))
            return true;
    return false;
}

bool rTreeCtrl::HasSelection() const
{
    if (m_selection == Known::No) {
        // The focused item is nearly always a selected one.
        const wxTreeItemId focus = GetFocusedItem();
        const wxTreeItemId root = GetRootItem();
        const bool any = (focus.IsOk() && IsSelected(focus)) || (root.IsOk() && AnySelected(root));
        m_selection = any ? Known::Selection : Known::None;
    }
    return m_selection == Known::Selection;
}


void rTreeCtrl::SelectItem(const wxTreeItemId& item, bool select)
{
    m_selection = Known::No;
    wxTreeCtrl::SelectItem(item, select);
}

void rTreeCtrl::SelectChildren(const wxTreeItemId& parent)
{
    m_selection = Known::No;
    wxTreeCtrl::SelectChildren(parent);
}

void rTreeCtrl::Unselect()
{
    m_selection = Known::No;
    wxTreeCtrl::Unselect();
}

void rTreeCtrl::UnselectAll()
{
    m_selection = Known::No;
    wxTreeCtrl::UnselectAll();
}

void rTreeCtrl::SetFocusedItem(const wxTreeItemId& item)
{
    m_selection = Known::No;
    wxTreeCtrl::SetFocusedItem(item);
}

void rTreeCtrl::ClearFocusedItem()
{
    m_selection = Known::No;
    wxTreeCtrl::ClearFocusedItem();
}

void rTreeCtrl::MeasureLabels(const std::vector<wxTreeItemId>& items)
{
    if (items.empty())
        return;
    // A few hundred labels are measured one by one in a blink; remembering pays in the
    // steps of a long fill.
    constexpr std::size_t RememberFrom = 512;
    std::unique_ptr<wxDC> dc;
    if (items.size() >= RememberFrom) {
        if (!m_labelFonts)
            m_labelFonts = std::make_unique<LabelFonts>();
        dc = std::make_unique<LabelMeasuringDC>(this, m_labelFonts->byFont);
    } else {
        dc = std::make_unique<wxClientDC>(this);
    }
    dc->SetFont(m_normalFont);
    for (const wxTreeItemId& item : items) {
        // The toolkit keeps the size it measures; the position it works out here is
        // worked out again when the tree thaws.
        int y = 0;
        CalculateLevel(static_cast<wxGenericTreeItem*>(item.GetID()), *dc, 1, y);
    }
    // What a font's digits are like holds for the next step; its shapes go with this one.
    if (m_labelFonts)
        for (auto& [description, font] : m_labelFonts->byFont)
            font.shapes.clear();
}

void rTreeCtrl::ShowFocusedItem()
{
    const wxTreeItemId item = GetFocusedItem();
    if (item.IsOk())
        EnsureVisible(item);
}

void rTreeCtrl::FocusKeepingSelection(const wxTreeItemId& item)
{
    auto* entry = static_cast<wxGenericTreeItem*>(item.GetID());
    if (!entry || entry == m_current)
        return;
    if (m_current)
        RefreshLine(m_current);
    // A shift-click goes on from here, as after a ctrl-click on the item.
    m_current = m_key_current = entry;
    RefreshLine(entry);
}

void rTreeCtrl::Delete(const wxTreeItemId& item)
{
    m_selection = Known::No;
    wxTreeCtrl::Delete(item);
}

void rTreeCtrl::DeleteChildren(const wxTreeItemId& item)
{
    m_selection = Known::No;
    wxTreeCtrl::DeleteChildren(item);
}

void rTreeCtrl::DeleteAllItems()
{
    m_selection = Known::No;
    wxTreeCtrl::DeleteAllItems();
}

void rTreeCtrl::Collapse(const wxTreeItemId& item)
{
    m_selection = Known::No;
    wxTreeCtrl::Collapse(item);
}

void rTreeCtrl::CollapseAndReset(const wxTreeItemId& item)
{
    m_selection = Known::No;
    wxTreeCtrl::CollapseAndReset(item);
}

void rTreeCtrl::SetDropMarker(const wxTreeItemId& item, bool before)
{
    const int pos = before ? 1 : -1;
    if (pos == m_markerPos && item == m_markerItem)
        return;
    m_markerPos = pos;
    m_markerItem = item;
    Refresh(true);
}

void rTreeCtrl::ClearDropMarker()
{
    m_markerPos = 0;
    Refresh(true);
}

void rTreeCtrl::GetCollapsedPaths(wxArrayString& paths) const
{
    const wxTreeItemId root = GetRootItem();
    if (root.IsOk())
        ItemPaths::Collapsed(TreeView(*this), root, paths);
}

void rTreeCtrl::RestoreCollapsedPaths(const wxArrayString& paths)
{
    const wxTreeItemId root = GetRootItem();
    TreeEditor tree(*this);
    if (root.IsOk())
        ItemPaths::RestoreCollapsed(tree, root, paths);
    tree.CollapseOutermostFirst();
}

void rTreeCtrl::PaintBackground(wxDC& dc)
{
    PaintPanelBackground(dc, m_gradient);
    // Counting the items would walk a long document's tree at every paint; a hidden root
    // without children is as empty.
    const wxTreeItemId root = GetRootItem();
    const bool empty = !root.IsOk() || (HasFlag(wxTR_HIDE_ROOT) && GetChildrenCount(root, false) == 0);
    if (!m_hint.empty() && empty) {
        dc.SetFont(GetFont());
        DrawHintText(dc, m_hint);
    }
}

wxTreeItemId rTreeCtrl::GetLastVisibleItem() const
{
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return wxTreeItemId();
    wxTreeItemId item = GetLastChild(root);
    while (item.IsOk() && ItemHasChildren(item) && IsExpanded(item))
        item = GetLastChild(item);
    return item;
}

void rTreeCtrl::DrawDropMarker(wxDC& dc) const
{
    if (m_markerPos == 0)
        return;
    const bool atEnd = !m_markerItem.IsOk();
    const wxTreeItemId item = atEnd ? GetLastVisibleItem() : m_markerItem;
    wxRect line;
    if (!item.IsOk() || !GetBoundingRect(item, line, false))
        return;
    const DropSide side = atEnd ? DropSide::End : (m_markerPos == 1 ? DropSide::Before : DropSide::After);
    const DropMarkerShape shape = TreeDropMarker(line, side);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(shape.bar);
    dc.DrawPolygon(3, shape.triangle, 0, 0, wxODDEVEN_RULE);
}

void rTreeCtrl::OnItemRightClick(wxTreeEvent& event)
{
    // The menu's entries are enabled by what the focused window may do: the click gives
    // the tree the focus before the menu takes its state.
    SetFocus();
    if (m_menu.empty() || !wxQZ::UIManager::Get().PopupMenu(this, m_menu))
        event.Skip();
}

bool rTreeCtrl::PaintRowsInSight()
{
    // The toolkit's paint walks every item to find those the update touches, which in a
    // long document costs more than painting them. Where the items stand where the
    // toolkit last placed them, the paint starts at the last top-level item above the
    // update, found by halving, and stops below it. Another style, or items still to be
    // placed, go the toolkit's way.
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk() || m_dirty || !HasFlag(wxTR_HIDE_ROOT) || !HasFlag(wxTR_NO_LINES))
        return false;
    wxPaintDC dc(this);
    PrepareDC(dc);
    dc.SetFont(m_normalFont);
    dc.SetPen(m_dottedPen);
    const size_t count = GetChildrenCount(root, false);
    if (count == 0)
        return true;
    // The toolkit's tree takes a child's index for the cookie of its walk.
    const auto child = [&root, this](size_t index) {
        wxTreeItemIdValue cookie = reinterpret_cast<wxTreeItemIdValue>(index);
        return GetNextChild(root, cookie);
    };
    const auto top = [this](const wxTreeItemId& item) {
        wxRect line;
        GetBoundingRect(item, line);
        return CalcUnscrolledPosition(line.GetTopLeft()).y;
    };
    const wxRect update = GetUpdateClientRect();
    const int from = CalcUnscrolledPosition(update.GetTopLeft()).y;
    const int to = CalcUnscrolledPosition(update.GetBottomLeft()).y + 1;
    size_t first = 0;
    for (size_t after = count; after - first > 1;) {
        const size_t middle = first + (after - first) / 2;
        if (top(child(middle)) <= from)
            first = middle;
        else
            after = middle;
    }
    int y = top(child(first));
    for (size_t index = first; index < count && y < to; ++index)
        PaintLevel(static_cast<wxGenericTreeItem*>(child(index).GetID()), dc, 1, y);
    return true;
}

void rTreeCtrl::OnPaint(wxPaintEvent& event)
{
    if (!PaintRowsInSight())
        wxTreeCtrl::OnPaint(event);
    if (m_markerPos == 0)
        return;
    wxPaintDC dc(this);
    DrawDropMarker(dc);
}
