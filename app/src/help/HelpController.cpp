#include "help/HelpController.h"

#include <algorithm>
#include <functional>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/settings.h>
#include <wx/splitter.h>
#include <wx/treectrl.h>

wxString LinkedDocument(const wxString& href, const wxString& bookFolder)
{
    // A scheme or an absolute path names something outside the program's own files.
    if (href.empty() || href.Contains(":") || href.StartsWith("/") || !href.Lower().EndsWith(".abcd"))
        return wxString();
    wxFileName document(href);
    document.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE, bookFolder);
    return document.GetFullPath();
}

namespace {

// The pieces of `part` above, below, left and right of `keep`, those that are not empty.
std::vector<wxRect> PiecesBeside(const wxRect& part, const wxRect& keep)
{
    const wxRect pieces[] = {
        wxRect(part.x, part.y, part.width, keep.y - part.y),
        wxRect(part.x, keep.GetBottom() + 1, part.width, part.GetBottom() - keep.GetBottom()),
        wxRect(part.x, part.y, keep.x - part.x, part.height),
        wxRect(keep.GetRight() + 1, part.y, part.GetRight() - keep.GetRight(), part.height),
    };
    std::vector<wxRect> found;
    for (const wxRect& piece : pieces)
        if (piece.width > 0 && piece.height > 0)
            found.push_back(piece);
    return found;
}

// The parts of the work area that overlap none of `inSight`, each as large as it can be.
std::vector<wxRect> FreeParts(const wxRect& workArea, const std::vector<wxRect>& inSight)
{
    std::vector<wxRect> parts { workArea };
    for (const wxRect& keep : inSight) {
        std::vector<wxRect> next;
        for (const wxRect& part : parts) {
            if (!part.Intersects(keep)) {
                next.push_back(part);
                continue;
            }
            for (const wxRect& piece : PiecesBeside(part, keep))
                next.push_back(piece);
        }
        parts = std::move(next);
    }
    return parts;
}

// The width at which the contents show every title whole: its indent, icon and text,
// the notebook's frame around the tree and a scroll bar.
int ContentsWidth(const wxTreeCtrl& tree)
{
    constexpr int iconAndGaps = 16 + 12;
    constexpr int notebookFrame = 24;
    int widest = 0;
    const std::function<void(const wxTreeItemId&, int)> visit = [&](const wxTreeItemId& parent, int depth) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree.GetFirstChild(parent, cookie); item.IsOk();
             item = tree.GetNextChild(parent, cookie)) {
            const int indent = (depth + 1) * static_cast<int>(tree.GetIndent());
            widest = std::max(widest, indent + iconAndGaps + tree.GetTextExtent(tree.GetItemText(item)).x);
            visit(item, depth + 1);
        }
    };
    if (tree.GetRootItem().IsOk())
        visit(tree.GetRootItem(), 0);
    return widest + notebookFrame + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &tree);
}

// Hides the contents as the toolbar's button does, which shows them again `width` wide:
// the button keeps the sash where it was, and a window not yet laid out has it at its edge.
void HideContents(wxHtmlHelpWindow& window, int width)
{
    if (window.GetSplitterWindow()->IsSplit()) {
        wxCommandEvent press(wxEVT_TOOL, wxID_HTML_PANEL);
        press.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(press);
    }
    window.GetCfgData().sashpos = width;
}

} // namespace

wxRect HelpWindowRect(const wxRect& mainWindow, const wxRect& workArea, const wxSize& wanted,
    const std::vector<wxRect>& inSight)
{
    wxRect help(wxPoint(), wxSize(std::min(wanted.x, workArea.width), std::min(wanted.y, workArea.height)));
    const auto held = [&help](const wxRect& part) {
        return static_cast<long>(std::min(help.width, part.width)) * std::min(help.height, part.height);
    };
    if (workArea.GetRight() - mainWindow.GetRight() >= help.width) {
        help.SetPosition(wxPoint(mainWindow.GetRight() + 1, mainWindow.y));
    } else if (mainWindow.x - workArea.x >= help.width) {
        help.SetPosition(wxPoint(mainWindow.x - help.width, mainWindow.y));
    } else {
        const std::vector<wxRect> parts = FreeParts(workArea, inSight);
        const auto best = std::max_element(
            parts.begin(), parts.end(), [&](const wxRect& a, const wxRect& b) { return held(a) < held(b); });
        if (best == parts.end())
            return help.CentreIn(workArea);
        help = wxRect(best->GetPosition(),
            wxSize(std::min(help.width, best->width), std::min(help.height, best->height)));
    }
    help.x = std::clamp(help.x, workArea.x, workArea.GetRight() + 1 - help.width);
    help.y = std::clamp(help.y, workArea.y, workArea.GetBottom() + 1 - help.height);
    return help;
}

