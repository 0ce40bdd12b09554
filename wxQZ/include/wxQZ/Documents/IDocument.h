#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/Signal.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>
#include <wx/string.h>

namespace wxQZ {

// One document of the application. The framework never looks inside: it names,
// loads, saves and follows the changes of documents through this interface. Documents
// are always held through std::shared_ptr.
class WXQZ_API IDocument {
public:
    virtual ~IDocument();

    // Writes the content to fileName, which may differ from the name the document is
    // managed under (a copy); true on success.
    virtual bool save(const wxString& fileName) = 0;

    // Replaces the content by that of fileName; true on success. Called right after
    // the document was made for a file, and again to revert to the file.
    virtual bool load(const wxString& fileName) = 0;

    // Emitted by the document, with itself, each time its content changes.
    virtual Signal<void(IDocument&)>& modifiedSignal() = 0;
};

// One type of document: makes documents and says what the file dialogs show for them.
// Registered with the document manager; its run-time type identifies it.
class WXQZ_API IDocumentClass {
public:
    virtual ~IDocumentClass();

    // A new, empty document for name (a generated name of a new document, or the
    // normalised full path of a file that is loaded next); null when none can be made.
    virtual std::shared_ptr<IDocument> create(const wxString& name) = 0;

    // The name of the type as the user reads it, in dialog titles and file filters.
    virtual wxString description() const = 0;

    // A name of the type that stays the same in every language, for the application's
    // own settings and messages; the framework's managers never ask for it. By default
    // the default extension.
    virtual wxString typeName() const;

    // Without a leading dot; ends the names of new documents.
    virtual wxString defaultExtension() const = 0;

    // Wildcards ("*", "?") matched case-sensitively against whole normalised paths,
    // so they normally start with "*".
    virtual std::vector<wxString> patterns() const = 0;
};

// The name a document is managed under and the document. An empty name with a null
// document is no document; a name with a null document is a name whose document does
// not live.
using NameAndDocument = std::pair<wxString, std::shared_ptr<IDocument>>;

// Documents by the names they are managed under, in name order.
using DocumentMap = std::map<wxString, std::shared_ptr<IDocument>>;

} // namespace wxQZ
