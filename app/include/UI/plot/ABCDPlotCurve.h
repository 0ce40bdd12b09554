#pragma once

#include "ResonaraMath/BeamInfo.h"

#include <cstddef>
#include <limits>
#include <vector>
#include <wx/string.h>
#include <wxgChart/wxgDataLayer.h>

namespace wxgChart {
class wxgChartImage;
class wxgPathSink;
} // namespace wxgChart

// One plane of one beam trace of the beam plot: the radius (µm) or the intensity
// (W/cm²) against z (mm), negated for the tangential plane, which is drawn below the
// zero line. Gap entries of the trace (NaN radius) break the line. A highlighted point
// (the pointer's z) is marked with a dot, the focus of the beam at that point with a ring:
// the marks are drawn over the chart on the screen (PaintMarkers), never in its pictures.
class ABCDPlotCurve : public wxgChart::wxgDataLayer {
public:
    ABCDPlotCurve(bool mirrored, bool radiusMode);

    // Takes the trace over; the highlight is reset.
    void SetData(std::vector<ABCD::BeamInfo>&& trace);
    const std::vector<ABCD::BeamInfo>& GetData() const { return m_trace; }
    // Hands the trace back, leaving the curve empty.
    std::vector<ABCD::BeamInfo> TakeData();
    void ResetHighlight();
    const ABCD::BeamInfo& GetHighlight() const { return m_highlight; }
    void SetRadiusMode(bool radiusMode) { m_radiusMode = radiusMode; }
    bool IsRadiusMode() const { return m_radiusMode; }
    bool IsMirrored() const { return m_mirrored; }

    // The tip lines of this curve at z (mm) for a pointer at the value y, each preceded
    // by `indent`: one line per pass of the beam through z with its own radius and
    // distance to the focus. The sagittal curve answers for y >= 0, the tangential one
    // for y <= 0. Sets the highlight to the last pass through z (all NaN when none).
    // `otherPlane`, the other plane's curve of the same beam, makes the peak intensity
    // exact for a beam that is not round.
    wxString GetTipText(
        double z, double y, const wxString& indent, const ABCDPlotCurve* otherPlane = nullptr);
    // How many lines GetTipText would give, without making them; no highlight is left.
    long CountTipLines(double z, double y, const ABCDPlotCurve* otherPlane = nullptr);

    // The markers of the highlight in the axes' pixels: a filled dot at the highlighted
    // point and a stroked ring at the focus of the beam there; nothing for values the
    // axes cannot show.
    void TraceMarkers(wxgChart::wxgPathSink& sink) const;
    // The markers in the curve's colour and width, kept to the plot area of the last paint.
    void PaintMarkers(cairo_t* cr) const;

    // The line, unless a curve painted after it covers it (SetCovered).
    void Paint(cairo_t* cr, wxgChart::wxgChartImage* image) override;
    void SetCovered(bool covered) { m_covered = covered; }
    bool IsCovered() const { return m_covered; }
    // Whether `other` draws the same line as this curve: the same points, plotted alike, in
    // the same style and width, whatever its colour.
    bool DrawsAlike(const ABCDPlotCurve& other) const;
    // Equal for curves that draw alike.
    std::size_t DrawnHash() const;

    void RewindData() override;
    bool GetNextData(double& x, double& y) override;
    int GetNextDataBlock(double* x, double* y, int most) override;
    // The radius or intensity itself, also of the plane drawn below the zero line.
    double DataY(double drawnY) const override;

private:
    // The plotted value of a record: radius or intensity, negated when mirrored.
    double Value(double radius, double intensity) const;
    // Calls `line` with the highlight of every pass through z that gets a tip line, and
    // leaves the highlight at the last pass through z.
    template<class Line>
    void ForEachTipLine(double z, double y, const ABCDPlotCurve* otherPlane, Line line);

    std::vector<ABCD::BeamInfo> m_trace;
    size_t m_next = 0;
    bool m_mirrored;
    bool m_radiusMode;
    ABCD::BeamInfo m_highlight;
    bool m_covered = false;
};

// Gives the beam plot's automatic x range the span of the element positions (metres,
// multiplied by the factor), also where no beam reaches; it has no points.
class ABCDDumyCurve : public wxgChart::wxgDataLayer {
public:
    explicit ABCDDumyCurve(double factor);

    void Extend(double position);
    double GetMin() const { return m_min; }
    double GetMax() const { return m_max; }

    void RewindData() override;
    bool GetNextData(double& x, double& y) override;
    bool GetPreferedXRange(double& min, double& max, bool log) override;

private:
    double m_min;
    double m_max;
    double m_factor;
};

// Of the chart's curves that draw alike, all but the last are marked covered, so that they
// are not painted, where the chart draws its curves without smoothing their edges (more
// than wxgChartImage::SmoothCurves of them): there the last covers each such curve pixel
// for pixel. Thousands of beams side by side, or the many alike that a resonator's output
// couplers start, are then drawn once. Elsewhere no curve is covered.
void MarkCoveredCurves(wxgChart::wxgChartImage& chart);

// How tips and data exports name a plane of the beam trace numbered `trace` (from 1):
// "1 sag." or "1 tan.".
wxString PlaneName(long trace, bool mirrored);

// The text of the beam plot's tip for the pointer at (z, y) in axis values: an italic
// header with z and |y|, then, for every curve of the chart that passes there, a bold
// block "<trace number> sag.: " or "tan.: " with the curve's tip lines. Only the header
// when no curve passes. Of the curves' lines, at most `maxLines` are made, whole blocks
// from the first curve on; `more`, when given, receives how many lines the curves after
// them have. The highlights are those of the curves whose lines are made: the others
// have none.
wxString ChartTipText(wxgChart::wxgChartImage& chart, double z, double y, bool intensityMode,
    long maxLines = std::numeric_limits<long>::max(), long* more = nullptr);
