#include "wxgChart/wxgAsciiExport.h"

#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgDataLayer.h"

#include <cmath>
#include <resonara/Numbers.h>
#include <vector>

namespace wxgChart {

wxString AsciiExport(wxgChartImage& image, const wxString& header, const wxDateTime& now)
{
    wxString text;
    wxString rest = header;
    while (!rest.empty()) {
        const int cut = rest.Find('\n');
        if (cut == wxNOT_FOUND) {
            text << "# " << rest << "\n";
            break;
        }
        text << "# " << rest.Left(cut) << "\n";
        rest = rest.Mid(cut + 1);
    }
    text << "# DATE: " << now.Format("%Y-%m-%d") << " " << now.Format("%H:%M:%S") << "\n";
    text << "# COLUMNS: \n";
    // A layer without points would only add columns of "?".
    std::vector<wxgDataLayer*> layers;
    for (long i = 0; i < image.GetDataCount(); ++i) {
        wxgDataLayer* data = image.GetData(i);
        double x = 0, y = 0;
        data->RewindData();
        if (data->GetNextData(x, y))
            layers.push_back(data);
    }
    const long count = static_cast<long>(layers.size());
    for (long i = 0; i < count; ++i) {
        wxgDataLayer* data = layers[i];
        wxString name = data->GetTitle();
        if (name.empty())
            name = wxString::Format("data set %ld", i + 1);
        const wxString xLabel = data->GetXAxis() ? data->GetXAxis()->GetLabel().m_text : wxString("X");
        const wxString yLabel = data->GetYAxis() ? data->GetYAxis()->GetLabel().m_text : wxString("Y");
        text << "#  " << name << ": " << wxString::Format("%ld", 2 * i + 1) << ": " << xLabel << "; "
             << wxString::Format("%ld", 2 * i + 2) << ": " << yLabel << ";\n";
        data->RewindData();
    }
    if (count == 0)
        return text;
    // A layer that ran out is not asked again: not every curve keeps answering after its end.
    std::vector<bool> exhausted(count, false);
    // Every number reads back as the very value the chart holds.
    auto cell = [](double v) {
        return std::isnan(v) ? wxString("?") : wxString::FromUTF8(Numbers::FormatExact(v));
    };
    for (;;) {
        wxString row;
        bool found = false;
        for (long i = 0; i < count; ++i) {
            double x = 0, y = 0;
            if (!exhausted[i] && layers[i]->GetNextData(x, y)) {
                row << cell(x) << "\t" << cell(layers[i]->DataY(y)) << "\t";
                found = true;
            } else {
                exhausted[i] = true;
                row << "?\t?\t";
            }
        }
        if (!found)
            break;
        row.Last() = '\n';
        text << row;
    }
    return text;
}

} // namespace wxgChart
