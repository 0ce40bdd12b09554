#include "file/ABCDFileManager.h"

#include "UI/Abandon.h"
#include "file/ABCDEvents.h"
#include "file/ABCDFileProvider.h"
#include "file/BlockCommand.h"
#include "file/DocumentName.h"
#include "file/OpenProgress.h"

#include <algorithm>
#include <optional>
#include <sys/stat.h>
#include <vector>
#include <wx/app.h>
#include <wx/cmdproc.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wxQZ/Debug/Debug.h>
#include <wxQZ/EventManager.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/Prompt.h>

WXQZ_SINGLETON_INSTANCE(ABCDFileManager)

namespace {

void Send(wxEventType type, const wxString& name, int value = 0)
{
    wxCommandEvent event(type, 0);
    event.SetString(name);
    event.SetInt(value);
    wxQZ::Manager<wxQZ::EventManager>::Get().ProcessEvent(event);
}

void LogApplication(int severity, const wxString& text)
{
    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, severity, text, 0, wxQZ::Log::STYLE_BY_SEVERITY);
}

// The model's error text, as the log shows it.
wxString ErrorText(const ABCDFile& file)
{
    return wxGetTranslation(wxString::FromUTF8(file.GetError()));
}

// Why the entry's document did not load, as the log shows it.
wxString LoadErrorText(const ABCDFileManager::FileEntry& entry)
{
    return entry.abandoned.empty() ? ErrorText(*entry.file)
                                   : wxString::Format(_("'%s': %s"), entry.name, entry.abandoned);
}

std::string ToFileName(const wxString& name)
{
    return name.utf8_string();
}

// Asks for a file of set-ups, over the main window. "*.*" would hide files without a
// dot on GTK, so every file is offered with "*".
wxString AskFileName(const wxString& title, long flags)
{
    wxQZ::FileQuestion question;
    question.parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    question.title = title;
    question.wildcard = _("ABCD Files (*.abcd)|*.abcd|All files (*)|*");
    question.flags = flags;
    return wxQZ::AskFile(question);
}

// Keeps a document in one of the manager's lists while it lives.
class Listed {
public:
    Listed(std::vector<const ABCDFile*>& list, const ABCDFile* file)
        : m_list(list)
    {
        m_list.push_back(file);
    }
    ~Listed() { m_list.pop_back(); }
    Listed(const Listed&) = delete;
    Listed& operator=(const Listed&) = delete;

private:
    std::vector<const ABCDFile*>& m_list;
};

} // namespace

ABCDFileManager::FileEntry::FileEntry()
    : cmdProc(std::make_unique<wxCommandProcessor>(-1))
    , file(std::make_unique<FM_ABCDFile>())
{
}

ABCDFileManager::FileEntry::~FileEntry() = default;

ABCDFileManager::ABCDFileManager()
    : m_provider(std::make_unique<ABCDFileProvider>())
{
}

ABCDFileManager::~ABCDFileManager()
{
    m_active = nullptr;
    while (!m_files.empty())
        Delete(&m_files.begin()->second);
}

ABCDFileManager::FileEntry* ABCDFileManager::Find(const wxString& name)
{
    return Find(name, false);
}

ABCDFileManager::FileEntry* ABCDFileManager::Find(const wxString& name, bool create)
{
    if (name.empty())
        return m_active;
    const wxString key = NormalizeDocumentName(name);
    if (key.empty())
        return nullptr;
    if (FileEntry* entry = Lookup(key))
        return entry;
    // Opened again through a link, the file would be two documents, and saving one would
    // silently undo what was saved from the other.
    if (FileEntry* entry = SameFile(key))
        return entry;
    if (!create)
        return nullptr;
    const auto made = m_files.try_emplace(key).first;
    made->second.name = made->first;
    return &made->second;
}

ABCDFileManager::FileEntry* ABCDFileManager::Lookup(const wxString& key)
{
    const auto it = m_files.find(key);
    return it == m_files.end() ? nullptr : &it->second;
}

