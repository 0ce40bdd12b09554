/*
 * Logs why a view shows nothing, once for a subject and reason instead of on each call. Tell
 * compares the pair with the last one logged; an empty reason or Forget clears that memory, so the
 * same warning can appear again later.
 */
#include "UI/BoundReport.h"

#include "ResonaraModel/ABCDElement.h"
#include "ResonaraModel/ABCDFile.h"
#include "file/ABCDFileManager.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wxQZ/Log/Log.h>

void BoundReport::Tell(const ABCD::Element* subject, ABCD::Beam::Bound bound, const wxString& what)
{
    Tell(subject, ABCD::Beam::BoundText(bound), what);
}

void BoundReport::Tell(const ABCD::Element* subject, const wxString& why, const wxString& what)
{
    if (why.empty()) {
        Forget();
        return;
    }
    const Subject told = Of(subject);
    // The view's name in what is not compared: the same subject and reason told for another view
    // adds no line.
    if (told == m_subject && why == m_why)
        return;
    m_subject = told;
    m_why = why;
    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING,
        wxString::Format(_("%s shows nothing: %s"), what, why), 0, wxQZ::Log::STYLE_BY_SEVERITY);
}

void BoundReport::Forget()
{
    m_subject = Subject();
    m_why.clear();
}

BoundReport::Subject BoundReport::Of(const ABCD::Element* subject)
{
    Subject known;
    const auto* document = subject ? dynamic_cast<const FM_ABCDFile*>(subject->GetOwner()) : nullptr;
    if (document) {
        known.document = document->GetSerial();
        known.element = subject->GetId();
    } else {
        // Without an FM_ABCDFile as owner there is no serial to go by, so the address alone tells
        // subjects apart.
        known.element = reinterpret_cast<std::uintptr_t>(subject);
    }
    return known;
}

wxString BoundReport::NameOf(const ABCDFile& document)
{
    // As the document's page shows it: the line stays short enough to be read in the pane
    // on a small screen.
    const wxString name = ABCDFileManager::Get().GetName(&document);
    return wxFileName(name.empty() ? wxString::FromUTF8(document.GetFilename()) : name).GetFullName();
}
