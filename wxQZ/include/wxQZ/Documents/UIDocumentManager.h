#pragma once

#include "wxQZ/Documents/DocumentManager.h"
#include "wxQZ/Export.h"
#include "wxQZ/Manager.h"
#include "wxQZ/Signal.h"

#include <memory>
#include <typeinfo>

namespace wxQZ {

// The documents the user has open, on top of the document manager: it holds them
// alive, keeps one active document, asks for file names, asks whether modified
// documents are to be saved before they close, and tells the application's views
// through its signals. Every operation that names a document accepts any form of its
// file name. Documents must all be closed before the manager goes.
class WXQZ_API UIDocumentManager : public Manager<UIDocumentManager> {
public:
    using NameAndDocument = wxQZ::NameAndDocument;
    using DocumentSignal = Signal<void(const NameAndDocument&)>;
    using RenamedSignal
        = Signal<void(const NameAndDocument& oldDocument, const NameAndDocument& newDocument)>;
    // Every slot must agree (return true) for the document to close.
    using TryClosingSignal = Signal<bool(const NameAndDocument&)>;

    UIDocumentManager();
    ~UIDocumentManager() override;
    UIDocumentManager(const UIDocumentManager&) = delete;
    UIDocumentManager& operator=(const UIDocumentManager&) = delete;

    // The document manager's name for it, with the document only when it is open here.
    NameAndDocument find(const wxString& name) const;
    NameAndDocument activeDocument() const;
    DocumentMap openDocuments() const;

    // A new document, open here but not active.
    NameAndDocument create(const std::shared_ptr<IDocumentClass>& documentClass);
    NameAndDocument create(const std::type_info& type);
    // Opens a file (asking for one when the name is empty), open here but not active;
    // a cancelled question or a failure gives a null document.
    NameAndDocument open(const wxString& fileName = wxString(),
        const std::shared_ptr<IDocumentClass>& documentClass = nullptr);
    // Makes the document active; an empty name leaves no document active.
    NameAndDocument activate(const wxString& name);
    // Closing without questions: a modified document that the application still holds
    // falls back to its file.
    void close(const wxString& name);
    void closeAll();

    // Saves to the document's file; a new document is saved as (asking for a name).
    bool save(const wxString& name);
    // Saves under newName (asking for one when it is empty) and carries on with that
    // file's document; returns the name and document afterwards, the old ones when it
    // failed.
    NameAndDocument saveAs(const wxString& name, const wxString& newName = wxString());
    // Asks whether to save a modified document, lets the listeners veto, closes; false
    // when anything stopped it.
    bool tryClose(const wxString& name);
    bool tryCloseAll();

    DocumentSignal& onDocumentOpened();
    RenamedSignal& onDocumentRenamed();
    TryClosingSignal& onDocumentTryClosing();
    DocumentSignal& onDocumentClosed();
    // Before the active document changes, with the new one.
    DocumentSignal& onDocumentActivating();
    DocumentSignal& onDocumentActivated();
    // The modified state of an open document was set or cleared; read it with the
    // document manager's isModified.
    DocumentSignal& onDocumentModified();

    class Impl;

private:
    std::shared_ptr<Impl> m_implHolder;
    Impl* m_impl;
};

} // namespace wxQZ

WXQZ_DECLARE_SINGLETON(WXQZ_API, wxQZ::UIDocumentManager)
