#pragma once

#include "ResonaraModel/ABCDBeam.h"

#include <wx/string.h>

class ABCDFile;

// What a view tells of an evaluation that went beyond a bound on the work of one run: it
// shows nothing of it, and says so in one line of the log, naming what is not shown and
// the bound. A view evaluated anew at every edit says it once for what it shows, until an
// evaluation of it comes through whole, or it shows something else.
class BoundReport {
public:
    // After each evaluation of `subject` (a document, an element): `bound` is the bound
    // it went beyond, None when it came through whole. `what` names what shows nothing,
    // as "The beam plot of 'a.abcd'".
    void Tell(const void* subject, ABCD::Beam::Bound bound, const wxString& what);
    // The next evaluation beyond a bound is told, whatever was told before.
    void Forget();

    // How the line names a document: by the name of its file, without the folder.
    static wxString NameOf(const ABCDFile& document);

private:
    const void* m_subject = nullptr;
    ABCD::Beam::Bound m_bound = ABCD::Beam::Bound::None;
};
