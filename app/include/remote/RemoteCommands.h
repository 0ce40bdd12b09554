#pragma once

#include <string>
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>
#include <wxQZ/DDECommand.h>

// The program's remote-control commands apart from the toolkit: which names it knows,
// what another process may ask of it, and the command texts its start sends.

// The commands of the program's own table; every other name is an action's.
enum class RemoteCommand {
    Open,
    AssociateFileExt,
    DissociateFileExt,
    New,
    CloseAll,
    ForceCloseAll,
    ForceClose,
    Close,
    Other,
};

// The table's command of `name`, compared without regard to letter case.
RemoteCommand FindRemoteCommand(const wxString& name);

// Why another process of the user may not have the command `name` carried out, empty
// when it may: it may only open an existing regular file named by an absolute path, and
// make a new document. Everything else could drop unsaved work, end the program or
// rewrite the desktop's defaults.
wxString PeerRefusal(RemoteCommand command, const wxString& name, const wxArrayString& args);

// A file of the command line named absolutely, against `folder`.
wxString AbsoluteFileName(const wxString& file, const wxString& folder);

// "[open(<file>)]" with the name quoted, so that no name can add a command of its own.
wxString OpenFileCommand(const wxString& file);

// The command as text that reads back as the same name and arguments.
wxString FormatDDECommand(const wxQZ::DDECommand& command);

// A "dde" option of a start split by who carries it out: the association commands only
// write the user's own files, so a start does them itself even when another instance
// runs; the rest goes to the running instance.
struct SplitCommands {
    std::vector<wxQZ::DDECommand> own;
    wxString handOver; // the other commands as one text, empty when there are none
    wxString warning; // the fault of the text, as the parser reports it
};
SplitCommands SplitHandOver(const wxString& text);

// "<product>-<build date>-<login>": one instance per user and build. It names the
// single-instance lock and the remote-control service alike.
wxString InstanceName(const wxString& product, const wxString& buildDate, const wxString& login);

// The build date as the compiler writes it ("Mar 11 2022").
const char* BuildDate();

// The character locale a start keeps: the environment's when it is UTF-8 (its name says
// so), else "C.UTF-8", so that every file name and text stays readable while numbers are
// written and read in the "C" locale.
std::string CharacterLocale(const char* current);
