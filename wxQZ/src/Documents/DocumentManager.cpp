/*
 * Keeps the records of documents by name and carries out creating, opening, saving, copying and
 * reloading. A document class makes the document, then Impl::record stores it and connects its
 * change signal, which sets the record's modified mark. Records hold documents weakly, so the
 * manager does not keep them alive: a record whose document has gone stays in the map until open
 * is asked for that name, and lookups have to lock before use. Opened files are keyed by
 * normalised name, created documents by their generated name.
 */
#include "wxQZ/Documents/DocumentManager.h"

#include "Documents/DocumentManagerImpl.h"
#include "wxQZ/Debug/Debug.h"
#include "wxQZ/Documents/NormalizeFileName.h"

WXQZ_SINGLETON_INSTANCE(wxQZ::DocumentManager)

namespace wxQZ {

IDocument::~IDocument() = default;

IDocumentClass::~IDocumentClass() = default;

wxString IDocumentClass::typeName() const
{
    return defaultExtension();
}

DocumentManager::Impl::Records::const_iterator DocumentManager::Impl::find(const wxString& name) const
{
    const auto asWritten = m_documents.find(name);
    if (asWritten != m_documents.end())
        return asWritten;
    return m_documents.find(NormalizeFilename(name));
}

std::shared_ptr<DocumentInfo> DocumentManager::Impl::findLive(
    const wxString& name, std::shared_ptr<IDocument>* document) const
{
    const auto found = find(name);
    if (found == m_documents.end())
        return nullptr;
    // Locking once and handing over the shared pointer keeps the document alive while the caller
    // works on it; a check followed by a second lock could find it gone. The output is left
    // untouched when the result is null.
    std::shared_ptr<IDocument> live = found->second->m_document.lock();
    if (!live)
        return nullptr;
    if (document)
        *document = std::move(live);
    return found->second;
}

wxString DocumentManager::Impl::NormalizeFilename(const wxString& name)
{
    return NormalizeFileName_Traverse(name).Normalize();
}

std::shared_ptr<IDocumentClass> DocumentManager::Impl::findDocumentClass(const wxString& fileName) const
{
    for (auto it = m_documentClasses.rbegin(); it != m_documentClasses.rend(); ++it)
        for (const wxString& pattern : (*it)->patterns())
            if (fileName.Matches(pattern))
                return *it;
    return nullptr;
}

std::shared_ptr<DocumentInfo> DocumentManager::Impl::record(const wxString& name,
    const std::shared_ptr<IDocument>& document, const std::shared_ptr<IDocumentClass>& documentClass)
{
    auto info = std::make_shared<DocumentInfo>(name, document, documentClass);
    // The slot holds the record only through its tracker, so it lapses with the record.
    DocumentInfo* slotTarget = info.get();
    document->modifiedSignal().connect(
        [slotTarget](IDocument& changed) { slotTarget->onDocumentModified(changed); }, Track(info));
    // emplace leaves an existing entry in place, so the name must be free, or its lapsed record
    // erased, before this call.
    const bool inserted = m_documents.emplace(name, info).second;
    WXQZ_ASSERT(inserted, "Unable to add new document into the list of open documents.");
    return info;
}

DocumentManager::DocumentManager()
    : m_impl(std::make_unique<Impl>())
{
}

DocumentManager::~DocumentManager() = default;

void DocumentManager::registerDocumentClass(const std::shared_ptr<IDocumentClass>& documentClass)
{
    m_impl->m_documentClasses.push_back(documentClass);
}

const std::vector<std::shared_ptr<IDocumentClass>>& DocumentManager::documentClasses() const
{
    return m_impl->m_documentClasses;
}

// Compares the exact dynamic type, so a class derived from the requested one does not match. The
// first registered match wins, whereas the search by file name takes the last.
std::shared_ptr<IDocumentClass> DocumentManager::findDocumentClass(const std::type_info& type) const
{
    for (const std::shared_ptr<IDocumentClass>& documentClass : m_impl->m_documentClasses)
        if (const IDocumentClass* known = documentClass.get(); known && typeid(*known) == type)
            return documentClass;
    return nullptr;
}

// Answers from the record alone, so the class is still known after the document has gone.
std::shared_ptr<IDocumentClass> DocumentManager::documentClassOf(const wxString& name) const
{
    const auto found = m_impl->find(name);
    return found == m_impl->m_documents.end() ? nullptr : found->second->m_documentClass;
}

DocumentManager::NameAndDocument DocumentManager::create(const std::shared_ptr<IDocumentClass>& documentClass)
{
    WXQZ_ASSERT(documentClass, "Document class not specified!");
    // The counter is raised before use and not lowered when a document goes: with the extension
    // "txt" the first two names are New1.txt and New2.txt.
    ++m_impl->m_newDocumentCount;
    const wxString name
        = wxString::Format("New%lu.", m_impl->m_newDocumentCount) + documentClass->defaultExtension();
    WXQZ_ASSERT(
        m_impl->m_documents.count(name) == 0, "Newly created document is already managed by m_documents.!");
    const std::shared_ptr<IDocument> document = documentClass->create(name);
    WXQZ_ASSERT(document, "Document class returns null on document creation!");
    // The record keeps its initial m_isNew, so save and reload refuse this document: its generated
    // name does not stand for a file it was read from. saveAs and saveCopy can still write it
    // under another name.
    m_impl->record(name, document, documentClass);
    return NameAndDocument(name, document);
}

DocumentManager::NameAndDocument DocumentManager::create(const std::type_info& type)
{
    const std::shared_ptr<IDocumentClass> documentClass = findDocumentClass(type);
    return documentClass ? create(documentClass) : NameAndDocument();
}

DocumentManager::NameAndDocument DocumentManager::open(
    const wxString& fileName, const std::shared_ptr<IDocumentClass>& documentClass)
{
    const auto found = m_impl->find(fileName);
    // A live document is returned as it is, without reading the file again or looking at
    // documentClass. A lapsed record has to go first, because record cannot insert over it.
    if (found != m_impl->m_documents.end()) {
        if (std::shared_ptr<IDocument> live = found->second->m_document.lock())
            return NameAndDocument(found->first, live);
        m_impl->m_documents.erase(found);
    }
    const wxString name = Impl::NormalizeFilename(fileName);
    const std::shared_ptr<IDocumentClass> chosen
        = documentClass ? documentClass : m_impl->findDocumentClass(name);
    if (!chosen)
        return NameAndDocument(name, nullptr);
    const std::shared_ptr<IDocument> document = chosen->create(name);
    if (!document || !document->load(name))
        return NameAndDocument(name, nullptr);
    // Recording comes after loading, so change signals sent during the load have no slot here yet
    // and the record starts unmodified. A document that fails to load is not recorded at all.
    m_impl->record(name, document, chosen)->m_isNew = false;
    return NameAndDocument(name, document);
}

bool DocumentManager::save(const wxString& name)
{
    std::shared_ptr<IDocument> document;
    const std::shared_ptr<DocumentInfo> info = m_impl->findLive(name, &document);
    if (!info || info->m_isNew)
        return false;
    if (!document->save(info->m_name))
        return false;
    info->setDocumentUnmodified();
    return true;
}

// Writes the edits to newName and takes the original back to its file. Saving a modified a.txt as
// b.txt leaves the edits in b.txt and reloads a.txt; the original's record keeps its old name.
bool DocumentManager::saveAs(const wxString& name, const wxString& newName, NameAndDocument* result)
{
    std::shared_ptr<IDocument> document;
    const std::shared_ptr<DocumentInfo> info = m_impl->findLive(name, &document);
    if (!info)
        return false;
    // Onto its own file: copying and then reverting to the file would be a plain save
    // done the long way round.
    if (find(newName).second == document) {
        const bool saved = save(info->m_name);
        if (saved && result)
            *result = NameAndDocument(info->m_name, document);
        return saved;
    }
    if (!saveCopy(name, newName, result))
        return false;
    // The revert must follow the successful copy, which by then holds the edits. A new document
    // has no file to go back to: reload refuses it, so it keeps its edits and its mark while
    // saveAs still returns true.
    if (info->m_modified)
        reload(info->m_name);
    return true;
}

bool DocumentManager::saveCopy(const wxString& name, const wxString& copyName, NameAndDocument* result)
{
    std::shared_ptr<IDocument> document;
    const std::shared_ptr<DocumentInfo> info = m_impl->findLive(name, &document);
    if (!info)
        return false;
    const wxString copyKey = Impl::NormalizeFilename(copyName);
    if (!document->save(copyKey))
        return false;
    std::shared_ptr<IDocument> other;
    // If the copy's name is already open, that document loads the file again so that it does not
    // go on showing the earlier contents. Otherwise the copy is opened only when the caller wants
    // the result, with the source's class rather than one chosen by pattern.
    const std::shared_ptr<DocumentInfo> otherInfo = m_impl->findLive(copyKey, &other);
    if (!otherInfo) {
        if (result)
            *result = open(copyKey, info->m_documentClass);
        return true;
    }
    const bool loaded = other->load(otherInfo->m_name);
    WXQZ_WEAK_ASSERT(loaded, "Error on loading document after successful saving!");
    if (result)
        *result = NameAndDocument(otherInfo->m_name, other);
    return loaded;
}

bool DocumentManager::reload(const wxString& name)
{
    std::shared_ptr<IDocument> document;
    const std::shared_ptr<DocumentInfo> info = m_impl->findLive(name, &document);
    if (!info || info->m_isNew)
        return false;
    // A load that fails may have kept the edits, or kept nothing; either way the
    // document does not match its file, so it must not look saved.
    if (!document->load(info->m_name))
        return false;
    // Cleared after the load, because loading may itself send change signals that set the mark.
    info->setDocumentUnmodified();
    return true;
}

// An unknown name gives an empty pair, while a record whose document has gone gives its name with
// a null document, so callers have to test the document.
DocumentManager::NameAndDocument DocumentManager::find(const wxString& name) const
{
    const auto found = m_impl->find(name);
    if (found == m_impl->m_documents.end())
        return NameAndDocument();
    return NameAndDocument(found->first, found->second->m_document.lock());
}

DocumentManager::NameAndDocument DocumentManager::find(const IDocument& document) const
{
    // The map is ordered by name, so finding a document by identity means going through the
    // records. A lapsed one locks to null, which cannot equal the address of an existing document.
    for (const auto& [name, info] : m_impl->m_documents) {
        std::shared_ptr<IDocument> live = info->m_document.lock();
        if (live.get() == &document)
            return NameAndDocument(name, live);
    }
    return NameAndDocument();
}

bool DocumentManager::isNew(const wxString& name) const
{
    const std::shared_ptr<DocumentInfo> info = m_impl->findLive(name, nullptr);
    return info && info->m_isNew;
}

bool DocumentManager::isModified(const wxString& name) const
{
    const std::shared_ptr<DocumentInfo> info = m_impl->findLive(name, nullptr);
    return info && info->m_modified;
}

DocumentMap DocumentManager::openDocuments() const
{
    // The returned map shares ownership: its documents stay alive as long as the caller keeps it.
    DocumentMap documents;
    for (const auto& [name, info] : m_impl->m_documents)
        if (std::shared_ptr<IDocument> live = info->m_document.lock())
            documents.emplace(name, std::move(live));
    return documents;
}

DocumentManager::ModifiedSignal& DocumentManager::onDocumentModified()
{
    return m_impl->m_onDocumentModified;
}

} // namespace wxQZ
