#pragma once

#include <functional>
#include <memory>
#include <wx/string.h>

class wxWindow;

// What long work (a parameter sweep, the open of a big document) shows of its progress.
// The work asks for it once it has taken longer than a delay and then reports its steps;
// the program shows the toolkit's progress dialog, tests answer from a script.
class Progress {
public:
    // What the progress is asked to show: a window title, a message, the number of steps
    // (none, 0, for work whose length is not known: then it shows only that it goes on).
    struct Request {
        wxWindow* parent = nullptr;
        wxString title;
        wxString message;
        long maximum = 0;
    };
    using Factory = std::function<std::unique_ptr<Progress>(const Request&)>;

    virtual ~Progress() = default;
    // Shows that `value` steps are done; false once the user asked to stop.
    virtual bool Update(long value) = 0;
};

// The toolkit's progress dialog with a cancel button and the elapsed and remaining time
// (only the elapsed time without a number of steps).
// It is application-modal: while the work runs the user can neither edit nor close the
// document it works on.
std::unique_ptr<Progress> ShowProgressDialog(const Progress::Request& request);
