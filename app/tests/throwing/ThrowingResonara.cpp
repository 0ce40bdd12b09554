// Resonara whose event loop an exception leaves while documents are open:
//   ThrowingResonara [the program's arguments] <document>
// Once <document> (an absolute path, named last) is the active document, a timer's handler
// throws std::bad_alloc, as an evaluation that exhausts memory throws it. The run then
// ends as any run that an exception ends: the toolkit leaves its loop, calls OnExit and
// says "Unhandled unknown exception".

#include "file/ABCDFileManager.h"
#include "wxABCDApp.h"

#include <new>
#include <wx/log.h>
#include <wx/timer.h>

namespace {

class ThrowingApp : public wxABCDApp {
public:
    bool OnInit() override
    {
        if (argc < 2 || !wxABCDApp::OnInit())
            return false;
        m_document = argv[argc - 1];
        m_timer.SetOwner(this);
        Bind(wxEVT_TIMER, &ThrowingApp::OnTimer, this);
        m_timer.Start(50);
        return true;
    }

private:
    // The toolkit delivers a timer's event as it delivers a window's: an exception thrown
    // here leaves the event loop the way a fault in any handler does.
    void OnTimer(wxTimerEvent&)
    {
        if (ABCDFileManager::Get().GetActiveName() == m_document)
            throw std::bad_alloc();
    }

    wxString m_document;
    wxTimer m_timer;
};

} // namespace

int main(int argc, char** argv)
{
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    wxApp::SetInstance(new ThrowingApp);
    return wxABCDApp::ExitStatus(wxEntry(argc, argv));
}
