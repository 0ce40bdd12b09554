/*
 * Test helpers that collect log messages, show a log view inside a window, build a frame around a
 * scrolled window, and hand made-up key and focus events to a control. Whatever has to settle
 * first is waited for by pumping the event loop in short slices.
 */
#include "LayoutTestSupport.h"

#include <wx/stopwatch.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/UI/LogTextCtrl.h>

namespace layouttest {

LogLines::LogLines()
{
    Bind(wxQZ::wxEVT_LOG_MESSAGE, [this](wxQZ::LogEvent& event) {
        lines.push_back(std::to_string(event.GetContext()) + " " + std::to_string(event.GetType()) + " "
            + event.GetString().utf8_string());
    });
    wxQZ::Log::RegisterHandler(this);
}

LogLines::~LogLines()
{
    // The log was given a bare pointer to this object, so it has to be taken back before the
    // object is gone.
    wxQZ::Log::UnregisterHandler(this);
}

std::vector<std::string> LogLines::With(const std::string& part) const
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos)
            found.push_back(line);
    return found;
}

ShownLog::ShownLog(wxWindow* parent)
    : m_view(new wxQZ::LogTextCtrl(parent, wxID_ANY, wxQZ::Log::CONTEXT_APPLICATION))
{
    // Earlier messages that were waiting for a view are not this test's.
    rtest::PumpEvents(20);
    m_view->Clear();
}

wxString ShownLog::WaitFor(const wxString& part) const
{
    wxStopWatch watch;
    // Gives up after 3000 ms and returns the text as it stands, so a failing test can print what
    // was shown instead.
    while (!m_view->GetValue().Contains(part) && watch.Time() < 3000)
        rtest::PumpEvents(10);
    return m_view->GetValue();
}

void LayoutWindowTest::SetUp()
{
    rtest::WxTest::SetUp();
    frame = new wxFrame(nullptr, wxID_ANY, "layout", wxDefaultPosition, wxSize(600, 700));
    window = new wxScrolledWindow(frame, wxID_ANY);
    frame->Show();
}

wxStaticText* LayoutWindowTest::Label(const wxString& text) const
{
    for (wxWindow* child : window->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child); label && label->GetLabel() == text)
            return label;
    return nullptr;
}

void PressKey(wxWindow* window, int keyCode)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = keyCode;
    event.SetId(window->GetId());
    event.SetEventObject(window);
    // ProcessEvent runs the handlers before it returns, so a test can check their effect on its
    // next line.
    window->GetEventHandler()->ProcessEvent(event);
}

void LoseFocus(wxWindow* window)
{
    wxFocusEvent event(wxEVT_KILL_FOCUS, window->GetId());
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

} // namespace layouttest
