#include "UI/PnlElemProperties.h"

#include "UI/Abandon.h"
#include "UI/InfoLayoutBuilder.h"
#include "UI/LayoutBuilder.h"
#include "UI/PnlElemPropList.h"
#include "UI/PropertiesLayoutBuilder.h"
#include "UI/ShownName.h"
#include "file/ABCDEvents.h"
#include "file/ABCDFileManager.h"

#include <ResonaraMath/ElementInfoEvaluator.h>
#include <ResonaraModel/ABCDFile.h>
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <resonara/Numbers.h>
#include <tinyxml.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wxQZ/Config.h>
#include <wxQZ/Debug/Trace.h>
#include <wxQZ/EventManager.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/Prompt.h>
#include <wxQZ/UI/TextCtrl.h>

namespace {

// A caption column is never cut narrower than this for the values' sake.
constexpr int LeastCaptionWidth = 200;

// Rows are made this far around the part of the page in view (at least, or as far as the
// page shows, whichever is more), and kept until they are twice as far: a scroll shows
// made rows, and an element of an ordinary number of parameters has all of them made.
constexpr int LeastNearRows = 1000;

// The "Properties" page; tells the pane whenever the part of it in view moves, whatever
// moved it: a scroll bar, the wheel, the keys, a field that takes the focus. The focus
// it is given goes where the pane says.
class PropertiesPage : public wxScrolledWindow {
public:
    PropertiesPage(wxWindow* parent, std::function<void()> moved, std::function<bool()> focusBack)
        : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL)
        , m_moved(std::move(moved))
        , m_focusBack(std::move(focusBack))
    {
    }

    // The notebook gives the focus to the page it shows, which the toolkit hands to the
    // first field the page holds: the first row made, far from what was in view.
    void SetFocus() override
    {
        if (!m_focusBack())
            wxScrolledWindow::SetFocus();
    }

    // The scroll bars and the wheel move the page with the new position already set.
    void ScrollWindow(int dx, int dy, const wxRect* rect) override
    {
        wxScrolledWindow::ScrollWindow(dx, dy, rect);
        if (dy)
            m_moved();
    }

protected:
    // Scroll() and the keys set the new position only after moving the page.
    void DoScroll(int x, int y) override
    {
        wxScrolledWindow::DoScroll(x, y);
        m_moved();
    }

private:
    std::function<void()> m_moved;
    std::function<bool()> m_focusBack;
};

// Whether the keys can give `window` the focus.
bool TakesKeys(const wxWindow* window)
{
    return window->IsShown() && window->IsEnabled() && window->CanAcceptFocusFromKeyboard();
}

// The texts of an element's parameters by name, as its node holds them.
std::map<wxString, wxString> StoredTexts(const ABCD::Element& element)
{
    std::map<wxString, wxString> texts;
    if (const TiXmlElement* node = element.GetParameter())
        for (const TiXmlAttribute* a = node->FirstAttribute(); a; a = a->Next())
            texts[wxString::FromUTF8(a->Name())] = wxString::FromUTF8(a->Value());
    return texts;
}

void LogError(const wxString& text)
{
    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR, text);
}

template<class E>
void Subscribe(wxEventType type, PnlElemProperties* panel, void (PnlElemProperties::*method)(E&))
{
    wxQZ::Manager<wxQZ::EventManager>::Get().Connect(
        type, new wxQZ::EventManager::Handler<PnlElemProperties, E>(panel, method));
}

} // namespace

