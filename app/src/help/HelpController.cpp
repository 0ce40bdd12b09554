#include "help/HelpController.h"

#include <wx/filename.h>
#include <wx/html/helpfrm.h>
#include <wx/html/htmlwin.h>

wxString LinkedDocument(const wxString& href, const wxString& bookFolder)
{
    // A scheme or an absolute path names something outside the program's own files.
    if (href.empty() || href.Contains(":") || href.StartsWith("/") || !href.Lower().EndsWith(".abcd"))
        return wxString();
    wxFileName document(href);
    document.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE, bookFolder);
    return document.GetFullPath();
}

HelpController::HelpController(DocumentOpener open)
    : m_open(std::move(open))
{
}

bool HelpController::Initialize(const wxString& file)
{
    m_bookFolder = wxFileName(file).GetPath();
    return wxHtmlHelpController::Initialize(file);
}

wxHtmlHelpFrame* HelpController::CreateHelpFrame(wxHtmlHelpData* data)
{
    wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
    // The pages' link events rise through the help window to its frame.
    frame->Bind(wxEVT_HTML_LINK_CLICKED, [this](wxHtmlLinkEvent& event) {
        const wxHtmlLinkInfo& link = event.GetLinkInfo();
        const wxString document = LinkedDocument(link.GetHref(), m_bookFolder);
        if (document.empty()) {
            event.Skip();
            return;
        }
        // As the window itself follows a link: on the release of the left button.
        const wxMouseEvent* mouse = link.GetEvent();
        if ((!mouse || mouse->LeftUp()) && m_open)
            m_open(document);
    });
    return frame;
}
