/*
 * Supplies the common base of the panel elements: neutral answers for elements that don't override
 * a query, and access to the parameter source. With a null source, reads return the given default
 * and writes or removals do nothing.
 */
#include "wxQZ/ParamPanel/PP_Element.h"

#include "wxQZ/ParamPanel/ParamLayout.h"
#include "wxQZ/ParamPanel/ParamRules.h"
#include "wxQZ/ParamSource/AParamSource.h"

namespace wxQZ {

PP_Element::PP_Element(AParamSource* params)
    : m_params(params)
{
}

PP_Element::~PP_Element() = default;

bool PP_Element::IsSane()
{
    return true;
}

void PP_Element::ReplaceParamSource(AParamSource* params)
{
    m_params = params;
}

bool PP_Element::GetParamValue(const wxString&, wxString&) const
{
    return false;
}

void PP_Element::SetLabelWidth(int)
{
}

void PP_Element::SetValueWidth(int)
{
}

int PP_Element::GetLabelWidth()
{
    return 0;
}

int PP_Element::GetValueWidth()
{
    return 0;
}

void PP_Element::SetParamString(const wxString& path, const wxString& value)
{
    if (m_params)
        m_params->setString(path, value);
}

wxString PP_Element::GetParamString(const wxString& path, const wxString& defaultValue) const
{
    return m_params ? m_params->getString(path, defaultValue) : defaultValue;
}

void PP_Element::RemoveParamString(const wxString& path)
{
    if (m_params)
        m_params->removeParam(path);
}

bool PP_Element::HasParamString(const wxString& path) const
{
    return m_params && m_params->hasParam(path);
}

PP_SimpleElement::~PP_SimpleElement() = default;

// Works out m_path from the base path and the node's "path" attribute, and makes no window.
// Derived classes call it first, ignore the null it returns and then create their own panel.
wxWindow* PP_SimpleElement::Create(wxWindow*, const IParamLayout* layout, const wxString& basePath)
{
    m_path = ElementPath(basePath, layout->Attribute("path", wxString()));
    return nullptr;
}

} // namespace wxQZ
