#include "wxABCDApp.h"

#include "EndSignals.h"
#include "MainFrame.h"
#include "UI/Abandon.h"
#include "UI/BoxPlacement.h"
#include "file/ABCDFileManager.h"
#include "file/OpenProgress.h"
#include "file/RecoveryCopies.h"
#include "remote/RemoteCommands.h"

#include <ResonaraElements/StandardElements.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <exception>
#include <gtk/gtk.h>
#include <utility>
#include <wx/cmdline.h>
#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/progdlg.h>
#include <wx/snglinst.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/window.h>
#include <wxQZ/ActionManager.h>
#include <wxQZ/AppInfo.h>
#include <wxQZ/Config.h>
#include <wxQZ/DDEManager.h>
#include <wxQZ/Debug/CrashHandler.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/MasterManager.h>
#include <wxQZ/ParamSource/XMLParamSource.h>
#include <wxQZ/Plugins/PlugInManager.h>
#include <wxQZ/Prompt.h>
#include <wxgChart/wxgChartWindow.h>

namespace {

const char* const TOPIC = "control";
const char* const DEFAULT_COMMANDS = "[new()]";
constexpr long PAUSE_MS = 100;
// How long a command may take to be queued once the running instance has been found busy.
constexpr long QUEUED_MS = 1000;

// Set when a start ends without its window, or a fault ends the run; the entry point
// returns it.
int g_earlyExitStatus = -1;
// Whether the run is ending on its own account: a fault or a signal ended it, and its
// unsaved documents are kept.
bool g_ending = false;

// The arguments of the command line that are no UTF-8 text, as the log names them.
std::vector<wxString> g_unreadableArguments;

wxQZ::AppInfo& Identity()
{
    return wxQZ::Manager<wxQZ::AppInfo>::Get();
}

wxQZ::DDEManager& Remote()
{
    return wxQZ::Manager<wxQZ::DDEManager>::Get();
}

// Numbers are written and read alike in every language, while file names and texts
// keep every character the environment's encoding can name.
void SetNumberLocale()
{
    const std::string characters = CharacterLocale(std::setlocale(LC_CTYPE, nullptr));
    wxSetlocale(LC_ALL, "C");
    if (!std::setlocale(LC_CTYPE, characters.c_str()))
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

using Clock = std::chrono::steady_clock;

long Milliseconds(Clock::duration duration)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
}

// Sends the command to the running instance and waits until it has been carried out, by
// the deadline at the latest: a first instance that is still starting has no server yet,
// one that does not answer is given up.
wxQZ::DDEAnswer Deliver(const wxString& command, Clock::time_point deadline)
{
    wxQZ::DDEManager& remote = Remote();
    const wxString program = wxStandardPaths::Get().GetExecutablePath();
    for (;;) {
        const wxQZ::DDEAnswer answer = remote.Send(
            program, wxABCDApp::InstanceName(), TOPIC, command, false, std::max(0L, Milliseconds(deadline - Clock::now())));
        if (answer.status != wxQZ::DDEAnswer::UNREACHED)
            return answer;
        remote.Clear();
        const long left = Milliseconds(deadline - Clock::now());
        if (left <= 0)
            return answer;
        wxMilliSleep(std::min(left, PAUSE_MS));
    }
}

// The time-out of the user's settings. A second start reads them as they are and never
// takes them over: the running instance owns them and writes them when it ends.
long HandOverTimeoutMs()
{
    wxQZ::ConfigParamSource settings;
    settings.loadFile(Identity().getAppUserPath() + Identity().getAppName() + ".config");
    return wxQZ::DDEManager::TimeoutMs(settings);
}

// One line of the report of what could not be handed over.
wxString Describe(const wxString& what, const wxQZ::DDEAnswer& answer, long timeoutMs)
{
    if (answer.status == wxQZ::DDEAnswer::REFUSED)
        return what + ": " + (answer.why.empty() ? _("refused by the running instance") : answer.why);
    return what + ": "
        + wxString::Format(_("the running instance did not answer within %ld s"), (timeoutMs + 999) / 1000);
}

void PrintError(const wxString& message)
{
    std::fprintf(stderr, "%s\n", static_cast<const char*>(message.utf8_str()));
}

// What the log is told of failures once the main window, which shows the log, has gone
// (a save of the settings at the end of the run that fails) goes to standard error
// rather than nowhere.
class StandardErrorLog : public wxEvtHandler {
public:
    StandardErrorLog()
    {
        Bind(wxQZ::wxEVT_LOG_MESSAGE, [](wxQZ::LogEvent& event) {
            const bool failure = event.GetType() == wxQZ::Log::ERROR || event.GetType() == wxQZ::Log::WARNING;
            if (event.GetContext() == wxQZ::Log::CONTEXT_APPLICATION && failure)
                PrintError(event.GetString());
            else
                event.Skip();
        });
        wxQZ::Log::RegisterHandler(this);
    }
    ~StandardErrorLog() override
    {
        if (wxQZ::Log::M_instance)
            wxQZ::Log::UnregisterHandler(this);
    }
    StandardErrorLog(const StandardErrorLog&) = delete;
    StandardErrorLog& operator=(const StandardErrorLog&) = delete;
};

void TellUser(const wxString& message)
{
    PrintError(message);
    wxQZ::Prompt(message, Identity().getName(), wxOK | wxICON_ERROR);
}

// Stops the long work in course (an open, a sweep, an export) as its Cancel button does.
void CancelProgress()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* progress = dynamic_cast<wxGenericProgressDialog*>(window)) {
            wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
            cancel.SetEventObject(progress);
            progress->GetEventHandler()->ProcessEvent(cancel);
        }
}

