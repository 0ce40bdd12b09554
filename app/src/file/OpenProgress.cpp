#include "file/OpenProgress.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/intl.h>

namespace {

struct Settings {
    Progress::Factory factory = ShowProgressDialog;
    long delayMs = OpenProgress::DelayMs;
    long everyMs = OpenProgress::UpdateEveryMs;
};

Settings& Current()
{
    static Settings settings;
    return settings;
}

} // namespace

void OpenProgress::SetFactory(Progress::Factory factory, long delayMs, long everyMs)
{
    Current() = { std::move(factory), delayMs, everyMs };
}

void OpenProgress::SetDefaultFactory()
{
    Current() = Settings();
}

OpenProgress*& OpenProgress::InCourse()
{
    static OpenProgress* inCourse = nullptr;
    return inCourse;
}

OpenProgress::OpenProgress(const ABCDFile& document, const wxString& fileName)
    : OpenProgress(document, _("Opening ABCD file ..."), fileName)
{
}

OpenProgress::OpenProgress(const ABCDFile& document, const wxString& title, const wxString& message)
    : m_outer(InCourse())
    , m_document(&document)
    // No count of steps: the dialog shows that the open goes on, not how far.
    , m_progress(Current().factory, { wxTheApp ? wxTheApp->GetTopWindow() : nullptr, title, message, 0 },
          Current().delayMs, Current().everyMs)
{
    InCourse() = this;
}

OpenProgress::~OpenProgress()
{
    InCourse() = m_outer;
}

bool OpenProgress::GoOnWithOpen(const ABCDFile& document)
{
    for (OpenProgress* open = InCourse(); open; open = open->m_outer)
        if (open->m_document == &document)
            return open->GoOn(false);
    return true;
}

bool OpenProgress::GoOnWithOpenInCourse()
{
    OpenProgress* open = InCourse();
    return !open || open->GoOn(false);
}

bool OpenProgress::OpenInCourseCancelled()
{
    const OpenProgress* open = InCourse();
    return open && open->m_cancelled;
}

bool OpenProgress::GoOn(bool now)
{
    if (m_cancelled)
        return false;
    m_cancelled = !m_progress.GoOn(++m_steps, 0, now);
    // The dialog goes from the screen at once (its window is taken down with the next
    // turn of the toolkit's loop); undoing what the open did may take a moment more.
    if (m_cancelled)
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_UI);
    return !m_cancelled;
}
