#pragma once

#include <wx/window.h>

class ABCDFile;
class PlotTipWindow;

// The beam along the optical axis of one document: for every sub-beam the radius (or the
// intensity) against z, the sagittal plane above the zero line and the tangential plane
// below it, in the colour of its wavelength; above the plot the strip of element images
// and cavity stabilities. While the pointer is over the plot a tip lists the beam at the
// pointer's z, as far as the screen holds its lines, and marks it on the curves; whenever
// the plot is built anew the tip and the marks go. The axis ranges the user sets are kept
// per document and per mode in the document's transient variables "x", "y:waist" and
// "y:int". A paint that fails leaves the plot empty and says why, as a failed evaluation
// does.
//
// The chart is a child window named "wxgChartWindow".
class ABCDPlotWindow : public wxWindow {
public:
    explicit ABCDPlotWindow(wxWindow* parent);
    ~ABCDPlotWindow() override;
    ABCDPlotWindow(const ABCDPlotWindow&) = delete;
    ABCDPlotWindow& operator=(const ABCDPlotWindow&) = delete;

    // Makes `file` (null allowed) the current document and evaluates it anew. A document
    // that is replaced first gets the current axis ranges; the new one's are restored.
    // The current document must stay alive until it is replaced or forgotten. A document
    // whose evaluation goes beyond a bound on its work shows no beam, which the log tells.
    void SetFile(ABCDFile* file);
    // Drops the current document without writing anything into it, for a document that
    // is closing while the plot is not shown; the plot is emptied.
    void ForgetFile();
    ABCDFile* GetFile() const;
    // Radius (false) or intensity (true); each mode keeps its own y range. The plot shows
    // the mode after the next SetFile.
    void SetIntensityMode(bool on);
    // The tip shown now, or null.
    PlotTipWindow* GetTip() const;

    class Impl;

private:
    Impl* m_impl;
};
