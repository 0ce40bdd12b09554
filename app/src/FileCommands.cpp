#include "MainFrame.h"
#include "UI/PnlABCDFile.h"
#include "UI/PnlElemProperties.h"
#include "UI/PnlElements.h"
#include "UI/plot/PnlPlot.h"
#include "edit/CMD_InsertElements.h"
#include "edit/ElementDataInfo.h"
#include "file/ABCDFileManager.h"
#include "help/HelpTopics.h"

#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <ResonaraModel/ABCDGroup.h>
#include <ResonaraModel/ABCDNames.h>
#include <memory>
#include <string>
#include <tinyxml.h>
#include <unordered_set>
#include <utility>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/printdlg.h>
#include <wxQZ/AppInfo.h>
#include <wxQZ/Config.h>
#include <wxQZ/Debug/Trace.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/Prompt.h>
#include <wxQZ/UI/AppInfoDlg.h>
#include <wxQZ/UI/FileHistoryMenu.h>

namespace {

wxQZ::Config& Settings()
{
    return wxQZ::Manager<wxQZ::Config>::Get();
}

const wxQZ::AppInfo& Identity()
{
    return wxQZ::Manager<wxQZ::AppInfo>::Get();
}

ABCDFileManager& Files()
{
    return ABCDFileManager::Get();
}

void LogError(const wxString& text)
{
    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR, text);
}

// The reference that an import holds on the chosen document, let go on every way out.
class HeldReference {
public:
    explicit HeldReference(const wxString& name)
        : m_name(name)
    {
    }
    ~HeldReference() { Files().Release(m_name); }
    HeldReference(const HeldReference&) = delete;
    HeldReference& operator=(const HeldReference&) = delete;

private:
    wxString m_name;
};

// The document as a group: an "elem" node, under a holder of its own, holding copies of
// the document's top-level elements in order and declaring the document's own variables
// with their texts, so that the copies read them as they did there. The insertion builds
// the group from it and reads each element once, where it stands. Null when no group can
// be made.
std::shared_ptr<const TiXmlElement> GroupOfCopies(const ABCDFile& document)
{
    std::unique_ptr<ABCD::Element> element(ABCD::ElementManager::Get().Construct("Group"));
    auto* group = dynamic_cast<ABCD::Group*>(element.get());
    if (!group)
        return nullptr;
    const TiXmlElement* root = document.GetParameter();
    TiXmlElement* node = group->GetParameter();
    if (const TiXmlElement* vars = document.GetLayout(); vars && root && node) {
        const std::unordered_set<std::string> declared = ABCD::DeclaredVariables(vars);
        const std::unordered_set<std::string> own = group->OwnParameters();
        for (const TiXmlAttribute* a = root->FirstAttribute(); a; a = a->Next())
            if (declared.count(a->NameTStr()) && !own.count(a->NameTStr()))
                node->SetAttribute(a->NameTStr(), a->ValueStr());
        node->InsertEndChild(*vars);
    }
    auto holder = std::make_shared<TiXmlElement>("");
    if (!group->Save(holder.get()))
        return nullptr;
    TiXmlElement* copy = holder->FirstChildElement();
    for (ABCD::Element* child : document.elements())
        child->Save(copy);
    return holder;
}

// A "File" element that embeds the document at path; null when none can be built.
std::unique_ptr<ABCD::Element> LinkTo(const wxString& path)
{
    TiXmlElement node(ABCD::ABCD_ELEMENT);
    node.SetAttribute(ABCD::ABCD_TYPEID, "File");
    node.SetAttribute("file", path.utf8_string());
    return std::unique_ptr<ABCD::Element>(ABCD::ElementManager::Get().Construct(&node));
}

// Appends copies of the record's elements at the end of the active document, as one undo
// step.
void AppendToActive(const ElementDataInfo& record)
{
    Files().PushCommand(new CMD_InsertElements(record, Files().GetFile(wxString()), nullptr, true));
}

} // namespace

void wxABCDFrame::RememberActiveFile(bool succeeded)
{
    if (succeeded && m_fileHistory)
        m_fileHistory->SetRecentFile(Files().GetActiveName());
}

void wxABCDFrame::OnFileNew(wxCommandEvent&)
{
    Files().New(true);
}

void wxABCDFrame::OnFileOpen(wxCommandEvent&)
{
    wxString name;
    RememberActiveFile(Files().Load(name, true));
}

void wxABCDFrame::OnFileSave(wxCommandEvent&)
{
    CommitPendingEdit();
    wxString name;
    RememberActiveFile(Files().Save(name, false, wxString()));
}

void wxABCDFrame::OnFileSaveAs(wxCommandEvent&)
{
    CommitPendingEdit();
    wxString name;
    RememberActiveFile(Files().Save(name, true, wxString()));
}

