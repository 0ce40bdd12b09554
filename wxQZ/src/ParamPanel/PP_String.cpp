/*
 * Implements the labelled text elements for plain strings, whole numbers, real numbers and file
 * names. PP_String::Create does the shared work and calls the virtual CreateValueCtrl for the
 * field, so the other classes mainly replace that and the text check IsSane. Reset loads the
 * parameter into the field, each text event recolours it and announces the change, and Apply
 * checks the text before writing it.
 */
#include "wxQZ/ParamPanel/PP_String.h"

#include "ElementSupport.h"
#include "wxQZ/EventManager.h"
#include "wxQZ/ParamPanel/ParamLayout.h"
#include "wxQZ/ParamPanel/ParamPanelEvents.h"
#include "wxQZ/ParamPanel/ParamRules.h"
#include "wxQZ/UI/DoubleTextCtrlExtension.h"
#include "wxQZ/UI/FilenameCtrl.h"
#include "wxQZ/UI/TextCtrl.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace wxQZ {

PP_String::PP_String(AParamSource* params, int style, bool trim)
    : PP_SimpleElement(params)
    , m_style(style)
    , m_trim(trim)
{
}

PP_String::~PP_String() = default;

// An override must set m_text, which the other methods read and write, and return the window to
// lay out. The two may differ, as they do in PP_Filename.
wxWindow* PP_String::CreateValueCtrl(long style)
{
    m_text = new TextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, style);
    return m_text;
}

wxWindow* PP_String::Create(wxWindow* parent, const IParamLayout* layout, const wxString& basePath)
{
    PP_SimpleElement::Create(parent, layout, basePath);
    if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER))
        return nullptr;
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_label = new wxStaticText(this, wxID_ANY, layout->Attribute("label", LastPathPart(m_path)));
    sizer->Add(m_label, 0, wxALIGN_CENTER_VERTICAL, 0);
    wxString styleWords;
    if (layout->Attribute("style", &styleWords))
        m_style = static_cast<int>(ReadTextStyle(styleWords, m_style));
    m_valueCtrl = CreateValueCtrl(m_style);
    sizer->Add(m_valueCtrl, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_default = layout->Attribute("default", wxString());
    Reset();
    // Bound only after Reset, so a text event sent while the first value is loaded does not reach
    // OnText.
    Bind(wxEVT_TEXT, &PP_String::OnText, this);
    wxString tip;
    if (layout->Attribute("tip", &tip)) {
        wxPanel::SetToolTip(tip);
        m_label->SetToolTip(tip);
        // The cast to a reference throws if the control is not an AEditCtrl, so CreateValueCtrl
        // has to return one.
        dynamic_cast<AEditCtrl&>(*m_valueCtrl).SetToolTip(tip);
    }
    SetSizerAndFit(sizer);
    return this;
}

bool PP_String::IsSane(const wxString&)
{
    return true;
}

// Text equal to the loaded value passes without a check. A stored "abc" in a whole-number field
// therefore does not block the panel as long as nobody edits it.
bool PP_String::IsSane()
{
    const wxString text = m_text->GetValue();
    return text == m_value || IsSane(text);
}

// Unchanged text succeeds without a write. Invalid text is refused and leaves both m_value and the
// source as they were; text equal to the default removes the parameter.
bool PP_String::Apply()
{
    const wxString text = m_text->GetValue();
    if (text == m_value)
        return true;
    if (!IsSane(text))
        return false;
    m_value = text;
    if (text != m_default)
        SetParamString(m_path, text);
    else
        RemoveParamString(m_path);
    return true;
}

bool PP_String::Reset()
{
    m_value = GetParamString(m_path, m_default);
    // Shown with the default's look when it is the default; the text event announces it.
    m_text->SetValue(m_value, m_default);
    return true;
}

// Gives the text as it stands in the field, which may be unapplied or invalid.
bool PP_String::GetParamValue(const wxString& path, wxString& value) const
{
    if (path != m_path)
        return false;
    value = m_text->GetValue();
    return true;
}

void PP_String::SetLabelWidth(int width)
{
    SetWidth(m_label, width);
}

void PP_String::SetValueWidth(int width)
{
    SetWidth(m_valueCtrl, width);
}

int PP_String::GetLabelWidth()
{
    return m_label->GetSize().x;
}