// A message box of the toolkit underneath runs a loop of its own, which no exit of the
// program's loops ends: each one shown is answered as its close button answers it.
void CloseMessageBoxes()
{
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next)
        g_object_ref(item->data);
    for (GList* item = windows; item; item = item->next)
        if (GTK_IS_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data))
            && gtk_window_get_modal(GTK_WINDOW(item->data)))
            gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_DELETE_EVENT);
    g_list_free_full(windows, g_object_unref);
}

// Whether the window is on the screen: shown, and mapped by the window manager, which has
// placed it by then.
bool IsOnScreen(const wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    GdkWindow* shown = widget ? gtk_widget_get_window(widget) : nullptr;
    return shown && !(gdk_window_get_state(shown) & GDK_WINDOW_STATE_WITHDRAWN);
}

// Whether the bytes are UTF-8 text, which every name and text of the program is.
bool IsUtf8(const char* bytes)
{
    return !*bytes || !wxString::FromUTF8(bytes).empty();
}

// Whether the running instance has the command; one it has queued behind a dialog or a
// long task is carried out once that is over, which the start says.
bool HandedOver(const wxString& what, const wxQZ::DDEAnswer& answer)
{
    if (answer.status == wxQZ::DDEAnswer::PENDING)
        PrintError(wxString::Format(_("%s: queued by the running instance, which carries it out when it is free"), what));
    return answer.Arrived();
}

} // namespace

wxABCDApp::wxABCDApp()
{
    wxSetAssertHandler(nullptr);
}

wxABCDApp::~wxABCDApp() = default;

int wxABCDApp::ExitStatus(int toolkitCode)
{
    EndSignals::EndByReceived();
    return g_earlyExitStatus >= 0 ? g_earlyExitStatus : toolkitCode;
}

int wxABCDApp::TakeOutUnreadableArguments(int argc, char** argv)
{
    // Invalid bytes as "\351", as a listing of the folder shows them.
    const wxMBConvUTF8 escaped(wxMBConvUTF8::MAP_INVALID_UTF8_TO_OCTAL);
    g_unreadableArguments.clear();
    int kept = std::min(argc, 1);
    for (int i = 1; i < argc; ++i) {
        if (IsUtf8(argv[i]))
            argv[kept++] = argv[i];
        else
            g_unreadableArguments.push_back(wxString(argv[i], escaped));
    }
    for (int i = kept; i < argc; ++i)
        argv[i] = nullptr;
    return kept;
}

wxString wxABCDApp::MainTitle()
{
    return Identity().getNameAndVersion(2, false);
}

wxString wxABCDApp::InstanceName()
{
    return ::InstanceName(Identity().getName(), BuildDate(), wxGetUserId());
}

wxIconBundle wxABCDApp::ProgramIcons()
{
    wxIconBundle icons;
    const wxString folder = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    wxString file;
    const wxString pattern = folder + "/" + Identity().getName() + "-*.png";
    for (file = wxFindFirstFile(pattern, wxFILE); !file.empty(); file = wxFindNextFile())
        icons.AddIcon(file, wxBITMAP_TYPE_PNG);
    return icons;
}

