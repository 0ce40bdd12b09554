/*
 * Tracks which of the document manager's documents are open in the user interface and asks the
 * user before changes are lost. Loading, saving and naming stay with the document manager; this
 * layer holds a set of shared pointers and reports opening, renaming, activation and closing
 * through signals. The public methods look a document up by name and hand it to Impl, which does
 * the work. The try variants of closing may be refused by the user or by a listener, while the
 * plain ones close without asking.
 */
#include "wxQZ/Documents/UIDocumentManager.h"

#include "wxQZ/Debug/Debug.h"
#include "wxQZ/Documents/DocumentQuestions.h"
#include "wxQZ/Prompt.h"

#include <set>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>

WXQZ_SINGLETON_INSTANCE(wxQZ::UIDocumentManager)

namespace wxQZ {

namespace {

DocumentManager& Documents()
{
    return Manager<DocumentManager>::Get();
}

} // namespace

// Holds the state and the signals behind the public class. The set shares ownership, so a document
// stays alive at least until it is erased here. Pairs are passed by non-const reference where an
// operation may replace or release the document, and callers must read the pair again afterwards.
class UIDocumentManager::Impl : public std::enable_shared_from_this<Impl> {
public:
    using TryClosingOwner = SignalOwner<bool(const NameAndDocument&)>;

    bool insertDocument(const NameAndDocument& document)
    {
        // False for a document that is already in the set; adopt relies on this to announce each
        // opening once.
        return m_managedDocuments.insert(document.second).second;
    }
    void eraseDocument(const NameAndDocument& document) { m_managedDocuments.erase(document.second); }
    bool isManaged(const std::shared_ptr<IDocument>& document) const
    {
        return document && m_managedDocuments.count(document) > 0;
    }

    // Keeps the name from the lookup but empties the document if it is not managed here, so
    // callers test the second member.
    NameAndDocument find(const wxString& name) const
    {
        NameAndDocument found = Documents().find(name);
        if (!isManaged(found.second))
            found.second.reset();
        return found;
    }

    // The looked-up document, which must be open here.
    NameAndDocument managed(const wxString& name, const char* failure) const
    {
        NameAndDocument found = find(name);
        WXQZ_ASSERT(found.second, failure);
        return found;
    }

    // Makes a document that the document manager made or opened one of ours.
    void adopt(const NameAndDocument& document)
    {
        // Opening a document again that is already managed raises no second signal.
        if (document.second && insertDocument(document))
            m_onDocumentOpened(document);
    }

    DocumentMap openDocuments() const
    {
        DocumentMap documents = Documents().openDocuments();
        for (auto it = documents.begin(); it != documents.end();)
            it = isManaged(it->second) ? std::next(it) : documents.erase(it);
        return documents;
    }

    // Combines the listeners' answers: the first refusal ends the loop, and an empty range gives
    // true, so closing goes ahead when nobody objects.
    static bool All(TryClosingOwner::Iterator first, TryClosingOwner::Iterator end)
    {
        for (; first != end; ++first)
            if (!*first)
                return false;
        return true;
    }

    void onModified(const NameAndDocument& document)
    {
        // The document manager reports changes for its own documents too, so those not managed
        // here are filtered out.
        if (isManaged(document.second))
            m_onDocumentModified(document);
    }

    void activate(const NameAndDocument& document)
    {
        // Listeners of the first signal still find the previous document in m_activeDocument;
        // those of the second find the new one. An empty pair means that no document is active.
        m_onDocumentActivating(document);
        m_activeDocument = document;
        m_onDocumentActivated(document);
    }

    void close(NameAndDocument& document)
    {
        // Deactivation comes first, while the document is still managed, so listeners do not see
        // an active document that has already left the set.
        if (document.second == m_activeDocument.second)
            activate(NameAndDocument());
        eraseDocument(document);
        // The pair still holds the document here, so listeners can use it for a last time.
        m_onDocumentClosed(document);
        // Our reference must go before the check below, or it would itself keep the document
        // alive. The caller's pair is left with the name and no document.
        document.second.reset();
        revertIfModified(document.first);
    }

