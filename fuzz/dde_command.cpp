// Command strings come from other programs over the control socket. Whatever the text,
// parsing must end without harm; every command read back from its arguments, quoted
// again, must parse to itself; and the text itself, quoted as the argument of "open",
// must arrive as that one argument of that one command.
#include "wxQZ/DDECommand.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

wxString Format(const wxQZ::DDECommand& command)
{
    wxString text = "[" + command.name + "(";
    for (size_t i = 0; i < command.args.size(); ++i)
        text += (i ? "," : "") + wxQZ::QuoteDDEArgument(command.args[i]);
    return text + ")]";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const wxString text = wxString::FromUTF8(bytes.c_str());
    const wxQZ::DDECommandList list = wxQZ::ParseDDECommands(text);
    for (const wxQZ::DDECommand& command : list.commands) {
        const wxQZ::DDECommandList again = wxQZ::ParseDDECommands(Format(command));
        if (!again.warning.empty() || again.commands.size() != 1 || again.commands[0].name != command.name
            || again.commands[0].args != command.args)
            std::abort();
    }

    const wxQZ::DDECommandList open = wxQZ::ParseDDECommands("[open(" + wxQZ::QuoteDDEArgument(text) + ")]");
    if (!open.warning.empty() || open.commands.size() != 1 || open.commands[0].name != "open"
        || open.commands[0].args.size() != 1 || open.commands[0].args[0] != text)
        std::abort();
    return 0;
}