bool ContentsBesideThePage(int windowWidth, int contentsWidth)
{
    // A text column of about 400 pixels, some 60 characters, with the page's margins, its
    // scroll bar and the sash between it and the contents.
    constexpr int readablePage = 440;
    return windowWidth - contentsWidth >= readablePage;
}

const wxSize HelpController::WindowSize(1000, 720);

HelpController::HelpController(wxWindow* mainWindow, DocumentOpener open, InSight inSight)
    : m_mainWindow(mainWindow)
    , m_open(std::move(open))
    , m_inSight(std::move(inSight))
{
}

bool HelpController::Initialize(const wxString& file)
{
    m_bookFolder = wxFileName(file).GetPath();
    return wxHtmlHelpController::Initialize(file);
}

bool HelpController::DisplayContents()
{
    const bool opening = GetFrame() == nullptr;
    return wxHtmlHelpController::DisplayContents() && ShowToRead(opening);
}

bool HelpController::DisplaySection(const wxString& page)
{
    const bool opening = GetFrame() == nullptr;
    return wxHtmlHelpController::DisplaySection(page) && ShowToRead(opening);
}

bool HelpController::ShowToRead(bool opening)
{
    wxFrame* frame = GetFrame();
    wxHtmlHelpWindow* window = GetHelpWindow();
    if (!frame || !window)
        return true;
    // The toolkit puts the contents beside the page whenever it shows the contents page,
    // and a window brought back keeps the contents the user brought beside its page; on a
    // small screen either leaves a page of a few words to a line. The contents give way
    // to the page there, or narrow to their titles where that leaves the page its column.
    wxSplitterWindow* split = window->GetSplitterWindow();
    const wxTreeCtrl* contents = window->GetTreeCtrl();
    if (split && split->IsSplit() && contents) {
        const int width = ContentsWidth(*contents);
        // A window just made is not laid out yet, and its sash not where it will be.
        const int sash = opening ? width : split->GetSashPosition();
        if (!ContentsBesideThePage(frame->GetSize().x, sash)) {
            if (!opening && ContentsBesideThePage(frame->GetSize().x, width))
                split->SetSashPosition(width);
            else
                HideContents(*window, width);
        }
    }
    // The keyboard goes to the page, to scroll it: the contents keep the control that last
    // had it while they are hidden, and there it would take Escape and the page's keys.
    window->GetHtmlWindow()->SetFocus();
    // Without a window manager a window just shown gets no keyboard until it is clicked
    // into, and Escape would go on to the main window.
    frame->Raise();
    return true;
}

wxHtmlHelpFrame* HelpController::CreateHelpFrame(wxHtmlHelpData* data)
{
    wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
    if (m_mainWindow) {
        const int display = wxDisplay::GetFromWindow(m_mainWindow);
        const wxRect workArea = display == wxNOT_FOUND
            ? wxGetClientDisplayRect()
            : wxDisplay(static_cast<unsigned>(display)).GetClientArea();
        frame->SetSize(HelpWindowRect(m_mainWindow->GetScreenRect(), workArea, WindowSize,
            m_inSight ? m_inSight() : std::vector<wxRect>()));
    }
    wxHtmlHelpWindow* window = frame->GetHelpWindow();
    if (wxSplitterWindow* split = window->GetSplitterWindow(); split && split->IsSplit())
        if (const wxTreeCtrl* contents = window->GetTreeCtrl()) {
            const int width = ContentsWidth(*contents);
            window->GetCfgData().sashpos = width;
            split->SetSashPosition(width);
            if (!ContentsBesideThePage(frame->GetSize().x, width))
                HideContents(*window, width);
        }
    // The window manager's keys for closing a window are not there without one, and a
    // help window over the program is closed as often as it is opened.
    frame->Bind(wxEVT_CHAR_HOOK, [frame](wxKeyEvent& event) {
        const bool ctrlW = event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'W';
        if (event.GetKeyCode() == WXK_ESCAPE || ctrlW)
            frame->Close();
        else
            event.Skip();
    });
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