    // A modified document that somebody still holds loses its unsaved changes.
    static void revertIfModified(const wxString& name)
    {
        if (Documents().isModified(name))
            Documents().reload(name);
    }

    bool save(NameAndDocument& document)
    {
        // A new document takes the route through the file question, and the pair may then come
        // back with another name and object.
        if (Documents().isNew(document.first))
            return saveAs(document, wxString());
        return Documents().save(document.first);
    }

    wxString askSaveName(const wxString& name) const
    {
        const std::shared_ptr<IDocumentClass> documentClass = Documents().documentClassOf(name);
        const wxFileName current(name);
        FileQuestion question;
        question.title = _("Save ") + documentClass->description();
        question.wildcard = FileFilter(*documentClass);
        question.folder = current.GetPath(wxPATH_GET_VOLUME);
        // GetName leaves the extension out, so "report.txt" is proposed as "report".
        question.name = current.GetName();
        question.flags = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
        return AskFile(question);
    }

    // Saves under another name and makes the pair refer to the copy. On failure the pair still
    // refers to the old document. An empty newName asks the user, and an empty answer cancels.
    bool saveAs(NameAndDocument& document, const wxString& newName)
    {
        const wxString target = newName.empty() ? askSaveName(document.first) : newName;
        if (target.empty())
            return false;
        NameAndDocument there = find(target);
        // The target is the document's own name, so nothing has to be renamed and a plain save
        // will do.
        if (there.second == document.second)
            return Documents().save(document.first);
        // Another managed document occupies the target. It has to be closed before the copy takes
        // over its name, and the user or a listener can refuse that, which ends the whole
        // operation.
        if (there.second) {
            if (!tryClose(there))
                return false;
            WXQZ_ASSERT(!find(there.first).second, "Document is still managed after closing.");
        }
        NameAndDocument copy;
        if (!Documents().saveCopy(document.first, target, &copy))
            return false;
        // The copy was written but does not read back: the document stays as it is,
        // edits included, under its old name.
        if (!copy.second)
            return false;
        // The set is changed directly instead of through close and adopt, so listeners get one
        // renamed signal and no closed and opened pair.
        eraseDocument(document);
        insertDocument(copy);
        m_onDocumentRenamed(document, copy);
        // The assignment below overwrites the name and releases the old object, so the name is
        // kept for the revert that follows.
        const wxString oldName = document.first;
        document = copy;
        revertIfModified(oldName);
        return true;
    }

    // Asks one question for all the given documents. No returns true with nothing saved, Yes saves
    // them one by one, and any other answer returns false. If a save fails, the documents before
    // it stay saved. The keys keep the old names while the values are updated, which is how
    // callers notice a document replaced by saveAs.
    bool queryAndSaveModifications(DocumentMap& documents)
    {
        if (documents.empty())
            return true;
        std::vector<wxString> names;
        for (const auto& entry : documents)
            names.push_back(entry.first);
        const int answer
            = Prompt(ModificationQuestion(names), _("Closing ..."), wxYES_NO | wxCANCEL | wxICON_QUESTION);
        if (answer == wxNO)
            return true;
        if (answer != wxYES)
            return false;
        for (auto& entry : documents) {
            NameAndDocument document(entry);
            if (!save(document))
                return false;
            // For a new document saveAs put another object into the pair.
            entry.second = document.second;
        }
        return true;
    }

    bool tryClose(NameAndDocument& document)
    {
        if (Documents().isModified(document.first)) {
            DocumentMap asked { document };
            if (!queryAndSaveModifications(asked))
                return false;
            // Saving may have replaced both name and object, so the pair is looked up again by the
            // object.
            document = Documents().find(*asked.begin()->second);
        }
        // Listeners are asked after the user, so changes saved above stay saved even when a
        // listener refuses.
        if (!m_onDocumentTryClosing(document))
            return false;
        close(document);
        return true;
    }

