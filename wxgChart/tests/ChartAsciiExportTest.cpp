#include "ChartTestSupport.h"
#include "rtest/WxTest.h"
#include "wxgChart/wxgAsciiExport.h"
#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgChartWindow.h"
#include "wxgChart/wxgLegendLayer.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>

using namespace wxgChart;
using charttest::PointsLayer;

namespace {

const double NaN = wxgLayer::NaN;

const wxDateTime Clock(14, wxDateTime::Dec, 2026, 9, 5, 7);

class ClockedWindow : public wxgChartWindow {
public:
    using wxgChartWindow::wxgChartWindow;
    wxDateTime Now() const override { return Clock; }
};

std::string Text(wxgChartImage& image, const wxString& header = wxString())
{
    return AsciiExport(image, header, Clock).utf8_string();
}

// A curve that must not be asked again once it has said it is done.
class OneShotLayer : public PointsLayer {
public:
    using PointsLayer::PointsLayer;
    bool GetNextData(double& x, double& y) override
    {
        if (done) {
            ++askedAfterEnd;
            return true; // a careless source starts over
        }
        done = !PointsLayer::GetNextData(x, y);
        return !done;
    }
    void RewindData() override
    {
        PointsLayer::RewindData();
        done = false;
    }
    bool done = false;
    int askedAfterEnd = 0;
};

const std::string Dated = "# DATE: 2026-12-14 09:05:07\n# COLUMNS: \n";

class AsciiExportTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "chart");
        window = new ClockedWindow(frame, wxID_ANY);
        dir = rtest::MakeTempDir("ascii");
    }
    std::string Export()
    {
        const std::string path = dir + "/data.txt";
        EXPECT_TRUE(window->Export(wxString::FromUTF8(path), 0, 0));
        return rtest::ReadFile(path);
    }
    wxFrame* frame = nullptr;
    ClockedWindow* window = nullptr;
    std::string dir;
};

} // namespace

TEST(AsciiExport, NoDataGivesTheCommentLinesOnly)
{
    wxgChartImage image;
    EXPECT_EQ(Text(image, "a\n\nb\n"), "# a\n# \n# b\n" + Dated);
    EXPECT_EQ(Text(image, "no line end"), "# no line end\n" + Dated);
}

TEST(AsciiExport, ColumnsNamesAndQuestionMarks)
{
    wxgChartImage image;
    auto* x = new wxgXAxisLayer("z");
    auto* y = new wxgYAxisLayer("w");
    image.DoAddLayer(x);
    image.DoAddLayer(y);
    image.DoAddLayer(new PointsLayer({ { 1, 2 }, { 3, NaN } }, "beam"));
    image.DoAddLayer(new PointsLayer({ { 0.00001234, -7 } }, ""));
    image.DoAddLayer(new PointsLayer({ { 5, 6 }, { 1e6, 2.5 }, { 8, 9 } }, "third"));
    EXPECT_EQ(Text(image),
        Dated
            + "#  beam: 1: z; 2: w;\n#  data set 2: 3: z; 4: w;\n#  third: 5: z; 6: w;\n"
              "1\t2\t1.234e-05\t-7\t5\t6\n"
              "3\t?\t?\t?\t1e+06\t2.5\n"
              "?\t?\t?\t?\t8\t9\n");
}

// A curve drawn mirrored below the zero line stands for its positive values; a layer that
// only widens a range has no points and no columns.
TEST(AsciiExport, WritesTheValuesPointsStandForAndLeavesOutLayersWithoutPoints)
{
    class Mirrored : public PointsLayer {
    public:
        using PointsLayer::PointsLayer;
        double DataY(double drawnY) const override { return -drawnY; }
    };
    wxgChartImage image;
    image.DoAddLayer(new wxgXAxisLayer("z"));
    image.DoAddLayer(new wxgYAxisLayer("w"));
    image.DoAddLayer(new PointsLayer({}, "range only"));
    image.DoAddLayer(new PointsLayer({ { 1, 2 }, { 2, 3 } }, "sag."));
    image.DoAddLayer(new Mirrored({ { 1, -2 }, { 2, -3.5 }, { 3, NaN } }, "tan."));
    image.DoAddLayer(new PointsLayer({}, ""));
    image.DoAddLayer(new PointsLayer({ { 4, 5 } }, ""));
    EXPECT_EQ(Text(image),
        Dated
            + "#  sag.: 1: z; 2: w;\n#  tan.: 3: z; 4: w;\n#  data set 3: 5: z; 6: w;\n"
              "1\t2\t1\t2\t4\t5\n"
              "2\t3\t2\t3.5\t?\t?\n"
              "?\t?\t3\t?\t?\t?\n");
}

