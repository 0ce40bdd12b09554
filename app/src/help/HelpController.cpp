#include "help/HelpController.h"

#include <algorithm>
#include <wx/display.h>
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

wxRect HelpWindowRect(const wxRect& mainWindow, const wxRect& workArea, const wxSize& wanted)
{
    wxRect help(wxPoint(), wxSize(std::min(wanted.x, workArea.width), std::min(wanted.y, workArea.height)));
    if (workArea.GetRight() - mainWindow.GetRight() >= help.width)
        help.SetPosition(wxPoint(mainWindow.GetRight() + 1, mainWindow.y));
    else if (mainWindow.x - workArea.x >= help.width)
        help.SetPosition(wxPoint(mainWindow.x - help.width, mainWindow.y));
    else
        help = help.CentreIn(mainWindow);
    help.x = std::clamp(help.x, workArea.x, workArea.GetRight() + 1 - help.width);
    help.y = std::clamp(help.y, workArea.y, workArea.GetBottom() + 1 - help.height);
    return help;
}

const wxSize HelpController::WindowSize(1000, 720);

HelpController::HelpController(wxWindow* mainWindow, DocumentOpener open)
    : m_mainWindow(mainWindow)
    , m_open(std::move(open))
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
    if (m_mainWindow) {
        const int display = wxDisplay::GetFromWindow(m_mainWindow);
        const wxRect workArea = display == wxNOT_FOUND
            ? wxGetClientDisplayRect()
            : wxDisplay(static_cast<unsigned>(display)).GetClientArea();
        frame->SetSize(HelpWindowRect(m_mainWindow->GetScreenRect(), workArea, WindowSize));
    }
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
