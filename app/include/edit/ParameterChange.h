#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>
#include <wx/cmdproc.h>
#include <wx/string.h>

class ABCDFile;
namespace ABCD {
class Element;
}

// One parameter edit: the stored text before (empty when there was none) and after.
struct ParameterChange {
    wxString name;
    wxString oldValue;
    wxString newValue;
};

// The entries of `shown` (parameter name to the text an editor holds) whose text differs
// from what `stored` answers for the name, in name order.
std::vector<ParameterChange> CollectParameterChanges(
    const std::map<wxString, wxString>& shown, const std::function<wxString(const wxString&)>& stored);

// One undo step of parameter edits of one element of a document, or of the document
// itself (id 0). The editing code writes the new texts before it submits the step, so
// the first Do only records; redo and undo find the element again by its id and write
// the new or the old texts. An element that is no longer in the document is left
// alone: Do and Undo then change nothing and fail.
class ParameterChangeCommand : public wxCommand {
public:
    ParameterChangeCommand(ABCDFile* file, std::uint32_t elemId, std::vector<ParameterChange> changes);

    bool Do() override;
    bool Undo() override;

    ABCDFile* GetFile() const { return file; }
    std::uint32_t GetElementId() const { return elemId; }
    const std::vector<ParameterChange>& GetChanges() const { return changes; }

    // Records `command` in the undo history of its own document, which may be another
    // than the active one; a document that is not open refuses it. Takes ownership.
    static bool Submit(ParameterChangeCommand* command);
    // Writes the new (or the old) texts into `target`, re-reads its parameters and
    // announces changed values.
    static void Write(ABCD::Element& target, const std::vector<ParameterChange>& changes, bool newValues);

private:
    bool WriteToTarget(bool newValues);

    bool init = false;
    ABCDFile* file;
    std::uint32_t elemId;
    std::vector<ParameterChange> changes;
};
