#pragma once

#include <vector>
#include <wx/string.h>

class ABCDFileManager;

// What a run that must end on a fault does for the documents it would lose unsaved: a
// copy of each, beside it, that the next start names. A copy is written as a save writes
// a document, whole or not at all, and always under a name no file has, so neither the
// user's file nor an earlier copy is ever replaced. Written without a question: a run
// whose memory is exhausted may not be able to ask one.
class RecoveryCopies {
public:
    // Writes a copy of every shown document that is modified, as "a.recovered.abcd" beside
    // "a.abcd" (then "a.recovered-2.abcd" and so on), or in the user's documents folder when
    // its own folder takes none, and keeps the copies' names in the settings for the next
    // start, saved at once. Returns a line for each document: where its copy is, or why it
    // has none.
    static std::vector<wxString> Keep(ABCDFileManager& files);
    // The copies the last run kept, which the settings then forget.
    static std::vector<wxString> TakeKept();
    // The file name, without folder, of copy `n` (1, 2, ...) of the document `document`.
    static wxString CopyName(const wxString& document, int n);
};
