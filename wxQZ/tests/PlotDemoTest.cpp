// Every plot window of the framework on screen at once, each with curves on both y axes.
#include "PlotTestSupport.h"
#include "rtest/WxTest.h"
#include "wxQZ/Plot/FWHMPlotWindow.h"
#include "wxQZ/Plot/LimitsPlotWindow.h"
#include "wxQZ/Plot/PlotWindow.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <wx/frame.h>
#include <wx/sizer.h>

using plottest::VectorCurve;

namespace {

// Puts two curves of its own into any of the plot window types and counts the finished paints. The
// base class is a template parameter, so its members must be reached through this-> or the
// compiler does not look for them there.
template<class Window>
class Shown : public Window {
public:
    Shown(wxWindow* parent, const wxString& title)
        : Window(parent, wxID_ANY, wxDefaultPosition, wxSize(360, 260))
    {
        this->m_title = title;
        this->SetXCaption("z (mm)");
        this->SetYCaption(wxString::FromUTF8("w (µm)"));
        this->SetY2Caption("P (W)");
        std::vector<double> x, gauss, ramp;
        // 201 samples from -5 to 5. The ramp runs from 100 + 20 * -5 = 0 up to 200, which is the
        // second y range the test expects, and the Gaussian peaks at 3.
        for (int i = 0; i <= 200; ++i) {
            x.push_back(i * 0.05 - 5);
            gauss.push_back(3 * std::exp(-0.5 * x.back() * x.back()));
            ramp.push_back(100 + 20 * x.back());
        }
        m_left = std::make_unique<VectorCurve>(x, gauss);
        m_left->m_pen = *wxQZ::PlotWindow::COLORS[0];
        m_right = std::make_unique<VectorCurve>(x, ramp, std::set<long> {}, 1);
        m_right->m_pen = *wxQZ::PlotWindow::COLORS[1];
        // The window's list holds bare pointers, while the unique_ptr members keep ownership.
        this->m_curves = { m_left.get(), m_right.get() };
    }
    // The members are destroyed after this body but before the base class, so the list is emptied
    // here; otherwise the base destructor would run with pointers to deleted curves.
    ~Shown() override { this->m_curves.clear(); }

    void DoPaint(wxDC& dc, int x, int y, int w, int h) override
    {
        Window::DoPaint(dc, x, y, w, h);
        // Counted after the base class has painted, so a count above zero means that a whole paint
        // has finished and the axes are laid out.
        ++paints;
    }
    int paints = 0;

private:
    std::unique_ptr<VectorCurve> m_left;
    std::unique_ptr<VectorCurve> m_right;
};

class PlotDemoTest : public rtest::WxTest { };

TEST_F(PlotDemoTest, EveryWindowShowsBothYAxes)
{
    // The windows are children of the frame, which deletes them, and SetSizer gives it the sizer
    // too; none of them may be deleted here.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Plot windows", wxDefaultPosition, wxSize(760, 580));
    auto* grid = new wxGridSizer(2, 2, 4, 4);
    auto* plain = new Shown<wxQZ::PlotWindow>(frame, "PlotWindow");
    auto* fwhm = new Shown<wxQZ::FWHMPlotWindow>(frame, "FWHMPlotWindow");
    auto* autoFwhm = new Shown<wxQZ::AutoFWHMPlotWindow>(frame, "AutoFWHMPlotWindow");
    auto* limits = new Shown<wxQZ::LimitsPlotWindow>(frame, "LimitsPlotWindow");
    // Set before the first paint; the checks at the end show that painting leaves the limits as
    // they are.
    limits->SetLimits(-1, 2);
    for (wxWindow* w : std::initializer_list<wxWindow*> { plain, fwhm, autoFwhm, limits })
        grid->Add(w, 1, wxEXPAND);
    frame->SetSizer(grid);
    frame->Show();
    // Painting happens only while events are handled, so the test pumps them until each window has
    // painted at least once. The axis checks below depend on that.
    ASSERT_TRUE(rtest::PumpUntil(
        [&] { return plain->paints > 0 && fwhm->paints > 0 && autoFwhm->paints > 0 && limits->paints > 0; }));

    for (wxQZ::PlotWindow* w : std::initializer_list<wxQZ::PlotWindow*> { plain, fwhm, autoFwhm, limits }) {
        SCOPED_TRACE(w->m_title.utf8_string());
        EXPECT_TRUE(w->m_xAxis->m_valid);
        EXPECT_TRUE(w->m_yAxis->m_valid);
        EXPECT_TRUE(w->m_y2Axis->m_valid);
        EXPECT_LT(w->m_yAxis->m_left, w->m_xAxis->m_left);
        // The second y axis starts exactly at the right end of the x axis, with no gap between
        // them.
        EXPECT_EQ(w->m_y2Axis->m_left, w->m_xAxis->m_left + w->m_xAxis->m_width);
        double min = 0, max = 0;
        w->GetY2Range(min, max);
        EXPECT_NEAR(min, 0, 1e-9);
        EXPECT_NEAR(max, 200, 1e-9);
    }
    // The automatic FWHM window: the Gaussian's half maximum starts at −√(2 ln 2); the ramp
    // 100 + 20 z crosses its half maximum 100 at z = 0 and peaks at its end, z = 5. The union
    // [−1.18, 5] widens by 1.5 times the larger width 5 on each side.
    double min = 0, max = 0;
    autoFwhm->GetXRange(min, max);
    EXPECT_NEAR(min, -std::sqrt(2 * std::log(2.0)) - 7.5, 0.001);
    EXPECT_NEAR(max, 5 + 7.5, 1e-9);
    EXPECT_DOUBLE_EQ(limits->GetLowerLimit(), -1);
    EXPECT_DOUBLE_EQ(limits->GetUpperLimit(), 2);
}

} // namespace
