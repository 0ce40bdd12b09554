#pragma once

#include "wxgChart/Export.h"
#include "wxgChart/wxgChartImage.h"

#include <cstddef>
#include <wx/datetime.h>
#include <wx/string.h>

namespace wxgChart {

// Where the data export's text goes, piece by piece as it is made: the export keeps no
// more than one row of it.
class WXGCHART_API wxgTextOut {
public:
    virtual ~wxgTextOut();
    // Takes the next piece of the text (UTF-8); false stops the export.
    virtual bool Write(const char* text, std::size_t size) = 0;
    // Told after the comment lines and after each row that `done` of `rows` data rows are
    // written; false stops the export. The default goes on.
    virtual bool GoOn(long done, long rows);
};

// The chart's data layers as text: every line of `header` as a "# " comment, the date line of
// `now`, a comment naming each layer's columns, then one row per point index with an x and a y
// column per layer that has points, tab-separated; "?" where a layer has no point or no number.
// The y column holds the values the points stand for (wxgDataLayer::DataY). Numbers are
// written in the C locale's notation, each so that it reads back as exactly the same double.
// False when `out` stopped it.
WXGCHART_API bool AsciiExport(
    wxgChartImage& image, const wxString& header, const wxDateTime& now, wxgTextOut& out);

} // namespace wxgChart
