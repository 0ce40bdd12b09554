/*
 * Renders a two-axis chart through a cairo window and checks the result, first as exported PNG,
 * SVG and PDF files read back from disk, then as an image painted in memory. The fixture builds a
 * new frame, window, chart and temporary folder for each test. Pixel positions are worked out from
 * the plot area the chart reports after rendering, not from fixed coordinates.
 */
#include "ChartTestSupport.h"
#include "rtest/WxTest.h"
#include "wxgChart/wxCairoWindow.h"
#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgChartImage.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/mstream.h>

using namespace wxgChart;

namespace {

class ChartExportTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        // Reading the exported PNG back needs its image handler registered.
        wxInitAllImageHandlers();
        frame = new wxFrame(nullptr, wxID_ANY, "chart", wxDefaultPosition, wxSize(420, 320));
        window = new wxCairoWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(400, 300));
        chart = new wxgChartImage;
        window->SetImage(chart, true);
        chart->SetBorder(5);
        x = new wxgXAxisLayer("z [mm]");
        y = new wxgYAxisLayer(wxString::FromUTF8("w [µm²]"));
        chart->DoAddLayer(x);
        chart->DoAddLayer(y);
        // PointsLayer only counts its paints and draws nothing, so the points set the axis ranges
        // while the middle of the plot stays white for the pixel checks.
        chart->DoAddLayer(new charttest::PointsLayer({ { -3.2, 0.13 }, { 47, 7.6 } }, "beam"));
        dir = rtest::MakeTempDir("chart");
    }
    wxFrame* frame = nullptr;
    wxCairoWindow* window = nullptr;
    wxgChartImage* chart = nullptr;
    wxgXAxisLayer* x = nullptr;
    wxgYAxisLayer* y = nullptr;
    std::string dir;
};

} // namespace

TEST_F(ChartExportTest, TwoAxesGoToPngSvgAndPdf)
{
    // The three calls differ only in the file name's ending, which selects the format.
    ASSERT_TRUE(window->Export(wxString::FromUTF8(dir + "/chart.png"), 400, 300));
    ASSERT_TRUE(window->Export(wxString::FromUTF8(dir + "/chart.svg"), 400, 300));
    ASSERT_TRUE(window->Export(wxString::FromUTF8(dir + "/chart.pdf"), 400, 300));

    const std::string png = rtest::ReadFile(dir + "/chart.png");
    // The stream reads from the string's own buffer, so png must outlive it.
    wxMemoryInputStream in(png.data(), png.size());
    wxImage picture(in, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(picture.IsOk());
    ASSERT_EQ(picture.GetWidth(), 400);
    double px = 0, py = 0, pw = 0, ph = 0;
    chart->GetPlotArea(&px, &py, &pw, &ph);
    EXPECT_GT(px, 5);
    // 295 is the height of 300 less the border of 5.
    EXPECT_LT(py + ph, 295);
    // The bottom axis line is black under the plot area, the plot area itself white.
    const int lineY = static_cast<int>(std::ceil(py + ph - 1));
    // A bottom edge at 270.4 gives row ceil(269.4) = 270, one at exactly 270 gives row 269.
    EXPECT_EQ(picture.GetRed(static_cast<int>(px + pw / 2), lineY), 0);
    EXPECT_EQ(picture.GetRed(static_cast<int>(px + pw / 2), static_cast<int>(py + ph / 2)), 255);
    EXPECT_EQ(picture.GetRed(2, 2), 255); // the white background inside the border

    // Ranges follow the data: x from -10 to 50, y from 0 to 8.
    double min = 0, max = 0;
    x->GetAutoRange(min, max);
    EXPECT_EQ(min, -10);
    EXPECT_EQ(max, 50);
    y->GetAutoRange(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 8);

    const std::string svg = rtest::ReadFile(dir + "/chart.svg");
    EXPECT_EQ(svg.substr(0, 5), "<?xml");
    EXPECT_NE(svg.find("<path"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    const std::string pdf = rtest::ReadFile(dir + "/chart.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // The end marker shows that the file was written to its end.
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
}

TEST_F(ChartExportTest, OnScreenAndBitmapRenderingsAgree)
{
    auto* probe = new charttest::PaintProbe;
    chart->DoAddLayer(probe);
    frame->Show();
    ASSERT_TRUE(rtest::PumpUntil([&] { return probe->paints > 0; }));
    // Passing false leaves the pixels uncleared, so the colours checked below must come from
    // PaintToImage.
    wxImage picture(400, 300, false);
    ASSERT_TRUE(window->PaintToImage(picture));
    double px = 0, py = 0, pw = 0, ph = 0;
    chart->GetPlotArea(&px, &py, &pw, &ph);
    EXPECT_EQ(picture.GetRed(static_cast<int>(std::ceil(px - 1)), static_cast<int>(py + ph / 2)), 0);
    EXPECT_EQ(picture.GetGreen(static_cast<int>(px + pw / 2), static_cast<int>(py + ph / 2)), 255);
}
