// A chart of one curve exported as a picture file at growing sizes, up to the largest of the
// shape within the bound on a picture's pixels (wxgChart::MaxPicturePixels), then one beyond
// it, which is refused. The counters: "pixels", "ns per pixel", "peak MB" (of the resident
// memory above what the process held before) and "kept MB" (what it holds afterwards above
// that), for each type of raster file; the time is the thread's CPU time, which a busy
// machine stretches less than the clock.
#include "GuiMain.h"
#include "Memory.h"
#include "TempFolder.h"
#include "wxgChart/wxCairoExport.h"
#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgChartImage.h"
#include "wxgChart/wxgDataLayer.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

namespace {

// A damped oscillation of 10 000 points, handed out one by one.
class Oscillation : public wxgChart::wxgDataLayer {
public:
    Oscillation()
        : wxgDataLayer("curve")
    {
    }
    void RewindData() override { m_next = 0; }
    bool GetNextData(double& x, double& y) override
    {
        if (m_next >= Points)
            return false;
        x = 10.0 * m_next / (Points - 1);
        y = std::exp(-0.2 * x) * std::sin(40 * x);
        ++m_next;
        return true;
    }

private:
    static constexpr long Points = 10000;
    long m_next = 0;
};

double ThreadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Width x height of the 4:3 pictures, by the benchmark's argument: the width.
void ExportPicture(benchmark::State& state, const char* extension)
{
    const int width = static_cast<int>(state.range(0));
    const int height = width / 4 * 3;
    wxgChart::wxgChartImage chart;
    chart.DoAddLayer(new wxgChart::wxgXAxisLayer("z"));
    chart.DoAddLayer(new wxgChart::wxgYAxisLayer("w"));
    chart.DoAddLayer(new Oscillation);
    const bench::TempFolder folder("picture-export");
    const wxString name = wxString::FromUTF8(folder.File(std::string("chart") + extension));
    const double before = bench::StatusKilobytes("VmRSS:");
    bench::ResetPeak();
    double seconds = 0;
    bool written = false;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        written = wxgChart::RenderToFile(&chart, *wxWHITE, name, width, height).written;
        seconds += ThreadSeconds() - start;
    }
    const double pixels = static_cast<double>(width) * height;
    state.counters["pixels"] = pixels;
    state.counters["written"] = written;
    state.counters["ns per pixel"] = seconds * 1e9 / static_cast<double>(state.iterations()) / pixels;
    state.counters["peak MB"] = (bench::StatusKilobytes("VmHWM:") - before) / 1024;
    state.counters["kept MB"] = (bench::StatusKilobytes("VmRSS:") - before) / 1024;
}

// 2000 x 1500 up to 20000 x 15000, 22360 x 16770 (the largest of the shape within the bound)
// and 22400 x 16800 beyond it.
void Sizes(benchmark::internal::Benchmark* b)
{
    for (long width : { 2000L, 8000L, 20000L, 22360L, 22400L })
        b->Arg(width);
    b->Iterations(1)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK_CAPTURE(ExportPicture, jpg, ".jpg")->Apply(Sizes);
BENCHMARK_CAPTURE(ExportPicture, png, ".png")->Apply(Sizes);
BENCHMARK_CAPTURE(ExportPicture, bmp, ".bmp")->Apply(Sizes);
BENCHMARK_CAPTURE(ExportPicture, tif, ".tif")->Apply(Sizes);

int main(int argc, char** argv)
{
    return bench::RunWithToolkit(argc, argv);
}
