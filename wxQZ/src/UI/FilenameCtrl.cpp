/*
 * Text field with a button that asks for a file. The panel itself only arranges the two; value,
 * default, tips and signal all live in the inner TextCtrl, to which the methods forward. A chosen
 * path is written there and reported like typed text. Create() must succeed before the forwarding
 * methods are used, since the inner field does not exist earlier.
 */
#include "wxQZ/UI/FilenameCtrl.h"

#include "wxQZ/Prompt.h"
#include "wxQZ/UI/TextCtrl.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>

namespace wxQZ {

// As a wxEvtHandler it is unbound from the button by wx when it dies, which happens before the
// panel's base class destroys its children.
class FilenameCtrl::Impl : public wxEvtHandler {
public:
    void onSelectFileButtonPressed(wxCommandEvent&)
    {
        // The present text decides where the dialog opens; wxPATH_GET_VOLUME keeps the drive in
        // the folder on Windows.
        const wxFileName current(m_text->GetValue());
        FileQuestion question;
        question.parent = m_text->GetParent();
        question.title = m_message;
        question.folder = current.GetPath(wxPATH_GET_VOLUME);
        question.name = current.GetName();
        question.wildcard = m_filters;
        question.flags = m_flags;
        const wxString path = AskFile(question);
        // No answer leaves the text as it is and fires no signal.
        if (path.empty())
            return;
        m_text->SetValue(path);
        m_text->fireTextEnteredEvent();
    }

    TextCtrl* m_text = nullptr;
    wxButton* m_button = nullptr;
    wxString m_message = _("Select a file ...");
    // "*.*" would hide every file without a dot in its name.
    wxString m_filters = _("All files (*)|*");
    // Suits picking an existing file; a field that names a file to be written needs other flags
    // through setFileDialogFlags().
    long m_flags = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
};

FilenameCtrl::FilenameCtrl()
    : m_impl(std::make_unique<Impl>())
{
}

FilenameCtrl::FilenameCtrl(
    wxWindow* parent, int id, const wxString& value, const wxPoint& pos, const wxSize& size, long style)
    : m_impl(std::make_unique<Impl>())
{
    Create(parent, id, value, pos, size, style);
}

FilenameCtrl::~FilenameCtrl()
{
    // Done while m_impl still exists: an extension such as DoubleTextCtrlExtension reaches for
    // GetEditCtrl() when it is deactivated.
    clearExtensions();
}

bool FilenameCtrl::Create(
    wxWindow* parent, int id, const wxString& value, const wxPoint& pos, const wxSize& size, long style)
{
    // The caller's id goes to the text field below, not to the panel, so lookups by that id find
    // the field.
    if (!wxPanel::Create(parent, wxID_ANY, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER))
        return false;
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    SetSizer(sizer);
    m_impl->m_text = new TextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, style);
    sizer->Add(m_impl->m_text, 1, 0, 0);
    // Takes its height from the text field, which therefore has to be created first; -1 leaves the
    // width to the label.
    m_impl->m_button = new wxButton(this, wxID_ANY, " ... ", wxDefaultPosition,
        wxSize(-1, m_impl->m_text->GetSize().GetHeight()), wxBU_EXACTFIT);
    m_impl->m_button->Bind(wxEVT_BUTTON, &Impl::onSelectFileButtonPressed, m_impl.get());
    sizer->Add(m_impl->m_button, 0, wxEXPAND, 0);
    SetValue(value);
    return true;
}

wxWindow* FilenameCtrl::GetEditCtrl()
{
    return m_impl->m_text;
}

wxString FilenameCtrl::GetValue() const
{
    return m_impl->m_text->GetValue();
}

void FilenameCtrl::SetValue(const wxString& value)
{
    m_impl->m_text->SetValue(value);
}

void FilenameCtrl::SetValue(const wxString& value, const wxString& defaultValue)
{
    m_impl->m_text->SetValue(value, defaultValue);
}

wxString FilenameCtrl::GetDefaultValue() const
{
    return m_impl->m_text->GetDefaultValue();
}

void FilenameCtrl::SetDefaultValue(const wxString& value)
{
    m_impl->m_text->SetDefaultValue(value);
}

bool FilenameCtrl::IsDefaultValue() const
{
    return m_impl->m_text->IsDefaultValue();
}

void FilenameCtrl::SetToolTip(const wxString& text)
{
    m_impl->m_text->SetToolTip(text);
    m_impl->m_button->wxWindow::SetToolTip(text);
}

void FilenameCtrl::SetErrorTip(const wxString& text)
{
    m_impl->m_text->SetErrorTip(text);
}

Signal<void()>& FilenameCtrl::textChangedSignal() const
{
    return m_impl->m_text->textChangedSignal();
}

void FilenameCtrl::fireTextEnteredEvent()
{
    m_impl->m_text->fireTextEnteredEvent();
}

void FilenameCtrl::setFileSelectorMessage(const wxString& message)
{
    // Only stored, as are the filters and flags: they need no window and take effect at the next
    // press of the button.
    m_impl->m_message = message;
}

void FilenameCtrl::setFileFilters(const wxString& filters)
{
    m_impl->m_filters = filters;
}

void FilenameCtrl::setFileDialogFlags(long flags)
{
    m_impl->m_flags = flags;
}

} // namespace wxQZ
