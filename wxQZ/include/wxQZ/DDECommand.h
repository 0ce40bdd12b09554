#pragma once

#include "wxQZ/Export.h"

#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

namespace wxQZ {

// Command strings that remote-control a running program: one or more commands, each
// "[" name "(" arguments ")" "]", with blanks allowed around every part, e.g.
//   [AssociateFileExt()][new()]
//   [open("/home/me/cavity.abcd")]
// An argument is quoted with double or single quotes, or written bare up to the next
// "," or ")". Inside a quoted argument its own quote character written twice stands for
// one; a sender builds arguments with QuoteDDEArgument, never by pasting text between
// quotes.

// One parsed command: the name as written and its arguments without their quotes.
struct WXQZ_API DDECommand {
    wxString name;
    wxArrayString args;
};

// Reads one command at `cursor` (which must not stand on the terminating NUL) and moves
// the cursor past it and the blanks after it. On a fault returns false with the warning
// to report in `warning`; name, args and cursor are then of no use.
WXQZ_API bool ParseDDECommand(const wchar_t*& cursor, wxString& name, wxArrayString& args, wxString& warning);

// A whole command string read up to its end or its first NUL: the commands in front of
// the first faulty one, and that fault's warning (empty when there is none).
struct WXQZ_API DDECommandList {
    std::vector<DDECommand> commands;
    wxString warning;
};
WXQZ_API DDECommandList ParseDDECommands(const wxString& text);

// `argument` as one quoted argument that reads back unchanged: in double quotes unless it
// holds any, else in single quotes unless it holds those too, else in double quotes with
// each double quote doubled.
WXQZ_API wxString QuoteDDEArgument(const wxString& argument);

} // namespace wxQZ
