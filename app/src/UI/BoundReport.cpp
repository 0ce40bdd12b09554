#include "UI/BoundReport.h"

#include "ResonaraModel/ABCDFile.h"
#include "file/ABCDFileManager.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wxQZ/Log/Log.h>

namespace {

wxString Text(const wxString& what, ABCD::Beam::Bound bound)
{
    return wxString::Format(_("%s shows nothing: %s"), what, ABCD::Beam::BoundText(bound));
}

} // namespace

void BoundReport::Tell(const void* subject, ABCD::Beam::Bound bound, const wxString& what)
{
    if (bound == ABCD::Beam::Bound::None) {
        Forget();
        return;
    }
    if (subject == m_subject && bound == m_bound)
        return;
    m_subject = subject;
    m_bound = bound;
    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING, Text(what, bound), 0,
        wxQZ::Log::STYLE_BY_SEVERITY);
}

void BoundReport::Forget()
{
    m_subject = nullptr;
    m_bound = ABCD::Beam::Bound::None;
}

wxString BoundReport::NameOf(const ABCDFile& document)
{
    // As the document's page shows it: the line stays short enough to be read in the pane
    // on a small screen.
    const wxString name = ABCDFileManager::Get().GetName(&document);
    return wxFileName(name.empty() ? wxString::FromUTF8(document.GetFilename()) : name).GetFullName();
}
