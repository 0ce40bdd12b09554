#pragma once

#include <wx/string.h>

// The signals that ask the program to end: SIGTERM (the system or another program, as at
// a logout or a shutdown, or "kill"), SIGHUP (the terminal the program runs in was
// closed) and SIGINT (Ctrl-C in that terminal). Caught, each one reaches the program's
// event loop, which can then end the run as it should; the handler itself only notes the
// signal and wakes the loop through a pipe, all a handler can do safely at any point of
// the program.
class EndSignals {
public:
    // From now on each of them, unless whoever started the program made it ignore that
    // one (nohup, a background job of a script), calls `asked` from the event loop. A
    // second one before the run could end ends it at once, as without this: the way out
    // of a run that does not come back to its event loop. Once per process.
    static void Catch(void (*asked)());
    // The first of them that came; 0 while none did.
    static int Received();
    // Why the program ends for that signal, in words of its message.
    static wxString Why(int signal);
    // Ends the process by the signal that came, as whoever sent it expects; returns when
    // none came.
    static void EndByReceived();
};
