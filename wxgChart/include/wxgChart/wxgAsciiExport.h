#pragma once

#include "wxgChart/Export.h"
#include "wxgChart/wxgChartImage.h"

#include <wx/datetime.h>
#include <wx/string.h>

namespace wxgChart {

// The chart's data layers as text: every line of `header` as a "# " comment, the date line of
// `now`, a comment naming each layer's columns, then one row per point index with an x and a y
// column per layer that has points, tab-separated; "?" where a layer has no point or no number.
// The y column holds the values the points stand for (wxgDataLayer::DataY). Numbers are
// written in the C locale's notation, each so that it reads back as exactly the same double.
WXGCHART_API wxString AsciiExport(wxgChartImage& image, const wxString& header, const wxDateTime& now);

} // namespace wxgChart
