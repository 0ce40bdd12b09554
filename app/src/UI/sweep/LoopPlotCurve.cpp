/*
 * Feeds a chart with evenly spaced x values, computed from start and step, and with y values
 * stored by index.
 */
#include "UI/sweep/LoopPlotCurve.h"

#include <limits>

LoopPlotCurve::LoopPlotCurve(double start, double step, long count)
    : wxgChart::wxgDataLayer(wxString())
    , m_start(start)
    , m_step(step)
    , m_count(count)
{
}

void LoopPlotCurve::SetValue(long i, double y)
{
    const auto at = static_cast<size_t>(i);
    // Values may come in any order: setting index 3 first leaves 0 to 2 as NaN.
    if (at >= m_values.size())
        m_values.resize(at + 1, std::numeric_limits<double>::quiet_NaN());
    m_values[at] = y;
}

double LoopPlotCurve::GetValue(long i) const
{
    const auto at = static_cast<size_t>(i);
    return at < m_values.size() ? m_values[at] : std::numeric_limits<double>::quiet_NaN();
}

void LoopPlotCurve::RewindData()
{
    m_index = 0;
}

bool LoopPlotCurve::GetNextData(double& x, double& y)
{
    // The end is the count given at construction, so points not yet set are delivered too, as NaN.
    if (m_index >= GetPointCount())
        return false;
    x = GetX(m_index);
    y = GetValue(m_index);
    ++m_index;
    return true;
}

double LoopPlotCurve::GetX(long i) const
{
    return m_start + static_cast<double>(i) * m_step;
}

long LoopPlotCurve::GetPointCount() const
{
    return m_count;
}
