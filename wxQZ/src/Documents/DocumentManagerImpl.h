#pragma once

#include "Documents/DocumentInfo.h"
#include "wxQZ/Documents/DocumentManager.h"

#include <map>

namespace wxQZ {

class DocumentManager::Impl {
public:
    using Records = std::map<wxString, std::shared_ptr<DocumentInfo>>;

    // The record of name as written (a generated name or a key is found without going
    // to the disk), else of its normalised form; end() when there is none.
    Records::const_iterator find(const wxString& name) const;

    // The record of name when its document lives, with the document.
    std::shared_ptr<DocumentInfo> findLive(const wxString& name, std::shared_ptr<IDocument>* document) const;

    static wxString NormalizeFilename(const wxString& name);

    // The class registered last that claims the file.
    std::shared_ptr<IDocumentClass> findDocumentClass(const wxString& fileName) const;

    // Makes the record of a document and follows the document's changes while the
    // record lives.
    std::shared_ptr<DocumentInfo> record(const wxString& name, const std::shared_ptr<IDocument>& document,
        const std::shared_ptr<IDocumentClass>& documentClass);

    std::vector<std::shared_ptr<IDocumentClass>> m_documentClasses;
    Records m_documents;
    unsigned long m_newDocumentCount = 0;
    SignalOwner<void(const NameAndDocument&)> m_onDocumentModified;
};

} // namespace wxQZ