namespace {

// The file a name stands for on disk: device and inode; none when there is no file.
std::optional<std::pair<std::uint64_t, std::uint64_t>> FileIdentity(const wxString& name)
{
    struct stat info { };
    if (::stat(name.utf8_str(), &info) != 0)
        return std::nullopt;
    return std::make_pair(static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino));
}

} // namespace

ABCDFileManager::FileEntry* ABCDFileManager::SameFile(const wxString& key)
{
    // Looked up, not searched: a document embedding thousands asks for each one.
    const auto wanted = FileIdentity(key);
    if (!wanted)
        return nullptr;
    const auto known = m_names.find(*wanted);
    if (known == m_names.end() || known->second == key)
        return nullptr;
    FileEntry* entry = Lookup(known->second);
    // Replaced or renamed since, the name may stand for another file now.
    return entry && FileIdentity(known->second) == wanted ? entry : nullptr;
}

void ABCDFileManager::NoteFileOf(const FileEntry& entry)
{
    if (const auto identity = FileIdentity(entry.name))
        m_names[*identity] = entry.name;
}

ABCDFileManager::FileEntry* ABCDFileManager::EntryOf(const ABCDFile* file)
{
    for (auto& [key, entry] : m_files)
        if (entry.file.get() == file)
            return &entry;
    return nullptr;
}

bool ABCDFileManager::Contains(const ABCDFile* file) const
{
    return file && const_cast<ABCDFileManager*>(this)->EntryOf(file);
}

ABCDFile* ABCDFileManager::GetFile(const wxString& name)
{
    FileEntry* entry = Find(name);
    return entry ? entry->file.get() : nullptr;
}

ABCDFile* ABCDFileManager::FindFile(std::uint64_t serial)
{
    for (auto& [key, entry] : m_files)
        if (entry.file->GetSerial() == serial)
            return entry.file.get();
    return nullptr;
}

wxString ABCDFileManager::GetName(const ABCDFile* file) const
{
    FileEntry* entry = file ? const_cast<ABCDFileManager*>(this)->EntryOf(file) : nullptr;
    return entry ? entry->name : wxString();
}

wxCommandProcessor* ABCDFileManager::GetCommandProcessor(const wxString& name)
{
    FileEntry* entry = Find(name);
    return entry ? entry->cmdProc.get() : nullptr;
}

wxString ABCDFileManager::GetActiveName() const
{
    return m_active ? m_active->name : wxString();
}

std::vector<wxString> ABCDFileManager::ModifiedDocuments() const
{
    std::vector<wxString> names;
    for (const auto& [key, entry] : m_files)
        if (!entry.hidden && entry.file->IsModified())
            names.push_back(key);
    return names;
}

bool ABCDFileManager::Activate(const wxString& name)
{
    FileEntry* entry = Find(name);
    if (!entry)
        return false;
    if (!name.empty() && entry == m_active)
        return true;
    const wxString key = entry->name;
    if (m_active) {
        const wxString previous = m_active->name;
        m_active = nullptr;
        Send(wxEVT_ABCDFILE_ACTIVATED, previous, 0);
    }
    if (!name.empty()) {
        // The handlers of the previous document may have closed this one.
        entry = Lookup(key);
        if (!entry)
            return false;
        m_active = entry;
        Send(wxEVT_ABCDFILE_ACTIVATED, key, 1);
        return true;
    }
    // Hand the active state on to the next shown document after this one, wrapping round.
    auto next = m_files.upper_bound(key);
    for (std::size_t i = 0; i < m_files.size(); ++i, ++next) {
        if (next == m_files.end())
            next = m_files.begin();
        if (!next->second.hidden && next->first != key) {
            m_active = &next->second;
            Send(wxEVT_ABCDFILE_ACTIVATED, next->first, 1);
            return true;
        }
    }
    return false;
}

void ABCDFileManager::SetModified(const ABCDFile* file, int flags)
{
    if (std::find(m_silent.begin(), m_silent.end(), file) != m_silent.end())
        return;
    if (FileEntry* entry = EntryOf(file))
        Send(wxEVT_ABCDFILE_MODIFIED, entry->name, flags);
}

