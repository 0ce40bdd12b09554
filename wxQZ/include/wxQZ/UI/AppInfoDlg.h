#pragma once

#include "wxQZ/Export.h"

#include <wx/aboutdlg.h>
#include <wx/html/htmlwin.h>

class wxIcon;

namespace wxQZ {

// A small HTML view for texts about the application. Its texts may hold placeholders
// for the application's identity and the versions it was built with ("%name%",
// "%version%", "%wxQZ_version%", "%wx_version%", "%gcc_version%", "<shift/>" and
// others); links open in the desktop's web browser.
class WXQZ_API AppInfoDlg : public wxHtmlWindow {
public:
    AppInfoDlg();
    explicit AppInfoDlg(wxWindow* parent);
    ~AppInfoDlg() override;

    // The view as a child of parent, in the information font.
    bool Create(wxWindow* parent);

    // Shows text, placeholders replaced, as the page.
    void setHtml(const wxString& text);

    // The text with the characters that HTML reserves escaped and "(C)" as "&copy;".
    static wxString Text2Html(const wxString& text);
    // Lines of at most width characters where the words allow; always ends with a line
    // end. With doubleNewlines every line end of the text counts twice.
    static wxString WrapText(const wxString& text, unsigned int width, bool doubleNewlines);
    // The plain text of html (placeholders replaced), trimmed, wrapped when width > 0.
    static wxString Html2Text(const wxString& html, unsigned int width, bool doubleNewlines);

    // The desktop's about box for the application.
    static void ShowAboutDialog(const wxIcon& icon);
    // text in a modal dialog sized after parent; flags 4 adds an OK button.
    static void ShowAppInfoDialog(wxWindow* parent, const wxString& title, const wxString& text, int flags);

    enum { WITH_OK_BUTTON = 4 };

protected:
    void OnLinkClicked(const wxHtmlLinkInfo& link) override;
};

// text with the placeholders of AppInfoDlg replaced.
WXQZ_API wxString ReplaceAppInfoPlaceholders(const wxString& text);

// What the about box shows.
WXQZ_API wxAboutDialogInfo AboutDialogInfo(const wxIcon& icon);

// Three quarters of the parent's size, the width kept within 100 to 800 pixels, the
// height within 300 to 800.
WXQZ_API wxSize AppInfoDialogSize(const wxSize& parentSize);

// The face of the information view: "Courier New" where the fonts provide it (or a
// face metric-compatible with it), else the fixed-pitch family's.
WXQZ_API wxString AppInfoFontFace();

} // namespace wxQZ