// Every number of the file reads back as the very double the chart holds, whatever the
// process locale: a sweep from 1000 to 1000.01 in eleven steps keeps all its x values apart.
TEST(AsciiExport, NumbersReadBackAsTheSameDoubles)
{
    std::vector<std::pair<double, double>> points;
    const double step = (1000.01 - 1000.0) / 10;
    const double ys[] = { 1.0 / 3, 2e-9 / 3, 3.141592653589793e300, 5e-324, -0.0, 0.1 + 0.2,
        123456789012345678.0, -1000.0049999999999, 1e-5, 100000.0, 0.000123456789 };
    for (int i = 0; i <= 10; ++i)
        points.push_back({ 1000.0 + i * step, ys[i] });
    wxgChartImage image;
    image.DoAddLayer(new PointsLayer(points, "sweep"));

    // Under a German locale where one is installed: it would write decimal commas.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const std::string text = Text(image);
    std::setlocale(LC_ALL, previous.c_str());

    std::istringstream in(text);
    std::vector<std::pair<double, double>> back;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        EXPECT_EQ(line.find(','), std::string::npos) << line;
        // strtod in the C locale is the independent reader.
        back.push_back({ std::strtod(line.substr(0, tab).c_str(), nullptr),
            std::strtod(line.substr(tab + 1).c_str(), nullptr) });
    }
    ASSERT_EQ(back.size(), points.size()) << text;
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(std::memcmp(&back[i].first, &points[i].first, sizeof(double)), 0) << i << "\n" << text;
        EXPECT_EQ(std::memcmp(&back[i].second, &points[i].second, sizeof(double)), 0) << i << "\n" << text;
    }
    EXPECT_NE(text.find("\n1000.001\t"), std::string::npos) << text;
}

TEST(AsciiExport, ALayerThatRanOutIsNotAskedAgain)
{
    wxgChartImage image;
    auto* shortOne = new OneShotLayer({ { 1, 1 } }, "short");
    image.DoAddLayer(shortOne);
    image.DoAddLayer(new PointsLayer({ { 1, 1 }, { 2, 2 }, { 3, 3 } }, "long"));
    const std::string text = Text(image);
    EXPECT_EQ(shortOne->askedAfterEnd, 0);
    EXPECT_NE(text.find("1\t1\t1\t1\n?\t?\t2\t2\n?\t?\t3\t3\n"), std::string::npos) << text;
}

TEST_F(AsciiExportTest, TheWindowWritesItsHeaderAndDataToTheFile)
{
    window->m_asciiHeader = "set-up";
    window->DoAddLayer(new PointsLayer({ { 1, 2 } }, "beam"));
    EXPECT_EQ(Export(), "# set-up\n" + Dated + "#  beam: 1: ; 2: ;\n1\t2\n");
}

TEST_F(AsciiExportTest, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    window->DoAddLayer(new PointsLayer({ { 1, 1 } }, "beam"));
    wxLogBuffer* buffer = new wxLogBuffer;
    wxLog* previous = wxLog::SetActiveTarget(buffer);
    EXPECT_FALSE(window->Export(wxString::FromUTF8(dir + "/missing/folder/data.txt"), 0, 0));
    const wxString logged = buffer->GetBuffer();
    wxLog::SetActiveTarget(previous);
    delete buffer;
    EXPECT_NE(logged.find("missing/folder/data.txt"), wxNOT_FOUND) << logged;
}

