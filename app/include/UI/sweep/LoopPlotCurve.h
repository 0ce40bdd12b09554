#pragma once

#include <vector>
#include <wxgChart/wxgDataLayer.h>

// One curve of a sweep: a value per step at evenly spaced x, a quiet NaN (a gap) for
// every step not computed.
class LoopPlotCurve : public wxgChart::wxgDataLayer {
public:
    LoopPlotCurve(double start, double step, long count);

    void RewindData() override;
    bool GetNextData(double& x, double& y) override;
    double GetX(long i) const override;
    virtual long GetPointCount() const;

    void SetValue(long i, double y) { m_values[static_cast<size_t>(i)] = y; }
    double GetValue(long i) const { return m_values[static_cast<size_t>(i)]; }

private:
    long m_index = 0;
    double m_start;
    double m_step;
    std::vector<double> m_values;
};
