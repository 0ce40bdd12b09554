#include "wxQZ/Prompt.h"

#include <algorithm>
#include <cstdio>
#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/dcscreen.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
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

// The toolkit makes a box as wide as its message, and a window manager then cuts a longer
// caption down to a letter or two. Such a box gets a blank second line (figure spaces,
// which never break) as wide as the caption in the bold title font plus room for the
// title bar's icon and buttons; empty when the message is wide enough.
wxString CaptionRoom(const wxString& message, const wxString& caption)
{
    const wxString blank(wxUniChar(0x2007));
    wxScreenDC screen;
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    screen.SetFont(font.Bold());
    const int needed = screen.GetTextExtent(caption).x + 6 * screen.GetCharHeight();
    screen.SetFont(font);
    int widest = 0;
    for (const wxString& line : wxSplit(message, '\n', '\0'))
        widest = std::max(widest, screen.GetTextExtent(line).x);
    const int blankWidth = screen.GetTextExtent(blank).x;
    if (widest >= needed || blankWidth <= 0)
        return wxString();
    return wxString(wxUniChar(0x2007), static_cast<size_t>((needed + blankWidth - 1) / blankWidth));
}

// What wxMessageBox answers for the id the box ended with.
int AnswerOf(int id)
{
    switch (id) {
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    case wxID_CANCEL:
        return wxCANCEL;
    case wxID_HELP:
        return wxHELP;
    default:
        return wxOK;
    }
}

int DefaultPrompt(const wxString& message, const wxString& caption, long style)
{
    if (HasWindows()) {
        // The icon wxMessageBox gives a box whose style names none.
        if (!(style & wxICON_NONE) && !(style & wxICON_MASK))
            style |= (style & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION;
        wxMessageDialog box(nullptr, message, caption, style);
        const wxString room = CaptionRoom(message, caption);
        if (!room.empty())
            box.SetExtendedMessage(room);
        return AnswerOf(box.ShowModal());
    }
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