int PP_String::GetValueWidth()
{
    return m_valueCtrl->GetSize().x;
}

void PP_String::OnText(wxCommandEvent& event)
{
    // Validity is judged on the text as typed, which IsSane and Apply check later; only
    // the announced text loses its blanks.
    const wxString typed = event.GetString();
    wxString announced = typed;
    // With trimming on, " 5 " is announced as "5", while the check below still sees the blanks.
    if (m_trim)
        announced.Trim(true).Trim(false);
    event.SetString(announced);
    const bool valid = IsSane(typed);
    m_text->SetBackgroundColour(valid ? *wxWHITE : wxColour(255, 200, 200));
    m_text->Refresh();
    ParamPanelEvent changed(ppEVT_CHANGED, m_params, this, nullptr);
    changed.SetPath(m_path);
    changed.SetString(announced);
    // Listeners get the verdict as 1 or 0 along with the text, because invalid text is announced
    // too.
    changed.SetInt(valid ? 1 : 0);
    EventManager::Get().ProcessEvent(changed);
}

PP_Int::~PP_Int() = default;

// An empty field is valid. The parsed number is dropped, as only success matters here.
bool PP_Int::IsSane(const wxString& text)
{
    long number = 0;
    return text.empty() || ReadWholeNumber(text, number);
}

wxWindow* PP_Int::CreateValueCtrl(long style)
{
    wxWindow* field = PP_String::CreateValueCtrl(style);
    // The base call has to come first because it creates m_text.
    m_text->extend(std::make_unique<DoubleTextCtrlExtension>());
    return field;
}

PP_Double::~PP_Double() = default;

bool PP_Double::IsSane(const wxString& text)
{
    double number = 0;
    return text.empty() || ReadRealNumber(text, number);
}

wxWindow* PP_Double::CreateValueCtrl(long style)
{
    wxWindow* field = PP_String::CreateValueCtrl(style);
    m_text->extend(std::make_unique<DoubleTextCtrlExtension>());
    return field;
}

PP_Filename::PP_Filename(AParamSource* params, int style, bool trim)
    : PP_String(params, style, trim)
{
}

PP_Filename::~PP_Filename() = default;

wxWindow* PP_Filename::CreateValueCtrl(long style)
{
    m_files = new FilenameCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, style);
    // m_text points to the edit field inside m_files, so the inherited methods work on the text
    // while the whole control, button included, is laid out.
    m_text = dynamic_cast<TextCtrl*>(m_files->GetEditCtrl());
    m_files->setFileSelectorMessage(_("Choose a file ..."));
    m_files->setFileFilters(wxEmptyString);
    return m_files;
}

wxWindow* PP_Filename::Create(wxWindow* parent, const IParamLayout* layout, const wxString& basePath)
{
    if (!PP_String::Create(parent, layout, basePath))
        return nullptr;
    wxString mustExist;
    if (layout->Attribute("fileMustExist", &mustExist))
        m_fileMustExist = ReadBool(mustExist);
    // Possible only after PP_String::Create, which makes m_files through CreateValueCtrl.
    m_files->setFileDialogFlags(wxFD_OPEN | (m_fileMustExist ? wxFD_FILE_MUST_EXIST : 0));
    return this;
}

// The disk is looked at on each call, so the same text can change its verdict when the file
// appears or goes. A directory does not count as a file.
bool PP_Filename::IsSane(const wxString& text)
{
    return text.empty() || !m_fileMustExist || wxFileName::FileExists(text);
}

wxWindow* PP_Filename::GetBrowseButton() const
{
    for (wxWindow* child : m_files->GetChildren())
        if (auto* button = dynamic_cast<wxButton*>(child))
            return button;
    return nullptr;
}

// The width covers field and button together: with 200 asked and a button of 30, the text gets
// 170. GetValueWidth adds the same two parts.
void PP_Filename::SetValueWidth(int width)
{
    const int buttonWidth = GetBrowseButton()->GetSize().x;
    SetWidth(m_text, width - buttonWidth);
    SetWidth(m_files, width);
    m_files->Layout();
}

int PP_Filename::GetValueWidth()
{
    return m_text->GetSize().x + GetBrowseButton()->GetSize().x;
}

} // namespace wxQZ
