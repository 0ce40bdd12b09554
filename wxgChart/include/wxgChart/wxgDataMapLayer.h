#pragma once

#include "wxgChart/Export.h"
#include "wxgChart/wxgDataLayer.h"

namespace wxgChart {

// A field of values between 0 and 1 on a regular grid, drawn as a colour image whose pixels are
// centred on their grid points. A subclass describes the grid and supplies the values.
class WXGCHART_API wxgDataMapLayer : public wxgDataLayer {
public:
    // One grid axis: the value of index 0, the distance between indices and the number of points.
    struct WXGCHART_API Range {
        double start = 0;
        double step = 0;
        long count = 0;

        void setFromRange(double first, double last, long n);
        double stop() const { return start + (count - 1) * step; }
        bool valid() const { return step > 0 && count > 0; }
        double get(long i) const { return start + i * step; }
        // Indices are kept within 0 .. count - 1; a value that is not a number gives 0.
        long bound_index(long i) const;
        long index(double v) const;
        long floor_index(double v) const;
        long ceil_index(double v) const;
    };

    explicit wxgDataMapLayer(const wxString& title);

    void Paint(cairo_t* cr, wxgChartImage* image) override;
    // The map has no point sequence.
    void RewindData() override;
    bool GetNextData(double& x, double& y) override;
    // The grid's extent; false: the axis takes it without a scan.
    bool GetPreferedXRange(double& min, double& max, bool log) override;
    bool GetPreferedYRange(double xFrom, double xTo, double& min, double& max, bool log) override;

    // Describes the grid; the default hands out the stored grids.
    virtual void GetDataAxes(Range& x, Range& y);
    // The value of column ix and row iy, expected between 0 and 1; NaN leaves the cell transparent.
    virtual double GetMapValue(long ix, long iy) = 0;

    // Blue, green, red of a value into rgb[0..2]: red from its square root, green from its cube,
    // blue from sin(2 pi v); each part below 0 (or not a number) gives 0, above 1 gives 255.
    static void ColourFromValue(double v, unsigned char* rgb);

protected:
    Range m_xgrid;
    Range m_ygrid;

private:
    static bool PreferedRange(const Range& grid, double& min, double& max, bool log);
};

} // namespace wxgChart
