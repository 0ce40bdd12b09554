#include "UI/DlgSetupGroup.h"

#include "UI/LayoutAttributes.h"
#include "UI/PnlGroupVariable.h"
#include "UI/ShownName.h"

#include <ResonaraModel/ABCDGroup.h>
#include <set>
#include <string>
#include <tinyxml.h>
#include <unordered_set>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wxQZ/Prompt.h>
#include <wxQZ/XmlReader.h>

namespace {

// A sub-group of the tree and the container it was made from, null for one added.
class SubGroupData : public wxTreeItemData {
public:
    explicit SubGroupData(const TiXmlElement* declared)
        : declared(declared)
    {
    }
    const TiXmlElement* declared;
};

// The containers a layout nests its entries in.
bool IsContainer(const std::string& tag)
{
    return tag == ABCD::LAYOUT_GROUP || tag == ABCD::LAYOUT_ELEMENT || tag == ABCD::LAYOUT_VARS;
}

// Whether the tree shows a node of a layout: containers as sub-groups, named entries as
// variables. The rest (information rows, the sweep's default, comments) it keeps unseen.
bool HasItem(const TiXmlNode& node)
{
    const TiXmlElement* element = node.ToElement();
    return element && (IsContainer(element->ValueStr()) || element->Attribute("name"));
}

// Whether the user gave the variable of `item`, declared as `declared`, another name.
bool Renamed(const wxTreeCtrl& tree, const wxTreeItemId& item, const TiXmlElement& declared)
{
    return tree.GetItemText(item) != wxString::FromUTF8(declared.Attribute("name"));
}

} // namespace

DlgSetupGroup::DlgSetupGroup(wxWindow* parent, ABCD::Group* group)
    : wxDialog(parent, wxID_ANY, wxString::Format(_("Setup group '%s' ..."), ShownName(group->GetName())),
        wxDefaultPosition, wxSize(400, 400), wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxRESIZE_BORDER)
    , m_group(group)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_splitter = new wxSplitterWindow(
        this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D | wxSP_BORDER, "splitter");
    m_splitter->SetMinimumPaneSize(100);
    top->Add(m_splitter, 1, wxEXPAND | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const auto button = [&](const wxString& label, void (DlgSetupGroup::*handler)(wxCommandEvent&)) {
        auto* b = new wxButton(this, wxID_ANY, label);
        b->Bind(wxEVT_BUTTON, handler, this);
        buttons->Add(b);
    };
    button(_("add"), &DlgSetupGroup::OnBtnAdd);
    button(_("group"), &DlgSetupGroup::OnBtnAddGroup);
    button(_("del"), &DlgSetupGroup::OnBtnDelete);
    top->Add(buttons, 0, wxALL, 5);
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_CENTER | wxALL, 5);

    m_tree = new wxTreeCtrl(
        m_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTR_HAS_BUTTONS | wxTR_EDIT_LABELS);
    m_empty = new wxPanel(m_splitter);
    m_editor = new PnlGroupVariable(m_splitter);
    m_editor->Hide();
    m_splitter->SplitVertically(m_tree, m_empty, 1);

    if (const TiXmlElement* node = m_group->GetParameter()) {
        // Beside its variables' texts the group's node holds what the set-up leaves there:
        // what the group reads itself and the texts no variable declares.
        const std::unordered_set<std::string> variables = ABCD::DeclaredVariables(m_group->GetLayout());
        m_own = m_group->OwnParameters();
        m_kept = { "name", "condition" };
        for (const TiXmlAttribute* a = node->FirstAttribute(); a; a = a->Next())
            if (!variables.count(a->NameTStr()) || m_own.count(a->NameTStr()))
                m_kept.insert(a->NameTStr());
        m_room = m_kept.size() < wxQZ::MaxXmlAttributes ? wxQZ::MaxXmlAttributes - m_kept.size() : 0;
    }

    const wxTreeItemId root = m_tree->AddRoot(_("variables"));
    if (const TiXmlElement* layout = m_group->GetLayout()) {
        m_layout = std::make_unique<TiXmlElement>(*layout);
        for (const TiXmlElement* child = m_layout->FirstChildElement(); child;
             child = child->NextSiblingElement())
            AddLayoutNode(child, root);
    }
    m_tree->ExpandAll();

    Bind(wxEVT_TREE_SEL_CHANGED, &DlgSetupGroup::OnSelChanged, this);
    Bind(wxEVT_TREE_END_LABEL_EDIT, &DlgSetupGroup::OnEndLabelEdit, this);
    // F2 names the selected entry, as it renames an element in the document's tree; the
    // toolkit's tree knows only the slow second click.
    m_tree->Bind(wxEVT_TREE_KEY_DOWN, [this](wxTreeEvent& event) {
        const wxTreeItemId item = m_tree->GetSelection();
        if (event.GetKeyCode() == WXK_F2 && item.IsOk())
            m_tree->EditLabel(item);
        else
            event.Skip();
    });

    SetSizer(top);
    Layout();
    Centre();
}

