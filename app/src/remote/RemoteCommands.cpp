/*
 * Holds the rules for remote commands that need no window or document: recognising a name,
 * deciding what another process may ask for, and building or splitting command text. A second
 * start uses SplitHandOver to keep the association commands for itself and sends the rest, with
 * its files wrapped by OpenFileCommand, to the instance found under InstanceName. The receiving
 * side then applies FindRemoteCommand and PeerRefusal.
 */
#include "remote/RemoteCommands.h"

#include <algorithm>
#include <cctype>
#include <sys/stat.h>
#include <wx/filename.h>
#include <wx/intl.h>

namespace {

struct NamedCommand {
    const char* name;
    RemoteCommand command;
};

// In the order the names are tested; the first match decides.
const NamedCommand COMMANDS[] = {
    { "Open", RemoteCommand::Open },
    { "AssociateFileExt", RemoteCommand::AssociateFileExt },
    { "DissociateFileExt", RemoteCommand::DissociateFileExt },
    { "New", RemoteCommand::New },
    { "CloseAll", RemoteCommand::CloseAll },
    { "ForceCloseAll", RemoteCommand::ForceCloseAll },
    { "ForceClose", RemoteCommand::ForceClose },
    { "Close", RemoteCommand::Close },
};

std::string Lower(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 could otherwise become.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

RemoteCommand FindRemoteCommand(const wxString& name)
{
    // Whole names are compared, so "close" does not match "CloseAll", and case does not count.
    for (const NamedCommand& entry : COMMANDS)
        if (name.CmpNoCase(entry.name) == 0)
            return entry.command;
    return RemoteCommand::Other;
}

wxString PeerRefusal(RemoteCommand command, const wxString& name, const wxArrayString& args)
{
    if (command == RemoteCommand::New)
        return wxString();
    // A list of what is allowed, not of what is forbidden: a newly added command is refused to
    // other processes until it is named here.
    if (command != RemoteCommand::Open)
        return wxString::Format(_("the command '%s' is not accepted from another program"), name);
    if (args.empty() || args[0].empty())
        return wxString::Format(_("'%s' names no file"), name);
    const wxString& file = args[0];
    // A relative name would be resolved against this process's folder, not the sender's.
    if (!wxFileName(file).IsAbsolute())
        return wxString::Format(_("'%s' is not an absolute file name"), file);
    // stat follows symbolic links, so a link to a regular file passes, while a folder, pipe or
    // device is refused below.
    struct stat info { };
    if (::stat(file.utf8_str(), &info) != 0)
        return wxString::Format(_("there is no file '%s'"), file);
    if (!S_ISREG(info.st_mode))
        return wxString::Format(_("'%s' is not a file"), file);
    return wxString();
}

wxString AbsoluteFileName(const wxString& file, const wxString& folder)
{
    wxFileName name(file);
    // A leading "~" is part of the name here: the shell has expanded what it meant.
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE, folder);
    return name.GetFullPath();
}

wxString OpenFileCommand(const wxString& file)
{
    return FormatDDECommand({ "open", wxArrayString(1, &file) });
}

wxString FormatDDECommand(const wxQZ::DDECommand& command)
{
    // For the name open and two arguments the text is [open(A,B)], A and B being the quoted
    // arguments; without arguments it is [open()].
    wxString text = "[" + command.name + "(";
    for (size_t i = 0; i < command.args.size(); ++i)
        text += (i ? "," : "") + wxQZ::QuoteDDEArgument(command.args[i]);
    return text + ")]";
}

SplitCommands SplitHandOver(const wxString& text)
{
    SplitCommands split;
    wxQZ::DDECommandList list = wxQZ::ParseDDECommands(text);
    split.warning = list.warning;
    // From "[associatefileext()][new()]" the first command lands in own and handOver becomes
    // "[new()]"; the commands handed over keep their order.
    for (wxQZ::DDECommand& command : list.commands) {
        const RemoteCommand known = FindRemoteCommand(command.name);
        if (known == RemoteCommand::AssociateFileExt || known == RemoteCommand::DissociateFileExt)
            split.own.push_back(std::move(command));
        else
            split.handOver += FormatDDECommand(command);
    }
    return split;
}

wxString InstanceName(const wxString& product, const wxString& buildDate, const wxString& login)
{
    // The name serves as both lock and server name, so builds of different dates, or different
    // users, do not take each other for the running instance.
    return wxString::Format("%s-%s-%s", product, buildDate, login);
}

const char* BuildDate()
{
    return __DATE__;
}

std::string CharacterLocale(const char* current)
{
    const std::string name = Lower(current ? current : "");
    const bool utf8 = name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
    // "de_DE.UTF-8" is returned in its original case, as locale names may depend on it; "C" or a
    // null pointer gives "C.UTF-8".
    return utf8 ? std::string(current) : std::string("C.UTF-8");
}