    // Asks once for all modified documents, then asks the listeners about each document, and
    // closes only when everything has been agreed to. A refusal at either stage leaves the managed
    // documents open, though some may have been saved.
    bool tryCloseAll()
    {
        DocumentMap documents = openDocuments();
        DocumentMap modified;
        for (const auto& entry : documents)
            if (Documents().isModified(entry.first))
                modified.insert(entry);
        if (!modified.empty()) {
            // Saving can change the objects in the map, so this copy is what they are compared
            // with. It also keeps the old objects alive, so a new one cannot reuse an old address
            // and pass for unchanged.
            DocumentMap before = modified;
            if (!queryAndSaveModifications(modified))
                return false;
            for (const auto& [name, document] : modified)
                if (document != before[name]) {
                    // The key is still the old name; the entry is replaced by the document's
                    // present name and object, so that listeners are asked about the right one.
                    documents.erase(name);
                    documents.insert(Documents().find(*document));
                }
        }
        // All listeners are asked before anything is closed; closing inside this loop would leave
        // a half-closed state after a later refusal.
        for (const auto& entry : documents)
            if (!m_onDocumentTryClosing(entry))
                return false;
        closeAll();
        return true;
    }

    // Closes without asking the user or the listeners. Documents that were opened elsewhere
    // through the document manager are passed over.
    void closeAll()
    {
        activate(NameAndDocument());
        for (const auto& entry : Documents().openDocuments()) {
            if (!isManaged(entry.second))
                continue;
            // Erased before the signal, so a listener that looks the name up no longer finds it
            // managed.
            eraseDocument(entry);
            m_onDocumentClosed(entry);
            revertIfModified(entry.first);
        }
        WXQZ_ASSERT(m_managedDocuments.empty(), "Open documents after call to closeAll.");
    }

