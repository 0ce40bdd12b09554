// The other process of the remote-control tests. Prints what it sees, one line each, to
// standard output; log messages as "<severity>:<text>".
//   send <service> <topic> <command> <launch 0|1> <host> [<time-out ms>]
//                                                          prints "answer:<status>:<why>",
//                                                          exit 0 when the command arrived
//   create <service> <topic>                               exit 0 when the server was made
//   serve <service> <topic> <start journal> <delay ms>     notes its start, waits, serves
//                                                          until 3 s after the first command
#include "wxQZ/Config.h"
#include "wxQZ/DDEManager.h"
#include "wxQZ/Log/Log.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>
#include <wx/utils.h>

namespace {

class Printer : public wxEvtHandler {
public:
    Printer()
    {
        Bind(wxQZ::wxEVT_LOG_MESSAGE, [](wxQZ::LogEvent& event) {
            if (event.GetContext() == wxQZ::Log::CONTEXT_APPLICATION)
                std::printf("%d:%s\n", event.GetType(), event.GetString().utf8_str().data());
            std::fflush(stdout);
        });
        wxQZ::Log::RegisterHandler(this);
    }
    ~Printer() override { wxQZ::Log::UnregisterHandler(this); }
};

int Serve(const wxString& service, const wxString& topic, const char* journal, long delayMs)
{
    std::ofstream(journal, std::ios::app) << "start\n";
    wxMilliSleep(delayMs);
    wxQZ::DDEManager& manager = wxQZ::Manager<wxQZ::DDEManager>::Get();
    std::unique_ptr<wxEventLoopBase> loop(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop());
    wxEventLoopActivator active(loop.get());
    // The sender still asks for the command's result after the command is delivered here,
    // so the server stays a while longer before it ends.
    wxTimer linger;
    linger.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop->ScheduleExit(0); });
    manager.Bind(wxQZ::wxEVT_DDE_SERVER_EXECUTE, [&](wxQZ::DDE_Event& event) {
        std::printf("command:%s\n", event.GetString().utf8_str().data());
        std::fflush(stdout);
        linger.StartOnce(3000);
    });
    if (!manager.CreateServer(service, topic))
        return 1;
    // Never outlives the test that started it.
    wxTimer limit;
    limit.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop->ScheduleExit(2); });
    limit.StartOnce(30000);
    return loop->Run();
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit(argc, argv);
    if (!toolkit.IsOk() || argc < 4)
        return 3;
    int rc = 3;
    {
        Printer printer;
        wxQZ::Config::Load(nullptr);
        const wxString mode = argv[1];
        const wxString service = wxString::FromUTF8(argv[2]);
        const wxString topic = wxString::FromUTF8(argv[3]);
        wxQZ::DDEManager& manager = wxQZ::Manager<wxQZ::DDEManager>::Get();
        if (mode == "send" && (argc == 7 || argc == 8)) {
            const long timeout = argc == 8 ? std::atol(argv[7]) : 10000;
            const wxQZ::DDEAnswer answer = manager.Send(wxString::FromUTF8(argv[6]), service, topic,
                wxString::FromUTF8(argv[4]), std::string(argv[5]) == "1", timeout);
            std::printf("answer:%d:%s\n", static_cast<int>(answer.status), answer.why.utf8_str().data());
            rc = answer.Arrived() ? 0 : 1;
        }
        else if (mode == "create")
            rc = manager.CreateServer(service, topic) ? 0 : 1;
        else if (mode == "serve" && argc == 6)
            rc = Serve(service, topic, argv[4], std::atol(argv[5]));
        wxQZ::MasterManager::ShutDown();
    }
    return rc;
}
