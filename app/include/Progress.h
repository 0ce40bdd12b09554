#pragma once

#include <memory>
#include <wxgChart/wxgProgress.h>

// What long work (a parameter sweep, the open of a big document, a data export) shows of its
// progress; the chart library's exports show the same.
using Progress = wxgChart::wxgProgress;

// The toolkit's progress dialog with a cancel button and the elapsed and remaining time
// (only the elapsed time without a number of steps).
// It is application-modal: while the work runs the user can neither edit nor close the
// document it works on.
std::unique_ptr<Progress> ShowProgressDialog(const Progress::Request& request);