PnlElemProperties::PnlElemProperties(wxWindow* parent, wxWindowID id, const wxPoint&, const wxSize&)
    : wxPanel(
        parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "PnlElemProperties")
{
    auto* sizer = new wxFlexGridSizer(0, 3, 0, 0);
    sizer->AddGrowableCol(0);
    sizer->AddGrowableRow(0);
    m_notebook
        = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_NB_TOP | wxBORDER_NONE);
    sizer->Add(m_notebook, 1, wxEXPAND);
    SetSizer(sizer);
    sizer->Fit(this);
    sizer->SetSizeHints(this);

    m_properties = new PropertiesPage(
        m_notebook, [this] { ShowRowsNearView(); }, [this] { return FocusBack(); });
    m_notebook->AddPage(m_properties, _("Properties"), true);
    m_properties->Bind(wxEVT_CHAR_HOOK, &PnlElemProperties::OnPageKey, this);
    m_properties->Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& event) {
        event.Skip();
        wxWindow* focus = wxWindow::FindFocus();
        if (focus && m_properties->IsDescendant(focus))
            m_lastFocus = focus;
    });
    m_properties->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        LayoutBuilder::stretchValues(*m_properties, PropertiesLayoutBuilder::bottomOf(m_rows));
        ShowRowsNearView();
    });
    m_condition = new wxPanel(
        m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
    m_condition->SetSizer(new wxBoxSizer(wxVERTICAL));
    m_notebook->AddPage(m_condition, _("Condition"));
    m_propList = new PnlElemPropList(m_notebook);
    m_notebook->AddPage(m_propList, _("Summary"));

    Subscribe(wxEVT_ABCDELEMENT_SELECT, this, &PnlElemProperties::OnElementSelect);
    Subscribe(wxEVT_ABCDFILE_MODIFIED, this, &PnlElemProperties::OnFileModified);
    // A closed document's pointer must not be used again.
    Subscribe(wxEVT_ABCDFILE_CLOSED, this, &PnlElemProperties::OnFileClosed);
    Bind(wxEVT_KILL_FOCUS, &PnlElemProperties::OnChange, this);
}

PnlElemProperties::~PnlElemProperties()
{
    if (wxQZ::EventManager::M_instance)
        wxQZ::EventManager::M_instance->Disconnect(this);
}

bool PnlElemProperties::ShownElementRemoved() const
{
    if (m_file && !ABCDFileManager::Get().Contains(m_file))
        return true;
    return m_file && m_elem && !m_file->IsValidChild(m_elem);
}

ABCDFile* PnlElemProperties::GetFile() const
{
    return ABCDFileManager::Get().Contains(m_file) ? m_file : nullptr;
}

ABCD::Element* PnlElemProperties::GetElement() const
{
    return m_elem && GetFile() && m_file->IsValidChild(m_elem) ? m_elem : nullptr;
}

void PnlElemProperties::Forget()
{
    m_file = nullptr;
    m_elem = nullptr;
}

ABCD::Element* PnlElemProperties::Target() const
{
    return m_elem ? m_elem : m_file;
}

void PnlElemProperties::SetElement(ABCDFile* file, ABCD::Element* element, bool force)
{
    if (ShownElementRemoved())
        Forget();
    if (file && element && !file->IsValidChild(element))
        element = nullptr;
    if (file == m_file && element == m_elem && !force)
        return;
    if (!force && file && m_file && ShowsPageOf(element)) {
        // The page keeps its editors and shows the new values. Clicking through a long
        // document then builds no new controls, whose arrival has the toolkit lay out the
        // whole frame again; and a new document, which shows the document page, destroys
        // none, which with many documents open costs the toolkit more for each one.
        Apply();
        if (!ShownElementRemoved() && (!element || file->IsValidChild(element))) {
            const bool otherFile = file != m_file;
            m_file = file;
            m_elem = element;
            if (otherFile)
                m_propList->SetFile(m_file);
            RefreshValues();
            return;
        }
    }
    m_notebook->Freeze();
    Clear(true);
    m_file = file;
    m_elem = file ? element : nullptr;
    Build();
    m_notebook->Thaw();
}

bool PnlElemProperties::ShowsPageOf(const ABCD::Element* element) const
{
    // Every document has the same page; elements of one kind have the same page in any
    // document.
    if (!element || !m_elem)
        return !element && !m_elem;
    return element->GetLayout() == m_elem->GetLayout()
        && element->GetConstructor() == m_elem->GetConstructor()
        && PropertiesLayoutBuilder::linkedDocument(element)
        == PropertiesLayoutBuilder::linkedDocument(m_elem);
}

