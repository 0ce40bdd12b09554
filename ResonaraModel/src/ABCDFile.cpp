/*
 * Keeps one document: the tree of elements with their ids, its file name and error text, and
 * whether it has unsaved changes. The document is itself a group, so an element without a parent
 * group belongs to it directly. Placing calls are turned into a group and a following element and
 * handed to that group's insert or move. Changes reported while a lock is held are collected and
 * take effect when the last lock goes.
 */
#include "ResonaraModel/ABCDFile.h"

#include "ElementTree.h"
#include "FreeIds.h"
#include "wxQZ/AppInfo.h"

#include <iterator>
#include <limits>
#include <memory>
#include <tinyxml.h>

namespace {

// The group that holds `e`; the document for an element without a group.
ABCD::Group& HolderOf(ABCDFile& file, const ABCD::Element* e)
{
    auto* group = dynamic_cast<ABCD::Group*>(e->GetParent());
    return group ? *group : file;
}

// The element right after `e` in its group, or null when `e` is the last one.
ABCD::Element* NextSibling(const ABCD::Group& holder, const ABCD::Element* e)
{
    auto it = holder.find(e);
    // An element that is not in the group gives null just like the last one.
    if (it == holder.elements().end() || ++it == holder.elements().end())
        return nullptr;
    return *it;
}

} // namespace

ABCDFile::ScopedLock::ScopedLock(ABCDFile& file)
    : m_file(file)
{
    m_file.Lock();
}

ABCDFile::ScopedLock::~ScopedLock()
{
    m_file.UnLock();
}

ABCDFile::ABCDFile()
{
    SetOwner(this);
}

ABCDFile::~ABCDFile()
{
    // Taken down here while the id and element tables still exist; the base class is destroyed
    // after them.
    Reset();
}

// The file name stays, so LoadFromFile with an empty name reads the same file again; New clears it
// itself.
void ABCDFile::Reset()
{
    m_idCounter = 1;
    m_reusedId = 0;
    m_renumbered = 0;
    m_treeElements.clear();
    m_treeElementsKept = false;
    // The whole tree goes: its ids need not leave the count one by one.
    m_treeIds.clear();
    clear_quiet();
    ReplaceParameter(nullptr);
    ForgetVariables();
}

// Under a lock, Modify(1) and Modify(4) end as a single Modify(5) from the outermost UnLock.
// Without a lock the flags replace the state: 0 clears it.
void ABCDFile::Modify(int flags)
{
    if (m_lock != 0)
        m_collectedFlags |= flags;
    else
        m_modified = flags != 0;
}

void ABCDFile::Lock()
{
    ++m_lock;
}

void ABCDFile::UnLock()
{
    // A release without a hold would leave the count below zero, and every later change
    // would be collected and never reported.
    if (m_lock == 0)
        return;
    if (--m_lock != 0 || m_collectedFlags == 0)
        return;
    const int flags = m_collectedFlags;
    m_collectedFlags = 0;
    Modify(flags);
}

bool ABCDFile::IsLocked() const
{
    return m_lock != 0;
}

int ABCDFile::GetCollectedFlags() const
{
    return m_collectedFlags;
}

// Replaces what was collected instead of adding to it. Without a lock it does nothing, since no
// UnLock would pass the flags on.
void ABCDFile::RestoreCollectedFlags(int flags)
{
    if (m_lock != 0)
        m_collectedFlags = flags;
}

bool ABCDFile::IsOpen() const
{
    return GetParameter() != nullptr;
}

bool ABCDFile::IsModified() const
{
    return IsOpen() && m_modified;
}

std::string ABCDFile::GetFilename() const
{
    return m_filename;
}

std::string ABCDFile::GetError() const
{
    return m_error;
}

bool ABCDFile::HasError() const
{
    return !m_error.empty();
}

// The first id after Reset is 2. Once the counter has reached its limit, gaps left in the tree are
// used, going on behind the last id reused; 0 means none was found.
std::uint32_t ABCDFile::NewId()
{
    constexpr std::uint32_t Largest = std::numeric_limits<std::uint32_t>::max();
    if (m_idCounter < Largest)
        return ++m_idCounter;
    // Counting on would wrap to ids that elements hold. The document itself is 1.
    const std::uint32_t id = ABCD::NextFreeId(m_treeIds, m_reusedId + 1, 2, Largest);
    if (id != 0)
        m_reusedId = id;
    return id;
}

