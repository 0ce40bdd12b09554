/*
 * Turns a file name into one agreed spelling, so that different ways of writing a path compare
 * equal. The name is first made absolute and its links are resolved component by component. When
 * case does not matter, a directory walk from the root then replaces each component with its
 * spelling on disk. The walk's callbacks share m_current, the path looked for next, and
 * m_dirIndex, its depth.
 */
#include "wxQZ/Documents/NormalizeFileName.h"

#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

namespace wxQZ {

namespace {

// The target of an existing path with every link resolved; empty when it cannot be
// resolved (a dangling link, a loop, a name that is not UTF-8 on disk).
wxString ResolvedPath(const wxString& path)
{
    struct FreeDeleter {
        void operator()(char* p) const { std::free(p); }
    };
    // realpath allocates the buffer with malloc, so it has to go back through free.
    const std::unique_ptr<char, FreeDeleter> resolved(::realpath(path.utf8_string().c_str(), nullptr));
    return resolved ? wxString::FromUTF8(resolved.get()) : wxString();
}

bool Exists(const wxString& path)
{
    struct stat info;
    // lstat looks at the link itself, so a dangling link still counts as existing.
    return ::lstat(path.utf8_string().c_str(), &info) == 0;
}

} // namespace

wxString CleanFileName(const wxString& fileName)
{
    const wxString absolute = fileName.StartsWith("/") ? fileName : wxGetCwd() + "/" + fileName;
    // Components one by one, like the system resolves them: a ".." after a link leaves
    // the link's target, and only the part that exists can be resolved at all.
    wxString current;
    // wxTOKEN_STRTOK drops empty tokens, so doubled and trailing slashes vanish.
    wxStringTokenizer components(absolute, "/", wxTOKEN_STRTOK);
    while (components.HasMoreTokens()) {
        const wxString component = components.GetNextToken();
        if (component == ".")
            continue;
        if (component == "..") {
            // With /a/l linking to /b/c, "/a/l/../x" becomes /b/c, then /b, then /b/x. At the root
            // there is nothing to cut off and ".." stays there.
            current = current.BeforeLast('/');
            continue;
        }
        const wxString next = current + "/" + component;
        const wxString resolved = Exists(next) ? ResolvedPath(next) : wxString();
        current = resolved.empty() ? next : resolved;
        // The root is held as an empty string, otherwise the next component would start with two
        // slashes.
        if (current == "/")
            current.clear();
    }
    return current.empty() ? wxString("/") : current;
}

NormalizeFileName_Traverse::NormalizeFileName_Traverse(const wxString& fileName, bool caseSensitive)
    : m_fileName(fileName)
    , m_caseSensitive(caseSensitive)
{
}

NormalizeFileName_Traverse::~NormalizeFileName_Traverse() = default;

wxString NormalizeFileName_Traverse::Normalize()
{
    m_fileName.Assign(CleanFileName(m_fileName.GetFullPath()));
    if (m_caseSensitive)
        return m_fileName.GetFullPath();

    m_result.clear();
    m_dirIndex = -1;
    m_dirCount = static_cast<int>(m_fileName.GetDirCount());
    const wxString separator(wxFileName::GetPathSeparators()[0]);
    m_current = m_fileName.HasVolume()
        ? (m_fileName.GetVolume() + wxFileName::GetVolumeSeparator() + separator).Upper()
        : separator;

    wxLogNull quiet;
    wxDir dir(m_current);
    if (!dir.IsOpened())
        return m_fileName.GetFullPath();
    NextDir();
    dir.Traverse(*this, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    // No file matched: m_current holds the disk spelling as far as the walk got, and the rest is
    // appended as it was asked for.
    if (m_result.empty())
        m_result = m_current + m_fileName.GetFullPath().Mid(m_current.length());
    return m_result;
}

void NormalizeFileName_Traverse::NextDir()
{
    ++m_dirIndex;
    if (m_dirIndex < m_dirCount)
        m_current += m_fileName.GetDirs()[m_dirIndex];
    else
        m_current += m_fileName.GetFullName();
}

wxDirTraverseResult NormalizeFileName_Traverse::OnDir(const wxString& path)
{
    // All directories are matched already, so the last component is left to OnFile.
    if (m_dirIndex >= m_dirCount)
        return wxDIR_IGNORE;
    if (path.length() != m_current.length() || path.CmpNoCase(m_current) != 0)
        return wxDIR_IGNORE;
    // The spelling from disk replaces the asked one before the next component is appended.
    m_current = path + wxFileName::GetPathSeparators()[0];
    NextDir();
    return wxDIR_CONTINUE;
}

wxDirTraverseResult NormalizeFileName_Traverse::OnFile(const wxString& path)
{
    if (m_dirIndex != m_dirCount)
        return wxDIR_CONTINUE;
    if (path.length() != m_current.length() || path.CmpNoCase(m_current) != 0)
        return wxDIR_CONTINUE;
    m_result = path;
    return wxDIR_STOP;
}

} // namespace wxQZ