void PnlElemProperties::Build()
{
    long usersWidth = 0;
    const bool fixed
        = wxQZ::Manager<wxQZ::Config>::Get().queryInt("/layout/PnlElemProperties/captionWidth", usersWidth);
    const int captionWidth = fixed ? static_cast<int>(usersWidth) : FittingCaptionWidth();
    BuildPages(captionWidth);
    // A caption of a sentence would push the values beside it out of sight: the column
    // gives way, down to a least width, and such a caption is cut and tells its text as
    // tip.
    const int over = RightOfValues() - m_properties->GetClientSize().x;
    if (!fixed && over > 0 && captionWidth > LeastCaptionWidth) {
        ABCDFile* file = m_file;
        ABCD::Element* element = m_elem;
        Clear(false);
        m_file = file;
        m_elem = element;
        BuildPages(std::max(LeastCaptionWidth, captionWidth - over));
    }
    // The summary shows the whole document whatever is selected: it is built again only
    // for another document or a changed tree.
    m_propList->SetFile(m_file);
    RefreshValues();
}

void PnlElemProperties::BuildPages(int captionWidth)
{
    const int valueWidth = static_cast<int>(
        wxQZ::Manager<wxQZ::Config>::Get().getInt("/layout/PnlElemProperties/valueWidth", 100));
    if (!m_file)
        return;
    m_captionWidth = captionWidth;
    m_valueWidth = valueWidth;
    std::unique_ptr<PropertiesLayoutBuilder> properties = PropertiesBuilder();
    const auto [top, bottom] = PartInView();
    const int near = NearRows(bottom - top);
    properties->setBand(top - near, bottom + near);
    properties->layout(m_file, m_elem);
    m_nameLabel = properties->getNameLabel();
    m_rows = properties->takeRows();
    AddEditors(properties->getControls());
    if (m_elem) {
        InfoLayoutBuilder info(m_properties, captionWidth, valueWidth, properties->getY());
        info.setEventHandler(this, wxEventHandler(PnlElemProperties::OnWavelengthChanged));
        info.layout(m_elem);
        m_infoControls = info.getControls();
        BuildCondition(valueWidth);
    }
}

std::unique_ptr<PropertiesLayoutBuilder> PnlElemProperties::PropertiesBuilder()
{
    auto properties = std::make_unique<PropertiesLayoutBuilder>(m_properties, m_captionWidth, m_valueWidth);
    properties->setEventHandler(this);
    properties->setChangeHandler(wxEventHandler(PnlElemProperties::OnChange));
    properties->setBrowseHandler(wxEventHandler(PnlElemProperties::OnSelectFile));
    properties->setChoiceHandler(wxEventHandler(PnlElemProperties::OnCommit));
    properties->setActionHandler(wxEventHandler(PnlElemProperties::OnActionBtn));
    return properties;
}

void PnlElemProperties::AddEditors(const std::map<wxString, wxWindow*>& editors)
{
    for (const auto& [key, window] : editors) {
        m_controls[key] = window;
        if (auto* combo = dynamic_cast<wxComboBox*>(window))
            m_listedChoices[combo] = combo->GetCount();
    }
}

std::pair<int, int> PnlElemProperties::PartInView() const
{
    const int top = m_properties->CalcUnscrolledPosition(wxPoint(0, 0)).y;
    return { top, top + m_properties->GetClientSize().y };
}

int PnlElemProperties::NearRows(int shownHeight)
{
    return std::max(LeastNearRows, shownHeight);
}

void PnlElemProperties::ShowRowsNearView()
{
    if (m_showingRows || m_rows.empty() || !m_file || ShownElementRemoved())
        return;
    m_showingRows = true;
    std::vector<std::size_t> toMake;
    std::vector<std::size_t> toDrop;
    const auto sort = [&] {
        toMake.clear();
        toDrop.clear();
        const std::pair<int, int> view = PartInView();
        const int near = NearRows(view.second - view.first);
        const auto within = [&](const PropertyRow& row, int distance) {
            return row.top + row.advance > view.first - distance && row.top < view.second + distance;
        };
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            const PropertyRow& row = m_rows[i];
            if (row.windows.empty() && within(row, near))
                toMake.push_back(i);
            else if (!row.windows.empty() && !within(row, 2 * near) && !HoldsFocus(row))
                toDrop.push_back(i);
        }
    };
    sort();
    if (!toDrop.empty()) {
        // Nothing typed into a row is lost with it. What the edit sets off may show the
        // page anew: the rows are looked at again after it.
        Apply();
        sort();
    }
    if (!toMake.empty() || !toDrop.empty()) {
        m_properties->Freeze();
        MakeRows(toMake);
        DropRows(toDrop);
        LayoutBuilder::stretchValues(*m_properties, PropertiesLayoutBuilder::bottomOf(m_rows));
        m_properties->Thaw();
    }
    m_showingRows = false;
}

