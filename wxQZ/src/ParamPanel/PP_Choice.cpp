/*
 * Turns a layout node into a labelled drop-down bound to one parameter, or into a titled panel
 * that shows a further sub-panel depending on that drop-down. Create builds the controls and ends
 * by loading the stored parameter through Reset; a user's selection is announced on the event bus,
 * and Apply writes it back. The panel gives its own layout node to an inner PP_Choice and looks
 * among the node's "case" children for the one whose "value" equals the chosen value. In cached
 * mode the sub-panels are built up front and shown or hidden; otherwise the current one is
 * destroyed and a new one built when the value changes.
 */
#include "wxQZ/ParamPanel/PP_Choice.h"

#include "ElementSupport.h"
#include "NeedLayout.h"
#include "wxQZ/Debug/Trace.h"
#include "wxQZ/EventManager.h"
#include "wxQZ/ParamPanel/PP_BasePanel.h"
#include "wxQZ/ParamPanel/ParamLayout.h"
#include "wxQZ/ParamPanel/ParamPanelEvents.h"
#include "wxQZ/ParamPanel/ParamRules.h"

#include <algorithm>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace wxQZ {

namespace {

// Separators go only between entries: "a" and "b" with ',' give "a,b", one entry is returned as it
// is, and an empty array gives an empty string.
wxString Join(const wxArrayString& entries, wxUniChar separator)
{
    wxString joined;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += entries[i];
    }
    return joined;
}

} // namespace

PP_Choice::PP_Choice(AParamSource* params)
    : PP_SimpleElement(params)
{
}

PP_Choice::~PP_Choice() = default;

wxWindow* PP_Choice::Create(wxWindow* parent, const IParamLayout* layout, const wxString& basePath)
{
    // The base call only sets m_path, which Reset needs below. Its result is null by design and is
    // ignored.
    PP_SimpleElement::Create(parent, layout, basePath);
    if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER))
        return nullptr;
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_label = new wxStaticText(this, wxID_ANY, layout->Attribute("label", LastPathPart(basePath)));
    sizer->Add(m_label, 0, wxALIGN_CENTER_VERTICAL, 0);
    wxString text;
    if (layout->Attribute("choices", &text)) {
        const wxUniChar separator = ChoiceSeparator(layout->Attribute("choice_sep", wxString()));
        // The entries already in m_choices are joined with the same separator that later splits
        // the finished text, so they come apart again in the same way.
        text = ExpandDefaultMarker(text, Join(m_choices, separator), separator);
        wxCommandEvent offer(ppEVT_CHOICE_STRING, GetId());
        offer.SetString(text);
        offer.SetInt(static_cast<int>(separator.GetValue()));
        // The list is split from the event's string after dispatch, so a handler that replaces the
        // string changes the entries offered. The int tells it which separator to use.
        EventManager::Get().ProcessEvent(offer);
        m_choices = SplitChoices(offer.GetString(), separator);
    }
    const wxString valueSep = layout->Attribute("value_sep", wxString());
    // Only the first character of "value_sep" counts. This runs before the wxChoice is made
    // because the control takes its shown entries from m_choices. Without the attribute, the shown
    // text itself serves as the value.
    if (!valueSep.empty())
        SplitChoiceValues(m_choices, m_values, valueSep[0]);
    const long style = ReadTextStyle(layout->Attribute("style", wxString()), 0);
    m_choice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, m_choices, style);
    sizer->Add(m_choice, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_default = layout->Attribute("default", wxString());
    // Reset uses m_choice, m_values, m_default and m_path, so it can run only once these are set.
    Reset();
    if (layout->Attribute("tip", &text)) {
        SetToolTip(text);
        m_label->SetToolTip(text);
        m_choice->SetToolTip(text);
    }
    Bind(wxEVT_CHOICE, &PP_Choice::OnSelect, this);
    SetSizerAndFit(sizer);
    return this;
}

// m_values runs parallel to the shown entries, so the selected index picks the stored value. With
// nothing selected the result is empty.
wxString PP_Choice::GetValue() const
{
    const int selected = m_choice->GetSelection();
    if (selected == wxNOT_FOUND)
        return wxString();
    if (!m_values.empty())
        return m_values[static_cast<size_t>(selected)];
    return m_choice->GetString(static_cast<unsigned int>(selected));
}

// Falls back from m_values to the shown text and then to an empty string. With two values and
// three entries, index 2 gives the third entry's text and index 3 gives an empty string.
wxString PP_Choice::GetValue(unsigned int i) const
{
    if (i < m_values.size())
        return m_values[i];
    return i < m_choice->GetCount() ? m_choice->GetString(i) : wxString();
}

// The longer list counts, so a loop up to this number reaches each index that GetValue(i) can
// answer.
unsigned int PP_Choice::GetValueCount() const
{
    return std::max(m_choice->GetCount(), static_cast<unsigned int>(m_values.size()));
}

