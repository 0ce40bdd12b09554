#pragma once

#include "wxQZ/Plot/PlotWindowConfigDlg.h"

namespace wxQZ {

// A plot window class T whose axis settings the user can change in the settings dialog.
template<class T>
class PlotWindowConfig : public T {
public:
    using T::T;

    virtual void ShowConfigDlg() { ShowPlotWindowConfigDlg(this); }
};

} // namespace wxQZ
