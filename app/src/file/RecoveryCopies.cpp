#include "file/RecoveryCopies.h"

#include "UI/Abandon.h"
#include "file/ABCDFileManager.h"

#include <resonara/AtomicFileWriter.h>
#include <string>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>
#include <wxQZ/Config.h>

namespace {

// Each copy is an element of its own below this path, its name in UTF-8 bytes: a name
// may hold any character a file name can.
const wxString CopyPath = "/recovery/copy";
const wxString NameKey = "utf8";
// Copies of one document in one folder, at most.
constexpr int MaxCopies = 1000;

// Writes the text as a new copy of the document in `folder`; the copy's name, or empty
// with the reason in `why`.
wxString WriteCopy(const wxString& document, const wxString& folder, const std::string& text, wxString& why)
{
    for (int n = 1; n <= MaxCopies; ++n) {
        const wxString copy = wxFileName(folder, RecoveryCopies::CopyName(document, n)).GetFullPath();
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

} // namespace

wxString RecoveryCopies::CopyName(const wxString& document, int n)
{
    const wxString suffix = n == 1 ? wxString(".recovered") : wxString::Format(".recovered-%d", n);
    return wxFileName(document).GetName() + suffix + ".abcd";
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
        const wxString failed = RunOrAbandon([&] {
            if (!entry->file->FileImage(text, document.utf8_string())) {
                why = wxString::FromUTF8(entry->file->GetError());
                return;
            }
            copy = WriteCopy(document, wxFileName(document).GetPath(), text, why);
            if (copy.empty())
                copy = WriteCopy(document, wxStandardPaths::Get().GetDocumentsDir(), text, why);
        });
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
    settings.store();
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
