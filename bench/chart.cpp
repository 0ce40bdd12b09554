// Painting one curve into a 1920 x 1080 picture through the chart (axes, layout, thinning of the
// polyline), after new data and after a new size, against stroking the same points with plain
// cairo calls.
#include "GuiMain.h"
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

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;

// A damped oscillation: many points per pixel column for the large counts. The values lie in
// two arrays, as a plot of measured or computed data holds them.
struct Points {
    std::vector<double> x;
    std::vector<double> y;
    size_t size() const { return x.size(); }
};

Points MakePoints(long n)
{
    Points points { std::vector<double>(n), std::vector<double>(n) };
    for (long i = 0; i < n; ++i) {
        points.x[i] = 10.0 * i / (n - 1);
        points.y[i] = std::exp(-0.2 * points.x[i]) * std::sin(40 * points.x[i]);
    }
    return points;
}

// A curve that hands out its points one by one only.
class PointByPointCurve : public wxgChart::wxgDataLayer {
public:
    explicit PointByPointCurve(const Points* points)
        : wxgDataLayer("curve")
        , m_points(points)
    {
    }
    void RewindData() override { m_next = 0; }
    bool GetNextData(double& x, double& y) override
    {
        if (m_next >= m_points->size())
            return false;
        x = m_points->x[m_next];
        y = m_points->y[m_next];
        ++m_next;
        return true;
    }

protected:
    const Points* m_points;

private:
    size_t m_next = 0;
};

// The same curve lending its arrays to the chart.
class Curve : public PointByPointCurve {
public:
    using PointByPointCurve::PointByPointCurve;
    bool GetDataSpan(wxgChart::wxgPointSpan& span) const override
    {
        span = { m_points->x.data(), m_points->y.data(), static_cast<long>(m_points->size()) };
        return true;
    }
};

// The chart's picture of the points, as RGB bytes.
template<class Layer>
std::vector<unsigned char> Picture(const Points& points)
{
    wxgChart::wxgChartImage chart;
    chart.DoAddLayer(new Layer(&points));
    wxImage target(Width, Height, false);
    wxgChart::RenderToImage(&chart, *wxWHITE, target);
    return std::vector<unsigned char>(target.GetData(), target.GetData() + Width * Height * 3);
}

template<class Layer>
void PaintNewData(benchmark::State& state, const Points& points)
{
    wxgChart::wxgChartImage chart;
    chart.DoAddLayer(new Layer(&points));
    wxImage target(Width, Height, false);
    for (auto _ : state) {
        // A fresh layout each time, as after new data.
        chart.Invalidate();
        benchmark::DoNotOptimize(wxgChart::RenderToImage(&chart, *wxWHITE, target));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Painting new data lent as arrays; the picture must be the one of the points read one by one.
void ChartPaint(benchmark::State& state)
{
    const auto points = MakePoints(state.range(0));
    if (Picture<Curve>(points) != Picture<PointByPointCurve>(points)) {
        state.SkipWithError("lent and single points paint different pictures");
        return;
    }
    PaintNewData<Curve>(state, points);
}

void ChartPaintPointByPoint(benchmark::State& state)
{
    PaintNewData<PointByPointCurve>(state, MakePoints(state.range(0)));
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
        for (size_t i = 0; i < points.size(); ++i)
            cairo_line_to(
                cr, 40 + points.x[i] / 10 * (Width - 80), Height / 2.0 - points.y[i] * (Height / 2.0 - 40));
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
void PaintReduced(cairo_surface_t* surface, const Points& points, Scale sx, Scale sy)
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
    for (size_t i = 0; i < points.size(); ++i) {
        const double px = sx(points.x[i]);
        const double py = sy(points.y[i]);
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
        double xlo = points.x[0], xhi = xlo, ylo = points.y[0], yhi = ylo;
        for (size_t i = 0; i < points.size(); ++i) {
            xlo = std::min(xlo, points.x[i]);
            xhi = std::max(xhi, points.x[i]);
            ylo = std::min(ylo, points.y[i]);
            yhi = std::max(yhi, points.y[i]);
        }
        PaintReduced(surface, points, ScaleOf(xlo, xhi, KnownX.origin, KnownX.extent),
            ScaleOf(ylo, yhi, KnownY.origin, KnownY.extent));
    }
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(ChartPaint)->RangeMultiplier(10)->Range(1000, 10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ChartPaintPointByPoint)->RangeMultiplier(10)->Range(1000, 10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ChartRedraw)->RangeMultiplier(10)->Range(1000, 10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCairo)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReducedCairo)->RangeMultiplier(10)->Range(1000, 10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReducedCairoNewData)->RangeMultiplier(10)->Range(1000, 10000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithToolkitBase(argc, argv);
}
