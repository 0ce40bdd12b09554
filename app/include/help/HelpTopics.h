#pragma once

#include <vector>
#include <wx/string.h>

class wxHtmlHelpDataItems;

namespace ABCD {
class ElementConstructor;
}

// The help book is looked up by the keywords of its index, never by opening its window:
// a keyword the book does not know must leave the screen as it is.

struct HelpTopic {
    wxString keyword;
    wxString page; // the page as the book names it; empty: no topic
};

// The first of the keywords that the index holds (letter case ignored), with its page.
HelpTopic FindHelpTopic(const wxHtmlHelpDataItems& index, const std::vector<wxString>& keywords);

// What names an element type in the book, in the order the look-up tries them: its
// caption, id, layout id and category (empty ones left out).
std::vector<wxString> ElementTypeKeywords(const ABCD::ElementConstructor& type);
