/*
 * Drives the toolkit's event loop from within a test and answers its modal dialogs from a script.
 * Waiting goes through Pump, which alternates a check with one turn of the loop; its callers
 * differ in the check they pass. DialogScript is a process-wide hook that uses up one queued
 * answer per dialog. WxTest::SetUp empties it, so a test pushes its answers after that.
 */
#include "rtest/WxTest.h"

#include <memory>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/stopwatch.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

namespace rtest {

namespace {

// Turns the event loop (the active one, or one of its own while none runs) until `done`
// says so, checking before the first turn and after each.
template<class Done>
bool Pump(Done done)
{
    wxEventLoopBase* active = wxEventLoopBase::GetActive();
    wxEventLoop ownLoop;
    std::unique_ptr<wxEventLoopActivator> activator;
    if (!active) {
        activator = std::make_unique<wxEventLoopActivator>(&ownLoop);
        active = &ownLoop;
    }
    for (;;) {
        if (done())
            return true;
        while (active->Pending())
            active->Dispatch();
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
        active->ProcessIdle();
        // Waits up to 5 ms for an event, so a quiet loop does not spin.
        active->DispatchTimeout(5);
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
    }
}

} // namespace

void PumpEvents(int ms)
{
    wxStopWatch watch;
    bool turned = false;
    // At least one turn, also for ms = 0.
    Pump([&] {
        const bool over = turned && watch.Time() >= ms;
        turned = true;
        return over;
    });
}

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs)
{
    wxStopWatch watch;
    bool holds = false;
    Pump([&] {
        holds = condition();
        // The condition is evaluated before the clock, so one that holds at the very last check
        // still counts.
        return holds || watch.Time() >= timeoutMs;
    });
    return holds;
}

bool PumpQueued(int timeoutMs)
{
    // Shared, as the marker may still run after a time-out.
    auto ran = std::make_shared<bool>(false);
    wxTheApp->CallAfter([ran] { *ran = true; });
    return PumpUntil([ran] { return *ran; }, timeoutMs);
}

int ChooseFile(wxFileDialog& files, const std::string& path)
{
    const wxString wanted = wxString::FromUTF8(path);
    files.Show();
    files.SetPath(wanted);
    return PumpUntil([&] { return files.GetPath() == wanted; }) ? wxID_OK : wxID_CANCEL;
}

DialogScript& DialogScript::Get()
{
    // Never deleted, so the hook stays registered until the process ends.
    static DialogScript* script = [] {
        auto* s = new DialogScript;
        s->Register();
        return s;
    }();
    return *script;
}

void DialogScript::Push(Answer answer)
{
    m_script.push_back(std::move(answer));
}

void DialogScript::Push(int id)
{
    m_script.push_back([id](wxDialog&) { return id; });
}

void DialogScript::Clear()
{
    m_script.clear();
    m_seen.clear();
    m_unexpected = 0;
}

int DialogScript::Enter(wxDialog* dialog)
{
    Seen seen;
    seen.title = dialog->GetTitle().utf8_string();
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
        seen.message = box->GetMessage().utf8_string();
    m_seen.push_back(seen);
    if (m_script.empty()) {
        ++m_unexpected;
        return wxID_CANCEL;
    }
    // Taken off the script before it runs, so an answer that opens another dialog meets the next
    // entry.
    Answer answer = std::move(m_script.front());
    m_script.erase(m_script.begin());
    return answer(*dialog);
}

void WxTest::SetUp()
{
    DialogScript::Get().Clear();
}

void WxTest::TearDown()
{
    // Destroy only queues a top-level window for deletion; the single turn of PumpEvents(0) lets
    // idle processing delete it.
    for (wxWindow* w : wxTopLevelWindows)
        w->Destroy();
    PumpEvents(0);
}

} // namespace rtest
