/*
 * Tests which actions DecideActionStates enables and which title FrameTitle builds, both from a
 * FrameState filled in by hand. Enabled reduces the decided list to a set of names, and the table
 * test compares that set as a whole, so an action missing fails as surely as one too many. Most
 * states grow out of OpenDocument by copying a state and changing a flag or two, which ties a
 * difference between neighbouring cases to those flags.
 */
#include "UI/ActionStates.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// A name decided twice shows up only once in this set, so the table below can't notice it; the
// uniqueness test has to.
std::set<std::string> Enabled(const FrameState& state)
{
    std::set<std::string> names;
    for (const ActionState& action : DecideActionStates(state))
        if (action.enabled)
            names.insert(action.name);
    return names;
}

// Only documentOpen is set; the other flags keep the defaults of FrameState.
FrameState OpenDocument()
{
    FrameState state;
    state.documentOpen = true;
    return state;
}

} // namespace

// A name decided twice would leave the action in whichever state came last.
TEST(ActionStates, EveryDecidedActionIsNamedOnce)
{
    std::set<std::string> names;
    for (const ActionState& action : DecideActionStates(FrameState()))
        EXPECT_TRUE(names.insert(action.name).second) << action.name;
}

TEST(ActionStates, EnabledActionsFollowTheDocumentAndTheFocus)
{
    struct Case {
        const char* what;
        FrameState state;
        std::set<std::string> enabled;
    };
    // The baseline of an open document; cases that enable more state just their additions to it.
    const std::set<std::string> open
        = { "FileSaveAs", "FileClose", "FileImport", "PasteElements", "LoopParameter" };
    // Takes the names by value, so the shared baseline stays unchanged from case to case.
    const auto with = [](std::set<std::string> names, std::initializer_list<const char*> more) {
        names.insert(more.begin(), more.end());
        return names;
    };

    FrameState modified = OpenDocument();
    modified.modified = true;
    // The modified flag stays unset here: FileSave has to follow from the pending edit alone.
    FrameState typed = OpenDocument();
    typed.editPending = true;
    FrameState selectedFocusElsewhere = OpenDocument();
    selectedFocusElsewhere.treeSelection = true;
    // Copied with its selection, so focus is the one difference: RenameElement needs only the
    // selection, the other nine actions of that case need the focus too.
    FrameState selectedInFocusedTree = selectedFocusElsewhere;
    selectedInFocusedTree.treeFocused = true;
    FrameState paletteWithSelection = OpenDocument();
    paletteWithSelection.paletteFocused = true;
    paletteWithSelection.paletteSelection = true;
    // Without the document AddElements drops out, while SelectAllElements stays.
    FrameState paletteWithoutDocument = paletteWithSelection;
    paletteWithoutDocument.documentOpen = false;
    // Neither flag may enable anything while documentOpen is unset.
    FrameState modifiedFlagWithoutDocument;
    modifiedFlagWithoutDocument.modified = true;
    modifiedFlagWithoutDocument.treeSelection = true;
    FrameState groupInFocusedTree = OpenDocument();
    groupInFocusedTree.visibleGroupShown = true;
    groupInFocusedTree.treeFocused = true;
    FrameState groupFocusElsewhere = OpenDocument();
    groupFocusElsewhere.visibleGroupShown = true;
    FrameState history;
    history.canUndo = true;
    history.canRedo = true;

    const Case cases[] = {
        { "no document", FrameState(), {} },
        { "a document only claimed modified", modifiedFlagWithoutDocument, {} },
        { "history without document", history, { "EditUndo", "EditRedo" } },
        { "an open document", OpenDocument(), open },
        { "a modified document", modified, with(open, { "FileSave" }) },
        { "text typed into a field, not yet committed", typed, with(open, { "FileSave" }) },
        { "selection, focus elsewhere", selectedFocusElsewhere, with(open, { "RenameElement" }) },
        { "selection in the focused tree", selectedInFocusedTree,
            with(open,
                { "RenameElement", "RemoveElements", "GroupElements", "GroupElementsToCavity",
                    "FilePlotElements_PosGDD", "FilePlotElements_NegGDD", "FilePlotElements_TotGDD",
                    "CopyElements", "CutElements", "SelectAllElements" }) },
        { "palette focus with a selected row", paletteWithSelection,
            with(open, { "AddElements", "SelectAllElements" }) },
        { "palette focus without a document", paletteWithoutDocument, { "SelectAllElements" } },
        { "group shown, tree focused", groupInFocusedTree,
            with(open, { "SetupGroup", "SelectAllElements" }) },
        { "group shown, focus elsewhere", groupFocusElsewhere, open },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Enabled(c.state), c.enabled) << c.what;
}

TEST(ActionStates, TitleNamesTheActiveDocumentAndMarksUnsavedChanges)
{
    // One state gains a flag per step; without a document the name passed in is ignored.
    FrameState state;
    EXPECT_EQ(FrameTitle("Resonara v1.2", state, "a.abcd"), "Resonara v1.2");
    state.documentOpen = true;
    EXPECT_EQ(FrameTitle("Resonara v1.2", state, "/x/a.abcd"), "Resonara v1.2 - /x/a.abcd");
    state.modified = true;
    EXPECT_EQ(FrameTitle("Resonara v1.2", state, "New1"), "Resonara v1.2 - New1 [*]");
}
