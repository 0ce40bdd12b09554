#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// The built program as another process: started in a folder of its own, with its own
// private HOME and runtime folder when asked, watched through its windows on the
// display and ended with the test.
namespace programtest {

// HOME, the XDG folders and the runtime folder of a fresh private home below `home`,
// as "NAME=value" entries that replace the test's own.
std::vector<std::string> PrivateHome(const std::string& home);

class ProgramProcess {
public:
    // Starts `program` with `args` in `folder`; `environment` entries replace the
    // test's own. Standard error goes to a file that Errors() reads.
    ProgramProcess(const std::string& program, const std::vector<std::string>& args,
        const std::string& folder, const std::vector<std::string>& environment = {});
    // Ends the program when it still runs.
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    pid_t Pid() const { return m_pid; }

    // Whether the program has ended; collects its status once.
    bool Ended();
    // Waits until the program ends, at most `timeoutMs`, running the test's own event
    // loop meanwhile (the test may be the program's peer). The exit status, or -1 when
    // it did not end in time or ended by a signal.
    int WaitForExit(int timeoutMs = 20000);
    // The signal that ended the program; 0 while it runs or when it exited.
    int Signal() const { return m_signal; }

    // The titles of the program's top-level windows on the display.
    std::vector<std::string> WindowTitles() const;
    // Waits until one of the program's windows has a title that `accept` takes.
    bool WaitForWindow(const std::function<bool(const std::string&)>& accept, int timeoutMs = 20000) const;
    // Asks the program's window of that title to close, as the window manager does.
    bool CloseWindow(const std::string& title) const;

    std::string Errors() const;

private:
    pid_t m_pid = -1;
    int m_status = -1;
    int m_signal = 0;
    bool m_ended = false;
    std::string m_errors;
};

} // namespace programtest
