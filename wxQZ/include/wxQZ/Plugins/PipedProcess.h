#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/Plugins/LineSplitter.h"

#include <wx/event.h>
#include <wx/process.h>
#include <wx/timer.h>

namespace wxQZ {

// One line of the child's standard error or output (the event's string), and the end
// of the child (its exit status as the event's integer); the id is the process's.
wxDECLARE_EXPORTED_EVENT(WXQZ_API, ppEVT_PIPEDPROCESS_STDERR, wxCommandEvent);
wxDECLARE_EXPORTED_EVENT(WXQZ_API, ppEVT_PIPEDPROCESS_STDOUT, wxCommandEvent);
wxDECLARE_EXPORTED_EVENT(WXQZ_API, ppEVT_PIPEDPROCESS_TERMINATED, wxCommandEvent);

// Runs a child with its standard streams redirected and posts what it writes to the
// parent, line by line, polling the pipes with a timer on the GUI thread. Lines are
// decoded as UTF-8 (Latin-1 for a line that is not). Once the child has ended and its
// last lines are posted, the object clears the creator's pointer and deletes itself.
class WXQZ_API PipedProcess : public wxProcess {
public:
    // Launch flag: post a line without line end as soon as the pipe is momentarily empty.
    enum { DELIVER_INCOMPLETE_LINES = 16 };

    PipedProcess(wxEvtHandler* parent, int id, void** owner);
    ~PipedProcess() override;
    PipedProcess(const PipedProcess&) = delete;
    PipedProcess& operator=(const PipedProcess&) = delete;

    // Starts `command` (split into arguments, never given to a shell) in `workingDir`
    // (empty: the program's), polling every `pollInterval` ms. Returns the child's
    // process id, or 0 when it cannot be started; the program's own folder never changes.
    // A child that ends before this returns has had its lines and end posted already,
    // and the object is gone on return.
    virtual long Launch(const wxString& command, const wxString& workingDir, int flags, unsigned int pollInterval);
    // Writes the text to the child's standard input as UTF-8, ending it with a line feed
    // when it has none. Nothing is written for an empty text or before the child runs.
    virtual void Output(const wxString& text);

    // Posts at most one line of standard error and then one of standard output; whether
    // a line was posted.
    bool UpdateStreams();

protected:
    void OnTerminate(int pid, int status) override;
    // Reads lines for at most about 50 ms per timer tick.
    virtual void OnPoll(wxTimerEvent& event);

private:
    // While polling or launching, the end of the child leaves the deletion to that call.
    enum State { INCOMPLETE = 0x10, POLLING = 1, ENDED_WHILE_BUSY = 2, LAUNCHING = 4 };

    bool ReadLine(wxString& line, LineSplitter& splitter, wxInputStream* stream);
    void Post(wxEventType type, const wxString& line);

    wxEvtHandler* m_receiver;
    int m_id;
    void** m_owner;
    wxTimer m_timer;
    int m_state = 0;
    LineSplitter m_errors;
    LineSplitter m_output;
};

} // namespace wxQZ