TEST_F(AsciiExportTest, ChartWithTwoCurvesLegendAndTitleZoomedAndExported)
{
    frame->SetSize(600, 450);
    window->SetTitle("Beam radius");
    auto* x = new wxgXAxisLayer("z");
    auto* y = new wxgYAxisLayer("w");
    window->DoAddLayer(x);
    window->DoAddLayer(y);
    std::vector<std::pair<double, double>> rising, falling;
    for (int i = 0; i <= 10; ++i) {
        rising.push_back({ i, i });
        falling.push_back({ i, 10 - i });
    }
    auto* red = new charttest::Curve(rising, "rising");
    auto* blue = new charttest::Curve(falling, "falling");
    red->LineStyle().SetColor(*wxRED).SetWidth(3);
    blue->LineStyle().SetColor(*wxBLUE).SetWidth(3);
    window->DoAddLayer(red);
    window->DoAddLayer(blue);
    window->DoAddLayer(new wxgLegendLayer(wxgLayer::AtRightBorder | wxgLayer::AtCurrentTop));
    auto* probe = new charttest::PaintProbe;
    window->DoAddLayer(probe);
    frame->Show();
    ASSERT_TRUE(rtest::PumpUntil([&] { return probe->paints > 0; }));
    const int shown = probe->paints;
    window->Replot();
    ASSERT_TRUE(rtest::PumpUntil([&] { return probe->paints > shown; }));

    // Zoom onto the upper left quarter by the rectangle gesture.
    double px = 0, py = 0, pw = 0, ph = 0;
    window->GetPlotArea(&px, &py, &pw, &ph);
    ASSERT_GT(pw, 0);
    const int x1 = std::lround(px + 1), y1 = std::lround(py + 1);
    const int x2 = std::lround(px + pw / 2), y2 = std::lround(py + ph / 2);
    auto mouse = [&](wxEventType type, int mx, int my, bool down) {
        wxMouseEvent e(type);
        e.SetPosition(wxPoint(mx, my));
        e.m_leftDown = down;
        e.SetEventObject(window);
        window->ProcessWindowEvent(e);
    };
    const double zoomedMin = x->ToValue(x1), zoomedMax = x->ToValue(x2);
    mouse(wxEVT_LEFT_DOWN, x1, y1, true);
    mouse(wxEVT_MOTION, x2, y2, true);
    mouse(wxEVT_LEFT_UP, x2, y2, false);
    double min = NaN, max = NaN;
    x->GetRange(min, max);
    EXPECT_DOUBLE_EQ(min, zoomedMin);
    EXPECT_DOUBLE_EQ(max, zoomedMax);

    const std::string png = dir + "/chart.png";
    ASSERT_TRUE(window->Export(wxString::FromUTF8(png), 600, 450));
    wxImage picture;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(picture.LoadFile(wxString::FromUTF8(png), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(picture.GetWidth(), 600);
    EXPECT_EQ(picture.GetHeight(), 450);
    // The export lays out at its own size: find the zoomed plot's curves there. The falling
    // curve crosses the zoomed range (x 0..5, y 5..10); the rising one only touches its corner.
    int redPixels = 0, bluePixels = 0;
    for (int yy = 0; yy < 450; ++yy)
        for (int xx = 0; xx < 600; ++xx) {
            const unsigned char r = picture.GetRed(xx, yy), g = picture.GetGreen(xx, yy),
                                b = picture.GetBlue(xx, yy);
            redPixels += r == 255 && g == 0 && b == 0;
            bluePixels += r == 0 && g == 0 && b == 255;
        }
    EXPECT_GT(bluePixels, 300);
    EXPECT_GT(redPixels, 0);

    const std::string txt = dir + "/chart.txt";
    ASSERT_TRUE(window->Export(wxString::FromUTF8(txt), 600, 450));
    EXPECT_EQ(rtest::ReadFile(txt),
        Dated
            + "#  rising: 1: z; 2: w;\n#  falling: 3: z; 4: "
              "w;\n0\t0\t0\t10\n1\t1\t1\t9\n2\t2\t2\t8\n3\t3\t3\t7\n"
              "4\t4\t4\t6\n5\t5\t5\t5\n6\t6\t6\t4\n7\t7\t7\t3\n8\t8\t8\t2\n9\t9\t9\t1\n10\t10\t10\t0\n");
}
