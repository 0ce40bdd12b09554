/*
 * Writes a chart's data layers as tab-separated text: lines starting with "#", then rows holding
 * an x and a y column for each layer that has points. Each layer is read twice, first to count its
 * points and then to write them, so it must give the same points again after RewindData. Either
 * Write or GoOn returning false ends the export, with what was written before left in the output.
 */
#include "wxgChart/wxgAsciiExport.h"

#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgDataLayer.h"

#include <algorithm>
#include <cmath>
#include <resonara/Numbers.h>
#include <string>
#include <vector>

namespace wxgChart {

wxgTextOut::~wxgTextOut() = default;

// Lets the export run on; false would stop it after the row just written.
bool wxgTextOut::GoOn(long, long)
{
    return true;
}

namespace {

// Every number reads back as the very value the chart holds; "?" stands for no number.
void AppendCell(std::string& row, double value)
{
    if (std::isnan(value))
        row += '?';
    else
        row += Numbers::FormatExact(value);
}

std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

} // namespace

bool AsciiExport(wxgChartImage& image, const wxString& header, const wxDateTime& now, wxgTextOut& out)
{
    std::string text;
    wxString rest = header;
    // One comment line for each header line: "a\nb" gives "# a" and "# b". A final line break adds
    // no line, and an empty header none.
    while (!rest.empty()) {
        const int cut = rest.Find('\n');
        text += "# " + Utf8(cut == wxNOT_FOUND ? rest : rest.Left(cut)) + "\n";
        rest = cut == wxNOT_FOUND ? wxString() : rest.Mid(cut + 1);
    }
    text += "# DATE: " + Utf8(now.Format("%Y-%m-%d")) + " " + Utf8(now.Format("%H:%M:%S")) + "\n";
    text += "# COLUMNS: \n";
    // A layer without points would only add columns of "?". The longest layer gives the
    // number of rows, which the progress shows.
    std::vector<wxgDataLayer*> layers;
    long rows = 0;
    for (long i = 0; i < image.GetDataCount(); ++i) {
        wxgDataLayer* data = image.GetData(i);
        double x = 0, y = 0;
        data->RewindData();
        long points = 0;
        while (data->GetNextData(x, y))
            ++points;
        if (points > 0)
            layers.push_back(data);
        rows = std::max(rows, points);
    }
    const long count = static_cast<long>(layers.size());
    for (long i = 0; i < count; ++i) {
        wxgDataLayer* data = layers[i];
        wxString name = data->GetTitle();
        if (name.empty())
            name = wxString::Format("data set %ld", i + 1);
        const wxString xLabel = data->GetXAxis() ? data->GetXAxis()->GetLabel().m_text : wxString("X");
        const wxString yLabel = data->GetYAxis() ? data->GetYAxis()->GetLabel().m_text : wxString("Y");
        // Columns count from 1 over the listed layers, so the second one has columns 3 and 4.
        text += "#  " + Utf8(name) + ": " + std::to_string(2 * i + 1) + ": " + Utf8(xLabel) + "; "
            + std::to_string(2 * i + 2) + ": " + Utf8(yLabel) + ";\n";
        // The counting ran the layer to its end; the rows need it from the start.
        data->RewindData();
    }
    if (!out.Write(text.data(), text.size()) || !out.GoOn(0, rows))
        return false;
    // A layer that ran out is not asked again: not every curve keeps answering after its end.
    std::vector<bool> exhausted(count, false);
    std::string row;
    for (long done = 0; done < rows;) {
        row.clear();
        bool found = false;
        for (long i = 0; i < count; ++i) {
            double x = 0, y = 0;
            if (!exhausted[i] && layers[i]->GetNextData(x, y)) {
                AppendCell(row, x);
                row += '\t';
                AppendCell(row, layers[i]->DataY(y));
                row += '\t';
                found = true;
            } else {
                exhausted[i] = true;
                // Both columns are filled, so that the columns of later layers stay in place.
                row += "?\t?\t";
            }
        }
        if (!found)
            break;
        // The last tab becomes the line end. The row is not empty here, as a point was found.
        row.back() = '\n';
        if (!out.Write(row.data(), row.size()) || !out.GoOn(++done, rows))
            return false;
    }
    return true;
}

} // namespace wxgChart