bool wxABCDApp::ShowCrashReport(const wxArrayString& args)
{
    if (args.size() != 5 || args[1] != wxQZ::CrashHandler::ShowReportOption)
        return false;
    unsigned long long offset = 0, length = 0;
    if (args[3].ToULongLong(&offset) && args[4].ToULongLong(&length))
        wxQZ::CrashHandler::ShowReportFromFile(args[2].utf8_string(), offset, length);
    return true;
}

void wxABCDApp::InstallFileHandlers()
{
    wxInitAllImageHandlers();
    if (!wxFileSystem::HasHandlerForPath("book.htb#zip:index.html"))
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
}

void wxABCDApp::SetupCommandLine(wxCmdLineParser& parser)
{
    // Both spellings, "-dde" and "--dde", are understood.
    parser.AddOption("dde", "dde", _("dde command"), wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
    parser.AddSwitch("ddeonly", "ddeonly", _("do not start the application"), wxCMD_LINE_PARAM_OPTIONAL);
    parser.AddParam(
        _("filename"), wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE);
}

void wxABCDApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    wxApp::OnInitCmdLine(parser);
    SetupCommandLine(parser);
    // The locale follows the parser's taking of the arguments and comes before their
    // parsing.
    SetNumberLocale();
}

bool wxABCDApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
    CommandLine line;
    line.hasDde = parser.Found("dde", &line.dde);
    line.ddeOnly = parser.Found("ddeonly");
    for (size_t i = 0; i < parser.GetParamCount(); ++i)
        line.files.push_back(parser.GetParam(i));
    m_commandLine = line;
    return wxApp::OnCmdLineParsed(parser);
}

bool wxABCDApp::OnCmdLineError(wxCmdLineParser& parser)
{
    // A faulty command line does not stop the start: what the parser took is used.
    OnCmdLineParsed(parser);
    return true;
}

bool wxABCDApp::OnInit()
{
    // The report viewer of a crash runs without a handler of its own: a crash while
    // showing a report must not start yet another viewer.
    if (ShowCrashReport(argv.GetArguments()))
        return false;
    // First of all, so that a fault anywhere in the start-up leaves a report.
    wxQZ::CrashHandler::Install();
    // Parses the command line through the hooks above.
    if (!wxApp::OnInit())
        return false;
    if (!IsFirstInstance())
        return EndEarly(HandOverCommandLine());
    wxQZ::Config::Load(nullptr);
    Remote().CreateServer(InstanceName(), TOPIC);
    Remote().Bind(wxQZ::wxEVT_DDE_SERVER_EXECUTE, &wxABCDApp::OnDDEExecute, this);
    InstallFileHandlers();
    if (m_commandLine.ddeOnly)
        return EndEarly(ExecuteOnly());
    EndSignals::Catch(&wxABCDApp::EndAsAsked);
    CentreMessageBoxesOnTheirWindow();
    TellOfUnreadableArguments();

    wxQZ::Manager<wxQZ::ActionManager>::Get().RegisterEventHandler(this);
    ABCDFileManager& files = ABCDFileManager::Get();
    ABCD::StandardElements::registerAllElements(files.GetFileProvider());
    wxQZ::Config& settings = wxQZ::Manager<wxQZ::Config>::Get();
    ABCD::ElementManager& elements = ABCD::ElementManager::Get();
    elements.LoadLayout(settings.getFilename("/elements/layouts", wxString("layouts.xml")).utf8_string());
    elements.LoadComponents(
        settings.getFilename("/elements/components", wxString("components.xml")).utf8_string());
    // A long data export of a chart shows what a long open shows.
    wxgChart::wxgChartWindow::SetExportProgress(
        ShowProgressDialog, OpenProgress::DelayMs, OpenProgress::UpdateEveryMs);
    auto* frame = new wxABCDFrame(nullptr);
    frame->SetIcons(ProgramIcons());
    SetTopWindow(frame);
    wxQZ::PlugInManager& plugIns = wxQZ::Manager<wxQZ::PlugInManager>::Get();
    plugIns.m_parent = frame;
    if (!plugIns.LoadPlugIns(true))
        wxQZ::Log::Get().Message(
            wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR, wxGetTranslation("Loading of plugins failed!"));
    ExecuteCommandLine();
    // A fault during the start has ended it, and so has a signal that came meanwhile:
    // nothing is left for a loop to do.
    EndAsAsked();
    if (g_ending)
        return EndEarly(false);
    frame->Show(true);
    TellOfRecoveryCopies();
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        // A box comes up centred on the main window once the window manager has put that
        // on the screen: before, it has nothing to be centred on and ends up in a corner.
        if (!m_toldOnScreen.empty() && IsOnScreen(GetTopWindow()))
            CallAfter([message = std::exchange(m_toldOnScreen, wxString())] {
                wxQZ::Prompt(message, Identity().getName(), wxOK | wxICON_WARNING);
            });
        // A signal that came while long work let events through ends the run once the
        // work has stopped.
        EndAsAsked();
        // What a crash report needs of the loaded modules is read once the window is up,
        // in parts while the program is idle, not on the way to the window.
        if (wxQZ::CrashHandler::ReadModulesStep())
            event.RequestMore();
    });
    return true;
}

