#include "MainFrame.h"
#include "help/HelpTopics.h"

#include <tinyxml.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/printdlg.h>
#include <wxQZ/AppInfo.h>
#include <wxQZ/Config.h>
#include <wxQZ/Debug/Trace.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/UI/AppInfoDlg.h>

namespace {

wxQZ::Config& Settings()
{
    return wxQZ::Manager<wxQZ::Config>::Get();
}

const wxQZ::AppInfo& Identity()
{
    return wxQZ::Manager<wxQZ::AppInfo>::Get();
}

} // namespace

void wxABCDFrame::InitHelp()
{
    if (!Settings().getBool("/help/foregroundWindow", false)) {
        // A hidden owner lets the help window go behind the main frame.
        m_helpFrame = new wxFrame(nullptr, wxID_ANY, "Resonara - Help");
        m_help->SetParentWindow(m_helpFrame);
    }
    const wxString book
        = wxFileName(Settings().getFilename("/help/file", "%APP_PATH%" + Identity().getName() + ".htb"))
              .GetFullPath();
    // A missing book only leaves the help empty; a book that is there but cannot be
    // read is worth telling.
    if (wxFileName::FileExists(book) && !m_help->Initialize(book))
        wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
            wxString::Format(_("unable to load help file: %s"), book));
}

bool wxABCDFrame::ShowHelpKeyword(const wxString& keyword)
{
    const HelpTopic topic = FindHelpTopic(m_help->GetHelpData()->GetIndexArray(), { keyword });
    return !topic.page.empty() && m_help->Display(topic.page);
}

std::vector<wxString> wxABCDFrame::ContextHelpKeywords() const
{
    // The file panel, the palette and the properties panel name the topics; the focus
    // is in none of them while the frame holds none of them.
    return {};
}

void wxABCDFrame::OnSetupPage(wxCommandEvent&)
{
    wxPageSetupDialog dialog(this, &m_pageSetupData);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The desktop's dialog has no margin fields: the paper comes from it, the margins
    // stay the program's own.
    const wxPoint topLeft = m_pageSetupData.GetMarginTopLeft();
    const wxPoint bottomRight = m_pageSetupData.GetMarginBottomRight();
    m_pageSetupData = dialog.GetPageSetupDialogData();
    m_pageSetupData.SetMarginTopLeft(topLeft);
    m_pageSetupData.SetMarginBottomRight(bottomRight);
    wxQZ::Config& settings = Settings();
    settings.setInt("/printer/mLeft", topLeft.x);
    settings.setInt("/printer/mTop", topLeft.y);
    settings.setInt("/printer/mRight", bottomRight.x);
    settings.setInt("/printer/mBottom", bottomRight.y);
}

void wxABCDFrame::OnPrintPreview(wxCommandEvent&)
{
    // The program prints nothing; the action stays for remote callers and the settings.
}

void wxABCDFrame::OnHelp(wxCommandEvent&)
{
    m_help->DisplayContents();
}

void wxABCDFrame::OnHelpContext(wxCommandEvent&)
{
    const HelpTopic topic = FindHelpTopic(m_help->GetHelpData()->GetIndexArray(), ContextHelpKeywords());
    WXQZ_TRACE("context help: %s", topic.keyword);
    if (topic.page.empty())
        m_help->DisplayContents();
    else
        m_help->Display(topic.page);
}

void wxABCDFrame::OnShowCredits(wxCommandEvent&)
{
    wxString text = Identity().getCredits();
    text.Replace("%tixml_version%",
        wxString::Format("%d.%d.%d", TIXML_MAJOR_VERSION, TIXML_MINOR_VERSION, TIXML_PATCH_VERSION));
    const wxString title = Identity().getNameAndVersion(2, false) + _(" - Credits");
    wxQZ::AppInfoDlg::ShowAppInfoDialog(this, title, text, wxQZ::AppInfoDlg::WITH_OK_BUTTON);
}

void wxABCDFrame::OnAbout(wxCommandEvent&)
{
    wxQZ::AppInfoDlg::ShowAboutDialog(GetIcon());
}
