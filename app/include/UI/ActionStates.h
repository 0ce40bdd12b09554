#pragma once

#include <tuple>
#include <vector>
#include <wx/string.h>

// What the main frame's enabled actions depend on, gathered on every update pass from
// the open documents and from the window that has the keyboard focus.
struct FrameState {
    bool documentOpen = false; // an active document that is open
    bool modified = false; // the active document has unsaved changes
    bool paletteFocused = false; // the palette's active list has the focus
    bool treeFocused = false; // the active document's tree has the focus
    bool paletteSelection = false; // the palette's active list has a selected row
    bool treeSelection = false; // the active tree has a selected element
    bool visibleGroupShown = false; // the properties panel shows a group that is not hidden
    bool editPending = false; // a field of the properties panel holds text not committed yet
    bool canUndo = false;
    bool canRedo = false;
};

inline bool operator==(const FrameState& a, const FrameState& b)
{
    const auto fields = [](const FrameState& s) {
        return std::make_tuple(s.documentOpen, s.modified, s.paletteFocused, s.treeFocused,
            s.paletteSelection, s.treeSelection, s.visibleGroupShown, s.editPending, s.canUndo, s.canRedo);
    };
    return fields(a) == fields(b);
}

struct ActionState {
    const char* name;
    bool enabled;
};

// Every action whose enabled state the frame decides, with that state.
std::vector<ActionState> DecideActionStates(const FrameState& state);

// The frame's title: the program's name and version, then " - " and the active
// document's name, then " [*]" while it has unsaved changes.
wxString FrameTitle(const wxString& nameAndVersion, const FrameState& state, const wxString& document);
