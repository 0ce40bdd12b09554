/*
 * Keeps a strip of fixed size free at one side of the chart and draws nothing in it.
 */
#include "wxgChart/wxgBorder.h"

namespace wxgChart {

wxgBorder::wxgBorder(int alignment, double size)
    : m_size(size)
{
    m_alignment = alignment;
}

void wxgBorder::Prepare(cairo_t*, wxgChartImage*)
{
    // The first side that matches wins, and its alignment becomes a stacked one, so that the
    // layout takes the strip off the space for the plot.
    if (m_alignment & (StackTop | AtCurrentTop)) {
        m_alignment = StackTop | ExpandHorizontal;
        m_height = m_size;
    } else if (m_alignment & (StackBottom | AtCurrentBottom)) {
        m_alignment = StackBottom | ExpandHorizontal;
        m_height = m_size;
    } else if (m_alignment & (StackLeft | AtLeftBorder)) {
        m_alignment = StackLeft | ExpandVertical;
        m_width = m_size;
    } else if (m_alignment & (StackRight | AtRightBorder)) {
        m_alignment = StackRight | ExpandVertical;
        m_width = m_size;
    }
}

void wxgBorder::Paint(cairo_t*, wxgChartImage*)
{
}

} // namespace wxgChart
