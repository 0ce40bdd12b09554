#pragma once

#include "file/FM_ABCDFile.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>
#include <wx/string.h>
#include <wxQZ/Manager.h>

class IABCDFileProvider;
class wxCommand;
class wxCommandProcessor;

// Owns every open set-up document. A document is named by the normalised full path of
// its file (new documents too: "New<n>" in the current folder); the empty name stands
// for the active document in every operation that takes a name. Each document has its
// own undo history and a map of data the panels keep for it. The manager runs the
// user's file operations (new, load, save, save as, close, close all) with their
// questions, and announces every change of the set of documents on the event bus.
//
// Documents embedded by others are opened by reference through the file provider: such
// a document is hidden (never announced as opened or closed, no page) until the user
// loads it, and lives while any reference is held.
class ABCDFileManager : public wxQZ::Manager<ABCDFileManager> {
public:
    class BlockCommand;
    class ABCDFileProvider;

    // Bits of Close's flags.
    enum CloseFlags { CLOSE_ASK_ONLY = 1, CLOSE_FORCE = 2 };

    // Keeps a document open while work that runs through the event loop (a parameter
    // sweep) uses it: a close asked for meanwhile fails and is carried out after the last
    // hold has gone, from the event loop.
    class RunHold {
    public:
        explicit RunHold(const ABCDFile* file);
        ~RunHold();
        RunHold(const RunHold&) = delete;
        RunHold& operator=(const RunHold&) = delete;

    private:
        const ABCDFile* m_file;
    };
    bool IsHeld(const ABCDFile* file) const;

    struct FileEntry {
        FileEntry();
        ~FileEntry();
        FileEntry(const FileEntry&) = delete;
        FileEntry& operator=(const FileEntry&) = delete;

        wxString name;
        // References held on the document: the user's own (while shown) and one per
        // document that embeds it.
        int refs = 0;
        // Open only by reference: no page, never announced as opened or closed.
        bool hidden = true;
        std::unique_ptr<wxCommandProcessor> cmdProc;
        std::unique_ptr<FM_ABCDFile> file;
        // The block being filled, or null.
        std::unique_ptr<BlockCommand> cmd_block;
        // Per-document data of the panels; the values belong to their owners.
        std::map<wxString, void*> data;
        // Why the last load was abandoned (an exception ended it); empty when it was not.
        wxString abandoned;
    };

    ABCDFileManager();
    // Drops every document without event, question or save.
    ~ABCDFileManager() override;
    ABCDFileManager(const ABCDFileManager&) = delete;
    ABCDFileManager& operator=(const ABCDFileManager&) = delete;

    // Empty name: the active entry. Otherwise the entry of the normalised name, or of the
    // same file under another name (a link); with `create` a new hidden entry without
    // references is made when there is none. Null when the name cannot be normalised.
    FileEntry* Find(const wxString& name);
    FileEntry* Find(const wxString& name, bool create);
    // Whether `file` is the document object of an entry (hidden ones included).
    bool Contains(const ABCDFile* file) const;
    ABCDFile* GetFile(const wxString& name);
    // The open document object with that serial, or null once it is gone.
    ABCDFile* FindFile(std::uint64_t serial);
    // The name of the entry whose document object is `file`; empty when none.
    wxString GetName(const ABCDFile* file) const;
    wxCommandProcessor* GetCommandProcessor(const wxString& name);
    wxString GetActiveName() const;
    // The names of the shown documents that are modified, in name order.
    std::vector<wxString> ModifiedDocuments() const;

    // Makes the named document active. With the empty name the active state is handed
    // on to the next shown document (false when there is none). Sends the ACTIVATED
    // pair: 0 for the previous document, then 1 for the new one.
    bool Activate(const wxString& name);
    // Announces a change that `file` reported (flags 0: saved).
    void SetModified(const ABCDFile* file, int flags);

    // Runs `cmd` and records it in the undo history of the named document, or in its
    // open block. Always takes ownership: a command that fails, or whose document is
    // gone, is deleted and the result is false.
    bool PushCommand(wxCommand* cmd, const wxString& name = wxString());
    // Opens a block (or one more level of it): the commands pushed until the matching
    // End form one undo step named after the outermost block. Prefer ScopedBlock.
    bool BeginBlockCommand(const wxString& blockName, const wxString& name = wxString());
    // Leaves one level; the last one records the block, false when it stayed empty.
    bool EndBlockCommand(const wxString& name = wxString());

