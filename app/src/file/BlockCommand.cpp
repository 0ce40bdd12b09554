/*
 * Groups commands into a single undo step on a document. Submit runs and collects each command,
 * the first Do ends the recording, and later Undo and Do calls play the list backward and forward.
 * ScopedBlockCommand ties the opening and closing of such a block to a C++ scope.
 */
#include "file/BlockCommand.h"

#include <wxQZ/Debug/Debug.h>

ABCDFileManager::BlockCommand::BlockCommand(const wxString& name)
    : wxCommand(true, name)
{
}

bool ABCDFileManager::BlockCommand::Submit(wxCommand* cmd)
{
    // Owns cmd from here on: one whose Do fails is deleted on return and is not recorded.
    std::unique_ptr<wxCommand> command(cmd);
    if (!command->Do())
        return false;
    commands.push_back(std::move(command));
    return true;
}

bool ABCDFileManager::BlockCommand::Do()
{
    // Being recorded: every command already ran when it was pushed.
    if (ref == 0) {
        ref = -1;
        return !commands.empty();
    }
    for (const auto& command : commands)
        command->Do();
    return true;
}

bool ABCDFileManager::BlockCommand::Undo()
{
    WXQZ_ASSERT(ref == -1, "ref == -1");
    for (auto it = commands.rbegin(); it != commands.rend(); ++it)
        (*it)->Undo();
    return true;
}

ScopedBlockCommand::ScopedBlockCommand(const wxString& blockName, const wxString& name)
{
    ABCDFileManager& manager = ABCDFileManager::Get();
    if (ABCDFileManager::FileEntry* entry = manager.Find(name)) {
        m_name = entry->name;
        m_open = manager.BeginBlockCommand(blockName, m_name);
    }
}

ScopedBlockCommand::~ScopedBlockCommand()
{
    try {
        End();
    } catch (...) {
        WXQZ_ASSERT_NOTHROW(false, "the block was closed elsewhere");
    }
}

bool ScopedBlockCommand::End()
{
    if (!m_open)
        return false;
    // Cleared before the call, so the destructor does not close the block a second time.
    m_open = false;
    return ABCDFileManager::Get().EndBlockCommand(m_name);
}
