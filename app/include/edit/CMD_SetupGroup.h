#pragma once

#include <cstdint>
#include <memory>
#include <wx/cmdproc.h>

class ABCDFile;
class TiXmlElement;

// Exchanges a group's variable layout (its "vars" node) with the texts that go with it.
// The set-up dialog has already applied the change when the command is pushed: the first
// run only records it, and fails when the group had no layout before or after (there is
// nothing to undo). Undo and redo give the group's node back as it was on either side,
// layout and texts byte for byte: the dialog moves the texts of renamed variables and
// takes out those of removed ones, and a text put back at the end of the node would
// change the file.
class CMD_SetupGroup : public wxCommand {
public:
    // Copies of the group's parameter node before and after the dialog applied.
    CMD_SetupGroup(
        ABCDFile* file, std::uint32_t group, const TiXmlElement* before, const TiXmlElement* after);
    ~CMD_SetupGroup() override;

    bool Do() override;
    bool Undo() override;

private:
    void Apply(const TiXmlElement* node);

    ABCDFile* file;
    std::uint32_t group;
    bool init = false;
    std::unique_ptr<TiXmlElement> before;
    std::unique_ptr<TiXmlElement> after;
};
