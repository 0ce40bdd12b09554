/*
 * Fills a tabbed palette with the element types that the element manager knows, one list per
 * category, and turns a choice in it into a new element. FillLists walks the manager and hands
 * each type that is not excluded to AddElement, which asks GetCategoryList for the list and so
 * creates tabs on demand, in the configured order. Each list item carries a pointer to its type as
 * item data. Selection queries, activation and dragging read that pointer back through TypeOf, so
 * the types must outlive the items. Activation pushes an insert command for the active file, while
 * dragging packs placeholder elements into a drop source.
 */
#include "UI/PnlElements.h"

#include "UI/ElementDataObject.h"
#include "UI/ElementDropSource.h"
#include "UI/ElementDropTarget.h"
#include "UI/rListCtrl.h"
#include "edit/CMD_InsertElements.h"
#include "file/ABCDFileManager.h"

#include <ResonaraModel/ABCDElement.h>
#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <wx/aui/auibook.h>
#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wxQZ/Config.h>
#include <wxQZ/Debug/Debug.h>
#include <memory>
#include <wxQZ/UI/UIManager.h>

namespace {

// Types the palette never offers: they are made by grouping or by importing a file.
const wxArrayString& Excluded()
{
    // Split once, on the first call, and reused for each type that FillLists tests.
    static const wxArrayString excluded = SplitNames("Group Cavity File");
    return excluded;
}

const wxWindowID NotebookId = wxNewId();

// Reverses the cast by which AddElement stored the type. The const that was dropped there is not
// restored, and an item without data gives null, so callers test the result.
ABCD::ElementConstructor* TypeOf(const rListCtrl& list, long item)
{
    return reinterpret_cast<ABCD::ElementConstructor*>(list.GetItemData(item));
}

} // namespace

// Commas and white space both end a name, and a run of them adds no empty entry: "Beams, Space"
// gives two names, not three. The last name has no separator after it, so it is added after the
// loop.
wxArrayString SplitNames(const wxString& text)
{
    wxArrayString names;
    wxString name;
    for (const wxUniChar c : text) {
        if (c == ',' || wxIsspace(c)) {
            if (!name.empty())
                names.push_back(name);
            name.clear();
        } else {
            name += c;
        }
    }
    if (!name.empty())
        names.push_back(name);
    return names;
}

// Finds where a new category's tab goes by walking the open tabs and the configured names in step.
// With tabs Beams and Basic and the order Beams,Space,Basic, a new Space gives 1: Beams matches
// the first name, then Space turns up before Basic does. A category that is not configured goes to
// the end. Case is ignored throughout.
size_t CategoryPagePosition(
    const std::vector<wxString>& pages, const wxArrayString& configured, const wxString& category)
{
    size_t page = 0;
    size_t next = 0;
    while (page < pages.size()) {
        bool found = false;
        for (size_t name = next; name < configured.size() && !found; ++name) {
            if (configured[name].IsSameAs(pages[page], false)) {
                ++page;
                // The search goes on behind the matched name, so a configured name that has been
                // passed is not matched again.
                next = name + 1;
                found = true;
            } else if (configured[name].IsSameAs(category, false)) {
                return page;
            }
        }
        // This tab is not among the remaining names, nor is the category, so the order says
        // nothing more and the new tab goes last.
        if (!found)
            break;
    }
    return pages.size();
}

// The position and size arguments are ignored; the sizer decides both.
PnlElements::PnlElements(wxWindow* parent, wxWindowID id, const wxPoint&, const wxSize&)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "PnlElements")
{
    auto* sizer = new wxFlexGridSizer(0, 3, 0, 0);
    sizer->AddGrowableCol(0);
    sizer->AddGrowableRow(0);
    // Tabs that do not fit stay within reach: by the arrows or the list of all tabs.
    m_notebook = new wxAuiNotebook(this, NotebookId, wxDefaultPosition, wxDefaultSize,
        wxBORDER_NONE | wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON);
    sizer->Add(m_notebook, 1, wxEXPAND, 5);
    SetSizer(sizer);
    sizer->Fit(this);
    sizer->SetSizeHints(this);
    wxQZ::UIManager::Get().DeclareMenu("ElementsContext", "AddElements | SelectAllElements | HelpContext", false);
    // List events are command events and travel up to the parents, so binding on the panel serves
    // the lists of all tabs, including those created later.
    Bind(wxEVT_LIST_BEGIN_DRAG, &PnlElements::OnBeginDrag, this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &PnlElements::OnItemActivated, this);
    FillLists();
}