// Not just a question: an accepted id above the counter raises it. With the counter at 10, id 15
// is accepted and NewId then gives 16, while id 7 is accepted only if neither the tree nor the
// elements now joining hold it.
bool ABCDFile::CheckId(std::uint32_t id)
{
    // A file may give the document an id of its own above the counter.
    if (id == GetId())
        return false;
    if (m_idCounter < id) {
        m_idCounter = id;
        return true;
    }
    return m_treeIds.find(id) == m_treeIds.end() && (!m_joining || m_joining->count(id) == 0);
}

ABCD::Element* ABCDFile::FindElementById(std::uint32_t id)
{
    if (id == GetId())
        return this;
    return ABCD::FindInTree(*this, [id](const ABCD::Element* e) { return e->GetId() == id; });
}

// The first call walks the tree with a test that never matches, so every element visited enters
// the set. Later calls only look `e` up and never follow the pointer; code that changes the tree
// must keep the set in step or reset m_treeElementsKept.
bool ABCDFile::IsValidChild(const ABCD::Element* e) const
{
    if (!m_treeElementsKept) {
        ABCD::FindInTree(*this, [this](const ABCD::Element* element) {
            m_treeElements.insert(element);
            return false;
        });
        m_treeElementsKept = true;
    }
    return m_treeElements.count(e) != 0;
}

bool ABCDFile::AppendElement(ABCD::Element* e)
{
    return insert(e, nullptr);
}

bool ABCDFile::AppendElement(ABCD::Element* e, ABCD::Group* group)
{
    return (group ? group : this)->insert(e, nullptr);
}

bool ABCDFile::InsertElement(ABCD::Element* e, ABCD::Group* group, ABCD::Element* before)
{
    return (group ? group : this)->insert(e, before);
}

bool ABCDFile::MoveElement(ABCD::Element* e, ABCD::Group* group, ABCD::Element* before)
{
    return (group ? group : this)->move(e, before);
}

// A null `before` means the end of the group. In a group A, B, C the place behind B is before C,
// and behind C it is the end. A group as anchor takes the element as its first child unless
// beforeAnchor is set.
ABCDFile::Place ABCDFile::PlaceRelative(ABCD::Element* anchor, bool beforeAnchor)
{
    if (!anchor)
        return { this, nullptr, false };
    if (beforeAnchor)
        return { &HolderOf(*this, anchor), anchor, false };
    if (auto* group = dynamic_cast<ABCD::Group*>(anchor))
        return { group, group->elements().empty() ? nullptr : group->elements().front(), false };
    ABCD::Group& holder = HolderOf(*this, anchor);
    return { &holder, NextSibling(holder, anchor), true };
}

bool ABCDFile::InsertElement(ABCD::Element* e, ABCD::Element* anchor, bool beforeAnchor)
{
    const Place place = PlaceRelative(anchor, beforeAnchor);
    return place.group->insert(e, place.before);
}

bool ABCDFile::MoveElement(ABCD::Element* e, ABCD::Element* anchor, bool beforeAnchor)
{
    // Without this exit a group that is its own anchor would be asked to move into itself.
    if (e == anchor)
        return true;
    const Place place = PlaceRelative(anchor, beforeAnchor);
    // Already right behind the anchor: nothing to move, nothing to report.
    if (place.afterAnchor && place.before == e)
        return true;
    return place.group->move(e, place.before);
}

bool ABCDFile::RemoveElement(ABCD::Element* e)
{
    return HolderOf(*this, e).remove(e);
}

std::string ABCDFile::GetTempVar(const std::string& name) const
{
    const auto it = m_tempVars.find(name);
    return it == m_tempVars.end() ? std::string() : it->second;
}

void ABCDFile::SetTempVar(const std::string& name, const std::string& value)
{
    m_tempVars[name] = value;
}

bool ABCDFile::Apply(ABCD::Beam& beam)
{
    bool result = true;
    for (ABCD::Element* e : elements())
        result = e->Apply(beam) && result;
    return result;
}

bool ABCDFile::ApplyR(ABCD::Beam& beam)
{
    bool result = true;
    for (auto it = elements().rbegin(); it != elements().rend(); ++it)
        result = (*it)->ApplyR(beam) && result;
    return result;
}

bool ABCDFile::New()
{
    Reset();
    m_filename.clear();
    std::unique_ptr<TiXmlElement> root(new TiXmlElement(RootTag));
    root->SetAttribute("version", CurrentVersion);
    root->SetAttribute("creator", wxQZ::AppInfo::Get().getNameAndVersion(2, false).utf8_string());
    ReplaceParameter(std::move(root));
    // Set directly, so a new document counts as modified even under a lock.
    m_modified = true;
    return true;
}

bool ABCDFile::Close()
{
    Reset();
    return true;
}
