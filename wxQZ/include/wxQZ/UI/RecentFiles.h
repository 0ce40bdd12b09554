#pragma once

#include "wxQZ/Export.h"

#include <vector>
#include <wx/string.h>

namespace wxQZ {

// The slots of a recent-files list, newest first. Each slot keeps its command id with
// the file it labels when the slots are reordered; free slots stay at the end.
class WXQZ_API RecentFiles {
public:
    struct File {
        int id;
        wxString name; // empty while the slot is free
    };

    // Largest number of slots: a stored maximum beyond it is cut to it.
    static constexpr long MAX_SLOTS = 50;

    // One slot per id; the stored names are moved to the front in their order, so gaps
    // left by a hand-edited list close.
    RecentFiles(const std::vector<int>& ids, const std::vector<wxString>& stored);

    // Moves the file to the front, reusing the last slot when it is new (the oldest file
    // drops out of a full list). Names are compared exactly. False, with nothing changed,
    // for an empty name or a list without slots.
    bool Add(const wxString& file);
    // Moves the slot at index to the front, the ones before it down by one.
    void MoveToFront(size_t index);
    // The file of the slot with that id; empty when no slot has it.
    wxString FileOf(int id) const;

    const std::vector<File>& Slots() const { return m_slots; }

    // A stored maximum as a number of slots: within 0 and MAX_SLOTS.
    static size_t SlotCount(long stored);

private:
    std::vector<File> m_slots;
};

} // namespace wxQZ