PnlElements::~PnlElements() = default;

// Adds up the advance of each tab, starting from the indent. With an indent of 5, advances of 50
// and 60, a last tab 64 wide and a tab bar 24 high, the result is 5 + 110 + 4 + 24 = 143. The
// height of the bar stands in for the width of the button.
int PnlElements::GetWidthForAllTabs() const
{
    wxClientDC dc(m_notebook);
    wxAuiTabArt* art = m_notebook->GetArtProvider();
    const int selected = m_notebook->GetSelection();
    int width = art->GetIndentSize();
    int last = 0;
    for (size_t page = 0; page < m_notebook->GetPageCount(); ++page) {
        int extent = 0;
        const wxSize tab = art->GetTabSize(dc, m_notebook, m_notebook->GetPageText(page), wxBitmapBundle(),
            static_cast<int>(page) == selected, wxAUI_BUTTON_STATE_HIDDEN, &extent);
        width += extent;
        last = tab.x - extent;
    }
    // The last tab reaches beyond its advance; the button that lists the tabs follows.
    return width + last + m_notebook->GetTabCtrlHeight();
}

// Null when no tab is selected or the page is not an rListCtrl, so callers have to check.
rListCtrl* PnlElements::GetActiveList() const
{
    const int page = m_notebook->GetSelection();
    return page == wxNOT_FOUND ? nullptr : dynamic_cast<rListCtrl*>(m_notebook->GetPage(page));
}

wxString PnlElements::GetActiveCategory() const
{
    const int page = m_notebook->GetSelection();
    return page == wxNOT_FOUND ? wxString() : m_notebook->GetPageText(page);
}

int PnlElements::GetSelectedCount() const
{
    const rListCtrl* list = GetActiveList();
    return list ? list->GetSelectedItemCount() : 0;
}

