#pragma once

#include "wxgChart/Export.h"
#include "wxgChart/wxgLayer.h"
#include "wxgChart/wxgLineStyle.h"
#include "wxgChart/wxgSymbol.h"

#include <cairo.h>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace wxgChart {

class wxgAxisLayer;
class wxgPathSink;

// Thrown by a data layer asked for random access it does not offer.
class WXGCHART_API wxgNoIndexedAccess : public std::logic_error {
public:
    wxgNoIndexedAccess();
};

// Thins a polyline in device pixels: consecutive points that fall into the column of the last
// drawn point (within the tolerance) only widen a vertical run, which is drawn as at most three
// strokes at that column once the curve leaves it. With a bar width, a run taller than twice
// that width becomes a bar instead, filled by FillBars after the stroke: antialiased stroking
// of thousands of tall overlapping strokes costs far more than filling as many rectangles.
class WXGCHART_API LinesPaintMerger {
public:
    static const double M_NaN;

    explicit LinesPaintMerger(double tolerance, double barWidth = 0);

    // Starts a new piece at (x, y), closing an open run first.
    void moveTo(wxgPathSink& sink, double x, double y);
    void drawLineOrMerge(wxgPathSink& sink, double x, double y)
    {
        // Most points of a dense curve only widen the open run: that path stays inline.
        if (Merges(x)) {
            continueMerge(y);
            return;
        }
        drawLineOrStartMerge(sink, x, y);
    }
    void drawLineOrMerge(cairo_t* cr, double x, double y);
    // Draws an open run; afterwards nothing merges with what came before.
    void finish(wxgPathSink& sink);
    void finish(cairo_t* cr);
    // Fills the bars of the runs drawn so far, as one path; nothing when there are none.
    void FillBars(wxgPathSink& sink);

    // Whether a point at x would only widen the open run.
    bool Merges(double x) const { return m_merging && std::fabs(x - m_lastX) <= m_tolerance; }
    bool IsMerging() const { return m_merging; }
    // The x of the last drawn point, where an open run is drawn.
    double LastX() const { return m_lastX; }

    void trySetMerging(double x);
    void startMerge(double y);
    void continueMerge(double y)
    {
        m_runY = y;
        if (y < m_runMinY)
            m_runMinY = y;
        if (y > m_runMaxY)
            m_runMaxY = y;
    }
    void finishMerge(wxgPathSink& sink);
    void continueWithNoMerge(wxgPathSink& sink, double x, double y);

private:
    // drawLineOrMerge for a point that does not continue an open run.
    void drawLineOrStartMerge(wxgPathSink& sink, double x, double y);

    double m_tolerance;
    bool m_merging;
    double m_lastX;
    double m_lastY;
    double m_runY;
    double m_runMinY;
    double m_runMaxY;
    double m_barWidth;
    struct Bar {
        double x, top, bottom;
    };
    std::vector<Bar> m_bars;
};

// Points a layer holds in memory: point i is (x[i], y[i]) for 0 <= i < count.
struct wxgPointSpan {
    const double* x = nullptr;
    const double* y = nullptr;
    long count = 0;
};

// The way a chart gets its data: a layer that hands out its points one by one when asked and
// is plotted against one x axis and one y axis. The chart image binds the axes.
class WXGCHART_API wxgDataLayer : public wxgLayer {
public:
    explicit wxgDataLayer(const wxString& title);
    ~wxgDataLayer() override;

    // Draws the polyline and the symbols into the plot area; subclasses that draw more call it.
    void Paint(cairo_t* cr, wxgChartImage* image) override;
    // The geometry of Paint, handed to a sink: the polyline ends with one Stroke, followed by
    // one Fill of the bars that stand for its tall runs when the line is solid and opaque;
    // each symbol strokes or fills itself.
    void TracePolyline(wxgPathSink& sink);
    void TraceSymbols(wxgPathSink& sink);

