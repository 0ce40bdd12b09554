#pragma once

#include "wxQZ/Documents/IDocument.h"
#include "wxQZ/Export.h"
#include "wxQZ/Manager.h"
#include "wxQZ/Signal.h"

#include <memory>
#include <typeinfo>
#include <vector>

namespace wxQZ {

class DocumentInfo;

// The process-wide registry of document classes and of the documents made or opened
// through it. A new document gets a generated name ("New<n>.<extension>"), a file its
// normalised full path; the manager loads, saves, reloads and copies documents and
// follows whether they are new and modified. It only keeps weak references: a document
// nobody holds any more counts as gone (its record is stale) for every query but
// documentClassOf. It shows nothing; failures are false or null results.
class WXQZ_API DocumentManager : public Manager<DocumentManager> {
public:
    using NameAndDocument = wxQZ::NameAndDocument;
    using ModifiedSignal = Signal<void(const NameAndDocument&)>;

    DocumentManager();
    ~DocumentManager() override;
    DocumentManager(const DocumentManager&) = delete;
    DocumentManager& operator=(const DocumentManager&) = delete;

    void registerDocumentClass(const std::shared_ptr<IDocumentClass>& documentClass);
    const std::vector<std::shared_ptr<IDocumentClass>>& documentClasses() const;
    // The first class registered whose run-time type is type.
    std::shared_ptr<IDocumentClass> findDocumentClass(const std::type_info& type) const;
    // The class of the record of name, also when its document is gone.
    std::shared_ptr<IDocumentClass> documentClassOf(const wxString& name) const;

    // A new document of the class, recorded as new and unmodified.
    NameAndDocument create(const std::shared_ptr<IDocumentClass>& documentClass);
    NameAndDocument create(const std::type_info& type);

    // The live document of the file, or the file loaded into a new document of the
    // class (null: the class registered last whose patterns match the name). A failure
    // gives a null document.
    NameAndDocument open(
        const wxString& fileName, const std::shared_ptr<IDocumentClass>& documentClass = nullptr);

    // Saves a document that has a file to it; false for a new document.
    bool save(const wxString& name);
    // saveCopy, then a modified source falls back to its own file.
    bool saveAs(const wxString& name, const wxString& newName, NameAndDocument* result = nullptr);
    // Writes the document to copyName. A document open under that file shows the new
    // content; otherwise, when result is given, the copy is opened as a document of the
    // same class.
    bool saveCopy(const wxString& name, const wxString& copyName, NameAndDocument* result = nullptr);
    // Loads a document that has a file again, discarding its changes.
    bool reload(const wxString& name);

    NameAndDocument find(const wxString& name) const;
    NameAndDocument find(const IDocument& document) const;
    bool isNew(const wxString& name) const;
    bool isModified(const wxString& name) const;
    DocumentMap openDocuments() const;

    // Emitted when a document's modified state is set (each change) or cleared (save,
    // reload); read the state back with isModified.
    ModifiedSignal& onDocumentModified();

    class Impl;

private:
    friend class DocumentInfo;

    std::unique_ptr<Impl> m_impl;
};

} // namespace wxQZ

WXQZ_DECLARE_SINGLETON(WXQZ_API, wxQZ::DocumentManager)