void PnlElemProperties::MakeRows(const std::vector<std::size_t>& rows)
{
    if (rows.empty())
        return;
    std::unique_ptr<PropertiesLayoutBuilder> maker = PropertiesBuilder();
    for (std::size_t i : rows) {
        maker->makeRow(m_rows[i]);
        PlaceInTabOrder(i);
    }
    AddEditors(maker->getControls());
    RefreshEditors(maker->getControls());
}

void PnlElemProperties::PlaceInTabOrder(std::size_t index)
{
    // The keys go from row to row down the page, whatever order the rows were made in.
    std::vector<wxWindow*>& windows = m_rows[index].windows;
    for (std::size_t before = index; before-- > 0;) {
        if (m_rows[before].windows.empty())
            continue;
        wxWindow* anchor = m_rows[before].windows.back();
        for (wxWindow* window : windows) {
            window->MoveAfterInTabOrder(anchor);
            anchor = window;
        }
        return;
    }
    for (std::size_t after = index + 1; after < m_rows.size(); ++after) {
        if (m_rows[after].windows.empty())
            continue;
        for (wxWindow* window : windows)
            window->MoveBeforeInTabOrder(m_rows[after].windows.front());
        return;
    }
}

void PnlElemProperties::DropRows(const std::vector<std::size_t>& rows)
{
    for (std::size_t i : rows) {
        for (wxWindow* window : m_rows[i].windows) {
            for (auto entry = m_controls.begin(); entry != m_controls.end();) {
                if (entry->second == window) {
                    m_shown.erase(entry->first);
                    entry = m_controls.erase(entry);
                } else {
                    ++entry;
                }
            }
            if (auto* combo = dynamic_cast<wxComboBox*>(window))
                m_listedChoices.erase(combo);
            window->Destroy();
        }
        m_rows[i].windows.clear();
    }
}

bool PnlElemProperties::HoldsFocus(const PropertyRow& row)
{
    return Holds(row, wxWindow::FindFocus());
}

bool PnlElemProperties::Holds(const PropertyRow& row, wxWindow* inner)
{
    return inner && std::any_of(row.windows.begin(), row.windows.end(), [inner](const wxWindow* window) {
        return window == inner || window->IsDescendant(inner);
    });
}

std::vector<wxWindow*> PnlElemProperties::KeyTargets(const PropertyRow& row)
{
    std::vector<wxWindow*> targets;
    std::copy_if(row.windows.begin(), row.windows.end(), std::back_inserter(targets), TakesKeys);
    return targets;
}

void PnlElemProperties::OnPageKey(wxKeyEvent& event)
{
    const bool tab = event.GetKeyCode() == WXK_TAB && (event.GetModifiers() & ~wxMOD_SHIFT) == 0;
    if (!tab || !StepFocus(dynamic_cast<wxWindow*>(event.GetEventObject()), !event.ShiftDown()))
        event.Skip();
}

bool PnlElemProperties::StepFocus(wxWindow* from, bool forward)
{
    // The toolkit takes Tab and Shift-Tab along the windows it knows when it has time to
    // learn the order of those made meanwhile: a held key outran it to the last row made
    // and on to the first. The rows know their order: the next one is made if need be.
    const auto holding = std::find_if(
        m_rows.begin(), m_rows.end(), [from](const PropertyRow& row) { return Holds(row, from); });
    if (holding == m_rows.end())
        return false;
    const std::ptrdiff_t step = forward ? 1 : -1;
    std::ptrdiff_t index = holding - m_rows.begin();
    std::vector<wxWindow*> targets = KeyTargets(*holding);
    auto at = std::find_if(targets.begin(), targets.end(),
        [from](const wxWindow* window) { return window == from || window->IsDescendant(from); });
    if (at != targets.end() && (forward ? at + 1 != targets.end() : at != targets.begin())) {
        (*(at + step))->SetFocusFromKbd();
        return true;
    }
    for (index += step; index >= 0 && index < static_cast<std::ptrdiff_t>(m_rows.size()); index += step) {
        const std::size_t row = static_cast<std::size_t>(index);
        ScrollToRow(row);
        if (m_rows[row].windows.empty()) {
            m_properties->Freeze();
            MakeRows({ row });
            LayoutBuilder::stretchValues(*m_properties, PropertiesLayoutBuilder::bottomOf(m_rows));
            m_properties->Thaw();
        }
        targets = KeyTargets(m_rows[row]);
        if (!targets.empty()) {
            (forward ? targets.front() : targets.back())->SetFocusFromKbd();
            return true;
        }
    }
    return false;
}

