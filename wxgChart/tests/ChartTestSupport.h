#pragma once

#include "rtest/ScriptedProgress.h"
#include "wxgChart/wxCairoImage.h"
#include "wxgChart/wxgDataLayer.h"
#include "wxgChart/wxgPathSink.h"
#include "wxgChart/wxgProgress.h"

#include <cairo.h>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <wx/log.h>

namespace charttest {

// A cairo context on an RGB image surface, white to start with.
class Canvas {
public:
    Canvas(int width = 200, int height = 100)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height))
        , m_cr(cairo_create(m_surface))
    {
        cairo_set_source_rgb(m_cr, 1, 1, 1);
        cairo_paint(m_cr);
        cairo_set_source_rgb(m_cr, 0, 0, 0);
    }
    ~Canvas()
    {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return m_cr; }
    // Paints an image as a window does, on a white background.
    void PaintImage(wxCairoImage& image)
    {
        cairo_set_source_rgb(m_cr, 1, 1, 1);
        image.OnPaint(
            m_cr, cairo_image_surface_get_width(m_surface), cairo_image_surface_get_height(m_surface));
    }
    // 0xRRGGBB of one pixel.
    unsigned Pixel(int x, int y) const
    {
        cairo_surface_flush(m_surface);
        const unsigned char* data = cairo_image_surface_get_data(m_surface);
        const int stride = cairo_image_surface_get_stride(m_surface);
        const auto* p = reinterpret_cast<const uint32_t*>(data + y * stride) + x;
        return *p & 0xFFFFFF;
    }
    // Number of pixels that are not white.
    int Inked() const
    {
        int n = 0;
        for (int y = 0; y < cairo_image_surface_get_height(m_surface); ++y)
            for (int x = 0; x < cairo_image_surface_get_width(m_surface); ++x)
                n += Pixel(x, y) != 0xFFFFFF;
        return n;
    }

private:
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

// Writes every drawing call as text, one per line, so tests can compare geometry.
class RecordingSink : public wxgChart::wxgPathSink {
public:
    void MoveTo(double x, double y) override { Add("M", { x, y }); }
    void LineTo(double x, double y) override { Add("L", { x, y }); }
    void Circle(double x, double y, double r) override { Add("C", { x, y, r }); }
    void Rectangle(double x, double y, double w, double h) override { Add("R", { x, y, w, h }); }
    void ClosePath() override { Add("Z", {}); }
    void Stroke() override { Add("stroke", {}); }
    void Fill() override { Add("fill", {}); }

    std::vector<std::string> calls;

private:
    void Add(const std::string& op, std::vector<double> values)
    {
        std::ostringstream s;
        s << op;
        for (double v : values)
            s << ' ' << v;
        calls.push_back(s.str());
    }
};

// A curve of fixed points that counts how often it is scanned.
class PointsLayer : public wxgChart::wxgDataLayer {
public:
    explicit PointsLayer(std::vector<std::pair<double, double>> data, const wxString& title = wxString())
        : wxgDataLayer(title)
        , points(std::move(data))
    {
    }
    void RewindData() override
    {
        m_next = 0;
        ++rewinds;
    }
    bool GetNextData(double& x, double& y) override
    {
        if (m_next >= points.size())
            return false;
        x = points[m_next].first;
        y = points[m_next].second;
        ++m_next;
        return true;
    }
    void Paint(cairo_t*, wxgChart::wxgChartImage*) override { ++paints; }

    std::vector<std::pair<double, double>> points;
    int rewinds = 0;
    int paints = 0;

private:
    size_t m_next = 0;
};

// A test curve that paints for real.
class Curve : public PointsLayer {
public:
    using PointsLayer::PointsLayer;
    void Paint(cairo_t* cr, wxgChart::wxgChartImage* image) override { wxgDataLayer::Paint(cr, image); }
};

// A layer of a fixed size that records its paints.
class BoxLayer : public wxgChart::wxgLayer {
public:
    BoxLayer(int alignment, double width, double height, int* deleted = nullptr)
        : m_deleted(deleted)
    {
        m_alignment = alignment;
        m_width = width;
        m_height = height;
    }
    ~BoxLayer() override
    {
        if (m_deleted)
            ++*m_deleted;
    }
    void Paint(cairo_t*, wxgChart::wxgChartImage*) override { ++paints; }
    int paints = 0;

private:
    int* m_deleted;
};

// Takes no space and draws nothing; counts the chart's paints, so a test can wait until the
// chart has been painted on screen.
class PaintProbe : public wxgChart::wxgLayer {
public:
    void Paint(cairo_t*, wxgChart::wxgChartImage*) override { ++paints; }
    int paints = 0;
};

// What the toolkit's log received while the object lived.
class LogCatcher {
public:
    LogCatcher()
        : m_previous(wxLog::SetActiveTarget(&m_buffer))
    {
    }
    ~LogCatcher() { wxLog::SetActiveTarget(m_previous); }
    LogCatcher(const LogCatcher&) = delete;
    LogCatcher& operator=(const LogCatcher&) = delete;
    // The messages, one per line.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        std::istringstream in(m_buffer.GetBuffer().utf8_string());
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                lines.push_back(line);
        return lines;
    }

private:
    wxLogBuffer m_buffer;
    wxLog* m_previous;
};

// A progress whose every update is answered by a test: true goes on, false stops.
using ScriptedProgress = rtest::ScriptedProgress<wxgChart::wxgProgress>;

} // namespace charttest
