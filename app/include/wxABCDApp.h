#pragma once

#include "remote/DDECommandHandler.h"

#include <memory>
#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/iconbndl.h>

class wxSingleInstanceChecker;

namespace wxQZ {
class DDE_Event;
}

// The program: one instance per user and build. The first start shows the main window
// and carries out its command line as remote-control commands; a later start hands its
// files and commands to the running instance and ends.
//
// Command line:  Resonara [-dde <commands>] [-ddeonly] [file ...]
//   -dde, --dde          remote-control commands, e.g. "[new()]"
//   -ddeonly, --ddeonly  carry out the commands without showing the program
class wxABCDApp : public wxApp {
public:
    wxABCDApp();
    ~wxABCDApp() override;
    wxABCDApp(const wxABCDApp&) = delete;
    wxABCDApp& operator=(const wxABCDApp&) = delete;

    bool OnInit() override;
    int OnExit() override;
    // An exception that comes out of an event handler, past the views that abandon their
    // own work, ends the run: before anything else, every unsaved document is kept as a
    // recovery copy (which the next start names), then the event loops end and the run
    // ends as a quit does, with exit status 1.
    void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const override;
    bool OnExceptionInMainLoop() override;

    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    bool OnCmdLineError(wxCmdLineParser& parser) override;

    // The exit status of the process: `toolkitCode` unless the start ended on purpose
    // without its window (a hand-over, "ddeonly"), which sets its own, or a fault ended
    // the run (1). A run that a signal ended (SIGTERM, SIGHUP, SIGINT) ends here by that
    // signal, as whoever sent it expects, and the call does not return.
    static int ExitStatus(int toolkitCode);

    // Takes the arguments that are no UTF-8 text out of the command line, which the
    // toolkit would drop with a line on standard error only; the program's log names
    // each one the start leaves unopened. Returns the new count of `argv`. Called before
    // the toolkit starts.
    static int TakeOutUnreadableArguments(int argc, char** argv);
    // Says in the log which arguments were taken out, and that they were not opened.
    static void TellOfUnreadableArguments();

    // Once a signal asked the program to end (EndSignals), ends the run as a fault does,
    // but from the event loop: every unsaved document is kept as a recovery copy, the
    // windows close and the settings are written. Long work that lets events through (an
    // open, a sweep) is stopped first, as its Cancel stops it, and the run ends at the
    // next idle time. Nothing while no signal came.
    static void EndAsAsked();

    // The main window's title: product name and two-part version.
    static wxString MainTitle();

    // The remote-control service and the single-instance lock of this user and build.
    static wxString InstanceName();

    // The program's icon at every size drawn beside the program.
    static wxIconBundle ProgramIcons();

    // A crashed Resonara starts the program once more, with the crash handler's report
    // option, to tell the user and offer a copy of the report. With that option in
    // `args` (the program first) the report is shown and true returned: such a start
    // shows nothing else and ends.
    static bool ShowCrashReport(const wxArrayString& args);

    // The readers the program's files need: PNG pictures for the icon set, zip archives
    // for the help book. Once per process.
    static void InstallFileHandlers();

private:
    struct CommandLine {
        wxArrayString files;
        wxString dde;
        bool hasDde = false;
        bool ddeOnly = false;
    };

    // Describes the program's entries on the toolkit's parser.
    static void SetupCommandLine(wxCmdLineParser& parser);
    bool IsFirstInstance();
    // Hands the command line to the running instance; false when something of it could
    // not be delivered, which the user is told.
    bool HandOverCommandLine();
    void ExecuteCommandLine();
    // Carries out the "dde" option without a window; false when a command failed.
    bool ExecuteOnly();
    // Ends a start that shows no window, with the given success.
    bool EndEarly(bool succeeded);
    // Keeps the unsaved documents of a run that a fault ends, says so on standard error
    // and ends the event loops; once per run.
    static void EndOnFault(const wxString& why);
    // The way out of a fault and of a signal: keeps the unsaved documents, says `told`
    // and where they are on standard error, and ends the event loops.
    static void End(const wxString& told);
    // Names the recovery copies that the last run kept: in the log at once, in a box
    // once the main window is on the screen.
    void TellOfRecoveryCopies();
    void OnDDEExecute(wxQZ::DDE_Event& event);

    std::unique_ptr<wxSingleInstanceChecker> m_checker;
    CommandLine m_commandLine;
    DDECommandHandler m_commands;
    // What a box says once the main window is on the screen; empty when nothing waits.
    wxString m_toldOnScreen;
};

wxDECLARE_APP(wxABCDApp);
