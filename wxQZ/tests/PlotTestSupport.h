#pragma once

#include "rtest/WxTest.h"
#include "wxQZ/Plot/PlotCanvas.h"
#include "wxQZ/Plot/PlotCurve.h"
#include "wxQZ/Plot/PlotWindow.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace plottest {

// A curve over two vectors; the indices in `gaps` are missing points whose outputs are still
// written (with `gapValue`), as a careless source might.
class VectorCurve : public wxQZ::PlotCurve {
public:
    VectorCurve(std::vector<double> x, std::vector<double> y, std::set<long> gaps = {}, int axis = 0)
        : xs(std::move(x))
        , ys(std::move(y))
        , gaps(std::move(gaps))
    {
        m_axis = axis;
    }
    long GetCount() override { return static_cast<long>(xs.size()); }
    bool GetXY(long i, double& x, double& y) override
    {
        ++reads;
        x = xs[i];
        y = ys[i];
        if (gaps.count(i)) {
            x = y = gapValue;
            return false;
        }
        return true;
    }

    std::vector<double> xs;
    std::vector<double> ys;
    std::set<long> gaps;
    double gapValue = -1e6;
    long reads = 0;
};

// Points y(x) at x = 0, 1, 2, ...
inline VectorCurve Samples(std::vector<double> y)
{
    std::vector<double> x(y.size());
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<double>(i);
    return VectorCurve(x, std::move(y));
}

// A curve whose GetXY throws a narrow string.
class ThrowingCurve : public wxQZ::PlotCurve {
public:
    explicit ThrowingCurve(const char* what)
        : m_what(what)
    {
    }
    long GetCount() override { return 3; }
    bool GetXY(long, double&, double&) override { throw m_what; }

private:
    const char* m_what;
};

// Records every drawing call as text; text is 6 pixels per character wide, 10 high with a
// descent of 2, so layouts can be worked out by hand.
class RecordingCanvas : public wxQZ::PlotCanvas {
public:
    void TextExtent(const wxString& text, int& width, int& height, int& descent) override
    {
        width = 6 * static_cast<int>(text.length());
        height = 10;
        descent = 2;
    }
    void Line(int x1, int y1, int x2, int y2) override { Add("L", { x1, y1, x2, y2 }); }
    void Point(int x, int y) override { Add("P", { x, y }); }
    void Text(const wxString& text, int x, int y) override { Add("T " + text.utf8_string(), { x, y }); }
    void UpwardText(const wxString& text, int x, int y) override { Add("U " + text.utf8_string(), { x, y }); }

    std::vector<std::string> calls;

    // The recorded calls that start with `prefix`.
    std::vector<std::string> Only(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0)
                out.push_back(c);
        return out;
    }

private:
    void Add(std::string call, std::initializer_list<int> numbers)
    {
        for (int n : numbers)
            call += " " + std::to_string(n);
        calls.push_back(call);
    }
};

// The window's DoPaint into a white bitmap of the given size, read back as an image.
inline wxImage Paint(wxQZ::PlotWindow& window, int width, int height)
{
    wxBitmap bitmap(width, height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        window.DoPaint(dc, 0, 0, width, height);
    }
    return bitmap.ConvertToImage();
}

inline bool IsWhite(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255;
}

inline bool IsDark(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) < 100 && image.GetGreen(x, y) < 100 && image.GetBlue(x, y) < 100;
}

// Pixels in the rectangle for which `test` holds.
inline int Count(
    const wxImage& image, int x0, int y0, int x1, int y1, const std::function<bool(int, int)>& test)
{
    int n = 0;
    for (int y = std::max(0, y0); y <= std::min(y1, image.GetHeight() - 1); ++y)
        for (int x = std::max(0, x0); x <= std::min(x1, image.GetWidth() - 1); ++x)
            n += test(x, y) ? 1 : 0;
    return n;
}

} // namespace plottest