void wxABCDApp::EndAsAsked()
{
    const int signal = EndSignals::Received();
    if (g_ending || !signal)
        return;
    // Work that lets events through while it runs (an open, a sweep, an export) holds its
    // documents in a state of its own: a sweep has set the parameter it sweeps, an open
    // has built half its document. It is stopped as its Cancel stops it, and the run ends
    // at the next idle time, once the work has given its documents back.
    const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop && loop->IsYielding()) {
        CancelProgress();
        wxWakeUpIdle();
        return;
    }
    End(wxString::Format(_("%s ends: %s."), Identity().getName(), EndSignals::Why(signal)));
}

void wxABCDApp::TellOfUnreadableArguments()
{
    for (const wxString& argument : g_unreadableArguments)
        wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
            wxString::Format(_("'%s' on the command line was not opened: its name is no UTF-8 text, in which %s "
                               "names every file; renamed, the file opens"),
                argument, Identity().getName()));
}

bool wxABCDApp::EndEarly(bool succeeded)
{
    g_earlyExitStatus = succeeded ? 0 : 1;
    OnExit();
    return false;
}

void wxABCDApp::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const
{
    // Caught where the toolkit calls the handler: an exception that went on through the
    // toolkit's own code would leave it in a state that the way out then trips over.
    try {
        wxApp::CallEventHandler(handler, functor, event);
    } catch (...) {
        EndOnFault(WhyAbandoned());
    }
}

bool wxABCDApp::OnExceptionInMainLoop()
{
    EndOnFault(WhyAbandoned());
    return false;
}

void wxABCDApp::EndOnFault(const wxString& why)
{
    if (g_ending)
        return;
    g_earlyExitStatus = 1;
    End(wxString::Format(_("%s ends: %s."), Identity().getName(), why));
}

void wxABCDApp::End(const wxString& told)
{
    g_ending = true;
    wxString lines = told;
    // Nothing may stop the way out; a signal's comes through the toolkit's C code, which
    // no exception may cross.
    const wxString failed = RunOrAbandon([&lines] {
        if (ABCDFileManager::M_instance)
            for (const wxString& line : RecoveryCopies::Keep(*ABCDFileManager::M_instance))
                lines += "\n" + line;
    });
    if (!failed.empty())
        lines += "\n" + wxString::Format(_("the unsaved documents could not be kept: %s"), failed);
    PrintError(lines);
    // The innermost loop first: a message box's or a dialog's ends, and then the
    // program's.
    CloseMessageBoxes();
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->ScheduleExit();
    if (wxTheApp)
        wxTheApp->ExitMainLoop();
}

void wxABCDApp::TellOfRecoveryCopies()
{
    const std::vector<wxString> copies = RecoveryCopies::TakeKept();
    if (copies.empty())
        return;
    const wxString message = wxString::Format(
        _("The last run of %s ended before it could ask to save its documents. Their unsaved changes were kept "
          "in:\n%s"),
        Identity().getName(), wxJoin(wxArrayString(copies.size(), copies.data()), '\n', 0));
    wxQZ::Log::Get().Message(
        wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING, message, 0, wxQZ::Log::STYLE_BY_SEVERITY);
    m_toldOnScreen = message;
}