// Appends to the caller's list without clearing it, in item order, and covers the active tab only.
void PnlElements::GetSelectedConstructors(std::list<ABCD::ElementConstructor*>& out) const
{
    const rListCtrl* list = GetActiveList();
    if (!list)
        return;
    // Starting from -1 makes the search include item 0; the same value comes back when no selected
    // item is left.
    for (long item = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (ABCD::ElementConstructor* type = TypeOf(*list, item))
            out.push_back(type);
}

void PnlElements::SelectAll()
{
    rListCtrl* list = GetActiveList();
    if (!list)
        return;
    for (long item = 0; item < list->GetItemCount(); ++item)
        if (TypeOf(*list, item))
            list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

// Can be called again: the lists are emptied but their tabs stay, so a category keeps its place
// even if no type falls into it any more. A refill goes back to the first tab.
void PnlElements::FillLists()
{
    m_notebook->Freeze();
    for (size_t page = 0; page < m_notebook->GetPageCount(); ++page)
        if (auto* list = dynamic_cast<rListCtrl*>(m_notebook->GetPage(page)))
            list->DeleteAllItems();
    const ABCD::ElementManager& types = ABCD::ElementManager::Get();
    for (unsigned i = 0; i < types.Count(); ++i) {
        const ABCD::ElementConstructor* type = types.At(i);
        // The comparison is case-sensitive, unlike that of the category names.
        if (Excluded().Index(wxString::FromUTF8(type->GetId()), true) == wxNOT_FOUND)
            AddElement(type);
    }
    // AddElement creates tabs without selecting them, so the first is chosen here; an empty
    // notebook has none to choose.
    if (m_notebook->GetPageCount() > 0)
        m_notebook->SetSelection(0);
    m_notebook->Thaw();
}

void PnlElements::AddElement(const ABCD::ElementConstructor* e)
{
    WXQZ_ASSERT(e, "an element type to list");
    if (!e)
        return;
    // A copy, because GetCategoryList replaces an empty category with the default one.
    wxString category = wxString::FromUTF8(e->GetCategory());
    rListCtrl* list = GetCategoryList(category, false);
    WXQZ_ASSERT(list, "every category has a list");
    if (!list)
        return;
    const long item = list->InsertItem(list->GetItemCount(), wxString::FromUTF8(e->GetCaption()),
        ABCD::ElementManager::Get().GetImageId(e));
    // The list keeps the bare address and does not own the type. The index returned by InsertItem
    // ties the address to the right item.
    list->SetItemPtrData(item, reinterpret_cast<wxUIntPtr>(e));
}

// Returns the list whose tab title equals the category, ignoring case, or creates it. An empty
// category is changed in the caller's string to the translated "Misc". The select flag counts only
// for a new tab; one that exists is returned without being activated.
rListCtrl* PnlElements::GetCategoryList(wxString& category, bool select)
{
    if (category.empty())
        category = _("Misc");
    std::vector<wxString> pages;
    for (size_t page = 0; page < m_notebook->GetPageCount(); ++page) {
        pages.push_back(m_notebook->GetPageText(page));
        if (pages.back().IsSameAs(category, false))
            return dynamic_cast<rListCtrl*>(m_notebook->GetPage(page));
    }
    auto* list = new rListCtrl(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_LIST | wxBORDER_NONE);
    list->m_gradient = false;
    // SetImageList does not pass ownership, so one image list serves all the lists and is not
    // deleted with any of them.
    wxImageList* images = ABCD::ElementManager::Get().GetImageList();
    list->SetImageList(images, wxIMAGE_LIST_NORMAL);
    list->SetImageList(images, wxIMAGE_LIST_SMALL);
    // The window takes ownership of its drop target, so each list needs one of its own.
    list->SetDropTarget(new Elements_ElementDropTarget);
    list->SetContextMenu("ElementsContext");
    const wxString order = wxQZ::Manager<wxQZ::Config>::Get().getString(
        "/elements/categories", "Beams,Space,Basic,Plates,Special,Misc,Special,Advanced");
    // The loop above found no match, so pages now holds all tab titles in their order, and the
    // result is a valid place to insert, at most the page count.
    const size_t position = CategoryPagePosition(pages, SplitNames(order), category);
    m_notebook->InsertPage(position, list, category, select);
    return list;
}

void PnlElements::OnItemActivated(wxListEvent& event)
{
    ABCDFileManager& files = ABCDFileManager::Get();
    ABCDFile* active = files.GetFile(wxString());
    // The event carries the item data that AddElement stored, so the list need not be looked up.
    auto* type = reinterpret_cast<ABCD::ElementConstructor*>(event.GetData());
    if (!active || !type)
        return;
    files.PushCommand(new CMD_InsertElements({ type }, active, nullptr, true), wxString());
}

void PnlElements::OnBeginDrag(wxListEvent& event)
{
    // A stand-in that knows only its type: a drop on a document makes a new element of
    // that type with its defaults.
    class DumyElement : public ABCD::Element {
    public:
        using ABCD::Element::Element;
        bool Apply(ABCD::Beam&) override { return false; }
    };

    // The list that raised the event is used, not the active tab, and its whole selection is
    // dragged rather than just the item under the mouse.
    const auto* list = dynamic_cast<const rListCtrl*>(event.GetEventObject());
    if (!list)
        return;
    std::vector<std::unique_ptr<ABCD::Element>> placeholders;
    for (long item = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (const ABCD::ElementConstructor* type = TypeOf(*list, item))
            placeholders.push_back(std::make_unique<DumyElement>(type));
    if (placeholders.empty())
        return;
    // The drag data takes plain pointers, while the placeholders vector stays the owner.
    // DoDragDrop returns only when the drag has ended, so both vectors must live until then.
    std::vector<ABCD::Element*> elements;
    for (const auto& placeholder : placeholders)
        elements.push_back(placeholder.get());
    ElementDataObject data;
    data.GetInfo().SetFile(nullptr);
    data.GetInfo().SetElements(elements);
    data.GetInfo().sourceKind = 1;
    ElementDropSource source(data, this);
    source.DoDragDrop(wxDrag_CopyOnly);
}
