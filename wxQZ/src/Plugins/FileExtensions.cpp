/*
 * Registers a file extension with the user's desktop by writing a MIME package, a desktop entry
 * and a default in mimeapps.list, and takes that back again. Associate writes the three files
 * through Changes, which restores the earlier state unless Keep is called. A default that belonged
 * to another program is saved inside our desktop entry, and Dissociate reads it from there to put
 * it back. After either change, helper programs rebuild the desktop's caches.
 */
#include "wxQZ/Plugins/FileExtensions.h"

#include "UserFolders.h"
#include "wxQZ/AppInfo.h"
#include "wxQZ/AtomicFile.h"
#include "wxQZ/Log/Log.h"
#include "wxQZ/Plugins/DesktopEntry.h"
#include "wxQZ/Plugins/DesktopKeyFile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

namespace wxQZ {

namespace {

const char* const ENTRY_GROUP = "Desktop Entry";
// The default of another program that our association replaced.
const char* const KEPT_DEFAULT_KEY = "X-Replaced-Default";

std::string Utf8(const wxString& s)
{
    return std::string(s.utf8_str());
}

// The MIME type, desktop id and package name all derive from this, so a change here would make
// existing associations unrecognisable.
wxString TypeName(const wxString& ext)
{
    return Manager<AppInfo>::Get().getAppName() + "." + ext;
}

// Keeps letters, digits and `keep`; everything else becomes '-'.
wxString Sanitize(const wxString& text, const char* keep)
{
    wxString out;
    for (wxUniChar c : text) {
        // strchr also finds the terminating zero of keep, so a zero character has to be excluded
        // first. The ASCII test makes the cast to char lossless.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || (c.IsAscii() && c != 0 && std::strchr(keep, static_cast<char>(c.GetValue())) != nullptr);
        out += plain ? c : wxUniChar('-');
    }
    return out;
}

struct Paths {
    std::string mimeFolder;   // <data>/mime
    std::string package;      // <data>/mime/packages/<type name>.xml
    std::string applications; // <data>/applications
    std::string desktop;      // <data>/applications/<desktop id>
    std::string list;         // <config>/mimeapps.list
};

std::string Folder(const wxString& base)
{
    std::string f = Utf8(base);
    // An empty base stays empty instead of turning into "/", the root folder.
    if (!f.empty() && f.back() != '/')
        f += '/';
    return f;
}

Paths PathsFor(const FileExtensions::Root& root, const wxString& ext)
{
    Paths p;
    const std::string data = Folder(root.data);
    p.mimeFolder = data + "mime";
    p.package = p.mimeFolder + "/packages/" + Utf8(Sanitize(TypeName(ext), "._-")) + ".xml";
    p.applications = data + "applications";
    p.desktop = p.applications + "/" + Utf8(FileExtensions::DesktopId(ext));
    p.list = Folder(root.config) + "mimeapps.list";
    return p;
}

// Whole file; false when it exists but cannot be read. A missing file reads as empty.
bool ReadBytes(const std::string& path, std::string& bytes, bool* exists = nullptr)
{
    bytes.clear();
    std::error_code ec;
    const bool there = std::filesystem::exists(path, ec);
    if (exists)
        *exists = there;
    // Absence alone is success with empty bytes. An error while looking, such as a folder that may
    // not be searched, is a failure.
    if (!there)
        return !ec;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The first desktop id of a mimeapps.list value "a.desktop;b.desktop;".
std::string FirstEntry(const std::string& value)
{
    // Without a ';' find returns npos and the whole value is taken.
    return value.substr(0, value.find(';'));
}

// Resolves symbolic links, so the Exec line written by Associate and the one IsAssociated compares
// with agree however the program was started. If that fails, the unresolved path is used.
std::string ThisExecutable()
{
    const std::string path = Utf8(wxStandardPaths::Get().GetExecutablePath());
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::canonical(path, ec);
    return ec ? path : resolved.string();
}

std::string XmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Declares the type as a subclass of XML, so programs that know only XML can still recognise such
// files. The extension becomes a glob: "abc" gives "*.abc".
std::string PackageXml(const wxString& ext, const wxString& description)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\""
        + XmlEscape(Utf8(FileExtensions::MimeType(ext))) + "\">\n    <comment>" + XmlEscape(Utf8(description))
        + "</comment>\n    <sub-class-of type=\"application/xml\"/>\n    <glob pattern=\"*."
        + XmlEscape(Utf8(ext)) + "\"/>\n  </mime-type>\n</mime-info>\n";
}

// kept is the complete earlier value from mimeapps.list, possibly with several ids, and is written
// as it was read. NoDisplay keeps the entry out of application menus.
std::string DesktopFile(const wxString& ext, const wxString& description, const std::string& kept)
{
    std::string text = "[Desktop Entry]\nType=Application\nName=" + DesktopEscapeString(Utf8(description))
        + "\nExec=" + DesktopExecValue(ThisExecutable()) + "\nMimeType=" + Utf8(FileExtensions::MimeType(ext))
        + ";\nNoDisplay=true\n";
    if (!kept.empty())
        text += std::string(KEPT_DEFAULT_KEY) + "=" + kept + "\n";
    return text;
}

// The files and folders one call writes, so a failure half-way takes them back.
class Changes {
public:
    Changes() = default;
    Changes(const Changes&) = delete;
    Changes& operator=(const Changes&) = delete;
    ~Changes()
    {
        if (!m_done)
            Undo();
    }

