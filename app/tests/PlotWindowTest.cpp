/*
 * Checks how the chart window styles its curves, labels its axes and lays itself out. The fixture
 * builds a chart in a frame that it never shows; tests add two-point curves or set labels, then
 * read the result back from the chart's layers. Much of it turns on the axis and text layers that
 * the window remembers between calls: a setter reuses such a layer while it exists and makes a new
 * one after it has been removed. Layout is tested by painting into an image.
 */
#include "UI/plot/PlotWindow.h"

#include "rtest/WxTest.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include <wx/frame.h>
#include <wxgChart/wxgAxisLayer.h>
#include <wxgChart/wxgDataLayer.h>
#include <wxgChart/wxgTextLayer.h>

namespace {

// A curve of two points.
class Line : public wxgChart::wxgDataLayer {
public:
    Line()
        : wxgDataLayer(wxString())
    {
    }
    void RewindData() override { m_next = 0; }
    bool GetNextData(double& x, double& y) override
    {
        // Yields (0, 0) and (1, 1), then reports the end until RewindData starts it over.
        if (m_next >= 2)
            return false;
        x = y = m_next++;
        return true;
    }

private:
    int m_next = 0;
};

// Holds the frame and chart that each test gets anew. The base class is set up first, before any
// window is made.
class PlotWindowTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "chart", wxDefaultPosition, wxSize(400, 300));
        chart = new wxgChart::PlotWindow(frame, wxID_ANY);
    }
    std::vector<wxgChart::wxgDataLayer*> AddCurves(int n)
    {
        std::vector<wxgChart::wxgDataLayer*> curves;
        for (int i = 0; i < n; ++i) {
            curves.push_back(new Line);
            // The raw pointers are also handed back, so that a test can tell which curve stands at
            // which position after a removal.
            chart->DoAddLayer(curves.back(), 0);
        }
        return curves;
    }
    // Colour and pen style of every curve in order.
    std::vector<std::pair<wxColour, int>> Styles()
    {
        std::vector<std::pair<wxColour, int>> styles;
        for (long i = 0; i < chart->GetDataCount(); ++i)
            styles.emplace_back(
                chart->GetData(i)->LineStyle().m_colour, chart->GetData(i)->LineStyle().m_style);
        return styles;
    }
    wxFrame* frame = nullptr;
    wxgChart::PlotWindow* chart = nullptr;
};

const wxColour DarkGreen(0, 80, 0);

} // namespace

TEST_F(PlotWindowTest, CurvesCycleThroughColoursAndPens)
{
    // The qualifier picks the chart image's border, as wxWindow has a GetBorder of its own.
    EXPECT_EQ(chart->wxgChartImage::GetBorder(), 5);
    AddCurves(5);
    chart->UpdateLineStyles();
    using S = std::pair<wxColour, int>;
    // Colours repeat after three curves and pens after four, each counted by position. Curve 3 is
    // red again (3 mod 3 = 0) but has pen 3; curve 4 is blue (4 mod 3 = 1) with pen 0 (4 mod 4).
    const std::vector<S> five = { S(*wxRED, 0), S(*wxBLUE, 1), S(DarkGreen, 2), S(*wxRED, 3), S(*wxBLUE, 0) };
    EXPECT_EQ(Styles(), five);
    EXPECT_EQ(chart->GetData(4)->LineStyle().m_width, 2); // width stays
}

TEST_F(PlotWindowTest, RemovingACurveRestylesTheRestByPosition)
{
    std::vector<wxgChart::wxgDataLayer*> curves = AddCurves(4);
    chart->UpdateLineStyles();
    chart->RemoveData(1);
    ASSERT_EQ(chart->GetDataCount(), 3);
    // The curve that was third has moved up to position 1. No second UpdateLineStyles is called,
    // so the removal itself must turn it from dark green with pen 2 to blue with pen 1.
    EXPECT_EQ(chart->GetData(1), curves[2]);
    using S = std::pair<wxColour, int>;
    const std::vector<S> three = { S(*wxRED, 0), S(*wxBLUE, 1), S(DarkGreen, 2) };
    EXPECT_EQ(Styles(), three);
}

TEST_F(PlotWindowTest, LabelsAreMadeOnceAndRelabelledAfterwards)
{
    chart->SetYLabel("first");
    chart->SetYLabel("second");
    ASSERT_EQ(chart->GetYAxisCount(), 1);
    wxgChart::wxgYAxisLayer* axis = chart->GetYAxisLayer();
    // The axis the window remembers is the very one in the chart's list, not a copy.
    ASSERT_EQ(axis, chart->GetYAxis(0));
    EXPECT_EQ(axis->Label().m_text, "second");
    EXPECT_EQ(axis->Label().m_font, "Arial,bold,12");
    EXPECT_EQ(axis->Label().m_extraWidth, 10);
    EXPECT_TRUE(axis->IsFitToRange());

    chart->SetY2Label("right");
    ASSERT_NE(chart->GetY2AxisLayer(), nullptr);
    EXPECT_NE(chart->GetY2AxisLayer(), axis);
    // The right-hand axis is counted among the y axes too.
    EXPECT_EQ(chart->GetYAxisCount(), 2);

    chart->SetCentreText("no data");
    chart->SetCentreText("still no data");
    wxgChart::wxgTextLayer* text = chart->GetCentreTextLayer();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText().m_text, "still no data");
    EXPECT_EQ(text->GetFont(), "Arial,bold,12");
    EXPECT_EQ(text->GetColor(), *wxRED);
    EXPECT_EQ(text->GetAlignment(), 0x330);
}