void PnlElemProperties::ScrollToRow(std::size_t index)
{
    const PropertyRow& row = m_rows[index];
    const auto [top, bottom] = PartInView();
    int unit = 0;
    m_properties->GetScrollPixelsPerUnit(nullptr, &unit);
    if (unit <= 0)
        return;
    const int end = row.top + std::max(row.advance, row.extent);
    int target = top;
    if (row.top < top)
        target = row.top;
    else if (end > bottom)
        target = end - (bottom - top);
    if (target == top)
        return;
    int x = 0;
    m_properties->GetViewStart(&x, nullptr);
    // Whole units, rounded so that the row is in view.
    m_properties->Scroll(x, target < top ? target / unit : (target + unit - 1) / unit);
}

bool PnlElemProperties::FocusBack()
{
    // Back to the field the user left, or to the first row in view: the page shows the
    // rows it showed.
    const wxRect shown(m_properties->GetScreenPosition(), m_properties->GetClientSize());
    wxWindow* last = m_lastFocus.get();
    if (last && TakesKeys(last) && shown.Contains(last->GetScreenRect())) {
        last->SetFocus();
        return true;
    }
    const auto [top, bottom] = PartInView();
    for (const PropertyRow& row : m_rows) {
        if (row.windows.empty() || row.top < top || row.top + row.extent > bottom)
            continue;
        const std::vector<wxWindow*> targets = KeyTargets(row);
        if (!targets.empty()) {
            targets.front()->SetFocus();
            return true;
        }
    }
    return false;
}

int PnlElemProperties::FittingCaptionWidth() const
{
    std::vector<wxString> captions = PropertiesLayoutBuilder::captions(m_file, m_elem);
    for (wxString& caption : InfoLayoutBuilder::captions(m_elem))
        captions.push_back(std::move(caption));
    return LayoutBuilder::fittingCaptionWidth(*m_properties, captions);
}

int PnlElemProperties::RightOfValues() const
{
    int right = 0;
    for (const auto* controls : { &m_controls, &m_infoControls })
        for (const auto& [key, window] : *controls)
            if (window->GetParent() == m_properties)
                right = std::max(right, window->GetRect().GetRight() + 1);
    return right;
}

void PnlElemProperties::BuildCondition(int valueWidth)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_condition->GetSizer()->Add(row, 0, wxEXPAND, 0);
    row->Add(new wxStaticText(m_condition, wxID_ANY, _("Select: ")), 0, wxALL, 5);
    // The text comes with the others' (RefreshValues), cut where the field cannot hold it.
    auto* field = new wxTextCtrl(
        m_condition, wxID_ANY, wxString(), wxPoint(5, 5), wxSize(valueWidth, 21), wxTE_PROCESS_ENTER);
    row->Add(field, 1, wxALL, 5);
    field->Bind(wxEVT_KILL_FOCUS, &PnlElemProperties::OnChange, this);
    field->Bind(wxEVT_TEXT_ENTER, &PnlElemProperties::OnChange, this);
    // Element layouts may list "condition" among their editors as well; the field of
    // this page then stands beside that one under a name of its own, so an edit in
    // either is applied.
    m_controls[m_controls.count("condition") ? wxString("condition ") : wxString("condition")] = field;
    m_condition->Layout();
}

void PnlElemProperties::Clear(bool apply)
{
    if (apply && m_file)
        Apply();
    m_nameLabel = nullptr;
    Forget();
    m_rows.clear();
    m_properties->Scroll(0, 0);
    m_properties->DestroyChildren();
    m_condition->GetSizer()->Clear(true);
    m_condition->Layout();
    m_controls.clear();
    m_infoControls.clear();
    m_shown.clear();
    m_listedChoices.clear();
}

