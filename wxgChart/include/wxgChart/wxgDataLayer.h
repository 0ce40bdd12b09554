#pragma once

#include "wxgChart/Export.h"
#include "wxgChart/wxgLayer.h"
#include "wxgChart/wxgLineStyle.h"
#include "wxgChart/wxgSymbol.h"

namespace wxgChart {

class wxgAxisLayer;

// The way a chart gets its data: a layer that hands out its points one by one when asked and
// is plotted against one x axis and one y axis. The chart image binds the axes.
class WXGCHART_API wxgDataLayer : public wxgLayer {
public:
    explicit wxgDataLayer(const wxString& title);
    ~wxgDataLayer() override;

    // Restarts the point sequence.
    virtual void RewindData() = 0;
    // Stores the next point and returns true, or returns false at the end (and keeps doing so).
    virtual bool GetNextData(double& x, double& y) = 0;

    virtual bool HasIndexedDataAccess() const;
    // Random access; the defaults throw the text "No directly accessible!".
    virtual long GetCount() const;
    virtual double GetX(long i) const;
    virtual double GetY(long i) const;

    // Returning false with min and max set gives the range without a scan (a NaN side adds
    // nothing); returning true asks the axis to scan the points. The defaults ask for a scan.
    virtual bool GetPreferedXRange(double& min, double& max, bool log);
    virtual bool GetPreferedYRange(double xFrom, double xTo, double& min, double& max, bool log);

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
};

} // namespace wxgChart
