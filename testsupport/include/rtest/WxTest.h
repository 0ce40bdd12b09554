#pragma once

#include "rtest/TestHome.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/dialog.h>
#include <wx/modalhook.h>

namespace rtest {

// Runs the toolkit's event loop for about `ms` milliseconds: pending events, timers,
// paints and idle processing all get their turn.
void PumpEvents(int ms = 50);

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
