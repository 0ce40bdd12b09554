#pragma once

#include <cstdint>
#include <memory>
#include <wx/cmdproc.h>

class ABCDFile;
class TiXmlElement;

// Exchanges a group's variable layout (its "vars" node). The set-up dialog has already
// applied the change when the command is pushed: the first run only records it, and
// fails when the group had no layout before or after (there is nothing to undo).
class CMD_SetupGroup : public wxCommand {
public:
    // Copies of the group's "vars" node before and after the dialog; null for none.
    CMD_SetupGroup(
        ABCDFile* file, std::uint32_t group, const TiXmlElement* varsBefore, const TiXmlElement* varsAfter);
    ~CMD_SetupGroup() override;

    bool Do() override;
    bool Undo() override;

private:
    void Apply(const TiXmlElement* vars);

    ABCDFile* file;
    std::uint32_t group;
    bool init = false;
    std::unique_ptr<TiXmlElement> varsBefore;
    std::unique_ptr<TiXmlElement> varsAfter;
};
