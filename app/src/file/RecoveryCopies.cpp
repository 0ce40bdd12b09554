#include "file/RecoveryCopies.h"

#include "UI/Abandon.h"
#include "file/ABCDFileManager.h"

#include <algorithm>
#include <climits>
#include <resonara/AtomicFileWriter.h>
#include <string>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wxQZ/Config.h>

namespace {

// Each copy is an element of its own below this path, its name in UTF-8 bytes: a name
// may hold any character a file name can.
const wxString CopyPath = "/recovery/copy";
const wxString NameKey = "utf8";
// Copies of one document in one folder, at most.
constexpr int MaxCopies = 1000;

// The longest file name, in bytes, that the folder takes.
std::size_t LongestName(const wxString& folder)
{
    const long longest = ::pathconf(folder.utf8_string().c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
}

// At most the first `bytes` bytes of the UTF-8 text, cut before the character that
// would not fit whole.
std::string CutUtf8(const std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// Writes the text as a new copy of the document in `folder`; the copy's name, or empty
// with the reason in `why`.
wxString WriteCopy(const wxString& document, const wxString& folder, const std::string& text, wxString& why)
{
    const std::size_t longest = LongestName(folder);
    for (int n = 1; n <= MaxCopies; ++n) {
        const wxString copy = wxFileName(folder, RecoveryCopies::CopyName(document, n, longest)).GetFullPath();
        const resonara::SaveResult written
            = resonara::AtomicFileWriter::WriteNewFile(copy.utf8_string(), text);
        if (written)
            return copy;
        if (written.status != resonara::SaveResult::Exists) {
            why = wxString::FromUTF8(written.Describe("'" + copy.utf8_string() + "'"));
            return wxString();
        }
    }
    why = wxString::Format(_("%d copies were kept in '%s' before"), MaxCopies, folder);
    return wxString();
}

// Where the copies of a document may go, in this order: beside its file, then the
// user's documents folder, then the home folder. A document that was never saved has no
// folder of its own: its name lies in whatever folder the program was started from.
std::vector<wxString> Folders(const ABCDFile& file, const wxString& document)
{
    std::vector<wxString> folders;
    if (!file.GetFilename().empty())
        folders.push_back(wxFileName(document).GetPath());
    for (const wxString& folder : { wxStandardPaths::Get().GetDocumentsDir(), wxGetHomeDir() })
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    return folders;
}

// Whether the image is that of a new document as the program makes it: nothing the user
// did is lost with it.
bool IsUntouchedNew(const ABCDFile& file, const std::string& image, const wxString& document)
{
    if (!file.GetFilename().empty())
        return false;
    ABCDFile fresh;
    std::string freshImage;
    return fresh.New() && fresh.FileImage(freshImage, document.utf8_string()) && freshImage == image;
}

} // namespace

wxString RecoveryCopies::CopyName(const wxString& document, int n, std::size_t longest)
{
    const std::string suffix = (n == 1 ? std::string(".recovered") : ".recovered-" + std::to_string(n)) + ".abcd";
    const std::size_t room = longest > suffix.size() ? longest - suffix.size() : 0;
    return wxString::FromUTF8(CutUtf8(wxFileName(document).GetName().utf8_string(), room) + suffix);
}

std::vector<wxString> RecoveryCopies::Keep(ABCDFileManager& files)
{
    std::vector<wxString> lines;
    std::vector<wxString> kept;
    for (const wxString& document : files.ModifiedDocuments()) {
        ABCDFileManager::FileEntry* entry = files.Find(document);
        std::string text;
        wxString why;
        wxString copy;
        bool untouched = false;
        const wxString failed = RunOrAbandon([&] {
            if (!entry->file->FileImage(text, document.utf8_string())) {
                why = wxString::FromUTF8(entry->file->GetError());
                return;
            }
            untouched = IsUntouchedNew(*entry->file, text, document);
            if (untouched)
                return;
            for (const wxString& folder : Folders(*entry->file, document))
                if (!(copy = WriteCopy(document, folder, text, why)).empty())
                    return;
        });
        if (untouched)
            continue;
        if (!copy.empty()) {
            kept.push_back(copy);
            lines.push_back(wxString::Format(_("'%s' is kept as '%s'"), document, copy));
        } else {
            lines.push_back(
                wxString::Format(_("'%s' could not be kept: %s"), document, failed.empty() ? why : failed));
        }
    }
    if (kept.empty() || !wxQZ::Manager<wxQZ::Config>::M_instance)
        return lines;
    wxQZ::Config& settings = wxQZ::Manager<wxQZ::Config>::Get();
    // Added to what an earlier run kept and no start has named yet.
    std::size_t count = 0;
    for (wxQZ::AParamSource::Ptr entry = settings.queryNode(CopyPath); entry; entry = entry->queryNextNode())
        ++count;
    for (const wxString& copy : kept) {
        const wxString path
            = count == 0 ? CopyPath : CopyPath + wxString::Format("#%d", static_cast<int>(count));
        if (wxQZ::AParamSource::Ptr entry = settings.getNode(path)) {
            entry->setBinString(NameKey, copy.utf8_string());
            ++count;
        }
    }
    wxString why;
    if (!settings.store(&why))
        lines.push_back(wxString::Format(_("the next start cannot name the copies: %s"), why));
    return lines;
}

std::vector<wxString> RecoveryCopies::TakeKept()
{
    std::vector<wxString> copies;
    wxQZ::Config& settings = wxQZ::Manager<wxQZ::Config>::Get();
    for (wxQZ::AParamSource::Ptr entry = settings.queryNode(CopyPath); entry;
         entry = entry->queryNextNode()) {
        std::string bytes;
        if (entry->queryBinString(NameKey, bytes))
            copies.push_back(wxString::FromUTF8(bytes));
    }
    if (!copies.empty()) {
        while (settings.removeNode(CopyPath)) { }
        settings.store();
    }
    return copies;
}
