#pragma once

#include "wxQZ/Documents/IDocument.h"

#include <memory>

namespace wxQZ {

// What the document manager knows of one document it made or opened. The reference to
// the document is weak, so the record never keeps it alive.
class DocumentInfo {
public:
    DocumentInfo(const wxString& name, const std::shared_ptr<IDocument>& document,
        std::shared_ptr<IDocumentClass> documentClass);

    // The slot on the document's change signal: marks the record modified, every time,
    // and announces it while the document lives. The record always reports its own
    // document, whatever the signal passes.
    void onDocumentModified(IDocument& document);

    // Clears the mark and announces it the same way.
    void setDocumentUnmodified();

    wxString m_name;
    std::weak_ptr<IDocument> m_document;
    std::shared_ptr<IDocumentClass> m_documentClass;
    bool m_isNew = true;
    bool m_modified = false;

private:
    void announce() const;
};

} // namespace wxQZ
