// Painting one curve into a 1920 x 1080 picture through the chart (axes, layout, thinning of the
// polyline), after new data and after a new size, against stroking the same points with plain
// cairo calls.
#include "wxgChart/wxCairoExport.h"
#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgChartImage.h"
#include "wxgChart/wxgDataLayer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cmath>
#include <vector>
#include <wx/image.h>
#include <wx/init.h>

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;

// A damped oscillation: many points per pixel column for the large counts.
std::vector<std::pair<double, double>> MakePoints(long n)
{
    std::vector<std::pair<double, double>> points(n);
    for (long i = 0; i < n; ++i) {
        const double x = 10.0 * i / (n - 1);
        points[i] = { x, std::exp(-0.2 * x) * std::sin(40 * x) };
    }
    return points;
}

class Curve : public wxgChart::wxgDataLayer {
public:
    explicit Curve(const std::vector<std::pair<double, double>>* points)
        : wxgDataLayer("curve")
        , m_points(points)
    {
    }
    void RewindData() override { m_next = 0; }
    bool GetNextData(double& x, double& y) override
    {
        if (m_next >= m_points->size())
            return false;
        x = (*m_points)[m_next].first;
        y = (*m_points)[m_next].second;
        ++m_next;
        return true;
    }

private:
    const std::vector<std::pair<double, double>>* m_points;
    size_t m_next = 0;
};

void ChartPaint(benchmark::State& state)
{
    const auto points = MakePoints(state.range(0));
    wxgChart::wxgChartImage chart;
    chart.DoAddLayer(new Curve(&points));
    wxImage target(Width, Height, false);
    for (auto _ : state) {
        // A fresh layout each time, as after new data.
        chart.Invalidate();
        benchmark::DoNotOptimize(wxgChart::RenderToImage(&chart, *wxWHITE, target));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Painting again at a new size, as while the window is resized: a fresh layout on data that
// did not change.
void ChartRedraw(benchmark::State& state)
{
    const auto points = MakePoints(state.range(0));
    wxgChart::wxgChartImage chart;
    chart.DoAddLayer(new Curve(&points));
    wxImage targets[] = { wxImage(Width, Height, false), wxImage(Width, Height - 1, false) };
    // The data were scanned once when they came.
    wxgChart::RenderToImage(&chart, *wxWHITE, targets[1]);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(wxgChart::RenderToImage(&chart, *wxWHITE, targets[next]));
        next = 1 - next;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void PlainCairo(benchmark::State& state)
{
    const auto points = MakePoints(state.range(0));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 2);
        for (const auto& p : points)
            cairo_line_to(
                cr, 40 + p.first / 10 * (Width - 80), Height / 2.0 - p.second * (Height / 2.0 - 40));
        cairo_stroke(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The value range the picture shows on one axis: from `lo` at pixel `origin` to `hi` at
// `origin + extent` (a negative extent runs upwards).
struct Scale {
    double lo, hi, origin, extent;
    double operator()(double v) const { return origin + (v - lo) / (hi - lo) * extent; }
};

// Plain cairo again, with the simplest reduction a hand-written plot makes: at most four
// points per pixel column (the first, the lowest, the highest and the last), which draws
// the same line at this width.
void PaintReduced(
    cairo_surface_t* surface, const std::vector<std::pair<double, double>>& points, Scale sx, Scale sy)
{
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 2);
    long column = -1;
    double first = 0, low = 0, high = 0, last = 0, x = 0;
    auto flush = [&] {
        if (column < 0)
            return;
        cairo_line_to(cr, x, first);
        cairo_line_to(cr, x, low);
        cairo_line_to(cr, x, high);
        cairo_line_to(cr, x, last);
    };
    for (const auto& p : points) {
        const double px = sx(p.first);
        const double py = sy(p.second);
        const long c = static_cast<long>(px);
        if (c != column) {
            flush();
            column = c;
            x = px;
            first = low = high = last = py;
            continue;
        }
        low = std::min(low, py);
        high = std::max(high, py);
        last = py;
    }
    flush();
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

// The axes of the data, known beforehand: x from 0 to 10, y from -1 to 1.
constexpr Scale KnownX { 0, 10, 40, Width - 80 };
constexpr Scale KnownY { -1, 1, Height - 40, -(Height - 80) };

// Anchor for the repaint of unchanged data: the plot knows its scales.
void ReducedCairo(benchmark::State& state)
{
    const auto points = MakePoints(state.range(0));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
    for (auto _ : state)
        PaintReduced(surface, points, KnownX, KnownY);
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A scale from the data range rounded outwards to its decade step, as automatic axes do.
Scale ScaleOf(double lo, double hi, double origin, double extent)
{
    const double step = std::pow(10.0, std::floor(std::log10(hi - lo)));
    return { std::floor(lo / step) * step, std::ceil(hi / step) * step, origin, extent };
}

// Anchor for the paint of new data: a plot of data it has not seen must find their range
// before it can place a single point, so one pass finds both ranges, then the reduced paint
// follows.
void ReducedCairoNewData(benchmark::State& state)
{
    const auto points = MakePoints(state.range(0));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
    for (auto _ : state) {
        double xlo = points[0].first, xhi = xlo, ylo = points[0].second, yhi = ylo;
        for (const auto& p : points) {
            xlo = std::min(xlo, p.first);
            xhi = std::max(xhi, p.first);
            ylo = std::min(ylo, p.second);
            yhi = std::max(yhi, p.second);
        }
        PaintReduced(surface, points, ScaleOf(xlo, xhi, KnownX.origin, KnownX.extent),
            ScaleOf(ylo, yhi, KnownY.origin, KnownY.extent));
    }
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(ChartPaint)->RangeMultiplier(10)->Range(1000, 10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ChartRedraw)->RangeMultiplier(10)->Range(1000, 10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCairo)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReducedCairo)->RangeMultiplier(10)->Range(1000, 10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReducedCairoNewData)->RangeMultiplier(10)->Range(1000, 10000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
