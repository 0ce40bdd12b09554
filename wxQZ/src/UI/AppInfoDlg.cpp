/*
 * Presents information about the application, as an HTML view, in a modal dialog or in the
 * toolkit's about box. setHtml fills the placeholders of a text with values from AppInfo and makes
 * a page of it; ShowAppInfoDialog displays such a page, while Html2Text renders it in a hidden
 * window and returns plain text. Text2Html and WrapText are the plain helpers for escaping and for
 * breaking lines.
 */
#include "wxQZ/UI/AppInfoDlg.h"

#include "wxQZ/AppInfo.h"
#include "wxQZ/FileVersionInfo.h"

#include <algorithm>
#include <cwctype>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/fontenum.h>
#include <wx/frame.h>
#include <wx/icon.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/version.h>

namespace wxQZ {

namespace {

wxString FromUTF8(const std::string& text)
{
    return wxString::FromUTF8(text.c_str());
}

wxString FrameworkVersion()
{
    const FileVersionInfo info = FileVersionInfo::FromModuleName("wxQZ");
    return FromUTF8(info.getStringFileInfo("FileVersion")) + " ("
        + FromUTF8(info.getStringFileInfo("ProductDate")) + ")";
}

} // namespace

// Values passed through Text2Html are escaped, but the web page and the description go in as they
// stand and may contain markup. A description that mentions %wx_version% gets it filled in too,
// because that row comes later.
wxString ReplaceAppInfoPlaceholders(const wxString& text)
{
    const AppInfo& app = Manager<AppInfo>::Get();
    // In this order: a replacement may itself hold a placeholder of a later row.
    const std::pair<const char*, wxString> table[] = {
        { "%name%", AppInfoDlg::Text2Html(app.getName()) },
        { "%longname%", AppInfoDlg::Text2Html(app.getName()) },
        { "%version%", AppInfoDlg::Text2Html(app.getVersion()) },
        { "%email%", AppInfoDlg::Text2Html(app.getEmail()) },
        { "%author%", AppInfoDlg::Text2Html(app.getAuthor()) },
        { "%company%", AppInfoDlg::Text2Html(app.getCompany()) },
        { "%copyright%", AppInfoDlg::Text2Html(app.getCopyright()) },
        { "%webpage%", app.getWebpage() },
        { "%description%", app.getDescription() },
        { "%wxQZ_version%", FrameworkVersion() },
        { "%wx_version%", wxVERSION_STRING },
        { "%gcc_version%", wxString::Format("GCC %d.%d.%d", __GNUC__, __GNUC_MINOR__, __GNUC_PATCHLEVEL__) },
        { "<shift/>", "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;" },
    };
    wxString result = text;
    for (const auto& [placeholder, value] : table)
        result.Replace(placeholder, value);
    return result;
}

wxAboutDialogInfo AboutDialogInfo(const wxIcon& icon)
{
    const AppInfo& app = Manager<AppInfo>::Get();
    wxAboutDialogInfo info;
    info.SetName(app.getName());
    info.SetVersion("v" + app.getVersion(2, false), "v" + app.getVersion());
    info.SetDescription(app.getLongDescription());
    info.SetCopyright("(C) " + app.getCopyright());
    info.SetWebSite(app.getWebpage(), app.getWebpage());
    info.AddDeveloper(app.getDeveloper());
    info.SetIcon(icon);
    return info;
}

// Three quarters of the parent within fixed limits: a parent of 1000 by 300 gives 750 by 300,
// since the computed height of 225 is below the minimum.
wxSize AppInfoDialogSize(const wxSize& parentSize)
{
    return wxSize(std::clamp(parentSize.GetWidth() * 3 / 4, 100, 800),
        std::clamp(parentSize.GetHeight() * 3 / 4, 300, 800));
}

// The answer is Courier New even if only Liberation Mono is installed, relying on the mapping.
// Without either, it is the face the system uses for its teletype family.
wxString AppInfoFontFace()
{
    // Fontconfig maps "Courier New" to a metric-compatible face where one is installed.
    if (wxFontEnumerator::IsValidFacename("Courier New")
        || wxFontEnumerator::IsValidFacename("Liberation Mono"))
        return "Courier New";
    return wxFont(wxFontInfo().Family(wxFONTFAMILY_TELETYPE)).GetFaceName();
}

// Makes the object only; Create has to follow before setHtml or any other use of the window.
AppInfoDlg::AppInfoDlg() = default;

AppInfoDlg::AppInfoDlg(wxWindow* parent)
{
    Create(parent);
}

bool AppInfoDlg::Create(wxWindow* parent)
{
    if (!wxHtmlWindow::Create(
            parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO, "htmlWindow"))
        return false;
    const wxString face = AppInfoFontFace();
    // Normal and fixed text get the same face, so columns line up outside of preformatted blocks
    // as well.
    SetFonts(face, face);
    return true;
}

AppInfoDlg::~AppInfoDlg() = default;

void AppInfoDlg::setHtml(const wxString& text)
{
    SetPage("<html><body>" + ReplaceAppInfoPlaceholders(text) + "</body></html>");
}

// Hands the link to the system's browser; the base class would load the target into this window
// instead.
void AppInfoDlg::OnLinkClicked(const wxHtmlLinkInfo& link)
{
    wxLaunchDefaultBrowser(link.GetHref());
}

wxString AppInfoDlg::Text2Html(const wxString& text)
{
    wxString html;
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c == '"')
            html += "&quot;";
        else if (c == '&')
            html += "&amp;";
        else if (c == '<')
            html += "&lt;";
        else if (c == '>')
            html += "&gt;";
        else if (c == '(' && text.compare(i, 3, "(C)") == 0) {
            html += "&copy;";
            // Together with the loop's own step this passes over all three characters of (C). A
            // lower-case (c) is left as it is.
            i += 2;
        } else
            html += c;
    }
    return html;
}

