#pragma once

#include "ResonaraModel/ABCDGroup.h"
#include "ResonaraModel/Export.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_set>

// The set-up document: the root group of an element tree, with the file it belongs to,
// the text of its last failed load or save, its modified state, a change lock that
// batches change reports, the counter that hands out element ids unique within it, and
// a few transient texts kept in memory only. The top-level elements are its children;
// its own "vars" layout declares the document-wide variables.
//
// A document is open while it has its root node ("ABCDFile"): after New or a load that
// found the root; Close and the constructor leave it closed.
//
// Change flags of Modify: 1 a parameter or name changed, 2 the element tree changed,
// 3 a migrated document (both), 0 saved (no longer modified).
class RESONARAMODEL_API ABCDFile : public ABCD::Group {
public:
    // Holds the change lock of a document for as long as it lives, so that every path
    // out of an edit of several steps releases it exactly once.
    class RESONARAMODEL_API ScopedLock {
    public:
        explicit ScopedLock(ABCDFile& file);
        ~ScopedLock();
        ScopedLock(const ScopedLock&) = delete;
        ScopedLock& operator=(const ScopedLock&) = delete;

    private:
        ABCDFile& m_file;
    };

    // The root tag of "abcd" documents and the format version that this program writes.
    static constexpr const char* RootTag = "ABCDFile";
    static constexpr const char* CurrentVersion = "2.0";

    // Closed; the document owns itself and takes id 1.
    ABCDFile();
    ~ABCDFile() override;

    // While the change lock is held the flags are only collected; otherwise the document
    // is modified for any flags but 0, which marks it saved. Program documents override
    // it to announce changes, calling this first and announcing nothing while locked.
    void Modify(int flags) override;
    // Lock and UnLock nest; the outermost UnLock reports the collected flags in one
    // Modify, and nothing when no change came in between. An UnLock without a Lock is
    // ignored. Prefer ScopedLock.
    void Lock();
    void UnLock();
    bool IsLocked() const;
    // The flags collected under the lock so far. An edit that takes itself back whole
    // (stopped, or out of memory) puts back what was collected before it, and so reports
    // no change for itself; ignored while not locked.
    int GetCollectedFlags() const;
    void RestoreCollectedFlags(int flags);

    bool IsOpen() const;
    // Open and modified.
    bool IsModified() const;
    std::string GetFilename() const;
    // The message of the last failed load or save; empty after a successful one.
    std::string GetError() const;
    bool HasError() const;

    // The next id above every id handed out or accepted so far; once the largest id was
    // reached, an id no element of the document holds; 0 when there is none, and then
    // no element can join.
    std::uint32_t NewId();
    // Whether an element joining the document may keep `id`: never the document's own;
    // an id above the counter is taken (and raises the counter), a lower one when no
    // element of the tree has it. An element that joins with others (a group with its
    // elements) is also checked against those that joined before it, so every element
    // of the tree holds an id no other one holds.
    bool CheckId(std::uint32_t id);
    // The document itself for its own id, else the first element of the tree (depth-first,
    // document order) with that id; null when none.
    ABCD::Element* FindElementById(std::uint32_t id);
    // Whether `e` is in the tree below the document (the document itself is not).
    bool IsValidChild(const ABCD::Element* e) const;

    // Tree edits of the program's commands; a null group means the document's top level.
    bool AppendElement(ABCD::Element* e);
    bool AppendElement(ABCD::Element* e, ABCD::Group* group);
    bool InsertElement(ABCD::Element* e, ABCD::Group* group, ABCD::Element* before);
    bool MoveElement(ABCD::Element* e, ABCD::Group* group, ABCD::Element* before);
    // Relative to an anchor: before it in its group; or, after it, as the first child
    // when the anchor is a group, else right behind it. A null anchor means the end of
    // the top level. Moving false when a group would go into itself.
    bool InsertElement(ABCD::Element* e, ABCD::Element* anchor, bool beforeAnchor);
    bool MoveElement(ABCD::Element* e, ABCD::Element* anchor, bool beforeAnchor);
    // Detaches `e` from its group and deletes it.
    bool RemoveElement(ABCD::Element* e);

    // Texts the program's views keep per document; empty for a name never set.
    std::string GetTempVar(const std::string& name) const;
    void SetTempVar(const std::string& name, const std::string& value);

    // Applies the top-level elements in order; unlike a group, the document adds no
    // condition, no Plot or DoneWith and no hidden flags of its own.
    bool Apply(ABCD::Beam& beam) override;
    // The same in reverse order, as the way back through a standing-wave cavity whose arm
    // embeds the document runs it.
    bool ApplyR(ABCD::Beam& beam) override;

    // A new empty set-up ("version" "2.0", "creator" this program), modified, no file name.
    bool New();
    // Empties and closes the document; file name, error text and transient texts stay.
    bool Close();

    // Replaces the content by the "abcd" file `name` (the current file name when empty).
    bool LoadFromFile(const std::string& name);
    // The same, asking `goOn` again and again while it parses the file, builds the
    // elements and reads their parameters, about once per element: once it answers false
    // the load stops and fails, and the document is closed.
    bool LoadFromFile(const std::string& name, const std::function<bool()>& goOn);
    // False once the load in progress was asked to stop; true outside loads.
    bool GoOnLoading();
    // Writes the document to `name` (the current file name when empty), which becomes
    // its file name.
    bool SaveToFile(const std::string& name);
    // The text SaveToFile writes, into `text`; the document stays as it is. False, with
    // the error text naming the file `name` (the current one when empty), when it is not
    // open or an element cannot be written.
    bool FileImage(std::string& text, const std::string& name);

private:
    friend class ABCD::Element;
    friend class ABCD::Group;

    // Where an element goes relative to an anchor: into `group` before `before` (the end
    // when null); `afterAnchor` when that place is right behind the anchor.
    struct Place {
        ABCD::Group* group;
        ABCD::Element* before;
        bool afterAnchor;
    };
    Place PlaceRelative(ABCD::Element* anchor, bool beforeAnchor);

    // Counter back to 1, elements, root node and variables gone: the closed state.
    void Reset();

    std::string m_filename;
    std::string m_error;
    bool m_modified = false;
    int m_collectedFlags = 0;
    int m_lock = 0;
    std::uint32_t m_idCounter = 0;
    // Where the search for an unused id goes on once the counter reached the largest id,
    // so that elements joining together never get the same one.
    std::uint32_t m_reusedId = 0;
    // The id of every element in the tree, once per element. Kept as elements join,
    // leave, die or change their id, so that a load whose ids are not rising checks each
    // one without walking the tree.
    std::unordered_multiset<std::uint32_t> m_treeIds;
    // How many elements joined with an id another one held and took a new one.
    std::size_t m_renumbered = 0;
    // While a group joins the tree with everything inside it: the ids its elements took
    // so far. Its elements take their ids in document order before any of them is
    // counted, and a later holder of an id must not keep it.
    std::unordered_set<std::uint32_t>* m_joining = nullptr;
    // Every element of the tree once asked for, then kept as elements join and leave:
    // panels ask on every update whether the element they show is still there, which must
    // not walk 10^5 elements, while a load that nobody asks during pays nothing for it.
    mutable std::unordered_set<const ABCD::Element*> m_treeElements;
    mutable bool m_treeElementsKept = false;
    std::map<std::string, std::string> m_tempVars;
    // The question of the load in progress, and whether it answered false.
    const std::function<bool()>* m_goOn = nullptr;
    bool m_stopped = false;
};