// Separate values are matched with case, shown entries without it. An unknown value gives
// wxNOT_FOUND.
int PP_Choice::GetValueIndex(const wxString& value) const
{
    if (!m_values.empty())
        return m_values.Index(value, true);
    return m_choice->FindString(value, false);
}

// Writes only when the selection differs from the value last loaded or applied. Choosing the
// default removes the parameter instead of storing it, so with default "a" a change from "b" to
// "a" leaves no entry at m_path.
bool PP_Choice::Apply()
{
    const wxString value = GetValue();
    if (value != m_value) {
        m_value = value;
        if (value == m_default)
            RemoveParamString(m_path);
        else
            SetParamString(m_path, value);
    }
    return true;
}

bool PP_Choice::Reset()
{
    const wxString text = GetParamString(m_path, m_default);
    if (!m_values.empty()) {
        // An unknown stored text yields wxNOT_FOUND here and clears the selection. In the branch
        // below it leaves the selection as it was.
        m_choice->SetSelection(m_values.Index(text, true));
    } else {
        const int found = m_choice->FindString(text, false);
        if (found != wxNOT_FOUND)
            m_choice->SetSelection(found);
    }
    // Taken from the control, not from the source: when the stored text matches no entry, Apply
    // sees no change and leaves that text in place until the user picks something else.
    m_value = GetValue();
    return true;
}

// Answers with the current selection, even if it has not been applied yet.
bool PP_Choice::GetParamValue(const wxString& path, wxString& value) const
{
    if (path != m_path)
        return false;
    value = GetValue();
    return true;
}

void PP_Choice::SetLabelWidth(int width)
{
    SetWidth(m_label, width);
}

void PP_Choice::SetValueWidth(int width)
{
    SetWidth(m_choice, width);
}

int PP_Choice::GetLabelWidth()
{
    return m_label->GetSize().x;
}

int PP_Choice::GetValueWidth()
{
    return m_choice->GetSize().x;
}

void PP_Choice::OnSelect(wxCommandEvent&)
{
    ParamPanelEvent changed(ppEVT_CHANGED, m_params, this, nullptr);
    changed.SetPath(m_path);
    changed.SetString(GetValue());
    changed.SetInt(IsSane() ? 1 : 0);
    EventManager::Get().ProcessEvent(changed);
}

PP_ChoicePanel::PP_ChoicePanel(AParamSource* params)
    : PP_SimpleElement(params)
{
}

PP_ChoicePanel::~PP_ChoicePanel() = default;

wxWindow* PP_ChoicePanel::Create(wxWindow* parent, const IParamLayout* layout, const wxString& basePath)
{
    TraceLine(wxString::Format(
        _("[%s] [%s]: PP_ChoicePanel: path '%s'"), TraceTime(), "Create", GetXMLPath(layout)));
    PP_SimpleElement::Create(parent, layout, basePath);
    // Sub-panels get this folder as their base path, while the inner choice gets the caller's
    // basePath and thus addresses the parameter itself.
    m_path = PathFolder(m_path);
    if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER))
        return nullptr;
    // Sub-panels may be built long after the caller has freed its layout tree, so the panel keeps
    // its own copy.
    m_layout = layout->Clone();
    auto* sizer = new wxStaticBoxSizer(wxVERTICAL, this, layout->Attribute("title", wxString()));
    SetSizer(sizer);
    m_choice = new PP_Choice(m_params);
    if (!m_choice->Create(this, layout, basePath)) {
        Discard(m_choice);
        m_choice = nullptr;
        return nullptr;
    }
    sizer->Add(m_choice, 0, wxEXPAND | wxALL, 5);
    m_cached = ReadBool(layout->Attribute("cached", wxString()));
    if (m_cached) {
        for (unsigned int i = 0; i < m_choice->GetValueCount(); ++i) {
            PP_Panel* subPanel = SelectSubPanel(m_choice->GetValue(i));
            // A value without a matching case still takes a null slot. UpdatePanel finds the
            // sub-panel by selection index, so leaving slots out would shift the later ones.
            m_subPanels.push_back(subPanel);
            if (subPanel) {
                sizer->Add(subPanel, 1, wxEXPAND | wxALL, 5);
                sizer->Hide(subPanel);
            }
        }
    }
    // Must follow the cached build, since it calls UpdatePanel, which looks into m_subPanels. The
    // size hints come after it so that they include the sub-panel now shown.
    Reset();
    sizer->SetSizeHints(this);
    m_choice->Bind(wxEVT_CHOICE, &PP_ChoicePanel::OnChoiceChanged, this);
    Bind(ppEVT_NEED_LAYOUT, &PP_ChoicePanel::OnNeedLayout, this);
    return this;
}

// The first "case" child whose "value" matches exactly wins. Each call builds a new panel, and a
// value without a case gives null.
PP_Panel* PP_ChoicePanel::SelectSubPanel(const wxString& value)
{
    if (!m_layout)
        return nullptr;
    for (const IParamLayout* node = m_layout->GetFirstChild(); node; node = node->GetNextSibling()) {
        wxString caseValue;
        if (node->GetName() == "case" && node->Attribute("value", &caseValue) && caseValue == value)
            return CreateSubPanel(node);
    }
    return nullptr;
}

