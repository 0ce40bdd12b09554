#pragma once

#include "wxQZ/Export.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/string.h>

namespace wxQZ {

// The name under which a file is known whatever form of its name the caller used:
// absolute, without "." and ".." components, and with the symbolic links of the part
// that exists resolved. Environment variables and "~" are left alone: they are parts
// of the name ("$HOME.abcd" is a file of that name).
WXQZ_API wxString CleanFileName(const wxString& fileName);

// Gives every file one key. The name is cleaned first; where names do not tell letter
// case apart, each component that exists then takes the letter case it has on disk
// (found by walking the directories from the root), and the first missing component
// and all after it keep the caller's letter case.
class WXQZ_API NormalizeFileName_Traverse : public wxDirTraverser {
public:
    explicit NormalizeFileName_Traverse(
        const wxString& fileName, bool caseSensitive = wxFileName::IsCaseSensitive());
    ~NormalizeFileName_Traverse() override;

    wxString Normalize();

    wxDirTraverseResult OnFile(const wxString& path) override;
    wxDirTraverseResult OnDir(const wxString& path) override;

private:
    void NextDir();

    wxFileName m_fileName;
    wxString m_result;
    wxString m_current; // the path found so far in its on-disk case, then the component looked for
    int m_dirIndex = 0;
    int m_dirCount = 0;
    bool m_caseSensitive;
};

} // namespace wxQZ