DlgSetupGroup::~DlgSetupGroup() = default;

GroupVariableData* DlgSetupGroup::GetVariable(const wxTreeItemId& item) const
{
    return item.IsOk() ? dynamic_cast<GroupVariableData*>(m_tree->GetItemData(item)) : nullptr;
}

const TiXmlElement* DlgSetupGroup::Declared(const wxTreeItemId& item) const
{
    if (const GroupVariableData* variable = GetVariable(item))
        return variable->declared;
    const auto* group = item.IsOk() ? dynamic_cast<const SubGroupData*>(m_tree->GetItemData(item)) : nullptr;
    return group ? group->declared : nullptr;
}

void DlgSetupGroup::AddLayoutNode(const TiXmlElement* node, const wxTreeItemId& parent)
{
    if (!HasItem(*node))
        return;
    if (IsContainer(node->ValueStr())) {
        const wxTreeItemId item = m_tree->AppendItem(parent, _("Group"), -1, -1, new SubGroupData(node));
        for (const TiXmlElement* child = node->FirstChildElement(); child;
             child = child->NextSiblingElement())
            AddLayoutNode(child, item);
        return;
    }
    m_tree->AppendItem(
        parent, wxString::FromUTF8(node->Attribute("name")), -1, -1, new GroupVariableData(node));
}

void DlgSetupGroup::OnSelChanged(wxTreeEvent& event)
{
    GroupVariableData* variable = GetVariable(event.GetItem());
    m_editor->ShowVariable(variable, variable ? m_tree->GetItemText(event.GetItem()) : wxString());
    ShowPanel(variable ? static_cast<wxWindow*>(m_editor) : m_empty);
}

void DlgSetupGroup::ShowPanel(wxWindow* panel)
{
    wxWindow* shown = m_splitter->GetWindow2();
    if (shown == panel)
        return;
    m_splitter->Freeze();
    shown->Hide();
    m_splitter->ReplaceWindow(shown, panel);
    panel->Show();
    m_splitter->Thaw();
}

bool DlgSetupGroup::NameExists(const wxTreeCtrl& tree, const wxTreeItemId& item, const wxString& name)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk();
         child = tree.GetNextChild(item, cookie)) {
        if (tree.ItemHasChildren(child) ? NameExists(tree, child, name) : tree.GetItemText(child) == name)
            return true;
    }
    return false;
}

wxTreeItemId DlgSetupGroup::InsertionParent() const
{
    const wxTreeItemId selected = m_tree->GetSelection();
    if (selected.IsOk() && GetVariable(selected))
        return m_tree->GetItemParent(selected);
    return selected;
}

std::size_t DlgSetupGroup::CountVariables(const wxTreeItemId& item) const
{
    // A variable that names a text the node keeps anyway takes no room of its own.
    std::size_t count = GetVariable(item) && !m_kept.count(m_tree->GetItemText(item).utf8_string()) ? 1 : 0;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_tree->GetFirstChild(item, cookie); child.IsOk();
         child = m_tree->GetNextChild(item, cookie))
        count += CountVariables(child);
    return count;
}

void DlgSetupGroup::CollectNames(const wxTreeItemId& item, std::set<wxString>& names) const
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_tree->GetFirstChild(item, cookie); child.IsOk();
         child = m_tree->GetNextChild(item, cookie)) {
        if (m_tree->ItemHasChildren(child))
            CollectNames(child, names);
        else
            names.insert(m_tree->GetItemText(child));
    }
}