bool ABCDFileManager::PushCommand(wxCommand* cmd, const wxString& name)
{
    std::unique_ptr<wxCommand> command(cmd);
    FileEntry* entry = Find(name);
    if (!entry || !command)
        return false;
    if (entry->cmd_block)
        return entry->cmd_block->Submit(command.release());
    return entry->cmdProc->Submit(command.release(), true);
}

bool ABCDFileManager::BeginBlockCommand(const wxString& blockName, const wxString& name)
{
    FileEntry* entry = Find(name);
    if (!entry)
        return false;
    if (!entry->cmd_block)
        entry->cmd_block = std::make_unique<BlockCommand>(blockName);
    ++entry->cmd_block->ref;
    return true;
}

bool ABCDFileManager::EndBlockCommand(const wxString& name)
{
    FileEntry* entry = Find(name);
    if (!entry)
        return false;
    WXQZ_ASSERT(entry->cmd_block, "f->cmd_block");
    WXQZ_ASSERT(entry->cmd_block->ref > 0, "f->cmd_block->ref > 0");
    if (--entry->cmd_block->ref > 0)
        return true;
    // An empty block fails its recording, and the processor deletes it.
    return entry->cmdProc->Submit(entry->cmd_block.release(), true);
}

IABCDFileProvider* ABCDFileManager::GetFileProvider()
{
    return m_provider.get();
}

void* ABCDFileManager::GetFileData(const wxString& key, const wxString& name)
{
    FileEntry* entry = Find(name);
    return entry ? entry->data[key] : nullptr;
}

bool ABCDFileManager::SetFileData(const wxString& key, void* value, const wxString& name)
{
    FileEntry* entry = Find(name);
    if (!entry)
        return false;
    entry->data[key] = value;
    return true;
}

wxString ABCDFileManager::New(bool activate, wxString* why)
{
    wxString shortName;
    do {
        ++m_newCount;
        shortName = wxString::Format("New%ld", m_newCount);
    } while (Find(shortName));
    FileEntry* entry = Find(shortName, true);
    if (!entry) {
        const wxString failure = _("unable to create new file");
        LogApplication(wxQZ::Log::ERROR, failure);
        if (why)
            *why = failure;
        return wxString();
    }
    entry->file->New();
    entry->hidden = false;
    ++entry->refs;
    const wxString key = entry->name;
    Send(wxEVT_ABCDFILE_OPENED, key);
    if (activate)
        Activate(key);
    return shortName;
}

