#pragma once

#include <functional>
#include <wx/string.h>

// Work of a view (an evaluation, a drawing, an export) that an exception ends, memory
// exhausted included, is abandoned: the view shows nothing of it and says why, and the
// program goes on with every document as it was, since such work changes none.
//
// Runs `work`. When an exception comes out of it, runs `empty`, which leaves the view
// showing nothing, and returns why the work was abandoned, in words for the user; empty
// when the work came through.
wxString RunOrAbandon(const std::function<void()>& work, const std::function<void()>& empty = {});

// Why the exception being handled ended a piece of work, in words for the user. Only
// inside a handler of it.
wxString WhyAbandoned();

// A failed check of the program's own is a fault of the program, not of the user's
// set-up: the view that met it gives up all the same, but whoever must hear of each one
// (the tests, to fail the test that set it off) installs a watcher, which WhyAbandoned
// calls with its words. Returns the previous watcher; an empty one watches nothing.
using FailedCheckWatcher = std::function<void(const wxString& why)>;
FailedCheckWatcher WatchFailedChecks(FailedCheckWatcher watcher);
