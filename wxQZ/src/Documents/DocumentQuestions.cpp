/*
 * Builds the filter strings for file dialogs and the question about unsaved files, using Join to
 * put the lists together.
 */
#include "wxQZ/Documents/DocumentQuestions.h"

#include <wx/intl.h>

namespace wxQZ {

wxString Join(const std::vector<wxString>& parts, const wxString& separator)
{
    wxString joined;
    for (const wxString& part : parts) {
        // Comparing addresses finds the first element by position, so a later part with equal text
        // still gets its separator.
        if (&part != &parts.front())
            joined += separator;
        joined += part;
    }
    return joined;
}

wxString FileFilter(const IDocumentClass& documentClass)
{
    // The description "Text" with the patterns *.txt and *.log gives "Text
    // (*.txt;*.log)|*.txt;*.log".
    const wxString patterns = Join(documentClass.patterns(), ";");
    return documentClass.description() + " (" + patterns + ")|" + patterns;
}

wxString OpenFileFilter(
    const IDocumentClass* documentClass, const std::vector<std::shared_ptr<IDocumentClass>>& registered)
{
    std::vector<wxString> entries;
    if (documentClass)
        entries.push_back(FileFilter(*documentClass));
    else
        for (const std::shared_ptr<IDocumentClass>& each : registered)
            entries.push_back(FileFilter(*each));
    wxString filter = Join(entries, "|");
    // Without entries the bar is left out, so the filter does not begin with an empty field.
    if (!filter.empty())
        filter += "|";
    // "*.*" would hide every file without a dot in its name.
    return filter + _("All files (*)|*");
}

wxString ModificationQuestion(const std::vector<wxString>& names)
{
    // An empty list takes the plural wording. For a.txt alone the untranslated text is "File", the
    // quoted name on its own line, then "is modified! Save it?".
    const bool one = names.size() == 1;
    wxString message = one ? _("File") : _("Files");
    message += "\n";
    for (const wxString& name : names)
        message += "  '" + name + "'\n";
    message += one ? _("is") : _("are");
    message += _(" modified! Save ");
    message += one ? _("it") : _("them");
    return message + "?";
}

} // namespace wxQZ
