/*
 * Shows a parameter as a check box, with "1" for checked, "0" for unchecked and a third state for
 * no value. Create reads the layout and calls Reset to load the parameter, clicks are announced as
 * ppEVT_CHANGED, and only Apply writes the parameter back.
 */
#include "wxQZ/ParamPanel/PP_Bool.h"

#include "wxQZ/EventManager.h"
#include "wxQZ/ParamPanel/ParamLayout.h"
#include "wxQZ/ParamPanel/ParamPanelEvents.h"
#include "wxQZ/ParamPanel/ParamRules.h"

namespace wxQZ {

PP_Bool::PP_Bool(AParamSource* params)
    : PP_SimpleElement(params)
{
}

PP_Bool::~PP_Bool() = default;

wxWindow* PP_Bool::Create(wxWindow* parent, const IParamLayout* layout, const wxString& basePath)
{
    PP_SimpleElement::Create(parent, layout, basePath);
    const wxString label = layout->Attribute("label", LastPathPart(basePath));
    wxString text;
    if (layout->Attribute("default", &text))
        m_default = ReadBool(text) ? 1 : 0;
    else
        m_allow3rdState = true;
    // An explicit needvalue overrides what the presence of a default implied about the third
    // state.
    if (layout->Attribute("needvalue", &text))
        m_allow3rdState = !ReadBool(text);
    // The box always has three states, so Reset can show a missing parameter as undetermined even
    // when the user may not choose that state.
    long style = wxCHK_3STATE;
    if (m_allow3rdState)
        style |= wxCHK_ALLOW_3RD_STATE_FOR_USER;
    if (!wxCheckBox::Create(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, style))
        return nullptr;
    Reset();
    if (layout->Attribute("tip", &text))
        SetToolTip(text);
    Bind(wxEVT_CHECKBOX, &PP_Bool::OnClick, this);
    return this;
}

bool PP_Bool::Apply()
{
    const wxCheckBoxState state = Get3StateValue();
    // A value equal to the default is removed rather than stored. With a default of 1, checked
    // removes the parameter and unchecked stores "0".
    if (state == wxCHK_UNDETERMINED || (m_default >= 0 && (state == wxCHK_CHECKED) == (m_default == 1)))
        RemoveParamString(m_path);
    else
        SetParamString(m_path, GetString());
    return true;
}

bool PP_Bool::Reset()
{
    if (m_default >= 0) {
        const wxString defaultText = m_default == 1 ? "1" : "0";
        Set3StateValue(ReadBool(GetParamString(m_path, defaultText)) ? wxCHK_CHECKED : wxCHK_UNCHECKED);
    } else if (HasParamString(m_path)) {
        Set3StateValue(ReadBool(GetParamString(m_path, "1")) ? wxCHK_CHECKED : wxCHK_UNCHECKED);
    } else {
        Set3StateValue(wxCHK_UNDETERMINED);
    }
    return true;
}

bool PP_Bool::GetParamValue(const wxString& path, wxString& value) const
{
    if (path != m_path)
        return false;
    // An undetermined box also answers true, with an empty value.
    value = GetString();
    return true;
}

wxString PP_Bool::GetString() const
{
    switch (Get3StateValue()) {
    case wxCHK_CHECKED:
        return "1";
    case wxCHK_UNCHECKED:
        return "0";
    default:
        return wxString();
    }
}

void PP_Bool::OnClick(wxCommandEvent&)
{
    ParamPanelEvent changed(ppEVT_CHANGED, m_params, this, nullptr);
    changed.SetPath(m_path);
    changed.SetString(GetString());
    changed.SetInt(1);
    EventManager::Get().ProcessEvent(changed);
}

} // namespace wxQZ
