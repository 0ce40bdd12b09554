#pragma once

#include "wxQZ/Export.h"

#include <wx/string.h>

namespace wxQZ {

// Makes the running program the desktop's default for files with an extension, tests
// whether it is, and takes the association back, putting back the default it replaced.
//
// The association is a MIME type of our own ("application/x-" and the type name, the
// application name, a dot and the extension), declared in a shared-mime-info package
// below the data folder, a desktop entry that starts this executable with the files,
// and the type's default in the config folder's mimeapps.list. A default of another
// program that the association replaces is kept in our desktop entry. Nothing is
// written unless asked.
class WXQZ_API FileExtensions {
public:
    // The pair of base folders everything is written below.
    struct Root {
        wxString data;   // holds mime/packages/ and applications/
        wxString config; // holds mimeapps.list
    };
    // $XDG_DATA_HOME and $XDG_CONFIG_HOME, defaults ~/.local/share and ~/.config.
    static Root UserRoot();

    // The MIME type and desktop entry id of the extension (without its dot).
    static wxString MimeType(const wxString& ext);
    static wxString DesktopId(const wxString& ext);

    // True when the type's default is our desktop entry and that entry starts this
    // very executable.
    static bool IsAssociated(const Root& root, const wxString& ext);
    static bool IsAssociated(const wxString& ext);

    // Writes the association; on failure removes again what it wrote, logs "unable to
    // register file extension '.<ext>'" and returns false.
    static bool Associate(const Root& root, const wxString& ext, const wxString& description);
    static void Associate(const wxString& ext, const wxString& description);

    // Removes the association when the type's default is ours and puts back the
    // default it replaced; true when it did. A default of another program is never
    // touched.
    static bool Dissociate(const Root& root, const wxString& ext);
    static void Dissociate(const wxString& ext);
};

} // namespace wxQZ