    // Collects missing folders upwards to the first existing one, then creates them from the top
    // down. If mime and mime/packages are both missing, mime is made first. Folders that were
    // already there are not recorded, so Undo leaves them alone.
    bool MakeFolders(const std::string& path)
    {
        std::vector<std::filesystem::path> missing;
        std::error_code ec;
        for (std::filesystem::path p(path); !p.empty() && !std::filesystem::exists(p, ec);
             p = p.parent_path()) {
            missing.push_back(p);
            // The root is its own parent, so the walk would not end there by itself.
            if (p == p.parent_path())
                break;
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            if (::mkdir(it->c_str(), 0755) != 0)
                return false;
            m_folders.push_back(*it);
        }
        // Catches a path that exists but is a plain file.
        return std::filesystem::is_directory(path, ec);
    }

    bool Write(const std::string& path, const std::string& bytes)
    {
        File file { path, false, std::string() };
        // A file that cannot be read is not overwritten, because its old content could not be
        // restored.
        if (!ReadBytes(path, file.before, &file.existed))
            return false;
        if (!WriteFileAtomically(wxString::FromUTF8(path), bytes))
            return false;
        // Recorded after the write succeeded, so Undo does not touch a file this call never
        // changed.
        m_files.push_back(std::move(file));
        return true;
    }

    void Keep() { m_done = true; }

private:
    struct File {
        std::string path;
        bool existed;
        std::string before;
    };

    // Goes backwards, files before folders, because rmdir removes only empty folders. One that has
    // meanwhile received somebody else's file therefore stays.
    void Undo()
    {
        for (auto it = m_files.rbegin(); it != m_files.rend(); ++it) {
            if (it->existed)
                WriteFileAtomically(wxString::FromUTF8(it->path), it->before);
            else
                ::unlink(it->path.c_str());
        }
        for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it)
            ::rmdir(it->c_str());
    }

    std::vector<File> m_files;
    std::vector<std::filesystem::path> m_folders;
    bool m_done = false;
};

void Report(int type, const wxString& text)
{
    Manager<Log>::Get().Message(0, type, text, 0, -1);
}

// Runs a helper that refreshes the desktop's caches, with an argument vector. A missing
// or failing helper is only a warning: the files are written and the next refresh by
// anyone picks them up.
void RunHelper(const char* program, const std::string& folder)
{
    wxPathList path;
    path.AddEnvList("PATH");
    const wxString found = path.FindAbsoluteValidPath(program);
    if (found.empty()) {
        Report(Log::WARNING, wxString::Format(_("helper program '%s' not found"), program));
        return;
    }
    const std::string exe = Utf8(found);
    // The list must end with a null pointer. No shell is involved, so spaces in the folder name
    // need no quoting.
    const char* const argv[] = { exe.c_str(), folder.c_str(), nullptr };
    // Waits for the helper and yields its exit code, or -1 if it could not be started. No events
    // are dispatched meanwhile, so the user cannot trigger another action half-way.
    const long status = wxExecute(argv, wxEXEC_SYNC | wxEXEC_NOEVENTS);
    if (status != 0)
        Report(Log::WARNING, wxString::Format(_("helper program '%s' failed (%ld)"), program, status));
}

void RefreshDesktop(const Paths& p)
{
    RunHelper("update-mime-database", p.mimeFolder);
    RunHelper("update-desktop-database", p.applications);
}

} // namespace

FileExtensions::Root FileExtensions::UserRoot()
{
    return { wxString::FromUTF8(XdgFolder("XDG_DATA_HOME", ".local/share")),
        wxString::FromUTF8(XdgFolder("XDG_CONFIG_HOME", ".config")) };
}

// Lower case, and '+' is kept, unlike in DesktopId. With an application name "App", the extension
// "c++" gives "application/x-app.c++" here but "App.c--.desktop" there.
wxString FileExtensions::MimeType(const wxString& ext)
{
    return "application/x-" + Sanitize(TypeName(ext), ".+_-").Lower();
}

wxString FileExtensions::DesktopId(const wxString& ext)
{
    return Sanitize(TypeName(ext), "._-") + ".desktop";
}

