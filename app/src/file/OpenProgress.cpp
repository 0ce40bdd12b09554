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
    : m_outer(InCourse())
    , m_document(&document)
    , m_fileName(fileName)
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
    ++m_steps;
    const Settings& settings = Current();
    const long elapsed = m_watch.Time();
    if (elapsed < settings.delayMs || (m_progress && !now && elapsed - m_updatedMs < settings.everyMs))
        return true;
    if (!m_progress) {
        if (!settings.factory)
            return true;
        // No count of steps: the dialog shows that the open goes on, not how far.
        m_progress = settings.factory({ wxTheApp ? wxTheApp->GetTopWindow() : nullptr,
            _("Opening ABCD file ..."), m_fileName, 0 });
        if (!m_progress)
            return true;
    }
    m_updatedMs = elapsed;
    m_cancelled = !m_progress->Update(m_steps);
    // The dialog goes from the screen at once (its window is taken down with the next
    // turn of the toolkit's loop); undoing what the open did may take a moment more.
    if (m_cancelled) {
        m_progress.reset();
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_UI);
    }
    return !m_cancelled;
}