TEST_F(PlotWindowTest, XLabelOfAnExistingAxisChangesOnlyItsText)
{
    AddCurves(1); // the image makes default axes for its first curve
    ASSERT_EQ(chart->GetXAxisCount(), 1);
    // Read before the label is set, to show that an axis the window did not create keeps its own
    // font.
    const wxString font = chart->GetXAxis(0)->Label().m_font;
    chart->SetXLabel("z (mm)");
    EXPECT_EQ(chart->GetXAxisCount(), 1);
    EXPECT_EQ(chart->GetXAxis(0)->Label().m_text, "z (mm)");
    EXPECT_EQ(chart->GetXAxis(0)->Label().m_font, font);

    // A y axis the window did not make is left alone: it adds its own beside it.
    wxgChart::wxgAxisLayer* foreign = chart->GetYAxis(0);
    chart->SetYLabel("mine");
    EXPECT_EQ(chart->GetYAxisCount(), 2);
    EXPECT_NE(chart->GetYAxisLayer(), foreign);
    // The window's own axis comes after the default one, at index 1, and is the one GetYAxisLayer
    // returns from then on.
    EXPECT_EQ(chart->GetYAxisLayer(), chart->GetYAxis(1));
    EXPECT_EQ(foreign->Label().m_text, wxString());
}

TEST_F(PlotWindowTest, XLabelOfAnEmptyChartMakesTheAxis)
{
    chart->SetXLabel("x");
    ASSERT_EQ(chart->GetXAxisCount(), 1);
    // Here the window creates the x axis itself, so the axis gets the window's label font and is
    // fitted to the range, unlike an existing axis, where only the text changes.
    EXPECT_EQ(chart->GetXAxis(0)->Label().m_font, "Arial,bold,12");
    EXPECT_TRUE(chart->GetXAxis(0)->IsFitToRange());
}

TEST_F(PlotWindowTest, ClearAllAndRemovalsForgetTheRememberedLayers)
{
    chart->SetYLabel("y");
    chart->SetCentreText("text");
    chart->ClearAll();
    EXPECT_EQ(chart->GetLayerCount(), 0);
    EXPECT_EQ(chart->GetYAxisLayer(), nullptr);
    EXPECT_EQ(chart->GetCentreTextLayer(), nullptr);
    chart->SetYLabel("again");
    chart->SetCentreText("again");
    // One axis and one text: both setters made new layers instead of writing to the cleared ones.
    EXPECT_EQ(chart->GetLayerCount(), 2);
    EXPECT_EQ(chart->GetYAxisLayer()->Label().m_text, "again");

    // Removed through the window or behind its back through the image: the next
    // setter makes a fresh layer and touches nothing that is gone.
    chart->RemoveLayer(chart->GetYAxisLayer());
    EXPECT_EQ(chart->GetYAxisLayer(), nullptr);
    chart->SetYLabel("fresh");
    EXPECT_EQ(chart->GetYAxisCount(), 1);
    // The qualified call runs the image's RemoveLayer directly, bypassing the window's. The setter
    // that follows must therefore find out for itself that its remembered layer is gone.
    chart->wxgChartImage::RemoveLayer(chart->GetCentreTextLayer());
    chart->SetCentreText("fresh");
    ASSERT_NE(chart->GetCentreTextLayer(), nullptr);
    EXPECT_EQ(chart->GetCentreTextLayer()->GetText().m_text, "fresh");
    chart->wxgChartImage::RemoveLayer(chart->GetYAxisLayer());
    chart->SetYLabel("fresher");
    // A count of 1 shows that the removed axis is gone and that exactly one new axis took its
    // place.
    EXPECT_EQ(chart->GetYAxisCount(), 1);
    EXPECT_EQ(chart->GetYAxisLayer()->Label().m_text, "fresher");
}

TEST_F(PlotWindowTest, RedrawLaysOutAgain)
{
    chart->SetXLabel("x");
    chart->SetYLabel("a label");
    AddCurves(1);
    wxImage picture(300, 200, false);
    ASSERT_TRUE(chart->PaintToImage(picture));
    double x = 0, y = 0, w = 0, h = 0;
    // The rectangle is read after a paint, since painting is what brings the layout up to date.
    chart->GetYAxisLayer()->GetRect(x, y, w, h);
    const double before = w;
    // A larger label font takes more room once the chart is laid out again.
    chart->GetYAxisLayer()->Label().m_font = "Arial,bold,40";
    ASSERT_TRUE(chart->PaintToImage(picture));
    chart->GetYAxisLayer()->GetRect(x, y, w, h);
    // Changing the font alone does not move anything: painting again reuses the earlier layout
    // until Redraw asks for a new one.
    EXPECT_EQ(w, before);
    chart->Redraw();
    ASSERT_TRUE(chart->PaintToImage(picture));
    chart->GetYAxisLayer()->GetRect(x, y, w, h);
    EXPECT_GT(w, before + 20);
}