    std::set<std::shared_ptr<IDocument>> m_managedDocuments;
    // An empty name and a null document while nothing is active.
    NameAndDocument m_activeDocument;
    SignalOwner<void(const NameAndDocument&)> m_onDocumentOpened;
    // Passes the old pair first, then the new one.
    SignalOwner<void(const NameAndDocument&, const NameAndDocument&)> m_onDocumentRenamed;
    // Built with All as its combiner, so a single false from a listener refuses the closing.
    TryClosingOwner m_onDocumentTryClosing { &Impl::All };
    SignalOwner<void(const NameAndDocument&)> m_onDocumentClosed;
    SignalOwner<void(const NameAndDocument&)> m_onDocumentActivating;
    SignalOwner<void(const NameAndDocument&)> m_onDocumentActivated;
    SignalOwner<void(const NameAndDocument&)> m_onDocumentModified;
};

UIDocumentManager::UIDocumentManager()
    : m_implHolder(std::make_shared<Impl>())
    , m_impl(m_implHolder.get())
{
    Impl* impl = m_impl;
    // The slot captures a bare pointer, which does not keep Impl alive. Tracking the holder ties
    // the connection to Impl's lifetime, so the pointer is not used after its end.
    Documents().onDocumentModified().connect(
        [impl](const NameAndDocument& document) { impl->onModified(document); }, Track(m_implHolder));
}

UIDocumentManager::~UIDocumentManager()
{
    // The owner has to close the documents, for example with closeAll, before this object goes.
    WXQZ_ASSERT_NOTHROW(
        m_impl->m_managedDocuments.empty(), "There are still open files in UIDocumentManager.");
}

UIDocumentManager::NameAndDocument UIDocumentManager::find(const wxString& name) const
{
    return m_impl->find(name);
}

UIDocumentManager::NameAndDocument UIDocumentManager::activeDocument() const
{
    return m_impl->m_activeDocument;
}

DocumentMap UIDocumentManager::openDocuments() const
{
    return m_impl->openDocuments();
}

UIDocumentManager::NameAndDocument UIDocumentManager::create(
    const std::shared_ptr<IDocumentClass>& documentClass)
{
    const NameAndDocument created = Documents().create(documentClass);
    // A null document, as after a failed creation, is passed through to the caller without a
    // signal.
    m_impl->adopt(created);
    return created;
}

UIDocumentManager::NameAndDocument UIDocumentManager::create(const std::type_info& type)
{
    return create(Documents().findDocumentClass(type));
}

// With an empty file name the user is asked, and an empty answer returns an empty pair. Without a
// document class the question speaks of a file in general and its filter is built from the known
// classes.
UIDocumentManager::NameAndDocument UIDocumentManager::open(
    const wxString& fileName, const std::shared_ptr<IDocumentClass>& documentClass)
{
    wxString name = fileName;
    if (name.empty()) {
        FileQuestion question;
        question.title = _("Open ") + (documentClass ? documentClass->description() : _("file"));
        question.wildcard = OpenFileFilter(documentClass.get(), Documents().documentClasses());
        question.flags = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
        name = AskFile(question);
        if (name.empty())
            return NameAndDocument();
    }
    const NameAndDocument opened = Documents().open(name, documentClass);
    m_impl->adopt(opened);
    return opened;
}

// An empty name deactivates the current document. A name that is not found returns a pair without
// a document, and the active document stays as it was.
UIDocumentManager::NameAndDocument UIDocumentManager::activate(const wxString& name)
{
    const NameAndDocument document = name.empty() ? NameAndDocument() : Documents().find(name);
    if (!name.empty() && !document.second)
        return document;
    m_impl->activate(document);
    return document;
}

// Closes without a question; tryClose is the one that offers to save.
void UIDocumentManager::close(const wxString& name)
{
    NameAndDocument document
        = m_impl->managed(name, "Calling UIDocumentManager::close for a non-managed document.");
    m_impl->close(document);
}

void UIDocumentManager::closeAll()
{
    m_impl->closeAll();
}

bool UIDocumentManager::save(const wxString& name)
{
    NameAndDocument document
        = m_impl->managed(name, "Calling UIDocumentManager::save for a non-managed document.");
    return m_impl->save(document);
}

UIDocumentManager::NameAndDocument UIDocumentManager::saveAs(const wxString& name, const wxString& newName)
{
    NameAndDocument document
        = m_impl->managed(name, "Calling UIDocumentManager::saveAs for a non-managed document.");
    // The outcome shows in the returned pair: it is unchanged when the user cancels or the copy
    // fails.
    m_impl->saveAs(document, newName);
    return document;
}

bool UIDocumentManager::tryClose(const wxString& name)
{
    NameAndDocument document
        = m_impl->managed(name, "Calling UIDocumentManager::tryClose for a non-managed document.");
    return m_impl->tryClose(document);
}

bool UIDocumentManager::tryCloseAll()
{
    return m_impl->tryCloseAll();
}

UIDocumentManager::DocumentSignal& UIDocumentManager::onDocumentOpened()
{
    return m_impl->m_onDocumentOpened;
}

UIDocumentManager::RenamedSignal& UIDocumentManager::onDocumentRenamed()
{
    return m_impl->m_onDocumentRenamed;
}

// A listener returns false to keep the document open.
UIDocumentManager::TryClosingSignal& UIDocumentManager::onDocumentTryClosing()
{
    return m_impl->m_onDocumentTryClosing;
}

UIDocumentManager::DocumentSignal& UIDocumentManager::onDocumentClosed()
{
    return m_impl->m_onDocumentClosed;
}

UIDocumentManager::DocumentSignal& UIDocumentManager::onDocumentActivating()
{
    return m_impl->m_onDocumentActivating;
}

UIDocumentManager::DocumentSignal& UIDocumentManager::onDocumentActivated()
{
    return m_impl->m_onDocumentActivated;
}

UIDocumentManager::DocumentSignal& UIDocumentManager::onDocumentModified()
{
    return m_impl->m_onDocumentModified;
}

} // namespace wxQZ
