/*
 * Builds a complete settings panel from a layout tree, as tabs or as a tree beside the selected
 * page, and passes apply, reset, source changes and value queries on to its pages. Create connects
 * to the shared event bus and then sends one ppEVT_CREATE request for each top-level page.
 * OnCreateElement answers such requests from windows inside this panel, making pages itself and
 * built-in elements through MakeElement. Kinds it does not know are skipped so that other handlers
 * can supply them.
 */
#include "wxQZ/ParamPanel/ParamPanel.h"

#include "ElementSupport.h"
#include "NeedLayout.h"
#include "wxQZ/EventManager.h"
#include "wxQZ/Log/Log.h"
#include "wxQZ/ParamPanel/PP_Bool.h"
#include "wxQZ/ParamPanel/PP_Choice.h"
#include "wxQZ/ParamPanel/PP_String.h"
#include "wxQZ/ParamPanel/ParamLayout.h"
#include "wxQZ/ParamPanel/ParamPanelEvents.h"
#include "wxQZ/ParamPanel/ParamRules.h"
#include "wxQZ/Prompt.h"

#include <memory>
#include <wx/aui/auibook.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

namespace wxQZ {

namespace {

void LogError(int type, const wxString& text)
{
    Log::Get().Message(Log::CONTEXT_APPLICATION, type, text, 0, Log::STYLE_BY_SEVERITY);
}

// The element of one built-in kind, on the given source; null for any other kind.
PP_SimpleElement* MakeElement(const wxString& kind, AParamSource* params, wxWindow*& window)
{
    // Hands the new object back both as element and as window, since its exact type is known only
    // here. The caller needs the first for Create and the second to discard it or put it in the
    // event.
    auto make = [&window](auto* element) -> PP_SimpleElement* {
        window = element;
        return element;
    };
    // Plain strings and file names are announced with their blanks; the two number kinds are
    // right-aligned and announced trimmed.
    if (kind == "string")
        return make(new PP_String(params, 0, false));
    if (kind == "double")
        return make(new PP_Double(params, wxTE_RIGHT, true));
    if (kind == "int")
        return make(new PP_Int(params, wxTE_RIGHT, true));
    if (kind == "bool")
        return make(new PP_Bool(params));
    if (kind == "filename")
        return make(new PP_Filename(params, 0, false));
    if (kind == "choice")
        return make(new PP_Choice(params));
    if (kind == "choice_panel")
        return make(new PP_ChoicePanel(params));
    return nullptr;
}

} // namespace

ParamPanel::PP_Page::PP_Page(AParamSource* params, const wxString& title)
    : PP_BasePanel<wxScrolledWindow>(params)
    , m_title(title)
{
}

ParamPanel::PP_Page::~PP_Page() = default;

// Adjusts the scrollable area to the content and leaves the page's own size alone. The event is
// not skipped, so the layout request ends here.
void ParamPanel::PP_Page::OnNeedLayout(ParamPanelEvent&)
{
    if (wxSizer* sizer = GetSizer()) {
        Freeze();
        sizer->FitInside(this);
        Thaw();
    }
}

ParamPanel::ParamPanel(AParamSource* params)
    : m_params(params)
{
}

ParamPanel::ParamPanel(AParamSource* params, wxWindow* parent, const IParamLayout* layout, int id,
    const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : m_params(params)
{
    Create(parent, layout, id, pos, size, style, name);
}

ParamPanel::ParamPanel(AParamSource* params, wxWindow* parent, const wxString& layout, int id,
    const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : m_params(params)
{
    Create(parent, layout, id, pos, size, style, name);
}

ParamPanel::~ParamPanel()
{
    // The bus handlers point to this panel and must be gone before it is. Get is called only while
    // an instance exists.
    if (Manager<EventManager>::M_instance)
        EventManager::Get().Disconnect(this);
    // This drops only the pointers; the pages are child windows, which their parents destroy.
    m_pages.clear();
    m_filters.clear();
}

bool ParamPanel::Create(wxWindow* parent, const wxString& layout, int id, const wxPoint& pos,
    const wxSize& size, long style, const wxString& name)
{
    // Text that begins with "<" is taken as the layout itself, anything else as the name of a
    // file.
    const bool isText = layout.StartsWith("<");
    const std::unique_ptr<const IParamLayout> tree
        = isText ? ParamLayout::ParseXml(layout) : ParamLayout::LoadFromXml(layout);
    if (!tree) {
        LogError(Log::ERROR,
            wxString::Format(isText ? _("ParamPanel: invalid layout definition '%s'.")
                                    : _("ParamPanel: invalid layout file '%s'."),
                layout));
        return false;
    }
    if (tree->GetName() != "config_layout") {
        LogError(Log::ERROR,
            wxString::Format(_("ParamPanel: no config_layout-element in file '%s' (root is '%s')"), layout,
                tree->GetName()));
        return false;
    }
    // The tree is freed when this call returns, so an element that needs its layout later has to
    // keep a copy, as PP_ChoicePanel does.
    return Create(parent, tree.get(), id, pos, size, style, name);
}

bool ParamPanel::Create(wxWindow* parent, const IParamLayout* layout, int id, const wxPoint& pos,
    const wxSize& size, long style, const wxString& name)
{
    m_splitter = nullptr;
    m_tree = nullptr;
    m_emptyPanel = nullptr;
    m_book = nullptr;
    m_untitledPages = 0;
    if (!wxPanel::Create(parent, id, pos, size, style, name))
        return false;
    EventManager& bus = EventManager::Get();
    // The handlers must be connected before the page loop below, because the pages are made by
    // OnCreateElement in answer to its requests.
    bus.Connect(ppEVT_CREATE,
        new EventManager::Handler<ParamPanel, ParamPanelEvent>(this, &ParamPanel::OnCreateElement));
    bus.Connect(
        ppEVT_FILTER, new EventManager::Handler<ParamPanel, ParamPanelEvent>(this, &ParamPanel::OnFilter));
    Bind(wxEVT_TREE_SEL_CHANGED, &ParamPanel::OnSelectTreeItem, this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    wxWindow* holder = nullptr;
    if (ReadBool(layout->Attribute("treemode", wxString()))) {
        m_splitter
            = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D, "splitter");
        long treeStyle = wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT;
        // The null pointer only asks whether a title exists. Without one the root item is hidden,
        // though it is still needed as the parent of the page items.
        if (!layout->Attribute("title", nullptr))
            treeStyle |= wxTR_HIDE_ROOT;
        m_tree = new wxTreeCtrl(m_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, treeStyle);
        m_tree->Freeze();
        m_tree->AddRoot(layout->Attribute("title", "Params"));
        // Fills the right-hand side until a page is selected, and again when the selected item has
        // no page.
        m_emptyPanel = new wxPanel(
            m_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
        double gravity = 0.25;
        // A value that can't be read or lies outside 0 to 1 falls back to 0.25, so 1.5 gives 0.25.
        // The negated range test also rejects a value that is not a number.
        if (!ReadRealNumber(layout->Attribute("gravity", wxString()), gravity)
            || !(gravity >= 0 && gravity <= 1))
            gravity = 0.25;
        m_splitter->SetSashGravity(gravity);
        m_splitter->SplitVertically(m_tree, m_emptyPanel, 0);
        holder = m_splitter;
    } else {
        m_book = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
            wxAUI_NB_TOP | wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON);
        holder = m_book;
    }
    sizer->Add(holder, 1, wxEXPAND | wxALL, 5);

    for (const IParamLayout* node = layout->GetFirstChild(); node; node = node->GetNextSibling()) {
        if (node->GetName() != "page")
            continue;
        // In tree mode the tree itself is the requester, by which CreatePage recognises a
        // top-level page and hangs its item under the root.
        ParamPanelEvent request(ppEVT_CREATE, m_params, m_tree ? static_cast<wxWindow*>(m_tree) : this, node);
        request.SetString("page");
        request.SetPath(layout->Attribute("path", wxString()));
        request.StopPropagation();
        bus.ProcessEvent(request);
    }

    wxSize holderSize = holder->GetSize();
    // The holder grows to the largest minimum in each direction, so switching pages needs no
    // resize. Pages of 300x200 and 250x400 need at least 300x400.
    for (PP_Page* page : m_pages)
        holderSize.IncTo(page->GetMinSize());
    long hide = 0;
    // The tab bar goes only when there is at most one page and "hide" is a non-zero number. With
    // more pages the attribute has no effect.
    if (m_book && m_book->GetPageCount() <= 1 && ReadWholeNumber(layout->Attribute("hide", wxString()), hide)
        && hide != 0)
        m_book->SetTabCtrlHeight(0);
    holder->SetMinSize(holderSize);
    holder->SetSize(holderSize);
    if (m_tree)
        m_tree->Thaw();

    SetSizer(sizer);
    Fit();
    wxSize panelSize = GetSize();
    long least = 0;
    // The minimum can only enlarge the panel: a fitted width of 320 becomes 400 with minWidth 400
    // and stays 320 with minWidth 300.
    if (ReadWholeNumber(layout->Attribute("minWidth", wxString()), least) && least > panelSize.x)
        panelSize.x = static_cast<int>(least);
    if (ReadWholeNumber(layout->Attribute("minHeight", wxString()), least) && least > panelSize.y)
        panelSize.y = static_cast<int>(least);
    SetMinSize(panelSize);
    SetClientSize(GetMinSize());
    m_built = true;
    return true;
}

// True for this panel and the windows below it. Null or an object that is not a window gives
// false.
bool ParamPanel::IsInside(wxObject* object) const
{
    for (auto* window = wxDynamicCast(object, wxWindow); window; window = window->GetParent())
        if (window == this)
            return true;
    return false;
}

void ParamPanel::OnCreateElement(ParamPanelEvent& event)
{
    // Another live panel answers the requests of its own windows.
    if (!IsInside(event.GetEventObject())) {
        event.Skip();
        return;
    }
    const wxString kind = event.GetString();
    if (kind == "page") {
        CreatePage(event);
        return;
    }
    wxWindow* window = nullptr;
    PP_SimpleElement* element = MakeElement(kind, event.GetParams(), window);
    if (!element) {
        event.Skip();
        return;
    }
    if (!element->Create(event.GetParent(), event.GetLayout(), event.GetPath())) {
        // A failed element is discarded and the event's m_window is not set. The request is not
        // skipped either, so it is not passed on.
        Discard(window);
        return;
    }
    event.m_window = window;
}

void ParamPanel::CreatePage(ParamPanelEvent& event)
{
    wxCHECK_RET(m_tree || m_book, "m_tree || m_book");
    const IParamLayout* node = event.GetLayout();
    wxString title;
    // The counter moves only for pages without a title, so they are numbered 1, 2 and so on
    // regardless of titled pages between them.
    if (!node->Attribute("title", &title))
        title = _("Page ") + wxString::Format("%d", ++m_untitledPages);
    auto* page = new PP_Page(event.GetParams(), title);
    if (m_tree) {
        // The requester decides the place in the tree: the tree itself means top level, a page
        // with an item means one level below that page. For another requester an error is logged
        // and the page is made without an item.
        wxObject* requester = event.GetEventObject();
        auto* enclosing = dynamic_cast<PP_Page*>(requester);
        if (requester == m_tree)
            page->m_treeItem = m_tree->AppendItem(m_tree->GetRootItem(), title);
        else if (enclosing && enclosing->m_treeItem.IsOk())
            page->m_treeItem = m_tree->AppendItem(enclosing->m_treeItem, title);
        else
            LogError(Log::ERROR, wxString::Format(_("ParamPanel: page '%s' at invalid position"), title));
    }
    // Nested pages get the same parent as top-level ones, because the notebook or splitter shows
    // one page at a time and the nesting exists only in the tree.
    wxWindow* holder = m_book ? static_cast<wxWindow*>(m_book) : m_splitter;
    if (!page->Create(holder, node, event.GetPath())) {
        LogError(Log::WARNING, wxString::Format(_("ParamPanel: unable to create page '%s'"), title));
        // The item was added before the page was known to work, so it has to go again. It is valid
        // only in tree mode, where m_tree is set.
        if (page->m_treeItem.IsOk())
            m_tree->Delete(page->m_treeItem);
        Discard(page);
        return;
    }
    // A zero horizontal rate means that the page scrolls only up and down, in steps of 10 pixels.
    page->SetScrollRate(0, 10);
    page->Bind(ppEVT_NEED_LAYOUT, &PP_Page::OnNeedLayout, page);
    if (m_book)
        m_book->AddPage(page, title, false);
    else
        page->Hide();
    m_pages.push_back(page);
}

void ParamPanel::OnFilter(ParamPanelEvent& event)
{
    if (!IsInside(event.GetEventObject())) {
        event.Skip();
        return;
    }
    // A name that is not allowed leaves the event as it came.
    if (FilterAllows(event.GetString(), m_filters))
        event.Allow();
}

void ParamPanel::OnSelectTreeItem(wxTreeEvent& event)
{
    if (!m_splitter)
        return;
    wxWindow* wanted = m_emptyPanel;
    for (PP_Page* page : m_pages)
        if (page->m_treeItem == event.GetItem())
            wanted = page;
    wxWindow* shown = m_splitter->GetWindow2();
    // Needed because the last step hides the window shown before. With the same window on both
    // sides, the selected page would vanish.
    if (shown == wanted)
        return;
    wanted->Show();
    m_splitter->ReplaceWindow(shown, wanted);
    // ReplaceWindow neither hides nor deletes the window it takes out, so the page is hidden here
    // and can be shown again later.
    shown->Hide();
}

// Checks the pages before applying the first one, so an invalid entry stops the call with nothing
// written. In notebook mode the page at fault is brought to the front.
bool ParamPanel::Apply()
{
    for (PP_Page* page : m_pages) {
        if (!page->IsSane()) {
            if (m_book && page->GetParent() == m_book)
                m_book->SetSelection(static_cast<size_t>(m_book->GetPageIndex(page)));
            return false;
        }
    }
    bool all = true;
    for (PP_Page* page : m_pages) {
        if (!page->Apply()) {
            Prompt(_("Internal error: Unable to apply configuration due to invalid value"), _("Config-Error"),
                wxOK | wxICON_ERROR);
            // A page that fails now is reported, but the loop goes on, so the other pages are
            // still applied.
            all = false;
        }
    }
    return all;
}

void ParamPanel::Reset()
{
    for (PP_Page* page : m_pages)
        page->Reset();
}

// Null is refused and the present source is a no-op. Otherwise the pages are switched without a
// Reset, so the fields keep what they show.
void ParamPanel::ReplaceParamSource(AParamSource* params)
{
    wxCHECK_RET(params, "t_newParams");
    if (params == m_params)
        return;
    m_params = params;
    for (PP_Page* page : m_pages)
        page->ReplaceParamSource(params);
}

// The first page that knows the path answers, with the value now in its control, applied or not.
bool ParamPanel::GetParamValue(const wxString& path, wxString& value) const
{
    for (PP_Page* page : m_pages)
        if (page->GetParamValue(path, value))
            return true;
    return false;
}

void ParamPanel::AllowFilter(const wxString& names)
{
    AddFilterNames(names, m_filters);
}

} // namespace wxQZ
