/*
 * Starts a program with fork and execve, in a given folder, with a merged environment and with
 * standard error sent to a file, and then watches it from outside. Ended() polls waitpid without
 * blocking and keeps the result; WaitForExit and the destructor build on it, so the child is
 * reaped once. The window methods open their own X connection, walk the children of the root
 * window and pick those whose _NET_WM_PID is the child's pid.
 */
#include "ProgramProcess.h"

#include "rtest/WxTest.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace programtest {

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// The process that owns a window, from the property the toolkit sets.
pid_t OwnerOf(Display* display, Window window)
{
    const Atom property = XInternAtom(display, "_NET_WM_PID", True);
    // XInternAtom was told not to create the atom, so None means that no client has used the
    // property yet and no window can carry it.
    if (property == None)
        return -1;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = -1;
    // Xlib hands format 32 items over as an array of long, whatever the size of a long, hence the
    // cast to unsigned long. A missing or differently typed property leaves the pid at -1.
    if (XGetWindowProperty(
            display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data && count == 1 && format == 32)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

std::string TitleOf(Display* display, Window window)
{
    XTextProperty text {};
    std::string title;
    if (!XGetWMName(display, window, &text) || !text.value)
        return title;
    char** list = nullptr;
    int count = 0;
    // A positive result counts characters that could not be converted; it is not Success either,
    // so such a title stays empty.
    if (Xutf8TextPropertyToTextList(display, &text, &list, &count) == Success && count > 0)
        title = list[0];
    if (list)
        XFreeStringList(list);
    XFree(text.value);
    return title;
}

// The shown top-level windows of the process with their titles.
std::vector<std::pair<Window, std::string>> WindowsOf(Display* display, pid_t pid)
{
    std::vector<std::pair<Window, std::string>> found;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    // XQueryTree lists the direct children of the root from the bottom of the stack to the top,
    // and the result keeps that order.
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes {};
        if (OwnerOf(display, children[i]) == pid && XGetWindowAttributes(display, children[i], &attributes)
            && attributes.map_state == IsViewable)
            found.emplace_back(children[i], TitleOf(display, children[i]));
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

std::vector<std::string> PrivateHome(const std::string& home)
{
    const std::map<std::string, std::string> folders = {
        { "HOME", home },
        { "XDG_CONFIG_HOME", home + "/.config" },
        { "XDG_DATA_HOME", home + "/.local/share" },
        { "XDG_CACHE_HOME", home + "/.cache" },
        { "XDG_RUNTIME_DIR", home + "/run" },
        { "TMPDIR", home + "/tmp" },
    };
    std::vector<std::string> environment;
    for (const auto& [name, folder] : folders) {
        // Missing parents such as .local are made too. The mode is set afterwards because creation
        // follows the umask, and a runtime folder must be open to its owner alone.
        std::filesystem::create_directories(folder);
        ::chmod(folder.c_str(), 0700);
        environment.push_back(name + "=" + folder);
    }
    return environment;
}

ProgramProcess::ProgramProcess(const std::string& program, const std::vector<std::string>& args,
    const std::string& folder, const std::vector<std::string>& environment)
    : m_errors(rtest::MakeTempDir("stderr") + "/stderr.txt")
{
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        // The '=' is part of the comparison: for HOME five characters are compared, so "HOME=/x"
        // replaces the inherited entry and "HOMEDIR=/x" does not.
        for (const std::string& own : environment)
            replaced = replaced || own.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced)
            variables.push_back(text);
    }
    variables.insert(variables.end(), environment.begin(), environment.end());
    // The pointers refer to the strings' own buffers, so they are taken only once `variables` has
    // its final size; a later push_back could move them.
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings { program };
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The argument and environment arrays are ready before the fork, which leaves the child only
    // plain system calls until execve.
    m_pid = fork();
    if (m_pid == 0) {
        const int errors = ::open(m_errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // A failed setup exits with 126 and a failed execve with 127. _exit keeps the child from
        // running the test's exit handlers. A relative `program` is looked up from `folder`, since
        // chdir comes first.
        if (errors < 0 || ::dup2(errors, 2) < 0 || ::chdir(folder.c_str()) != 0)
            _exit(126);
        ::execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
}

ProgramProcess::~ProgramProcess()
{
    // Ended() goes first because a reaped pid may already belong to another process. The blocking
    // waitpid after SIGKILL leaves no zombie.
    if (m_pid > 0 && !Ended()) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool ProgramProcess::Ended()
{
    if (m_ended)
        return true;
    int status = 0;
    // waitpid gives 0 while the child runs, which answers false; a fork that failed left m_pid at
    // -1 and counts as ended.
    if (m_pid <= 0 || ::waitpid(m_pid, &status, WNOHANG) != m_pid)
        return m_pid <= 0;
    m_ended = true;
    // An exit with 3 gives status 3 and signal 0; an end by SIGKILL gives status -1 and signal 9.
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return true;
}

int ProgramProcess::WaitForExit(int timeoutMs)
{
    if (!rtest::PumpUntil([this] { return Ended(); }, timeoutMs))
        return -1;
    return m_status;
}

std::vector<std::string> ProgramProcess::WindowTitles() const
{
    std::vector<std::string> titles;
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
        return titles;
    for (const auto& window : WindowsOf(display.get(), m_pid))
        titles.push_back(window.second);
    return titles;
}

bool ProgramProcess::WaitForWindow(const std::function<bool(const std::string&)>& accept, int timeoutMs) const
{
    return rtest::PumpUntil(
        [&] {
            for (const std::string& title : WindowTitles())
                if (accept(title))
                    return true;
            return false;
        },
        timeoutMs);
}

bool ProgramProcess::CloseWindow(const std::string& title) const
{
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    for (const auto& [window, windowTitle] : WindowsOf(display.get(), m_pid)) {
        if (windowTitle != title)
            continue;
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the event to the client that created the
        // window. True therefore means that the request was sent, not that the window has closed.
        XSendEvent(display.get(), window, False, NoEventMask, &event);
        XFlush(display.get());
        return true;
    }
    return false;
}

std::string ProgramProcess::Errors() const
{
    return rtest::ReadFile(m_errors);
}

} // namespace programtest
