#include "UI/sweep/LoopPlotCurve.h"

#include <limits>

LoopPlotCurve::LoopPlotCurve(double start, double step, long count)
    : wxgChart::wxgDataLayer(wxString())
    , m_start(start)
    , m_step(step)
    , m_values(static_cast<size_t>(count), std::numeric_limits<double>::quiet_NaN())
{
}

void LoopPlotCurve::RewindData()
{
    m_index = 0;
}

bool LoopPlotCurve::GetNextData(double& x, double& y)
{
    if (m_index >= GetPointCount())
        return false;
    x = GetX(m_index);
    y = m_values[static_cast<size_t>(m_index)];
    ++m_index;
    return true;
}

double LoopPlotCurve::GetX(long i) const
{
    return m_start + static_cast<double>(i) * m_step;
}

long LoopPlotCurve::GetPointCount() const
{
    return static_cast<long>(m_values.size());
}
