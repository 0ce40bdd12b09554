#pragma once

#include <functional>
#include <vector>
#include <wx/gdicmn.h>
#include <wx/html/helpctrl.h>
#include <wx/string.h>

// The set-up document that a link of the help book names: a relative link to a file of
// type "*.abcd", taken from the folder that holds the book. Empty for every other link,
// which the help window follows itself.
wxString LinkedDocument(const wxString& href, const wxString& bookFolder);

// Where the help window goes for a main window at `mainWindow` on a screen whose free
// area is `workArea`, so that a worked example can be followed beside the program: the
// size `wanted`, cut to the work area, right of the main window or else left of it with
// the top edges level, where it fits whole. Where it does not, it overlaps the main
// window but none of `inSight` (the menu bar, the pane the examples are about): it takes
// the part of the work area beside them that holds the most of it, at that part's top
// left. Always inside the work area.
wxRect HelpWindowRect(const wxRect& mainWindow, const wxRect& workArea, const wxSize& wanted,
    const std::vector<wxRect>& inSight);

// Whether the help's contents, `contentsWidth` wide, go beside its page in a help window
// `windowWidth` wide: only where the page keeps a column wide enough to read, which on a
// small screen matters more than the contents, one press of the toolbar away.
bool ContentsBesideThePage(int windowWidth, int contentsWidth);

// The program's help window. Its worked examples link to the set-ups shipped beside the
// book; such a link opens the set-up in the program instead of showing its text.
class HelpController : public wxHtmlHelpController {
public:
    using DocumentOpener = std::function<void(const wxString& path)>;
    // The screen rectangles of the main window that the help window must leave in sight.
    using InSight = std::function<std::vector<wxRect>()>;

    // The help window opens beside `mainWindow`, which outlives the controller.
    HelpController(wxWindow* mainWindow, DocumentOpener open, InSight inSight);

    // The size the help window opens with: the contents beside a page of the book, which
    // shows it without scrolling sideways.
    static const wxSize WindowSize;

    bool Initialize(const wxString& file) override;
    // Both bring the window to the front with the keyboard in it and a page to read,
    // whatever the user left it as: behind the main window, minimised, or with the
    // contents beside a page squeezed to a few words a line.
    bool DisplayContents() override;
    bool DisplaySection(const wxString& page) override;
    using wxHtmlHelpController::DisplaySection;

protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override;

private:
    // The last step of showing the help; `opening` when the window was just made.
    bool ShowToRead(bool opening);

    wxWindow* m_mainWindow;
    DocumentOpener m_open;
    InSight m_inSight;
    wxString m_bookFolder;
};
