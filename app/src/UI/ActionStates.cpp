#include "UI/ActionStates.h"

std::vector<ActionState> DecideActionStates(const FrameState& state)
{
    const bool open = state.documentOpen;
    // Text typed into a field counts: the save commits it first.
    const bool unsaved = open && (state.modified || state.editPending);
    const bool treeSelection = open && state.treeSelection;
    // Structural changes act on the tree's selection, so the tree must have the focus;
    // renaming edits the focused item wherever the focus is.
    const bool treeChange = treeSelection && state.treeFocused;
    return {
        { "FileSave", unsaved },
        { "FileSaveAs", open },
        { "FileClose", open },
        { "FileImport", open },
        { "PasteElements", open },
        { "LoopParameter", open },
        { "AddElements", open && state.paletteFocused && state.paletteSelection },
        { "RenameElement", treeSelection },
        { "RemoveElements", treeChange },
        { "GroupElements", treeChange },
        { "GroupElementsToCavity", treeChange },
        { "FilePlotElements_PosGDD", treeChange },
        { "FilePlotElements_NegGDD", treeChange },
        { "FilePlotElements_TotGDD", treeChange },
        { "CopyElements", treeChange },
        { "CutElements", treeChange },
        { "SetupGroup", state.visibleGroupShown && state.treeFocused },
        { "SelectAllElements", state.treeFocused || state.paletteFocused },
        { "EditUndo", state.canUndo },
        { "EditRedo", state.canRedo },
    };
}

wxString FrameTitle(const wxString& nameAndVersion, const FrameState& state, const wxString& document)
{
    if (!state.documentOpen)
        return nameAndVersion;
    return nameAndVersion + " - " + document + (state.modified ? " [*]" : "");
}