namespace {

// The parameter an entry of the control map edits: the condition page's field may stand
// under "condition " beside the properties page's editor of "condition".
wxString ParameterOf(const wxString& key)
{
    return key.Strip(wxString::trailing);
}

// The text an editor holds; false for a window that is no editor of a text.
bool EditorText(const wxWindow* window, wxString& text)
{
    if (const auto* edit = dynamic_cast<const wxTextCtrl*>(window)) {
        text = edit->GetValue();
        return true;
    }
    if (const auto* combo = dynamic_cast<const wxComboBox*>(window)) {
        text = combo->GetValue();
        return true;
    }
    return false;
}

// A read-only list shows nothing but its entries, and the reader of a parameter takes
// more texts than its list offers (a bool's "1" and "0", a material the database lacks).
// Such a text stands after the `listed` entries for as long as it is shown.
void ShowStoredChoice(wxComboBox& box, unsigned listed, const wxString& text)
{
    while (box.GetCount() > listed)
        box.Delete(box.GetCount() - 1);
    if (box.FindString(text, true) == wxNOT_FOUND)
        box.Append(text);
    box.SetValue(text);
}

} // namespace

bool PnlElemProperties::Apply()
{
    const std::vector<ParameterChange> changes = EditedParameters();
    if (changes.empty())
        return false;
    ChangeParameters(m_file, m_elem, changes);
    return true;
}

wxQZ::TextCtrl* PnlElemProperties::FocusedField() const
{
    auto* field = dynamic_cast<wxQZ::TextCtrl*>(wxWindow::FindFocus());
    return field && IsDescendant(field) ? field : nullptr;
}

bool PnlElemProperties::HasPendingEdit() const
{
    // Asked at every idle turn. A field commits what it holds when it loses the focus, so
    // only the pane that has the focus can hold text not committed yet.
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus || !IsDescendant(focus))
        return false;
    const auto* field = dynamic_cast<const wxQZ::TextCtrl*>(focus);
    return (field && field->hasUncommittedText()) || !EditedParameters().empty();
}

void PnlElemProperties::CommitPendingEdit()
{
    // A field of the summary commits through its row; the editors of the properties and
    // condition pages, combo boxes among them, through Apply().
    if (wxQZ::TextCtrl* field = FocusedField())
        field->applyValueAndNotify();
    Apply();
}

std::vector<ParameterChange> PnlElemProperties::EditedParameters() const
{
    if (!m_file || ShownElementRemoved())
        return {};
    std::map<wxString, wxString> edited;
    for (const auto& [key, window] : m_controls) {
        const wxString name = ParameterOf(key);
        if (!dynamic_cast<const wxTextCtrl*>(window)
            && (name == "spectrum" || dynamic_cast<const wxButton*>(window)))
            continue;
        wxString text;
        if (!EditorText(window, text)) {
            LogError(
                wxString::Format(_("PnlElemProperties::Apply: unknown control for parameter '%s'"), name));
            continue;
        }
        // Only what the user changed is written back: an editor may show a stored text
        // in another form than the document holds it.
        const auto shown = m_shown.find(key);
        if (shown == m_shown.end() || shown->second != text)
            edited[name] = text;
    }
    return CollectParameterChanges(edited, [this](const wxString& name) { return GetParameter(name); });
}

void PnlElemProperties::ChangeParameters(
    ABCDFile* file, ABCD::Element* element, const std::vector<ParameterChange>& changes)
{
    ABCD::Element& target = element ? *element : *file;
    ParameterChangeCommand::Submit(new CMD_ParameterChanged(file, element ? element->GetId() : 0, changes));
    ParameterChangeCommand::Write(target, changes, true);
}

std::string PnlElemProperties::StoredText(const wxString& name) const
{
    const ABCD::Element* source = Target();
    wxString parameter = name;
    if (PropertiesLayoutBuilder::isLinkedKey(name, parameter))
        source = PropertiesLayoutBuilder::linkedDocument(m_elem);
    std::string value;
    if (!source || !source->GetParameter(parameter.utf8_string(), value, false))
        WXQZ_TRACE("PnlElemProperties::GetParameter: parameter '%s' has no value", name);
    return value;
}

wxString PnlElemProperties::GetParameter(const wxString& name) const
{
    return wxString::FromUTF8(StoredText(name));
}

