#include "wxgChart/wxgProgress.h"

#include <utility>

namespace wxgChart {

wxgProgress::~wxgProgress() = default;

wxgDelayedProgress::wxgDelayedProgress(
    wxgProgress::Factory factory, wxgProgress::Request request, long delayMs, long everyMs)
    : m_factory(std::move(factory))
    , m_request(std::move(request))
    , m_delayMs(delayMs)
    , m_everyMs(everyMs)
{
}

wxgDelayedProgress::~wxgDelayedProgress() = default;

bool wxgDelayedProgress::GoOn(long done, long maximum, bool now)
{
    if (m_cancelled)
        return false;
    const long elapsed = m_watch.Time();
    if (elapsed < m_delayMs || (m_progress && !now && elapsed - m_updatedMs < m_everyMs))
        return true;
    if (!m_progress) {
        // The factory is asked once: work that gets no progress goes on without.
        if (m_asked || !m_factory)
            return true;
        m_asked = true;
        m_request.maximum = maximum;
        m_progress = m_factory(m_request);
        if (!m_progress)
            return true;
    }
    m_updatedMs = elapsed;
    m_cancelled = !m_progress->Update(done);
    // The dialog goes from the screen at once; what the work then undoes takes a moment more.
    if (m_cancelled)
        m_progress.reset();
    return !m_cancelled;
}

} // namespace wxgChart
