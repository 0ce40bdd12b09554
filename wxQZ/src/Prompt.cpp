#include "wxQZ/Prompt.h"

#include <cstdio>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

namespace wxQZ {

namespace {

PromptFunction& CurrentPrompt()
{
    static PromptFunction f;
    return f;
}

AskTextFunction& CurrentAskText()
{
    static AskTextFunction f;
    return f;
}

AskFileFunction& CurrentAskFile()
{
    static AskFileFunction f;
    return f;
}

// Without a windowed application object there is nobody to ask: the message goes to
// standard error and the question gets the answer its style proposes.
bool HasWindows()
{
    return wxTheApp && wxTheApp->IsGUI();
}

int DefaultAnswer(long style)
{
    if (style & wxYES_NO)
        return (style & wxNO_DEFAULT) ? wxNO : wxYES;
    return wxOK;
}

int DefaultPrompt(const wxString& message, const wxString& caption, long style)
{
    if (HasWindows())
        return wxMessageBox(message, caption, style);
    std::fprintf(stderr, "%s: %s\n", caption.utf8_str().data(), message.utf8_str().data());
    return DefaultAnswer(style);
}

bool DefaultAskText(const wxString& message, const wxString& caption, wxString& value)
{
    if (!HasWindows())
        return false;
    wxTextEntryDialog dialog(nullptr, message, caption, value);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    value = dialog.GetValue();
    return true;
}

wxString DefaultAskFile(const FileQuestion& q)
{
    if (!HasWindows())
        return wxString();
    wxFileDialog dialog(q.parent, q.title, q.folder, q.name, q.wildcard, q.flags);
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    return dialog.GetPath();
}

} // namespace

bool FileQuestion::IsSave() const
{
    return (flags & wxFD_SAVE) != 0;
}

int Prompt(const wxString& message, const wxString& caption, long style)
{
    // A copy: the function may replace itself while it runs.
    PromptFunction f = CurrentPrompt();
    return f ? f(message, caption, style) : DefaultPrompt(message, caption, style);
}

PromptFunction SetPromptFunction(PromptFunction f)
{
    std::swap(CurrentPrompt(), f);
    return f;
}

bool AskText(const wxString& message, const wxString& caption, wxString& value)
{
    AskTextFunction f = CurrentAskText();
    return f ? f(message, caption, value) : DefaultAskText(message, caption, value);
}

AskTextFunction SetAskTextFunction(AskTextFunction f)
{
    std::swap(CurrentAskText(), f);
    return f;
}

wxString AskFile(const FileQuestion& question)
{
    AskFileFunction f = CurrentAskFile();
    return f ? f(question) : DefaultAskFile(question);
}

AskFileFunction SetAskFileFunction(AskFileFunction f)
{
    std::swap(CurrentAskFile(), f);
    return f;
}

} // namespace wxQZ