wxString PnlElemProperties::GetParameterOfWindow(const wxWindow* window) const
{
    for (; window; window = window->GetParent())
        for (const auto& [key, editor] : m_controls)
            if (editor == window)
                return ParameterOf(key);
    return wxString();
}

void PnlElemProperties::RefreshValues()
{
    if (ShownElementRemoved()) {
        // Never touch what left the document: show the document itself, or nothing
        // when it is gone.
        ABCDFile* file = ABCDFileManager::Get().Contains(m_file) ? m_file : nullptr;
        Forget();
        SetElement(file, nullptr, true);
        return;
    }
    Freeze();
    if (m_nameLabel && m_elem)
        m_nameLabel->SetLabelText(ShownName(m_elem->GetName()));
    m_propList->RefreshValues();
    RefreshEditors(m_controls);
    UpdateInfo();
    Thaw();
}

void PnlElemProperties::RefreshEditors(const std::map<wxString, wxWindow*>& editors)
{
    for (const auto& [key, window] : editors) {
        wxString linked;
        if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) {
            ShowStoredText(*edit, StoredText(ParameterOf(key)));
            // The linked set-up's variables are that document's, edited there.
            if (PropertiesLayoutBuilder::isLinkedKey(key, linked))
                edit->SetEditable(false);
        } else if (auto* combo = dynamic_cast<wxComboBox*>(window)) {
            ShowStoredChoice(*combo, m_listedChoices[combo], GetParameter(ParameterOf(key)));
        }
        wxString text;
        if (EditorText(window, text))
            m_shown[key] = text;
    }
    UpdateToolTips(editors);
    UpdateErrorTips(editors);
}

void PnlElemProperties::UpdateToolTips(const std::map<wxString, wxWindow*>& editors)
{
    for (const auto& [key, window] : editors) {
        auto* field = dynamic_cast<wxTextCtrl*>(window);
        if (!field)
            continue;
        // A field that shows its text cut tells why, on the document's page too, which
        // otherwise has no tips. A name or text of millions of characters would make a
        // tip as wide as the screen, laid out for seconds.
        wxString tip;
        wxString linked;
        if (PropertiesLayoutBuilder::isLinkedKey(key, linked)) {
            if (ABCD::Element* document = PropertiesLayoutBuilder::linkedDocument(m_elem))
                tip = ShownName(document->GetEvaluatedParameter(linked.utf8_string()));
        } else if (!field->IsEditable()) {
            tip = TooLongToEdit();
        } else if (m_elem) {
            tip = ShownName(m_elem->GetEvaluatedParameter(ParameterOf(key).utf8_string()));
        }
        if (auto* qz = dynamic_cast<wxQZ::TextCtrl*>(field))
            qz->SetToolTip(tip);
        else
            field->wxWindow::SetToolTip(tip);
    }
}

void PnlElemProperties::UpdateErrorTips(const std::map<wxString, wxWindow*>& editors)
{
    // The document's own variables fail like any element's parameter.
    ABCD::Element* target = Target();
    if (!target)
        return;
    for (const auto& [key, window] : editors) {
        const wxString name = ParameterOf(key);
        const wxString errors = wxString::FromUTF8(target->GetErrors(name.utf8_string()));
        if (auto* qz = dynamic_cast<wxQZ::TextCtrl*>(window))
            qz->SetErrorTip(errors);
        else if (!errors.empty())
            LogError(wxString::Format(_("Parameter: %s: %s"), name, wxString(errors).Trim(false).Trim(true)));
    }
}