    IABCDFileProvider* GetFileProvider();

    // The value under `key` for the named document (a missing key is made null); null
    // when no document has the name.
    void* GetFileData(const wxString& key, const wxString& name = wxString());
    bool SetFileData(const wxString& key, void* value, const wxString& name = wxString());

    // A new empty document; returns its short name ("New<n>"), empty on failure, with the
    // reason in `why` when given.
    wxString New(bool activate, wxString* why = nullptr);
    // Loads a document, asking for the file when `name` is empty (it receives the
    // choice). A document already open is shown and activated. False when it is not
    // loaded, with the reason, when there is one, in `why` when given.
    bool Load(wxString& name, bool activate, wxString* why = nullptr);
    // Saves a document; under a new name (asked for unless given) when `saveAs`, when it
    // never had a file, or when `newName` is given. `name` receives the name saved under.
    // A failed write is shown to the user and changes nothing.
    bool Save(wxString& name, bool saveAs, const wxString& newName);
    // Closes a document: the vetoable CLOSING, the save question of a modified one, then
    // the close. Flags: CLOSE_ASK_ONLY stops after the question, CLOSE_FORCE skips both.
    // False for a document open only by reference: the documents that embed it hold it.
    bool Close(const wxString& name, int flags);
    // Closes every document; first every question (a cancel stops it all), then the
    // closes. Forced: no question and no closing event, but the closed events still go out,
    // and a document held by running work is closed when its hold ends.
    bool CloseAll(bool force);

    // Opens a document for a reference (loading it unless open) and counts it; null when
    // it cannot be loaded or is being loaded right now.
    ABCDFile* Open(const wxString& name);
    // Drops one reference; the last one closes the document silently.
    bool Release(const wxString& name);

private:
    friend class ABCDFileProvider;

    // The entry of a normalised name, or null.
    FileEntry* Lookup(const wxString& key);
    // The entry whose file is the file at `key` under another name, or null.
    FileEntry* SameFile(const wxString& key);
    // Notes the file the entry's name stands for now, which SameFile looks up.
    void NoteFileOf(const FileEntry& entry);
    // The entry under which `file` lives, or null.
    FileEntry* EntryOf(const ABCDFile* file);
    // Whether `file` is being loaded right now.
    bool IsLoading(const ABCDFile* file) const;
    // Close of the entry `key`, which receives the name it had when a save in the
    // question renamed it.
    bool CloseEntry(wxString& key, int flags);
    // Drops one reference of the entry; at the last one, hands the active state on and
    // closes and deletes the document.
    void ReleaseReference(FileEntry* entry);
    // Removes the entry and destroys its document and undo history.
    void Delete(FileEntry* entry);
    // Loads the entry's document from `fileName`, asking `goOn` (unless empty) whether to
    // go on while it reads; a migrated one is announced as such.
    bool LoadDocument(FileEntry& entry, const wxString& fileName, const std::function<bool()>& goOn);
    // Writes the document to `target`; on failure the user is told why.
    bool Write(FileEntry& entry, const wxString& target);
    // Lets the document just written to `key` live under that name.
    bool MoveToTarget(const wxString& source, const wxString& key);
    // Shows the message and logs it as an error.
    void ReportFailure(const wxString& message, const wxString& caption);

    long m_newCount = 0;
    std::map<wxString, FileEntry> m_files;
    // Entry names by the file (device, inode) they were last loaded from or written to;
    // a name found here is checked on disk again before it is taken.
    std::map<std::pair<std::uint64_t, std::uint64_t>, wxString> m_names;
    FileEntry* m_active = nullptr;
    std::unique_ptr<ABCDFileProvider> m_provider;
    // Documents whose changes are not announced: being loaded, or written for a save as.
    std::vector<const ABCDFile*> m_silent;
    // Documents being loaded, outermost first.
    std::vector<const ABCDFile*> m_loading;
    // Documents held by a RunHold, once per hold, and the closes that wait for them.
    std::vector<const ABCDFile*> m_held;
    struct PendingClose {
        std::uint64_t serial;
        int flags;
    };
    std::vector<PendingClose> m_pendingCloses;
};

WXQZ_DECLARE_SINGLETON(, ABCDFileManager)