    // Restarts the point sequence.
    virtual void RewindData() = 0;
    // Stores the next point and returns true, or returns false at the end (and keeps doing so).
    virtual bool GetNextData(double& x, double& y) = 0;
    // Returns true and sets span when the points lie in two arrays; the chart then reads them
    // there without a call per point, which is most of the cost of painting millions of new
    // points. The arrays hold the same points GetNextData hands out and stay valid until the
    // data change. The default returns false: the points are read one by one.
    virtual bool GetDataSpan(wxgPointSpan& span) const;
    // Stores up to `most` next points, each with both x and y set, and returns how many (0 at
    // the end): one call for a block where GetNextData makes one per point. The default
    // returns -1, and the points are read one by one.
    virtual int GetNextDataBlock(double* x, double* y, int most);

    virtual bool HasIndexedDataAccess() const;
    // Random access; the defaults throw wxgNoIndexedAccess ("No directly accessible!").
    virtual long GetCount() const;
    virtual double GetX(long i) const;
    virtual double GetY(long i) const;

    // Returning false with min and max set gives the range without a scan (a NaN side adds
    // nothing); returning true asks the axis to scan the points. The defaults ask for a scan.
    virtual bool GetPreferedXRange(double& min, double& max, bool log);
    virtual bool GetPreferedYRange(double xFrom, double xTo, double& min, double& max, bool log);
    // The value a point stands for whose drawn y is `drawnY`: a layer that draws its values
    // transformed (mirrored below a zero line, say) hands them to the data export as they
    // are. The default is the drawn value.
    virtual double DataY(double drawnY) const;

    // The finite range of x, or with alongY of y for the points with xFrom <= x <= xTo, over the
    // points a scale shows (only positive values on a logarithmic one); NaN without such points.
    // The points are scanned once per data change for both directions; only a y window that
    // leaves points out asks for a scan of its own. Results are kept until ForgetScannedRange.
    void ScannedRange(bool alongY, bool log, double xFrom, double xTo, double& lo, double& hi);
    // The points changed: the next ScannedRange scans them again.
    void ForgetScannedRange();

    wxString& Title() { return m_title; }
    wxString GetTitle() const { return m_title; }
    void SetTitle(const wxString& title) { m_title = title; }

    wxgSymbol& Symbol() { return m_symbol; }
    wxgSymbol GetSymbol() const { return m_symbol; }
    void SetSymbol(const wxgSymbol& symbol) { m_symbol = symbol; }

    wxgLineStyle& LineStyle() { return m_lineStyle; }
    wxgLineStyle GetLineStyle() const { return m_lineStyle; }
    void SetLineStyle(const wxgLineStyle& style) { m_lineStyle = style; }

    wxgAxisLayer* GetXAxis() const { return m_xaxis; }
    wxgAxisLayer* GetYAxis() const { return m_yaxis; }

protected:
    friend class wxgChartImage;

    wxString m_title;
    wxgAxisLayer* m_xaxis;
    wxgAxisLayer* m_yaxis;
    wxgLineStyle m_lineStyle;
    wxgSymbol m_symbol;

private:
    // The ranges of the points whose x and y are both numbers, from one scan: all of them and
    // only the positive values, for x and for y.
    struct Summary {
        bool valid = false;
        double xLo = 0, xHi = 0, xPosLo = 0, xPosHi = 0;
        double yLo = 0, yHi = 0, yPosLo = 0, yPosHi = 0;
    };
    // The y range of the points inside an x window that leaves some out.
    struct WindowScan {
        bool valid = false;
        bool log = false;
        double xFrom = 0;
        double xTo = 0;
        double lo = 0;
        double hi = 0;
    };
    void Summarize();
    static Summary SummarizeBlock(const double* x, const double* y, int n);
    void ScanWindow(bool log, double xFrom, double xTo);

    Summary m_summary;
    WindowScan m_window;
};

} // namespace wxgChart