void PnlElemProperties::UpdateInfo()
{
    if (!m_elem || m_infoControls.empty())
        return;
    const auto found = m_infoControls.find("wavelength");
    auto* field = found == m_infoControls.end() ? nullptr : dynamic_cast<wxTextCtrl*>(found->second);
    if (!field)
        return;
    wxString text = field->GetValue();
    if (text.empty()) {
        field->ChangeValue(m_wavelength);
        text = m_wavelength;
    }
    double nanometres = 0;
    if (!text.ToCDouble(&nanometres))
        return;
    m_wavelength = text;
    // Values of an element whose run went beyond a bound on its work, or was abandoned,
    // would be those of a part of it: the rows stay empty, and the log tells why.
    ABCD::Beam::Bound bound = ABCD::Beam::Bound::None;
    std::map<wxString, wxString> values;
    const wxString abandoned = RunOrAbandon(
        [&] {
            ABCD::ElementInfoEvaluator evaluator(*m_elem);
            const bool whole = evaluator.computeVariables(nanometres * 1e-9);
            bound = evaluator.getBound();
            for (const auto& [formula, window] : m_infoControls)
                if (whole && dynamic_cast<wxStaticText*>(window))
                    values[formula] = InfoLayoutBuilder::valueText(evaluator, formula);
        },
        [&] { values.clear(); });
    for (const auto& [formula, window] : m_infoControls)
        if (auto* label = dynamic_cast<wxStaticText*>(window)) {
            const auto value = values.find(formula);
            label->SetLabel(value == values.end() ? wxString() : value->second);
        }
    m_bounds.Tell(m_elem, abandoned.empty() ? ABCD::Beam::BoundText(bound) : abandoned,
        wxString::Format(_("The information of '%s'"), ShownName(m_elem->GetName())));
}

void PnlElemProperties::OnElementSelect(ABCDElementEvent& event)
{
    SetElement(event.GetFile(), event.GetElement(), false);
    event.Skip();
}

void PnlElemProperties::OnFileModified(wxCommandEvent& event)
{
    event.Skip();
    const int flags = event.GetInt();
    if ((flags & ABCD::Element::TreeChanged) && m_file
        && ABCDFileManager::Get().GetName(m_file) == event.GetString()) {
        m_propList->Rebuild(m_file);
        // An element moved into another group computes its information there.
        if (ShownElementRemoved())
            RefreshValues();
        else
            UpdateInfo();
    }
    if (flags == ABCD::Element::ParameterChanged)
        RefreshValues();
}

void PnlElemProperties::OnFileClosed(wxCommandEvent& event)
{
    event.Skip();
    if (m_file && !ABCDFileManager::Get().Contains(m_file)) {
        Forget();
        SetElement(nullptr, nullptr, true);
    }
}

void PnlElemProperties::OnChange(wxEvent& event)
{
    Apply();
    event.Skip();
}

void PnlElemProperties::OnCommit(wxEvent&)
{
    Apply();
}

void PnlElemProperties::OnSelectFile(wxEvent& event)
{
    auto* button = dynamic_cast<wxButton*>(event.GetEventObject());
    auto* edit = button ? static_cast<wxTextCtrl*>(button->GetClientData()) : nullptr;
    if (!edit)
        return;
    const wxString current = edit->GetValue();
    wxQZ::FileQuestion question;
    question.parent = this;
    question.title = _("Select file ...");
    question.folder = wxFileName(current).GetPath();
    question.name = current;
    question.flags = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    const wxString path = wxQZ::AskFile(question);
    if (path.empty())
        return;
    edit->SetValue(path);
    Apply();
}

void PnlElemProperties::OnActionBtn(wxEvent& event)
{
    if (!m_elem)
        return;
    const wxObject* button = event.GetEventObject();
    for (const auto& [key, window] : m_controls) {
        if (window != button)
            continue;
        // The element writes what its action changes straight into itself; the change is
        // made one undo step here, as an edit in the pane is.
        const std::map<wxString, wxString> before = StoredTexts(*m_elem);
        m_elem->PerformAction(ParameterOf(key).utf8_string());
        const std::vector<ParameterChange> changes
            = CollectParameterChanges(StoredTexts(*m_elem), [&before](const wxString& name) {
                  const auto old = before.find(name);
                  return old == before.end() ? wxString() : old->second;
              });
        if (!changes.empty())
            ParameterChangeCommand::Submit(new CMD_ParameterChanged(m_file, m_elem->GetId(), changes));
        // The button is inside its own click handler: rebuild once that is over. The
        // editors' values predate the action and are discarded.
        CallAfter([this] {
            if (ShownElementRemoved())
                Forget();
            ABCDFile* file = m_file;
            ABCD::Element* element = m_elem;
            m_notebook->Freeze();
            Clear(false);
            m_file = file;
            m_elem = element;
            Build();
            m_notebook->Thaw();
        });
        return;
    }
}

void PnlElemProperties::OnWavelengthChanged(wxEvent& event)
{
    UpdateInfo();
    event.Skip();
}
