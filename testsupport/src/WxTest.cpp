#include "rtest/WxTest.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/stopwatch.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

namespace rtest {

void PumpEvents(int ms)
{
    wxEventLoopBase* active = wxEventLoopBase::GetActive();
    wxEventLoop ownLoop;
    std::unique_ptr<wxEventLoopActivator> activator;
    if (!active) {
        activator = std::make_unique<wxEventLoopActivator>(&ownLoop);
        active = &ownLoop;
    }
    wxStopWatch watch;
    do {
        while (active->Pending())
            active->Dispatch();
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
        active->ProcessIdle();
        active->DispatchTimeout(5);
    } while (watch.Time() < ms);
    if (wxTheApp)
        wxTheApp->ProcessPendingEvents();
}

DialogScript& DialogScript::Get()
{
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
    for (wxWindow* w : wxTopLevelWindows)
        w->Destroy();
    PumpEvents(0);
}

} // namespace rtest
