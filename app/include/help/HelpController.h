#pragma once

#include <functional>
#include <wx/html/helpctrl.h>
#include <wx/string.h>

// The set-up document that a link of the help book names: a relative link to a file of
// type "*.abcd", taken from the folder that holds the book. Empty for every other link,
// which the help window follows itself.
wxString LinkedDocument(const wxString& href, const wxString& bookFolder);

// The program's help window. Its worked examples link to the set-ups shipped beside the
// book; such a link opens the set-up in the program instead of showing its text.
class HelpController : public wxHtmlHelpController {
public:
    using DocumentOpener = std::function<void(const wxString& path)>;

    explicit HelpController(DocumentOpener open);

    bool Initialize(const wxString& file) override;

protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override;

private:
    DocumentOpener m_open;
    wxString m_bookFolder;
};
