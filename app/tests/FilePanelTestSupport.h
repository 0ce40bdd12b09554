#pragma once

#include "FileManagerTestSupport.h"
#include "UI/ABCDTreeCtrl.h"
#include "UI/PnlABCDFile.h"

#include <cstdint>
#include <string>
#include <vector>
#include <wx/frame.h>

namespace ABCD {
class Group;
}

namespace filetest {

// The items of a tree as their labels in order, children in brackets; selected items
// marked with "*", the focused one with "^", collapsed ones with "-".
std::string Items(const ABCDTreeCtrl& tree);
// The first element named `name`, depth first; null when none.
ABCD::Element* Named(ABCD::Group& group, const std::string& name);
// The item of the element; invalid when none.
wxTreeItemId ItemOf(const ABCDTreeCtrl& tree, const ABCD::Element* element);
// The ids that more than one element of the document holds, the document's own id among
// them, each once, in rising order: commands and the tree find elements by id.
std::vector<std::uint32_t> RepeatedIds(const ABCDFile& file);

// A file panel in a frame on screen, and the documents "a.abcd" and "b.abcd" with the
// sample elements, both loaded, "a.abcd" active.
class FilePanelTest : public FileManagerTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    ABCDFile* Document(const std::string& file) { return manager().GetFile(wxString::FromUTF8(Path(file))); }
    ABCDTreeCtrl* TreeOf(const std::string& file) const { return panel->GetTree(wxString::FromUTF8(Path(file))); }
    wxCommandProcessor* History(const std::string& file)
    {
        return manager().GetCommandProcessor(wxString::FromUTF8(Path(file)));
    }
    // Selects exactly the named elements of the document's tree, the first focused.
    void Select(const std::string& file, std::initializer_list<const char*> names);
    // Opens "c.abcd", a document of `count` spaces named S1, S2, ..., made active when
    // asked, and answers its tree; null when it did not open.
    ABCDTreeCtrl* OpenSpaces(int count, bool activate);

    wxFrame* frame = nullptr;
    PnlABCDFile* panel = nullptr;
};

} // namespace filetest