void wxABCDFrame::OnFileClose(wxCommandEvent&)
{
    CommitPendingEdit();
    Files().Close(wxString(), 0);
}

void wxABCDFrame::OnHistoryFileOpen(wxCommandEvent& event)
{
    wxString name = event.GetString();
    Files().Load(name, true);
}

void wxABCDFrame::OnFileImport(wxCommandEvent&)
{
    wxQZ::FileQuestion question;
    question.parent = this;
    question.title = "Import ABCD file ...";
    question.wildcard = "ABCD Files (*.abcd)|*.abcd|All files (*)|*";
    question.flags = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    const wxString name = wxQZ::AskFile(question);
    if (name.empty())
        return;
    const bool import
        = wxQZ::Prompt(_("Should the file be embedded/imported or linked? Import?\n[Yes:Import, No:Link]"),
              _("Import ABCD file ..."), wxYES_NO)
        == wxYES;

    const ABCDFile* source = Files().Open(name);
    if (!source) {
        LogError(wxString::Format(_("unable to open file '%s'"), name));
        return;
    }
    HeldReference reference(name);
    ABCDFile* target = Files().GetFile(wxString());
    if (target == source) {
        wxQZ::Prompt(_("cannot import from the same file!"), _("Import file ..."), wxOK | wxICON_ERROR);
        LogError(wxString::Format(_("cannot import the file '%s' into the same file"), name));
        return;
    }
    if (!target)
        return;
    ABCDFile::ScopedLock lock(*target);
    if (import) {
        ElementDataInfo record;
        record.copies = GroupOfCopies(*source);
        if (!record.copies) {
            LogError(_("unable to create group!"));
            return;
        }
        AppendToActive(record);
        return;
    }
    const std::unique_ptr<ABCD::Element> link = LinkTo(name);
    if (!link) {
        LogError(_("unable to create file element!"));
    } else if (!link->IsOk()) {
        LogError(_("unable to create file element: file unknown"));
    } else {
        ElementDataInfo record;
        record.elements.push_back(link.get());
        AppendToActive(record);
    }
}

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

wxHtmlHelpController& wxABCDFrame::GetHelp()
{
    if (!std::exchange(m_helpBookRead, true))
        InitHelp();
    return *m_help;
}

void wxABCDFrame::OpenLinkedDocument(const wxString& path)
{
    wxString name = path;
    Files().Load(name, true);
    Raise();
}

bool wxABCDFrame::ShowHelpKeyword(const wxString& keyword)
{
    wxHtmlHelpController& help = GetHelp();
    const HelpTopic topic = FindHelpTopic(help.GetHelpData()->GetIndexArray(), { keyword });
    return !topic.page.empty() && help.DisplaySection(topic.page);
}

std::vector<wxString> wxABCDFrame::ContextHelpKeywords() const
{
    // The panel that holds the focus names the topic; the element type in view, when
    // the book knows it, names a better one.
    for (const wxWindow* window = wxWindow::FindFocus(); window; window = window->GetParent()) {
        if (window == m_pnlFile) {
            std::vector<wxString> keywords;
            const std::vector<ABCD::Element*> selection = SelectedElements();
            if (!selection.empty())
                keywords = ElementTypeKeywords(*selection.front()->GetConstructor());
            keywords.push_back("File panel");
            return keywords;
        }
        if (m_pnlElements && window == m_pnlElements) {
            std::list<ABCD::ElementConstructor*> types;
            m_pnlElements->GetSelectedConstructors(types);
            std::vector<wxString> keywords;
            if (!types.empty())
                keywords = ElementTypeKeywords(*types.front());
            else
                keywords.push_back(m_pnlElements->GetActiveCategory());
            keywords.push_back("Elements panel");
            return keywords;
        }
        if (m_pnlProperties && window == m_pnlProperties) {
            const ABCD::Element* element = m_pnlProperties->GetElement();
            if (element && element->GetConstructor())
                return ElementTypeKeywords(*element->GetConstructor());
            return {};
        }
        // The plot is clicked into to read it, and its page says how.
        if (m_pnlPlot && window == m_pnlPlot)
            return { "Plot" };
    }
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
    GetHelp().DisplayContents();
}

void wxABCDFrame::OnHelpContext(wxCommandEvent&)
{
    wxHtmlHelpController& help = GetHelp();
    const HelpTopic topic = FindHelpTopic(help.GetHelpData()->GetIndexArray(), ContextHelpKeywords());
    WXQZ_TRACE("context help: %s", topic.keyword);
    if (topic.page.empty())
        help.DisplayContents();
    else
        help.DisplaySection(topic.page);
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
