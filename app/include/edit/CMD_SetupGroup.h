#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <wx/cmdproc.h>

class ABCDFile;
class TiXmlElement;
namespace ABCD {
class Group;
}

// Exchanges a group's variable layout (its "vars" node). The set-up dialog has already
// applied the change when the command is pushed: the first run only records it, and
// fails when the group had no layout before or after (there is nothing to undo).
// The text of a variable that a layout no longer declares leaves the group's node: kept
// there, the texts of renamed and removed variables would pile up until the file held
// more attributes than it is read back with. The command keeps them for the way back.
// The texts of the group's own parameters stay whatever the layout declares.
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
    // Takes the texts of the variables `from` declares and `to` does not, but for the
    // group's own parameters, out of the group's node into `dropped`, and gives back
    // those that `to` declares and the node lacks.
    void Exchange(
        const ABCD::Group& group, TiXmlElement& node, const TiXmlElement* from, const TiXmlElement* to);

    ABCDFile* file;
    std::uint32_t group;
    bool init = false;
    std::unique_ptr<TiXmlElement> varsBefore;
    std::unique_ptr<TiXmlElement> varsAfter;
    std::map<std::string, std::string> dropped;
};
