#pragma once

#include "wxgChart/Export.h"
#include "wxgChart/wxgAxisMapping.h"
#include "wxgChart/wxgLabel.h"
#include "wxgChart/wxgLayer.h"
#include "wxgChart/wxgLineStyle.h"
#include "wxgChart/wxgPathSink.h"

#include <utility>
#include <vector>

namespace wxgChart {

class wxgDataLayer;

// Offsets c (0 <= c <= extent, within rounding noise) of the ticks whose coordinate along the
// axis, measured from the axis start, lies on the axis; pairs of (tick index, offset).
WXGCHART_API std::vector<std::pair<size_t, double>> VisibleOffsets(
    const std::vector<double>& coords, double extent);

// The values as "%.<least>g" writes them, with as many more significant digits as it takes for
// every text to tell its value from the neighbouring ones.
WXGCHART_API std::vector<wxString> ValueLabels(const std::vector<double>& values, int least);

// The labels of ascending ticks as "%g" writes them, with as many more significant digits as
// it takes for every label to tell its tick from the neighbouring ones: 1000 to 1000.01 in
// steps of 0.001 reads "1000", "1000.001", ..., "1000.01", while 0, 25, 50 stay as they are.
WXGCHART_API std::vector<wxString> TickLabels(const std::vector<double>& ticks);

// Every how many tick labels one is drawn so that labels of the largest extent fit along the axis:
// 1 for fewer than three labels.
WXGCHART_API size_t LabelStride(size_t labels, double axisExtent, double largestLabelExtent);

// Maps the values of one direction to surface pixels and draws the axis: line, ticks, tick
// labels, label and grid. A bound that is NaN is automatic.
class WXGCHART_API wxgAxisLayer : public wxgLayer {
public:
    wxgAxisLayer(const wxString& label, int alignment);
    ~wxgAxisLayer() override;

    wxgLabel& Label() { return m_label; }
    wxgLabel GetLabel() const { return m_label; }
    void SetLabel(const wxgLabel& label) { m_label = label; }
    void SetLabel(const wxString& text) { m_label.m_text = text; }

    wxgLabel& TicsFormat() { return m_ticsFormat; }
    wxgLabel GetTicsFormat() const { return m_ticsFormat; }
    void SetTicsFormat(const wxgLabel& format) { m_ticsFormat = format; }

    wxgLineStyle& LineStyle() { return m_lineStyle; }
    wxgLineStyle GetLineStyle() const { return m_lineStyle; }
    void SetLineStyle(const wxgLineStyle& style) { m_lineStyle = style; }

    // Style NoLine switches the grid off.
    wxgLineStyle& Grid() { return m_grid; }

    double& TicsLength() { return m_ticsLength; }
    double GetTicsLength() const { return m_ticsLength; }
    void SetTicsLength(double length) { m_ticsLength = length; }

    bool IsFitToRange() const { return m_fitToRange; }
    void SetFitToRange(bool fit) { m_fitToRange = fit; }

    bool IsLogScale() const { return m_logScale; }
    // Switching on makes a user bound at or below zero automatic.
    void SetLogScale(bool on);

    // The user range. A bound that is not a finite number, or that is not positive on a
    // logarithmic axis, becomes automatic.
    virtual void SetRange(double min, double max);
    // "min:max"; an empty side is automatic, a number alone sets the minimum.
    void SetRange(const wxString& text);
    void ResetRange();
    void GetRange(double& min, double& max) const;
    // The user range as "min:max" with "%g"; automatic sides are empty.
    wxString GetRange() const;

    // The final range of the last ComputeRange.
    void GetAutoRange(double& min, double& max) const;

    // NaN, or not positive on a logarithmic axis: such values cannot be shown and mark gaps.
    bool IsValueNaN(double v) const;
    bool InRange(double v) const;
    // The mapping of values to pixels as laid out now.
    virtual wxgAxisMapping GetMapping() const = 0;

    // Final range and ticks from the data range (a, b), keeping the user's bounds where set.
    virtual void ComputeRange(double a, double b);

    double ToCoord(double v) const { return GetMapping().ToCoord(v); }
    virtual double ToValue(double coord) const = 0;
    // Pixels per scale unit.
    virtual double GetDiscretization() const = 0;

    // Data range of data layers along x, or along y within each layer's visible x range.
    virtual void DetermineXRange(std::vector<wxgDataLayer*>& layers, double& min, double& max);
    virtual void DetermineYRange(std::vector<wxgDataLayer*>& layers, double& min, double& max);

    static double CeilToMultiple(double v, double step);
    static double FloorToMultiple(double v, double step);
    // 10 to the power floor(log10(range)).
    static double GetTicsIncrementFromRange(double range);

