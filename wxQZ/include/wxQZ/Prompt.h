#pragma once

#include "wxQZ/Export.h"

#include <functional>
#include <wx/string.h>

class wxWindow;

namespace wxQZ {

// Every message box and question that library code puts to the user goes through
// these two functions, so the program shows real dialogs while tests script the
// answers.

// style: wxOK / wxYES_NO / wxCANCEL / wxICON_* flags as for wxMessageBox; returns wxOK,
// wxYES, wxNO or wxCANCEL.
using PromptFunction = std::function<int(const wxString& message, const wxString& caption, long style)>;

// Shows the message through the current prompt function. The default shows a
// wxMessageBox while a windowed application object exists; without one (no application
// or a console one) it writes caption and message to standard error and returns the default answer (wxNO when
// wxNO_DEFAULT is given, else wxYES for yes/no questions, else wxOK).
WXQZ_API int Prompt(const wxString& message, const wxString& caption, long style);

// Installs f as the prompt function and returns the previous one; an empty f restores
// the default.
WXQZ_API PromptFunction SetPromptFunction(PromptFunction f);

// Asks for a line of text; returns false when cancelled. value holds the proposal on
// entry and the answer on return. Default: a text dialog while a windowed application
// object exists; without one the question is cancelled.
using AskTextFunction
    = std::function<bool(const wxString& message, const wxString& caption, wxString& value)>;

WXQZ_API bool AskText(const wxString& message, const wxString& caption, wxString& value);

// Installs f as the text question and returns the previous one; an empty f restores the
// default.
WXQZ_API AskTextFunction SetAskTextFunction(AskTextFunction f);

// A question for a file name: which file to open or where to save. flags are the
// wxFD_* flags of wxFileDialog (wxFD_OPEN or wxFD_SAVE among them).
struct WXQZ_API FileQuestion {
    wxWindow* parent = nullptr;
    wxString title;
    wxString folder;
    wxString name;
    wxString wildcard;
    long flags = 0;

    bool IsSave() const;
};

// Returns the chosen path, or an empty string when cancelled. Default: a wxFileDialog
// while a windowed application object exists; without one the question is cancelled.
using AskFileFunction = std::function<wxString(const FileQuestion& question)>;

WXQZ_API wxString AskFile(const FileQuestion& question);

// Installs f as the file question and returns the previous one; an empty f restores
// the default.
WXQZ_API AskFileFunction SetAskFileFunction(AskFileFunction f);

} // namespace wxQZ
