#pragma once

#include "UI/sweep/SweepProgress.h"

#include <memory>
#include <wx/stopwatch.h>
#include <wx/string.h>

// What a long open shows: once it has taken longer than the delay (a second in the
// program), the progress dialog of the sweeps, with its Cancel button. The open asks it
// while the document is being built and between its steps; after a Cancel the open
// undoes what it did.
class OpenProgress {
public:
    // Replaces the dialog, for every open from now on; tests script their own answers.
    static void SetFactory(SweepProgress::Factory factory, long delayMs);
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
    std::unique_ptr<SweepProgress> m_progress;
    long m_steps = 0;
    long m_updatedMs = 0;
    bool m_cancelled = false;
};
