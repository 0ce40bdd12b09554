#pragma once

#include <wx/event.h>

class ABCDFile;
namespace ABCD {
class Element;
}

// The announcement of the element the user works on. It carries the document and the
// element for the time of a synchronous delivery through the event bus only: a clone is
// a plain command event without them, so the event is never queued or posted.
class ABCDElementEvent : public wxCommandEvent {
public:
    ABCDElementEvent(wxEventType type, int id);

    // The document the selection belongs to; null when no document is active.
    ABCDFile* GetFile() const { return file; }
    // The selected element; null means the document itself.
    ABCD::Element* GetElement() const { return element; }

    ABCDFile* file = nullptr;
    ABCD::Element* element = nullptr;
    // The user clicked the element that was selected already: the same element, but a
    // choice made now, where a repeat of a selection is otherwise no news.
    bool chosenAgain = false;
};

// What happens to the open documents, announced on the event bus by the open-file
// manager. The string names the document (its normalised full path); SAVED_AS carries
// the old name, a line feed and the new name. ACTIVATED carries 0 when the document lost
// the active state and 1 when it gained it; MODIFIED carries the change flags (1 values,
// 2 structure, 0 saved). Any handler may veto CLOSING.
wxDECLARE_EVENT(wxEVT_ABCDFILE_OPENED, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_ABCDFILE_SAVED_AS, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_ABCDFILE_CLOSING, wxNotifyEvent);
wxDECLARE_EVENT(wxEVT_ABCDFILE_CLOSED, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_ABCDFILE_ACTIVATED, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_ABCDFILE_MODIFIED, wxCommandEvent);
// The element the user works on changed; the id is the sending tree's window id, or 0.
wxDECLARE_EVENT(wxEVT_ABCDELEMENT_SELECT, ABCDElementEvent);