PP_Panel* PP_ChoicePanel::CreateSubPanel(const IParamLayout* node)
{
    if (!node)
        return nullptr;
    auto* subPanel = new PP_Panel(m_params);
    if (!subPanel->Create(this, node, m_path)) {
        Discard(subPanel);
        return nullptr;
    }
    subPanel->Reset();
    return subPanel;
}

// Does nothing while the value is unchanged, so repeated calls keep the current sub-panel and
// whatever was typed in it.
bool PP_ChoicePanel::UpdatePanel()
{
    const wxString value = m_choice->GetValue();
    if (value == m_value)
        return true;
    m_value = value;
    wxSizer* sizer = GetSizer();
    Freeze();
    if (!m_cached) {
        // Destroying a child window also takes it out of its sizer, so no separate detach is
        // needed before the new panel is added.
        if (m_subPanel)
            m_subPanel->Destroy();
        m_subPanel = SelectSubPanel(value);
        if (m_subPanel)
            sizer->Add(m_subPanel, 1, wxEXPAND | wxALL, 5);
    } else {
        if (m_subPanel)
            sizer->Hide(m_subPanel);
        const int selected = m_choice->GetChoiceCtrl()->GetSelection();
        m_subPanel = selected >= 0 && static_cast<size_t>(selected) < m_subPanels.size()
            ? m_subPanels[static_cast<size_t>(selected)]
            : nullptr;
        if (m_subPanel)
            sizer->Show(m_subPanel);
    }
    ParamPanelEvent needLayout(ppEVT_NEED_LAYOUT, m_params, this, nullptr);
    GetEventHandler()->ProcessEvent(needLayout);
    Thaw();
    return true;
}

// In cached mode hidden sub-panels are checked too, so an invalid entry in one of them makes the
// whole panel invalid.
bool PP_ChoicePanel::IsSane()
{
    if (m_cached) {
        for (auto it = m_subPanels.rbegin(); it != m_subPanels.rend(); ++it)
            if (*it && !(*it)->IsSane())
                return false;
    } else if (m_subPanel && !m_subPanel->IsSane()) {
        return false;
    }
    return m_choice->IsSane();
}

bool PP_ChoicePanel::Apply()
{
    bool all = true;
    if (m_cached) {
        // Apply stands on the left of && so that an earlier failure does not keep the remaining
        // panels from being applied. Hidden panels write their changes as well.
        for (auto it = m_subPanels.rbegin(); it != m_subPanels.rend(); ++it)
            if (*it)
                all = (*it)->Apply() && all;
    } else if (m_subPanel) {
        all = m_subPanel->Apply();
    }
    return m_choice->Apply() && all;
}

bool PP_ChoicePanel::Reset()
{
    // The choice is reloaded first because UpdatePanel picks the sub-panel from its value.
    bool all = m_choice->Reset();
    if (m_cached) {
        for (auto it = m_subPanels.rbegin(); it != m_subPanels.rend(); ++it)
            if (*it)
                all = (*it)->Reset() && all;
        UpdatePanel();
    } else {
        UpdatePanel();
        if (m_subPanel)
            all = m_subPanel->Reset() && all;
    }
    return all;
}

void PP_ChoicePanel::ReplaceParamSource(AParamSource* params)
{
    m_params = params;
    m_choice->ReplaceParamSource(params);
    if (m_subPanel)
        m_subPanel->ReplaceParamSource(params);
    for (PP_Panel* subPanel : m_subPanels)
        if (subPanel && subPanel != m_subPanel)
            subPanel->ReplaceParamSource(params);
}

// The sub-panel on show is asked before the cached ones, so its value wins when a hidden panel has
// the same path.
bool PP_ChoicePanel::GetParamValue(const wxString& path, wxString& value) const
{
    if (m_choice->GetParamValue(path, value))
        return true;
    if (m_subPanel && m_subPanel->GetParamValue(path, value))
        return true;
    for (auto it = m_subPanels.rbegin(); it != m_subPanels.rend(); ++it)
        if (*it && (*it)->GetParamValue(path, value))
            return true;
    return false;
}

void PP_ChoicePanel::OnChoiceChanged(wxCommandEvent& event)
{
    UpdatePanel();
    // This handler was bound to the inner choice after PP_Choice's own and therefore runs first.
    // Without Skip, OnSelect would not run and the change would not be announced.
    event.Skip();
}

void PP_ChoicePanel::OnNeedLayout(ParamPanelEvent& event)
{
    if (wxSizer* sizer = GetSizer()) {
        // Capping the width at its present size lets SetSizeHints refit the height without
        // widening the panel. The cap is lifted again afterwards.
        SetMaxSize(wxSize(GetSize().x, -1));
        sizer->Layout();
        sizer->SetSizeHints(this);
        SetMaxSize(wxDefaultSize);
    }
    event.Skip();
}

} // namespace wxQZ
