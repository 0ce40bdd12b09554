/*
 * Keeps recent files in a fixed row of slots, the latest added first, where each slot's id travels
 * with its file when the slots are reordered.
 */
#include "wxQZ/UI/RecentFiles.h"

#include <algorithm>

namespace wxQZ {

RecentFiles::RecentFiles(const std::vector<int>& ids, const std::vector<wxString>& stored)
{
    m_slots.reserve(ids.size());
    for (int id : ids)
        m_slots.push_back({ id, wxString() });
    // Empty names take no slot, so the files stay packed at the front.
    size_t next = 0;
    for (const wxString& name : stored)
        if (!name.empty() && next < m_slots.size())
            m_slots[next++].name = name;
}

bool RecentFiles::Add(const wxString& file)
{
    if (file.empty() || m_slots.empty())
        return false;
    auto found
        = std::find_if(m_slots.begin(), m_slots.end(), [&file](const File& f) { return f.name == file; });
    if (found == m_slots.end()) {
        // The last slot stays empty until the list is full: adding c to a, b and an empty slot
        // gives c, a, b, and c takes over the last slot's id.
        found = m_slots.end() - 1;
        found->name = file;
    }
    MoveToFront(static_cast<size_t>(found - m_slots.begin()));
    return true;
}

void RecentFiles::MoveToFront(size_t index)
{
    if (m_slots.empty())
        return;
    for (size_t k = std::min(index, m_slots.size() - 1); k > 0; --k)
        std::swap(m_slots[k], m_slots[k - 1]);
}

wxString RecentFiles::FileOf(int id) const
{
    for (const File& f : m_slots)
        if (f.id == id)
            return f.name;
    return wxString();
}

size_t RecentFiles::SlotCount(long stored)
{
    return static_cast<size_t>(std::clamp<long>(stored, 0, MAX_SLOTS));
}

} // namespace wxQZ