void DlgSetupGroup::OnBtnAdd(wxCommandEvent&)
{
    const wxTreeItemId parent = InsertionParent();
    if (!parent.IsOk())
        return;
    if (CountVariables(m_tree->GetRootItem()) >= m_room) {
        wxQZ::Prompt(wxString::Format(_("The group holds no more than %zu variables: a file of more would "
                                        "not be read back."),
                         m_room),
            wxString(), wxOK | wxICON_WARNING);
        return;
    }
    // Gathered once: a name tried against the whole tree each time would make every add
    // of a group of thousands take seconds.
    std::set<wxString> names;
    CollectNames(m_tree->GetRootItem(), names);
    for (const std::string& own : m_own)
        names.insert(wxString::FromUTF8(own));
    const wxString name = LayoutAttributes::FreeVariableName(
        [&names](const wxString& candidate) { return names.count(candidate) > 0; });
    const wxTreeItemId item = m_tree->AppendItem(parent, name, -1, -1, new GroupVariableData(nullptr));
    m_tree->Expand(parent);
    m_tree->SelectItem(item);
    m_tree->EditLabel(item);
}

void DlgSetupGroup::OnBtnAddGroup(wxCommandEvent&)
{
    const wxTreeItemId parent = InsertionParent();
    if (!parent.IsOk())
        return;
    const wxTreeItemId item = m_tree->AppendItem(parent, wxString(), -1, -1, new SubGroupData(nullptr));
    m_tree->Expand(parent);
    m_tree->SelectItem(item);
    m_tree->EditLabel(item);
}

void DlgSetupGroup::OnBtnDelete(wxCommandEvent&)
{
    const wxTreeItemId item = m_tree->GetSelection();
    if (!item.IsOk() || item == m_tree->GetRootItem())
        return;
    const wxString question = GetVariable(item) ? _("delete variable '%s'?") : _("delete group '%s'?");
    if (wxQZ::Prompt(
            wxString::Format(question, m_tree->GetItemText(item)), wxString(), wxYES_NO | wxICON_QUESTION)
        != wxYES)
        return;
    m_tree->UnselectAll();
    // The editor may show a variable of what goes.
    m_editor->ShowVariable(nullptr, wxString());
    ShowPanel(m_empty);
    m_tree->Delete(item);
}

void DlgSetupGroup::OnEndLabelEdit(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    if (event.IsEditCancelled() || !item.IsOk())
        return;
    const wxString label = event.GetLabel();
    if (GroupVariableData* variable = GetVariable(item)) {
        // A name the group cannot keep would vanish when it re-reads its variables, and
        // one of the group's own parameters would take the element's text for the
        // variable's (a cavity named "typeid" turns into a plain group).
        if (NameExists(*m_tree, m_tree->GetRootItem(), label) || !LayoutAttributes::IsVariableName(label)
            || m_own.count(label.utf8_string())) {
            event.Veto();
            return;
        }
        if (m_editor->GetVariable() == variable)
            m_editor->m_name->SetLabelText(label);
        return;
    }
    if (item == m_tree->GetRootItem())
        event.Veto();
}

bool DlgSetupGroup::Apply()
{
    TiXmlElement* node = m_group->GetParameter();
    if (!node)
        return false;
    TiXmlElement* vars = node->FirstChildElement(ABCD::LAYOUT_VARS);
    if (vars)
        vars->Clear();
    else if (m_tree->ItemHasChildren(m_tree->GetRootItem()))
        vars = node->InsertEndChild(TiXmlElement(ABCD::LAYOUT_VARS))->ToElement();
    if (vars) {
        WriteEntries(m_tree->GetRootItem(), m_layout.get(), *vars);
        CarryTexts(*node, *vars);
    }
    m_group->UpdateLayout();
    // The group's elements computed their formulas with the variables as they were: a
    // renamed or removed one would live on in their values while the file says otherwise.
    m_group->UpdateParameter();
    m_group->Modify(ABCD::Element::ParameterChanged);
    return true;
}

void DlgSetupGroup::WriteEntries(
    const wxTreeItemId& item, const TiXmlElement* declared, TiXmlElement& node) const
{
    // What the tree does not show stays where it stood among the entries it shows; an
    // entry added follows the one above it in the tree.
    const TiXmlNode* next = declared ? declared->FirstChild() : nullptr;
    const auto keepUpTo = [&](const TiXmlNode* entry) {
        for (; next && next != entry; next = next->NextSibling())
            if (!HasItem(*next))
                node.InsertEndChild(*next);
        if (next)
            next = next->NextSibling();
    };
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_tree->GetFirstChild(item, cookie); child.IsOk();
         child = m_tree->GetNextChild(item, cookie)) {
        if (const TiXmlElement* entry = Declared(child))
            keepUpTo(entry);
        WriteItem(child, node);
    }
    keepUpTo(nullptr);
}

