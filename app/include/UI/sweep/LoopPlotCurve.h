#pragma once

#include <vector>
#include <wxgChart/wxgDataLayer.h>

// One curve of a sweep: a value per step at evenly spaced x, a quiet NaN (a gap) for
// every step not computed. The values are held up to the last step given one, so a run
// cancelled early holds no room for the steps it never computed.
class LoopPlotCurve : public wxgChart::wxgDataLayer {
public:
    LoopPlotCurve(double start, double step, long count);

    void RewindData() override;
    bool GetNextData(double& x, double& y) override;
    double GetX(long i) const override;
    virtual long GetPointCount() const;

    // i below the point count.
    void SetValue(long i, double y);
    double GetValue(long i) const;

private:
    long m_index = 0;
    double m_start;
    double m_step;
    long m_count;
    std::vector<double> m_values;
};