bool ABCDFileManager::Load(wxString& name, bool activate, wxString* why)
{
    if (name.empty()) {
        name = AskFileName(_("Load ABCD file ..."), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (name.empty())
            return false;
    }
    FileEntry* entry = Find(name, true);
    if (!entry)
        return false;
    const wxString key = entry->name;
    if (entry->file->IsOpen()) {
        // A document open only by reference gets its page before it becomes active, so
        // the user sees what saving and editing act on.
        if (entry->hidden) {
            entry->hidden = false;
            ++entry->refs;
            Send(wxEVT_ABCDFILE_OPENED, key);
        }
        if (activate)
            Activate(key);
        return true;
    }
    // A long open shows its progress; a Cancel stops the load where it is and leaves
    // everything as it was before.
    OpenProgress progress(*entry->file, name);
    const wxString previous = GetActiveName();
    const bool loaded = LoadDocument(*entry, name, [&progress] { return progress.GoOn(false); });
    entry = Lookup(key);
    const bool goOn = progress.GoOn(true);
    if (!loaded || !goOn) {
        if (!loaded && goOn && entry)
            LogApplication(wxQZ::Log::ERROR, LoadErrorText(*entry));
        if (why)
            *why = !loaded && entry ? LoadErrorText(*entry) : _("the open was cancelled");
        if (entry)
            Delete(entry);
        return false;
    }
    if (entry->file->HasError())
        LogApplication(wxQZ::Log::WARNING, ErrorText(*entry->file));
    ++entry->refs;
    entry->hidden = false;
    Send(wxEVT_ABCDFILE_OPENED, key);
    if (activate && progress.GoOn(true))
        Activate(key);
    if (!progress.GoOn(true)) {
        if (!previous.empty())
            Activate(previous);
        wxString closing = key;
        CloseEntry(closing, CLOSE_FORCE);
        if (why)
            *why = _("the open was cancelled");
        return false;
    }
    return true;
}

bool ABCDFileManager::LoadDocument(FileEntry& entry, const wxString& fileName, const std::function<bool()>& goOn)
{
    bool loaded = false;
    {
        // Building the elements reports changes; a loaded document is unchanged unless
        // it was migrated from an older format.
        const Listed silent(m_silent, entry.file.get());
        const Listed loading(m_loading, entry.file.get());
        // A load that memory cannot hold is abandoned like any other that fails: the
        // document stays closed, and every other one as it was.
        entry.abandoned = RunOrAbandon([&] { loaded = entry.file->LoadFromFile(ToFileName(fileName), goOn); },
            [&] { entry.file->Close(); });
    }
    if (loaded)
        NoteFileOf(entry);
    if (loaded && entry.file->IsModified())
        Send(wxEVT_ABCDFILE_MODIFIED, entry.name, 3);
    return loaded;
}

bool ABCDFileManager::Save(wxString& name, bool saveAs, const wxString& newName)
{
    FileEntry* entry = Find(name);
    if (!entry)
        return false;
    const wxString source = entry->name;
    name = source;
    wxString target = source;
    // The file dialog asks before it names an existing file, but only under the name as
    // typed: the extension added to it may reach another file.
    bool unasked = false;
    if (saveAs || entry->file->GetFilename().empty() || !newName.empty()) {
        target = newName;
        if (target.empty()) {
            const wxString typed = AskFileName(_("Save ABCD file ..."), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
            target = WithDefaultExtension(typed, "abcd");
            unasked = target != typed;
        }
        if (target.empty())
            return false;
    }
    const wxString key = NormalizeDocumentName(target);
    if (key.empty())
        return false;
    // Another spelling of the document's own file, or a link to it, is a plain save: the
    // document must not be closed as the one in the way.
    const FileEntry* existing = Find(key);
    if (existing == entry)
        return Write(*entry, target);
    if (unasked && wxFileName::Exists(target)
        && wxQZ::Prompt(wxString::Format(_("A file named '%s' already exists.\nReplace it?"), target),
               _("Save ABCD file ..."), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION)
            != wxYES)
        return false;

    if (existing) {
        const wxString inTheWay = existing->name;
        if (!existing->hidden && !Close(inTheWay, 0))
            return false;
        if (Lookup(inTheWay)) {
            ReportFailure(wxString::Format(_("Unable to save as '%s': other documents still use it."), key),
                _("Saving ..."));
            return false;
        }
    }
    entry = Lookup(source);
    if (!entry)
        return false;
    {
        // The document is announced as saved once it lives under its new name.
        const Listed silent(m_silent, entry->file.get());
        if (!Write(*entry, target))
            return false;
    }
    if (!MoveToTarget(source, key))
        return false;
    if (const FileEntry* moved = Lookup(key))
        NoteFileOf(*moved);
    name = key;
    Send(wxEVT_ABCDFILE_MODIFIED, key, 0);
    return true;
}

bool ABCDFileManager::Write(FileEntry& entry, const wxString& target)
{
    if (entry.file->SaveToFile(ToFileName(target))) {
        // A save puts a new file in place of the old one.
        NoteFileOf(entry);
        return true;
    }
    ReportFailure(
        wxString::Format(_("Unable to save '%s':\n%s"), target, ErrorText(*entry.file)), _("Saving ..."));
    return false;
}

bool ABCDFileManager::MoveToTarget(const wxString& source, const wxString& key)
{
    FileEntry* target = Find(key, true);
    FileEntry* entry = Lookup(source);
    if (!target || !entry)
        return false;
    const bool wasActive = entry == m_active;
    const int others = entry->refs - (entry->hidden ? 0 : 1);
    if (others == 0) {
        // The document object moves; the old entry goes with the old undo history and data.
        target->file.swap(entry->file);
        if (wasActive)
            m_active = nullptr;
        Delete(entry);
    } else {
        // Other documents hold this object under its old name and release it by that
        // name, so it stays there for them; the user goes on with the file just written.
        if (!LoadDocument(*target, key, {})) {
            ReportFailure(wxString::Format(_("Unable to open '%s':\n%s"), key, LoadErrorText(*target)),
                _("Saving ..."));
            Delete(target);
            return false;
        }
        if (!entry->hidden) {
            entry->hidden = true;
            --entry->refs;
        }
        if (wasActive)
            m_active = nullptr;
    }
    ++target->refs;
    target->hidden = false;
    if (wasActive)
        m_active = target;
    Send(wxEVT_ABCDFILE_SAVED_AS, source + "\n" + key);
    return true;
}

bool ABCDFileManager::Close(const wxString& name, int flags)
{
    FileEntry* entry = Find(name);
    // A document open only by reference is not the user's to close: its references
    // belong to the documents that embed it.
    if (!entry || entry->hidden)
        return false;
    wxString key = entry->name;
    return CloseEntry(key, flags);
}

ABCDFileManager::RunHold::RunHold(const ABCDFile* file)
    : m_file(file)
{
    ABCDFileManager::Get().m_held.push_back(file);
}

ABCDFileManager::RunHold::~RunHold()
{
    ABCDFileManager& manager = ABCDFileManager::Get();
    manager.m_held.erase(std::find(manager.m_held.begin(), manager.m_held.end(), m_file));
    if (manager.IsHeld(m_file) || manager.m_pendingCloses.empty() || !wxTheApp)
        return;
    // The close runs after the work that held the document has returned.
    wxTheApp->CallAfter([] {
        if (!ABCDFileManager::M_instance)
            return;
        ABCDFileManager& files = ABCDFileManager::Get();
        std::vector<PendingClose> pending;
        pending.swap(files.m_pendingCloses);
        for (const PendingClose& close : pending)
            if (const ABCDFile* file = files.FindFile(close.serial)) {
                if (files.IsHeld(file))
                    files.m_pendingCloses.push_back(close);
                else
                    files.Close(files.GetName(file), close.flags);
            }
    });
}

bool ABCDFileManager::IsHeld(const ABCDFile* file) const
{
    return std::find(m_held.begin(), m_held.end(), file) != m_held.end();
}

bool ABCDFileManager::IsLoading(const ABCDFile* file) const
{
    return std::find(m_loading.begin(), m_loading.end(), file) != m_loading.end();
}

bool ABCDFileManager::CloseEntry(wxString& key, int flags)
{
    if (FileEntry* held = Lookup(key); held && IsHeld(held->file.get())) {
        if (!(flags & CLOSE_ASK_ONLY))
            m_pendingCloses.push_back({ held->file->GetSerial(), flags });
        return false;
    }
    if (!(flags & CLOSE_FORCE)) {
        wxNotifyEvent closing(wxEVT_ABCDFILE_CLOSING, 0);
        closing.SetString(key);
        wxQZ::Manager<wxQZ::EventManager>::Get().ProcessEvent(closing);
        if (!closing.IsAllowed())
            return false;
        FileEntry* entry = Lookup(key);
        if (!entry)
            return false;
        if (entry->file->IsOpen() && entry->file->IsModified()) {
            const int answer = wxQZ::Prompt(wxString::Format(_("File\n  '%s'\nis modified! Save it?"), key),
                _("Closing ..."), wxYES_NO | wxCANCEL | wxICON_EXCLAMATION);
            if (answer == wxYES) {
                if (!Save(key, false, wxString()))
                    return false;
            } else if (answer != wxNO)
                return false;
        }
    }
    if (flags & CLOSE_ASK_ONLY)
        return true;

    FileEntry* entry = Lookup(key);
    if (!entry)
        return false;
    if (entry == m_active) {
        Activate(wxString());
        if (!(entry = Lookup(key)))
            return true;
    }
    if (!entry->hidden) {
        Send(wxEVT_ABCDFILE_CLOSED, key);
        if (!(entry = Lookup(key)))
            return true;
        // Documents that embed it keep it open, but the user no longer has it: no page,
        // and the active state never comes back to it.
        entry->hidden = true;
    }
    ReleaseReference(entry);
    return true;
}

bool ABCDFileManager::CloseAll(bool force)
{
    std::vector<wxString> shown;
    for (const auto& [key, entry] : m_files)
        if (!entry.hidden)
            shown.push_back(key);
    // A forced close asks nothing and cannot be refused, but it still tells the windows
    // that each document is gone: a window left holding one would paint freed memory.
    if (!force)
        for (wxString key : shown)
            if (Lookup(key) && !CloseEntry(key, CLOSE_ASK_ONLY))
                return false;
    for (wxString key : shown)
        if (Lookup(key))
            CloseEntry(key, CLOSE_FORCE);
    // A held document is closed when its hold ends, and the documents it embeds stay
    // with it until then.
    if (!m_held.empty())
        return true;
    // What is left is open by reference only, one reference at a time.
    while (!m_files.empty()) {
        wxString key = m_files.begin()->first;
        CloseEntry(key, CLOSE_FORCE);
    }
    return true;
}

ABCDFile* ABCDFileManager::Open(const wxString& name)
{
    FileEntry* entry = Find(name, true);
    if (!entry)
        return nullptr;
    const wxString key = entry->name;
    // A document whose loading has not finished is half built, and whoever asks for it
    // while it loads has come back to it in a circle. Refused, the load in progress stays
    // the only holder of the document, so no release can close it under the load.
    if (IsLoading(entry->file.get())) {
        LogApplication(
            wxQZ::Log::ERROR, wxString::Format(_("'%s' cannot be opened while it is being loaded"), key));
        return nullptr;
    }
    if (!entry->file->IsOpen()) {
        // A document embedded by one being opened is part of that open: it shows the same
        // progress, and the same Cancel stops it, which says all there is to say.
        if (!LoadDocument(*entry, name, OpenProgress::GoOnWithOpenInCourse)) {
            if (!OpenProgress::OpenInCourseCancelled())
                LogApplication(wxQZ::Log::ERROR, LoadErrorText(*entry));
            if ((entry = Lookup(key)))
                Delete(entry);
            return nullptr;
        }
        if (entry->file->HasError())
            LogApplication(wxQZ::Log::WARNING, ErrorText(*entry->file));
    }
    ++entry->refs;
    return entry->file.get();
}

bool ABCDFileManager::Release(const wxString& name)
{
    FileEntry* entry = Find(name);
    if (!entry)
        return false;
    ReleaseReference(entry);
    return true;
}

void ABCDFileManager::ReleaseReference(FileEntry* entry)
{
    if (--entry->refs > 0)
        return;
    const wxString key = entry->name;
    if (entry == m_active) {
        Activate(wxString());
        if (!(entry = Lookup(key)))
            return;
    }
    // Closing gives back the documents this one embeds, which may close them in turn.
    entry->file->Close();
    if ((entry = Lookup(key)))
        Delete(entry);
}

void ABCDFileManager::Delete(FileEntry* entry)
{
    if (entry == m_active)
        m_active = nullptr;
    // Out of the map first: destroying the document gives back the documents it embeds,
    // which looks entries up again.
    auto node = m_files.extract(entry->name);
}

void ABCDFileManager::ReportFailure(const wxString& message, const wxString& caption)
{
    LogApplication(wxQZ::Log::ERROR, message);
    wxQZ::Prompt(message, caption, wxOK | wxICON_ERROR);
}

ABCD::Element* ABCDFileManager::ABCDFileProvider::OpenFile(const std::string& name)
{
    if (name.empty())
        return nullptr;
    return ABCDFileManager::Get().Open(wxString::FromUTF8(name));
}

bool ABCDFileManager::ABCDFileProvider::OpenCancelled() const
{
    return OpenProgress::OpenInCourseCancelled();
}

void ABCDFileManager::ABCDFileProvider::ReleaseFile(const std::string& name)
{
    if (name.empty())
        return;
    ABCDFileManager& manager = ABCDFileManager::Get();
    if (FileEntry* entry = manager.Find(wxString::FromUTF8(name)))
        manager.ReleaseReference(entry);
}