void DlgSetupGroup::WriteItem(const wxTreeItemId& item, TiXmlElement& parent) const
{
    const TiXmlElement* declared = Declared(item);
    if (const GroupVariableData* data = GetVariable(item)) {
        const wxString name = m_tree->GetItemText(item);
        if (!declared) {
            auto* variable = new TiXmlElement(data->kind.utf8_string());
            variable->SetAttribute("name", name.utf8_string());
            if (!data->caption.empty())
                variable->SetAttribute("caption", data->caption.utf8_string());
            parent.LinkEndChild(variable);
            return;
        }
        // Only what the user changed is written anew: a text the dialog shows in another
        // form than the layout holds it stays as it was.
        auto* variable = new TiXmlElement(*declared);
        parent.LinkEndChild(variable);
        if (data->kind != wxString::FromUTF8(declared->ValueStr()))
            variable->SetValue(data->kind.utf8_string());
        if (Renamed(*m_tree, item, *declared))
            variable->SetAttribute("name", name.utf8_string());
        const char* caption = declared->Attribute("caption");
        if (data->caption == (caption ? wxString::FromUTF8(caption) : wxString()))
            return;
        if (data->caption.empty())
            variable->RemoveAttribute("caption");
        else
            variable->SetAttribute("caption", data->caption.utf8_string());
        return;
    }
    // A sub-group added is written once it holds an entry; one the group had stays with
    // its caption until the user deletes it.
    if (!declared && !m_tree->ItemHasChildren(item))
        return;
    auto* group = new TiXmlElement(declared ? declared->ValueStr() : ABCD::LAYOUT_GROUP);
    if (declared)
        for (const TiXmlAttribute* a = declared->FirstAttribute(); a; a = a->Next())
            group->SetAttribute(a->NameTStr(), a->ValueStr());
    parent.LinkEndChild(group);
    WriteEntries(item, declared, *group);
}

void DlgSetupGroup::CollectRenames(
    const wxTreeItemId& item, std::map<std::string, std::vector<std::string>>& renamed) const
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_tree->GetFirstChild(item, cookie); child.IsOk();
         child = m_tree->GetNextChild(item, cookie)) {
        const GroupVariableData* variable = GetVariable(child);
        if (variable && variable->declared && Renamed(*m_tree, child, *variable->declared))
            renamed[variable->declared->Attribute("name")].push_back(
                m_tree->GetItemText(child).utf8_string());
        CollectRenames(child, renamed);
    }
}

void DlgSetupGroup::CarryTexts(TiXmlElement& node, const TiXmlElement& vars) const
{
    std::map<std::string, std::vector<std::string>> renamed;
    CollectRenames(m_tree->GetRootItem(), renamed);
    const std::unordered_set<std::string> before = ABCD::DeclaredVariables(m_layout.get());
    const std::unordered_set<std::string> after = ABCD::DeclaredVariables(&vars);
    // Looked up once: the XML library searches an element's attributes one by one.
    std::map<std::string, TiXmlAttribute*> texts;
    for (TiXmlAttribute* a = node.FirstAttribute(); a; a = a->Next())
        texts.emplace(a->NameTStr(), a);

    // A renamed variable keeps its text in its place. The old name keeps it too while
    // the group reads it as one of its own parameters or another declaration still names
    // it (a layout may declare a name twice): a rename changes no value of a name the
    // user did not rename, and the new name gets a copy.
    std::vector<std::pair<TiXmlAttribute*, std::string>> moved;
    std::vector<std::pair<std::string, std::string>> copied;
    std::set<std::string> dropped;
    for (const auto& [old, names] : renamed) {
        const auto text = texts.find(old);
        if (text == texts.end())
            continue;
        bool stays = m_own.count(old) || after.count(old);
        for (const std::string& name : names) {
            if (!after.count(name))
                continue;
            if (stays)
                copied.emplace_back(name, text->second->ValueStr());
            else
                moved.emplace_back(text->second, name);
            stays = true;
            // A text left under the new name by a variable gone earlier gives way.
            if (texts.count(name) && !renamed.count(name))
                dropped.insert(name);
        }
    }
    // The texts of removed variables would pile up until the file held more attributes
    // than it is read back with.
    for (const std::string& name : before)
        if (!after.count(name) && !m_own.count(name) && !renamed.count(name) && texts.count(name))
            dropped.insert(name);
    for (const std::string& name : dropped)
        node.RemoveAttribute(name);
    for (const auto& [text, name] : moved)
        text->SetName(name);
    for (const auto& [name, text] : copied)
        node.SetAttribute(name, text);
}
