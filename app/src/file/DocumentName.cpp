/*
 * Turns document names into absolute native paths, giving an empty string for a name that is empty
 * or cannot be resolved, and adds an extension where there is none.
 */
#include "file/DocumentName.h"

#include <wx/filename.h>

wxString NormalizeDocumentName(const wxString& name)
{
    if (name.empty())
        return wxString();
    wxFileName file(name);
    if (!file.Normalize(
            wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, wxString(), wxPATH_NATIVE))
        return wxString();
    return file.GetFullPath();
}

wxString WithDefaultExtension(const wxString& path, const wxString& extension)
{
    if (path.empty() || wxFileName(path).HasExt())
        return path;
    return path + "." + extension;
}
