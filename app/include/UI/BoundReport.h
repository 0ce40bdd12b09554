#pragma once

#include "ResonaraModel/ABCDBeam.h"

#include <cstdint>
#include <wx/string.h>

class ABCDFile;
namespace ABCD {
class Element;
}

// What a view tells of an evaluation that went beyond a bound on the work of one run, or
// that was abandoned: it shows nothing of it, and says so in one line of the log, naming
// what is not shown and why. A view evaluated anew at every edit says it once each time
// what it shows goes from shown to not shown: until an evaluation of it comes through
// whole, or it shows something else. A document or element is known by its document's
// serial and its id, never by its address, which the next one may get.
class BoundReport {
public:
    // After each evaluation of `subject` (a document, an element): `bound` is the bound
    // it went beyond, None when it came through whole. `what` names what shows nothing,
    // as "The beam plot of 'a.abcd'".
    void Tell(const ABCD::Element* subject, ABCD::Beam::Bound bound, const wxString& what);
    // The same with the reason in words: `why` is why nothing is shown, empty when the
    // evaluation came through whole.
    void Tell(const ABCD::Element* subject, const wxString& why, const wxString& what);
    // The next evaluation beyond a bound is told, whatever was told before.
    void Forget();

    // How the line names a document: by the name of its file, without the folder.
    static wxString NameOf(const ABCDFile& document);

private:
    // A document or element for as long as it lives: the serial of its document and its
    // id there; a document that the open-file manager does not hold has no serial, and
    // its elements are known by address.
    struct Subject {
        std::uint64_t document = 0;
        std::uintptr_t element = 0;
        bool operator==(const Subject& other) const
        {
            return document == other.document && element == other.element;
        }
    };
    static Subject Of(const ABCD::Element* subject);

    Subject m_subject;
    wxString m_why;
};
