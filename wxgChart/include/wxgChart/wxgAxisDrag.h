#pragma once

#include "wxgChart/Export.h"

namespace wxgChart {

class wxgAxisLayer;

// A stretch of window pixels along one axis, from `from` to `to`.
struct WXGCHART_API wxgSpan {
    double from = 0;
    double to = 0;
};

// What a drag on an axis does: stretch moves the end nearer to where the drag began, shift
// moves the whole axis.
enum class wxgDragKind { Stretch, Shift };

// The pixel span that an axis showing `start`..`start + extent` shows after the pointer moved
// along it from `last` to `now`: the shown values follow the pointer. A stretch grabbed in the
// lower half moves the start, in the upper half the end.
WXGCHART_API wxgSpan DraggedSpan(double start, double extent, double last, double now, wxgDragKind kind);

// The pixel span a side of a zoom rectangle selects, from its smaller to its larger
// coordinate; empty (from == to) when the side has no length.
WXGCHART_API wxgSpan ZoomSpan(double a, double b);

// Makes the axis show the values under the span's pixels, the value at `from` as its minimum.
WXGCHART_API void ShowSpan(wxgAxisLayer& axis, const wxgSpan& span);

} // namespace wxgChart
