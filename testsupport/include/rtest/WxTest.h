#pragma once

#include "rtest/TestHome.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>

namespace rtest {

// Runs the toolkit's event loop for about `ms` milliseconds: pending events, timers,
// paints and idle processing all get their turn. Tests wait with PumpUntil instead; this
// serves only to let the toolkit settle where nothing is asserted afterwards.
void PumpEvents(int ms = 50);

// Runs the toolkit's event loop until `condition` holds, at most `timeoutMs`
// milliseconds; returns whether it holds. The condition is checked before the first turn
// and after every one, so a test goes on as soon as what it waits for has happened.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

// Runs the toolkit's event loop until every event queued before the call has been
// handled (a marker queued behind them has run), at most `timeoutMs` milliseconds;
// returns whether it ran. Lets a test assert that something queued did not happen.
bool PumpQueued(int timeoutMs = 10000);

// Answers a file dialog with `path` as a user would: the native chooser reports a name
// only once it has been on screen. Returns wxID_OK once the dialog names the file,
// wxID_CANCEL when it never does.
int ChooseFile(wxFileDialog& files, const std::string& path);

// Answers every modal dialog and message box from a script, so no test ever blocks.
// Each answer may first work on the dialog (fill in controls) and returns the id that
// ShowModal then returns. A dialog met with an empty script is cancelled and counted.
class DialogScript : public wxModalDialogHook {
public:
    using Answer = std::function<int(wxDialog&)>;

    struct Seen {
        std::string title;
        std::string message; // message boxes only
    };

    static DialogScript& Get();

    void Push(Answer answer);
    void Push(int id);
    void Clear();

    const std::vector<Seen>& SeenDialogs() const { return m_seen; }
    int Unexpected() const { return m_unexpected; }
    size_t Pending() const { return m_script.size(); }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override { }

private:
    std::vector<Answer> m_script;
    std::vector<Seen> m_seen;
    int m_unexpected = 0;
};

// Fixture for GUI tests: clears the dialog script before each test and destroys the
// top-level windows a test leaves behind.
class WxTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace rtest
