/*
 * Reads and writes plot settings as text, such as "X:0:10;LOG". Items are separated by semicolons
 * and their numbers by colons, and a missing or unreadable number becomes NaN.
 */
#include "wxQZ/Plot/PlotConfigString.h"

#include "Plot/PlotFormat.h"

#include <limits>

namespace wxQZ {

namespace {

double ReadNumber(const wxString& text)
{
    double value = 0;
    return text.ToCDouble(&value) ? value : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

bool ParsePlotConfigString(const wxString& text, std::vector<PlotConfigItem>& items)
{
    items.clear();
    wxString rest = text;
    while (!rest.empty()) {
        wxString after;
        // Without a semicolon BeforeFirst returns the whole rest and leaves `after` empty, which
        // ends the loop.
        const wxString item = rest.BeforeFirst(';', &after);
        rest = after;
        wxString value;
        const wxString key = item.BeforeFirst(':', &value);
        PlotConfigItem parsed;
        parsed.a = parsed.b = std::numeric_limits<double>::quiet_NaN();
        if (!value.empty()) {
            wxString second;
            parsed.a = ReadNumber(value.BeforeFirst(':', &second));
            parsed.b = ReadNumber(second);
        }
        if (key == "X")
            parsed.kind = PlotConfigItem::X;
        else if (key == "Y")
            parsed.kind = PlotConfigItem::Y;
        else if (key == "Y2")
            parsed.kind = PlotConfigItem::Y2;
        else if (key == "LOG")
            parsed.kind = PlotConfigItem::Log;
        else if (key == "LOG2")
            parsed.kind = PlotConfigItem::Log2;
        else
            return false;
        // An unknown key returns before this line, but the items read ahead of it stay in the
        // list.
        items.push_back(parsed);
    }
    return true;
}

wxString FormatPlotConfigString(const PlotConfigRanges& r)
{
    // A NaN bound comes back as NaN when read, whether ToCDouble accepts its text or ReadNumber
    // falls back.
    const auto pair = [](double a, double b) { return FormatNumbers("%.15g:%.15g", a, b); };
    wxString text
        = "X:" + pair(r.xMin, r.xMax) + ";Y:" + pair(r.yMin, r.yMax) + ";Y2:" + pair(r.y2Min, r.y2Max);
    if (r.logY)
        text += ";LOG";
    if (r.logY2)
        text += ";LOG2";
    return text;
}

} // namespace wxQZ
