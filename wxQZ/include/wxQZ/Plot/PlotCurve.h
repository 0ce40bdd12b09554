#pragma once

#include "wxQZ/Export.h"

#include <wx/pen.h>

namespace wxQZ {

// The data source of one curve of the plot window: an indexed list of (x, y) points with a pen,
// two flags and the choice of y axis. Subclasses supply the points; the window reads them at
// every paint, for automatic scaling and for drawing.
class WXQZ_API PlotCurve {
public:
    PlotCurve();
    virtual ~PlotCurve();

    virtual long GetCount() = 0;
    // Stores point i and returns true, or returns false when point i is missing (a gap).
    virtual bool GetXY(long i, double& x, double& y) = 0;

    // The range scans below take only points that GetXY reports present, and of them only
    // values that are numbers. Without such a point the outputs stay as they were.
    virtual void GetXRange(double& min, double& max);
    virtual void GetYRange(double& min, double& max);
    // Smallest and largest y among the points whose x lies in [xlo, xhi]; false, with the
    // outputs unchanged, when there is none.
    virtual bool GetYRange(double& min, double& max, double xlo, double xhi);
    virtual void GetXYRange(double& xmin, double& xmax, double& ymin, double& ymax);

    wxPen m_pen;
    // The plot window that lists the curve deletes it with itself.
    bool m_owned = false;
    // Takes part in automatic scaling; a curve without it is still drawn.
    bool m_autoScale = true;
    // 0: the first (left) y axis; any other value: the second (right) one.
    int m_axis = 0;
};

// A view of another curve with every y replaced by its decimal logarithm; a point whose y is
// not positive is missing. This is how a logarithmic y axis comes about.
class WXQZ_API PLogPlotCurve : public PlotCurve {
public:
    // Copies the source's pen, scaling flag and axis; never owns the source.
    explicit PLogPlotCurve(PlotCurve* source = nullptr);
    ~PLogPlotCurve() override;

    long GetCount() override;
    bool GetXY(long i, double& x, double& y) override;

    PlotCurve* m_source;
};

} // namespace wxQZ