// Breaks before a word that would make the line longer than width. With width 10, "one two three"
// reaches "one two " with 8 characters; 5 more would make 13, so the result is "one two" and
// "three", each ended by a newline. A word longer than width is not cut.
wxString AppInfoDlg::WrapText(const wxString& text, unsigned int width, bool doubleNewlines)
{
    wxString result;
    wxString line;
    wxString word;
    const auto placeWord = [&] {
        if (line.length() + word.length() > width) {
            result += line.Trim(true) + "\n";
            line.clear();
        }
        line += word;
        word.clear();
    };
    for (const wxUniChar c : text) {
        if (!std::iswspace(static_cast<wint_t>(c.GetValue()))) {
            word += c;
            continue;
        }
        placeWord();
        line += c;
        // A newline from the text ends the line and is already part of it. doubleNewlines adds a
        // blank line here, but not at the breaks that wrapping makes.
        if (c == '\n') {
            result += line;
            if (doubleNewlines)
                result += "\n";
            line.clear();
        }
    }
    // The last word has no white space behind it unless the text ends in some, so it may still be
    // waiting to be placed.
    placeWord();
    return result + line + "\n";
}

wxString AppInfoDlg::Html2Text(const wxString& html, unsigned int width, bool doubleNewlines)
{
    // The toolkit lays HTML out only inside a real window; a hidden one serves.
    wxFrame holder(nullptr, wxID_ANY, wxEmptyString);
    // The frame owns the renderer and deletes it at the end of the function, so there is no delete
    // here.
    auto* renderer = new AppInfoDlg(&holder);
    renderer->setHtml(html);
    wxString text = renderer->ToText();
    text.Trim(true).Trim(false);
    // WrapText doubles the newlines itself and ends its result with one; with a width of 0 the
    // text stays trimmed and has none at its end.
    if (width > 0)
        return WrapText(text, width, doubleNewlines);
    if (doubleNewlines)
        text.Replace("\n", "\n\n");
    return text;
}

void AppInfoDlg::ShowAboutDialog(const wxIcon& icon)
{
    wxAboutBox(AboutDialogInfo(icon));
}

void AppInfoDlg::ShowAppInfoDialog(wxWindow* parent, const wxString& title, const wxString& text, int flags)
{
    // The parent must not be null, although wxDialog would accept that, because its size is read
    // here.
    wxDialog dialog(parent, wxID_ANY, title, wxDefaultPosition, AppInfoDialogSize(parent->GetSize()),
        wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The dialog owns its child windows, and through SetSizer the sizers as well; all of them go
    // when it leaves scope.
    auto* view = new AppInfoDlg(&dialog);
    view->setHtml(text);
    column->Add(view, 1, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The button needs no handler, as wxDialog itself ends the modal loop on wxID_OK. Without the
    // flag the row stays empty.
    if (flags & WITH_OK_BUTTON)
        buttons->Add(new wxButton(&dialog, wxID_OK), 0, wxALL, 5);
    column->Add(buttons, 0, wxALL | wxALIGN_CENTER, 5);
    dialog.SetSizer(column);
    dialog.Centre(wxBOTH);
    dialog.ShowModal();
}

} // namespace wxQZ
