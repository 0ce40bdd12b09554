#pragma once

#include <climits>
#include <cstddef>
#include <vector>
#include <wx/string.h>

class ABCDFileManager;

// What a run that must end before the user could save (a fault, or a signal that asks
// the program to end) does for the documents it would lose unsaved: a copy of each, that
// the next start names. A copy is written as a save writes a document, whole or not at
// all, and always under a name no file has, so neither the user's file nor an earlier
// copy is ever replaced. Written without a question: a run whose memory is exhausted may
// not be able to ask one, and one that is asked to end has no one to answer.
class RecoveryCopies {
public:
    // Writes a copy of every shown document that is modified, as "a.recovered.abcd" beside
    // "a.abcd" (then "a.recovered-2.abcd" and so on), or in the user's documents folder
    // when its own folder takes none, or else in the home folder. A document that was
    // never saved has no folder of its own: its copy goes to the documents folder; one
    // that is as new as the program made it has nothing to keep and gets none. The copies'
    // names are kept in the settings for the next start, saved at once. Returns a line for
    // each document copied or not: where its copy is, or why it has none.
    static std::vector<wxString> Keep(ABCDFileManager& files);
    // The copies the last run kept, which the settings then forget.
    static std::vector<wxString> TakeKept();
    // The file name, without folder, of copy `n` (1, 2, ...) of the document `document`,
    // in a folder that takes names of at most `longest` bytes: the document's part of the
    // name is cut to fit, between two characters.
    static wxString CopyName(const wxString& document, int n, std::size_t longest = NAME_MAX);
};
