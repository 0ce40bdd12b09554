#pragma once

#include "rtest/WxTest.h"

#include <string>
#include <vector>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace layouttest {

// The element panel's stand-in: counts what reaches each of the four handler methods
// and remembers the window of the last event.
class Recorder : public wxEvtHandler {
public:
    void OnChange(wxEvent& event) { Count(changes, event); }
    void OnBrowse(wxEvent& event) { Count(browses, event); }
    void OnChoice(wxEvent& event) { Count(choices, event); }
    void OnAction(wxEvent& event) { Count(actions, event); }

    int changes = 0, browses = 0, choices = 0, actions = 0;
    wxObject* last = nullptr;

private:
    void Count(int& counter, wxEvent& event)
    {
        ++counter;
        last = event.GetEventObject();
        event.Skip();
    }
};

// Keeps every log message as "<context> <severity> <text>" while it lives.
class LogLines : public wxEvtHandler {
public:
    LogLines();
    ~LogLines() override;
    // Lines that contain `part`.
    std::vector<std::string> With(const std::string& part) const;

    std::vector<std::string> lines;
};

// The "Application" page of the log window: a log text view under `parent` that shows
// the messages logged from now on, as the user reads them.
class ShownLog {
public:
    explicit ShownLog(wxWindow* parent);
    // The shown text once it contains `part` (within a few seconds), else what it has.
    wxString WaitFor(const wxString& part) const;

private:
    wxTextCtrl* m_view;
};

// A shown frame with a scrolled list window, as the properties panel has.
class LayoutWindowTest : public rtest::WxTest {
protected:
    void SetUp() override;

    // The static text of that label among the window's children, or null.
    wxStaticText* Label(const wxString& text) const;

    wxFrame* frame = nullptr;
    wxScrolledWindow* window = nullptr;
    Recorder recorder;
};

// Input as the toolkit delivers it to a control's own handlers.
void PressKey(wxWindow* window, int keyCode);
void LoseFocus(wxWindow* window);

} // namespace layouttest
