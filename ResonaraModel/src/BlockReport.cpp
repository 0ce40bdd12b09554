/*
 * Passes a text to the application log as a warning.
 */
#include "BlockReport.h"

#include "wxQZ/Log/Log.h"

namespace ABCD {

void ReportBlocked(wxString const& text)
{
    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING, text, 0, -1);
}

} // namespace ABCD
