/*
 * Compares shown parameter texts with the stored ones and makes the differences an undoable
 * command, which finds its element by id at each write and so keeps no pointer to it.
 */
#include "edit/ParameterChange.h"

#include "file/ABCDFileManager.h"

#include <ResonaraModel/ABCDFile.h>
#include <wx/intl.h>

std::vector<ParameterChange> CollectParameterChanges(
    const std::map<wxString, wxString>& shown, const std::function<wxString(const wxString&)>& stored)
{
    std::vector<ParameterChange> changes;
    for (const auto& [name, text] : shown) {
        wxString old = stored(name);
        if (old != text)
            changes.push_back({ name, std::move(old), text });
    }
    return changes;
}

ParameterChangeCommand::ParameterChangeCommand(
    ABCDFile* file, std::uint32_t elemId, std::vector<ParameterChange> changes)
    : wxCommand(true, _("change parameter"))
    , file(file)
    , elemId(elemId)
    , changes(std::move(changes))
{
}

bool ParameterChangeCommand::Do()
{
    // Submitting runs Do once, and that first run writes nothing: the new values must already be
    // in the element. Later runs are redos and write them.
    if (!init) {
        init = true;
        return true;
    }
    return WriteToTarget(true);
}

bool ParameterChangeCommand::Undo()
{
    return init && WriteToTarget(false);
}

bool ParameterChangeCommand::WriteToTarget(bool newValues)
{
    ABCD::Element* target = elemId ? file->FindElementById(elemId) : file;
    if (!target)
        return false;
    Write(*target, changes, newValues);
    return true;
}

void ParameterChangeCommand::Write(ABCD::Element& target, const std::vector<ParameterChange>& changes, bool newValues)
{
    for (const ParameterChange& change : changes)
        target.SetParameter(
            change.name.utf8_string(), (newValues ? change.newValue : change.oldValue).utf8_string());
    // Runs once after all values are set, so the element updates from the complete set.
    target.UpdateParameter();
    target.Modify(ABCD::Element::ParameterChanged);
}

bool ParameterChangeCommand::Submit(ParameterChangeCommand* command)
{
    ABCDFileManager& files = ABCDFileManager::Get();
    const wxString name = files.GetName(command->file);
    // PushCommand takes an empty name for the active document, so a file the manager does not list
    // must stop here. The command is consumed either way.
    if (name.empty()) {
        delete command;
        return false;
    }
    return files.PushCommand(command, name);
}
