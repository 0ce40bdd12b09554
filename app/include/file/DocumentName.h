#pragma once

#include <wx/string.h>

// The key under which an open document is known: the absolute path of `name` with "."
// and ".." components resolved and a leading "~" expanded, relative names taken in the
// current folder. Letter case, links and environment variables stay as written, so two
// names that differ in case name two documents. Empty when the name cannot be made
// absolute (an empty name among them).
wxString NormalizeDocumentName(const wxString& name);

// The file name a save question answered: `extension` appended when the chosen name has
// none, as a save dialog with a default extension does.
wxString WithDefaultExtension(const wxString& path, const wxString& extension);
