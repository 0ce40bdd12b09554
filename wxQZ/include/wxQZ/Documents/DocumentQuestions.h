#pragma once

#include "wxQZ/Documents/IDocument.h"
#include "wxQZ/Export.h"

#include <memory>
#include <vector>

namespace wxQZ {

// The texts of the questions the UI document manager puts to the user.

// The elements joined with the separator; empty for none.
WXQZ_API wxString Join(const std::vector<wxString>& parts, const wxString& separator);

// The file-dialog filter entry of a document class: "Description (*.a;*.b)|*.a;*.b".
WXQZ_API wxString FileFilter(const IDocumentClass& documentClass);

// The open dialog's filter: the entry of the class, or without one the entries of all
// classes; then the entry that shows every file.
WXQZ_API wxString OpenFileFilter(
    const IDocumentClass* documentClass, const std::vector<std::shared_ptr<IDocumentClass>>& registered);

// Whether the documents of these names (in name order) are to be saved.
WXQZ_API wxString ModificationQuestion(const std::vector<wxString>& names);

} // namespace wxQZ
