#include "Documents/DocumentInfo.h"

#include "Documents/DocumentManagerImpl.h"

namespace wxQZ {

DocumentInfo::DocumentInfo(const wxString& name, const std::shared_ptr<IDocument>& document,
    std::shared_ptr<IDocumentClass> documentClass)
    : m_name(name)
    , m_document(document)
    , m_documentClass(std::move(documentClass))
{
}

void DocumentInfo::onDocumentModified(IDocument&)
{
    m_modified = true;
    announce();
}

void DocumentInfo::setDocumentUnmodified()
{
    m_modified = false;
    announce();
}

void DocumentInfo::announce() const
{
    // A document that changes while it is being destroyed has nobody left to tell.
    const std::shared_ptr<IDocument> document = m_document.lock();
    if (document)
        Manager<DocumentManager>::Get().m_impl->m_onDocumentModified(NameAndDocument(m_name, document));
}

} // namespace wxQZ
