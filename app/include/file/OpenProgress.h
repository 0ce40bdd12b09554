#pragma once

#include "Progress.h"

#include <memory>
#include <wx/stopwatch.h>
#include <wx/string.h>

// What a long open shows: once it has taken longer than the delay (a second in the
// program), the toolkit's progress dialog, with its Cancel button. The open asks it at
// every element while the file is parsed, the elements are built and their parameters
// read, and between its steps; after a Cancel the open stops and undoes what it did.
class OpenProgress {
public:
    // How often the dialog is updated while the document is read: often enough to move
    // and to take a click, seldom enough to cost nothing.
    static constexpr long UpdateEveryMs = 50;

    // Replaces the dialog, for every open from now on, shown after `delayMs` and updated
    // every `everyMs`; tests script their own answers.
    static void SetFactory(Progress::Factory factory, long delayMs, long everyMs = UpdateEveryMs);
    // The toolkit's dialog after a second.
    static void SetDefaultFactory();

    explicit OpenProgress(const wxString& fileName);
    ~OpenProgress();
    OpenProgress(const OpenProgress&) = delete;
    OpenProgress& operator=(const OpenProgress&) = delete;

    // False once the user asked to stop. Cheap enough to be asked at every element:
    // the dialog is updated a few times a second, or at once with `now` (between steps).
    bool GoOn(bool now);

private:
    wxString m_fileName;
    wxStopWatch m_watch;
    std::unique_ptr<Progress> m_progress;
    long m_steps = 0;
    long m_updatedMs = 0;
    bool m_cancelled = false;
};