bool wxABCDApp::IsFirstInstance()
{
    const wxString name = InstanceName();
    m_checker = std::make_unique<wxSingleInstanceChecker>();
    // The lock lies beside the remote control's socket, in the user's private folder.
    m_checker->Create(name, wxQZ::DDEManager::PrivateFolder(name));
    return !m_checker->IsAnotherRunning();
}

bool wxABCDApp::HandOverCommandLine()
{
    bool delivered = true;
    wxString handOver;
    if (m_commandLine.hasDde) {
        const SplitCommands split = SplitHandOver(m_commandLine.dde);
        if (!split.warning.empty()) {
            TellUser(split.warning);
            delivered = false;
        }
        for (const wxQZ::DDECommand& command : split.own)
            delivered = DDECommandHandler::RunAssociation(FindRemoteCommand(command.name)) && delivered;
        handOver = split.handOver;
    }
    // One time-out for the whole hand-over, however many files and attempts it takes.
    const long timeout = HandOverTimeoutMs();
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout);
    wxArrayString lost;
    auto send = [&](const wxString& what, const wxString& command) {
        const wxQZ::DDEAnswer answer = Deliver(command, deadline);
        // An instance that queues instead of carrying out is busy, not gone: what follows
        // is given a moment to be queued as well.
        if (answer.status == wxQZ::DDEAnswer::PENDING)
            deadline = std::max(deadline, Clock::now() + std::chrono::milliseconds(std::min(timeout, QUEUED_MS)));
        if (!HandedOver(what, answer))
            lost.push_back(Describe(what, answer, timeout));
    };
    const wxString folder = wxGetCwd();
    for (const wxString& file : m_commandLine.files) {
        const wxString absolute = AbsoluteFileName(file, folder);
        send(absolute, OpenFileCommand(absolute));
    }
    for (const wxString& argument : g_unreadableArguments)
        lost.push_back(argument + ": "
            + wxString::Format(_("its name is no UTF-8 text, in which %s names every file"), Identity().getName()));
    if (!handOver.empty())
        send(handOver, handOver);
    if (!lost.empty()) {
        TellUser(wxString::Format(_("%s could not hand this over to the running instance:\n%s"), Identity().getName(),
            wxJoin(lost, '\n', 0)));
        delivered = false;
    }
    return delivered;
}

void wxABCDApp::ExecuteCommandLine()
{
    wxQZ::DDEManager& remote = Remote();
    const wxString folder = wxGetCwd();
    for (const wxString& file : m_commandLine.files)
        remote.ServerExecute(OpenFileCommand(AbsoluteFileName(file, folder)).wc_str());
    if (m_commandLine.hasDde)
        remote.ServerExecute(m_commandLine.dde.wc_str());
    // The file type is associated only when the user asks for it.
    if (m_commandLine.files.empty())
        remote.ServerExecute(wxString(DEFAULT_COMMANDS).wc_str());
}

bool wxABCDApp::ExecuteOnly()
{
    if (!m_commandLine.hasDde)
        return true;
    Remote().ServerExecute(m_commandLine.dde.wc_str());
    Remote().DeliverWaiting();
    while (HasPendingEvents())
        ProcessPendingEvents();
    return m_commands.Failures() == 0;
}

void wxABCDApp::OnDDEExecute(wxQZ::DDE_Event& event)
{
    m_commands.OnDDEExecute(event);
}

int wxABCDApp::OnExit()
{
    // An exception that reached no handler of ours ends the run through here, on its way
    // out: the documents it would take along are kept first.
    if (std::uncaught_exceptions() > 0)
        EndOnFault(_("an unexpected fault"));
    // A run that a fault ended still has its windows and documents; a quit has closed
    // both by now. The windows show the documents and use the services: they go first.
    // The documents' elements use their element types up to their end, and the types
    // are freed before the open-file manager: the documents are closed before that.
    DeletePendingObjects();
    while (!wxTopLevelWindows.empty())
        delete wxTopLevelWindows.GetFirst()->GetData();
    const StandardErrorLog told;
    if (ABCDFileManager::M_instance)
        ABCDFileManager::M_instance->CloseAll(true);
    wxQZ::MasterManager::ShutDown();
    m_checker.reset();
    return wxApp::OnExit();
}