    // The ticks of the last ComputeRange, as values: powers of ten on a logarithmic axis that
    // spans a decade or more, round values on one that spans less.
    std::vector<double> getAllTics() const;
    // The default format "%g" gives TickLabels; another format is used as it stands.
    std::vector<wxString> getLabels(const std::vector<double>& tics) const;
    // Largest width and largest height of the labels drawn with the tics format.
    std::pair<double, double> getMaxExtents(cairo_t* cr, const std::vector<wxString>& labels) const;
    double GetTicsIncrement() const { return m_ticsIncrement; }

    // Drawing pieces, in the axis' own frame: the origin on the axis line, "along" running with
    // the axis from its start and "across" pointing away from the plot for positive lengths.
    // The line, the ticks and the grid are paths, each stroked.
    void paintAxis(wxgPathSink& sink) const;
    void paintTics(wxgPathSink& sink, const std::vector<double>& tics, double length) const;
    // Returns the largest label extent across the axis.
    double paintTicLabels(cairo_t* cr, const std::vector<double>& tics, double offset) const;
    // How far the tick labels that an axis `extent` pixels long draws reach beyond its start
    // (left or top end) and beyond its end, in pixels; 0 where they stay within.
    std::pair<double, double> LabelOverhang(cairo_t* cr, double extent) const;
    void paintLabel(cairo_t* cr, double offset) const;
    // A grid line of `length` across the plot at every visible tick but the axis start.
    void paintGrid(wxgPathSink& sink, const std::vector<double>& tics, double length) const;

    // Aligns the axis with the plot area and draws it.
    void Paint(cairo_t* cr, wxgChartImage* image) override;
    // Sizes the layer across the axis from its tick labels, label and ticks; runs after ComputeRange.
    virtual void PostPrepare(cairo_t* cr, wxgChartImage* image);

protected:
    std::pair<double, double> computeLogIndependentRange(double a, double b) const;
    std::pair<double, double> computeTicsRange(
        double inc, double lo, double hi, bool outLow, bool outHigh) const;
    std::pair<double, double> computeTicsRangeAndAdjustIncrement(
        double& inc, double lo, double hi, bool outLow, bool outHigh) const;
    void extendLogIndependentRangeTo(double lo, double hi, bool setLow, bool setHigh);
    // The ticks of a linear axis over the range, those inside it.
    std::vector<double> RoundTicsWithinRange() const;
    void assignAutoRangeFromLogIndependentRange(double lo, double hi);
    // The scale and range part of the mapping, shared by both directions.
    wxgAxisMapping BaseMapping() const;
    // The value at a position of the linear scale used for mapping.
    double FromScale(double s) const;

    // One scan serves both directions: along x, or along y within each layer's visible x range.
    void DetermineRange(std::vector<wxgDataLayer*>& layers, bool alongY, double& min, double& max) const;
    // Length of the axis in pixels, and its ticks that lie on it with their offsets from its start.
    double Extent() const;
    std::vector<std::pair<size_t, double>> VisibleTics(const std::vector<double>& tics) const;
    std::vector<std::pair<size_t, double>> VisibleTics(const std::vector<double>& tics, double extent) const;
    // The tick labels an axis `extent` pixels long draws, with their offsets along it, as copies
    // of the tics format; `largest` gets the largest label width and height.
    std::vector<std::pair<double, wxgLabel>> DrawnLabels(cairo_t* cr, const std::vector<double>& tics,
        double extent, std::pair<double, double>& largest) const;
    // A point of the axis' own frame in the context's coordinates.
    void FramePoint(double along, double across, double& x, double& y) const;

    // Orientation of the drawing: true for x axes.
    virtual bool IsHorizontal() const = 0;
    // +1 when positive tick lengths point right or down, -1 when left or up.
    virtual double TickSign() const = 0;

    bool m_fitToRange;
    double m_userMin;
    double m_userMax;
    double m_rangeMin;
    double m_rangeMax;
    double m_scaleMin;
    double m_scaleMax;
    double m_ticsMin;
    double m_ticsMax;
    double m_ticsIncrement;
    bool m_logScale;
    wxgLabel m_label;
    wxgLabel m_ticsFormat;
    double m_ticsLength;
    wxgLineStyle m_lineStyle;
    wxgLineStyle m_grid;
};

// A horizontal axis at the bottom (or the top) of the plot area.
class WXGCHART_API wxgXAxisLayer : public wxgAxisLayer {
public:
    explicit wxgXAxisLayer(const wxString& label = wxString(), bool top = false);

    wxgAxisMapping GetMapping() const override;
    double ToValue(double coord) const override;
    double GetDiscretization() const override;

protected:
    bool IsHorizontal() const override { return true; }
    double TickSign() const override;
};

// A vertical axis at the left (or the right) of the plot area; larger values are higher up.
class WXGCHART_API wxgYAxisLayer : public wxgAxisLayer {
public:
    explicit wxgYAxisLayer(const wxString& label = wxString(), bool right = false);

    wxgAxisMapping GetMapping() const override;
    double ToValue(double coord) const override;
    double GetDiscretization() const override;

protected:
    bool IsHorizontal() const override { return false; }
    double TickSign() const override;
};

} // namespace wxgChart