// True if our desktop id comes first in the default and our entry starts this very executable. A
// copy of the program in another place thus counts as not associated.
bool FileExtensions::IsAssociated(const Root& root, const wxString& ext)
{
    const Paths p = PathsFor(root, ext);
    std::string bytes;
    std::string value;
    if (!ReadBytes(p.list, bytes)
        || !DesktopKeyFile(bytes).Get(DEFAULT_APPLICATIONS_GROUP, Utf8(MimeType(ext)), value)
        || FirstEntry(value) != Utf8(DesktopId(ext)))
        return false;
    std::string exec;
    return ReadBytes(p.desktop, bytes) && DesktopKeyFile(bytes).Get(ENTRY_GROUP, "Exec", exec)
        && exec == DesktopExecValue(ThisExecutable());
}

bool FileExtensions::IsAssociated(const wxString& ext)
{
    return IsAssociated(UserRoot(), ext);
}

bool FileExtensions::Associate(const Root& root, const wxString& ext, const wxString& description)
{
    const Paths p = PathsFor(root, ext);
    const std::string mime = Utf8(MimeType(ext));
    const std::string ours = Utf8(DesktopId(ext));

    std::string bytes;
    std::string current;
    std::string kept;
    Changes changes;
    // If reading fails, the list is built from whatever bytes were read, but it is never written,
    // since ok stops the chain of writes below.
    bool ok = ReadBytes(p.list, bytes);
    DesktopKeyFile list(bytes);
    if (ok && list.Get(DEFAULT_APPLICATIONS_GROUP, mime, current)) {
        if (FirstEntry(current) != ours) {
            kept = current;
        } else {
            // Ours already: the default kept by the first association stays kept.
            std::string entry;
            // The entry is about to be rewritten, and without this a repeated association would
            // drop the saved default.
            if (ReadBytes(p.desktop, entry))
                DesktopKeyFile(entry).Get(ENTRY_GROUP, KEPT_DEFAULT_KEY, kept);
        }
    }
    list.Set(DEFAULT_APPLICATIONS_GROUP, mime, ours + ";");
    // Each step runs only if those before it succeeded. The list comes last, so the default does
    // not name our entry before the entry and its type exist.
    ok = ok && changes.MakeFolders(p.mimeFolder + "/packages") && changes.Write(p.package, PackageXml(ext, description))
        && changes.MakeFolders(p.applications) && changes.Write(p.desktop, DesktopFile(ext, description, kept))
        && changes.MakeFolders(Utf8(root.config)) && changes.Write(p.list, list.Bytes());
    if (!ok) {
        Report(Log::ERROR, wxString::Format(_("unable to register file extension '.%s'"), ext));
        return false;
    }
    // From here on nothing is rolled back. A failing helper only warns, and the association
    // stands.
    changes.Keep();
    RefreshDesktop(p);
    Report(Log::LOG, wxString::Format(_("register file extension '.%s' in '%s'"), ext, wxString::FromUTF8(p.list)));
    return true;
}

void FileExtensions::Associate(const wxString& ext, const wxString& description)
{
    Associate(UserRoot(), ext, description);
}

// Returns false and changes nothing if another program is the default by now, so a later choice of
// the user survives.
bool FileExtensions::Dissociate(const Root& root, const wxString& ext)
{
    const Paths p = PathsFor(root, ext);
    const std::string mime = Utf8(MimeType(ext));
    std::string bytes;
    std::string current;
    if (!ReadBytes(p.list, bytes))
        return false;
    DesktopKeyFile list(bytes);
    if (!list.Get(DEFAULT_APPLICATIONS_GROUP, mime, current) || FirstEntry(current) != Utf8(DesktopId(ext)))
        return false;

    std::string entry;
    std::string kept;
    // The saved default lives in the desktop entry, so it must be read before that file is
    // deleted.
    if (ReadBytes(p.desktop, entry))
        DesktopKeyFile(entry).Get(ENTRY_GROUP, KEPT_DEFAULT_KEY, kept);
    if (!kept.empty())
        list.Set(DEFAULT_APPLICATIONS_GROUP, mime, kept);
    else
        list.Remove(DEFAULT_APPLICATIONS_GROUP, mime);
    // The list is changed before the files go. If this write fails, the entry and package are
    // still there and the default keeps a valid target.
    if (!WriteFileAtomically(wxString::FromUTF8(p.list), list.Bytes()))
        return false;
    if (!kept.empty())
        Report(Log::LOG,
            wxString::Format(_("restore previous registration for extension '.%s' in '%s'"), ext,
                wxString::FromUTF8(p.list)));
    ::unlink(p.desktop.c_str());
    ::unlink(p.package.c_str());
    RefreshDesktop(p);
    return true;
}

void FileExtensions::Dissociate(const wxString& ext)
{
    Dissociate(UserRoot(), ext);
}

} // namespace wxQZ
