#include "wxgChart/wxgAxisDrag.h"

#include "wxgChart/wxgAxisLayer.h"

#include <algorithm>

namespace wxgChart {

wxgSpan DraggedSpan(double start, double extent, double last, double now, wxgDragKind kind)
{
    // The pixels move against the pointer, so the values under it travel with it.
    const double d = last - now;
    if (kind == wxgDragKind::Shift)
        return { start + d, start + extent + d };
    if (start + 0.5 * extent <= last)
        return { start, start + extent + d };
    return { start + d, start + extent };
}

wxgSpan ZoomSpan(double a, double b)
{
    return { std::min(a, b), std::max(a, b) };
}

void ShowSpan(wxgAxisLayer& axis, const wxgSpan& span)
{
    axis.SetRange(axis.ToValue(span.from), axis.ToValue(span.to));
}

} // namespace wxgChart
