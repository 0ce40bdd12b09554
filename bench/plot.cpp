// Painting one curve of 10^6 points into an 800 x 600 memory picture through the framework's
// plot window (scaling, axes, layout, the column runs), against drawing the same points, already
// converted to pixels, with one wxDC::DrawLines call. Needs a display (xvfb-run).
#include "wxQZ/Plot/PlotCurve.h"
#include "wxQZ/Plot/PlotWindow.h"

#include "GuiMain.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

namespace {

constexpr int Width = 800;
constexpr int Height = 600;
constexpr long Points = 1000000;

class Oscillation : public wxQZ::PlotCurve {
public:
    explicit Oscillation(long n)
        : m_x(n)
        , m_y(n)
    {
        for (long i = 0; i < n; ++i) {
            m_x[i] = 10.0 * i / (n - 1);
            m_y[i] = std::exp(-0.2 * m_x[i]) * std::sin(40 * m_x[i]);
        }
    }
    long GetCount() override { return static_cast<long>(m_x.size()); }
    bool GetXY(long i, double& x, double& y) override
    {
        x = m_x[i];
        y = m_y[i];
        return true;
    }

private:
    std::vector<double> m_x;
    std::vector<double> m_y;
};

// With state.range(0) the axes keep fixed ranges, so only the drawing pass reads the points.
void PlotWindowPaint(benchmark::State& state)
{
    Oscillation curve(Points);
    wxQZ::PlotWindow plot;
    plot.m_curves.push_back(&curve);
    if (state.range(0)) {
        plot.SetXRange(0, 10);
        plot.SetYRange(-1, 1);
    }
    wxBitmap bitmap(Width, Height, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state)
        plot.DoPaint(dc, 0, 0, Width, Height);
    plot.m_curves.clear();
    state.SetItemsProcessed(state.iterations() * Points);
}

void DrawLinesAnchor(benchmark::State& state)
{
    Oscillation curve(Points);
    std::vector<wxPoint> pixels(Points);
    for (long i = 0; i < Points; ++i) {
        double x = 0, y = 0;
        curve.GetXY(i, x, y);
        pixels[i] = wxPoint(static_cast<int>(40 + x / 10 * (Width - 80)),
            static_cast<int>(Height / 2.0 - y * (Height / 2.0 - 40)));
    }
    wxBitmap bitmap(Width, Height, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawLines(static_cast<int>(pixels.size()), pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * Points);
}

BENCHMARK(PlotWindowPaint)->ArgName("fixed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawLinesAnchor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithToolkit(argc, argv);
}
