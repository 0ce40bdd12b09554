// The plot window's axis settings come back as text that may have been edited by hand: reading any
// text must end without a fault, what the window then writes must read back to the same text, and
// the axes must compute their ticks for whatever range was read.
#include "wxQZ/Plot/PlotAxis.h"
#include "wxQZ/Plot/PlotWindow.h"

#include <cstddef>
#include <cstdint>
#include <wx/debug.h>
#include <wx/init.h>

namespace {

void Quiet(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
}

void Ticks(wxQZ::PlotAxis& axis)
{
    axis.ComputeStepSize();
    if (axis.Ticks().size() > static_cast<size_t>(wxQZ::PlotAxis::MaxTicks))
        __builtin_trap();
    for (double tick : axis.Ticks())
        axis.GetLabel(tick);
    axis.m_width = 800;
    axis.SConvert(axis.m_min);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer toolkit;
    static const bool quiet = (wxSetAssertHandler(&Quiet), true);
    (void)quiet;
    const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    wxQZ::PlotWindow plot;
    plot.LoadConfigString(text);
    const wxString saved = plot.SaveConfigString();
    wxQZ::PlotWindow copy;
    if (!copy.LoadConfigString(saved) || copy.SaveConfigString() != saved)
        __builtin_trap();
    Ticks(*plot.m_xAxis);
    Ticks(*plot.m_yAxis);
    Ticks(*plot.m_y2Axis);
    return 0;
}
