#pragma once

#include "wxgChart/Export.h"

#include <functional>
#include <memory>
#include <wx/stopwatch.h>
#include <wx/string.h>

class wxWindow;

namespace wxgChart {

// What long work shows of its progress (a data export of many points; in the program also
// the open of a big document and a parameter sweep). The work asks for it once it has taken
// longer than a delay and then reports its steps; the program shows its progress dialog,
// tests answer from a script.
class WXGCHART_API wxgProgress {
public:
    // What the progress is asked to show: a window title, a message, the number of steps
    // (none, 0, for work whose length is not known: then it shows only that it goes on).
    struct Request {
        wxWindow* parent = nullptr;
        wxString title;
        wxString message;
        long maximum = 0;
    };
    using Factory = std::function<std::unique_ptr<wxgProgress>(const Request&)>;

    virtual ~wxgProgress();
    // Shows that `value` steps are done; false once the user asked to stop.
    virtual bool Update(long value) = 0;
};

// The progress of one piece of work as the user sees it: nothing while the work is short,
// then, once it has taken longer than the delay, the progress the factory makes, updated
// every so often. Cheap enough to be asked at every step.
class WXGCHART_API wxgDelayedProgress {
public:
    // The request's maximum is taken from the first GoOn that shows the progress.
    wxgDelayedProgress(
        wxgProgress::Factory factory, wxgProgress::Request request, long delayMs, long everyMs);
    ~wxgDelayedProgress();
    wxgDelayedProgress(const wxgDelayedProgress&) = delete;
    wxgDelayedProgress& operator=(const wxgDelayedProgress&) = delete;

    // `done` of `maximum` steps are done (a maximum of 0: not known); false once the user
    // asked to stop, and from then on. Once shown, the progress is updated every so often,
    // or at once with `now` (between the work's larger steps).
    bool GoOn(long done, long maximum, bool now = false);

private:
    wxgProgress::Factory m_factory;
    wxgProgress::Request m_request;
    long m_delayMs;
    long m_everyMs;
    wxStopWatch m_watch;
    std::unique_ptr<wxgProgress> m_progress;
    long m_updatedMs = 0;
    bool m_asked = false;
    bool m_cancelled = false;
};

} // namespace wxgChart
