/*
 * Turns the first SIGTERM, SIGHUP or SIGINT into a call made from the GLib main loop, outside the
 * signal handler. Catch installs the handler, which records the number and writes it to a pipe;
 * the pipe's reading end wakes OnWakeUp, which calls the given function. EndByReceived later ends
 * the process by the recorded signal, so its parent sees that cause.
 */
#include "EndSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <glib-unix.h>
#include <unistd.h>
#include <wx/intl.h>

namespace {

constexpr int Signals[] = { SIGTERM, SIGHUP, SIGINT };

volatile std::sig_atomic_t g_received = 0;
int g_pipe[2] = { -1, -1 };
void (*g_asked)() = nullptr;

// Leaves the signal to the system's default, which ends the process.
void Default(int signal)
{
    struct sigaction action { };
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
}

extern "C" void OnSignal(int signal)
{
    const int saved = errno;
    if (g_received != 0) {
        Default(signal);
        // A signal is blocked while its own handler runs, so this one stays pending and ends the
        // process once the handler returns.
        raise(signal);
    } else {
        g_received = signal;
        const unsigned char number = static_cast<unsigned char>(signal);
        // A pipe that takes no more already holds a number that wakes the loop.
        [[maybe_unused]] const ssize_t written = write(g_pipe[1], &number, 1);
    }
    errno = saved;
}

gboolean OnWakeUp(gint fd, GIOCondition, gpointer)
{
    unsigned char number = 0;
    // Empties the non-blocking pipe; a byte left in it would wake the loop again at once.
    while (read(fd, &number, 1) > 0) { }
    g_asked();
    return G_SOURCE_CONTINUE;
}

} // namespace

void EndSignals::Catch(void (*asked)())
{
    // Without its pipe a signal ends the program at once, as the system's default does.
    if (g_asked || pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_asked = asked;
    g_unix_fd_add(g_pipe[0], G_IO_IN, &OnWakeUp, nullptr);
    for (const int signal : Signals) {
        struct sigaction action { };
        // A signal already ignored at the start, as SIGHUP is under nohup, stays ignored.
        if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
            continue;
        action = {};
        action.sa_handler = &OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
}

int EndSignals::Received()
{
    return g_received;
}

wxString EndSignals::Why(int signal)
{
    switch (signal) {
    case SIGHUP:
        return _("its terminal was closed (SIGHUP)");
    case SIGINT:
        return _("it was interrupted (SIGINT)");
    default:
        return _("it was asked to end (SIGTERM)");
    }
}

void EndSignals::EndByReceived()
{
    const int signal = g_received;
    if (signal == 0)
        return;
    Default(signal);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, signal);
    // If the signal were still blocked, raise would leave it pending and return.
    sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
    raise(signal);
}
