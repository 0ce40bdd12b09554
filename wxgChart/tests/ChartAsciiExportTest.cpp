#include "ChartTestSupport.h"
#include "rtest/AtomicSaveCases.h"
#include "rtest/WxTest.h"
#include "wxgChart/wxgAsciiExport.h"
#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgChartWindow.h"
#include "wxgChart/wxgLegendLayer.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>

using namespace wxgChart;
using charttest::LogCatcher;
using charttest::PointsLayer;
using charttest::ScriptedProgress;

namespace {

const double NaN = wxgLayer::NaN;

const wxDateTime Clock(14, wxDateTime::Dec, 2026, 9, 5, 7);

class ClockedWindow : public wxgChartWindow {
public:
    using wxgChartWindow::wxgChartWindow;
    wxDateTime Now() const override { return Clock; }
};

// Keeps the whole text, for charts small enough to read at once.
class TextOut : public wxgTextOut {
public:
    bool Write(const char* piece, std::size_t size) override
    {
        text.append(piece, size);
        return true;
    }
    std::string text;
};

std::string Text(wxgChartImage& image, const wxString& header = wxString())
{
    TextOut out;
    EXPECT_TRUE(AsciiExport(image, header, Clock, out));
    return out.text;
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

// Curve i of a chart of many: n points (j + 0.25, 1000 i + j + 0.5), numbers that print
// exactly with two and one decimals.
std::vector<std::pair<double, double>> ManyPoints(int i, long n)
{
    std::vector<std::pair<double, double>> points;
    for (long j = 0; j < n; ++j)
        points.push_back({ j + 0.25, 1000.0 * i + j + 0.5 });
    return points;
}

// The data rows of the curves of ManyPoints with those lengths, written independently.
std::vector<std::string> ManyRows(const std::vector<long>& lengths)
{
    long rows = 0;
    for (long n : lengths)
        rows = std::max(rows, n);
    std::vector<std::string> text;
    for (long j = 0; j < rows; ++j) {
        std::string row;
        for (size_t i = 0; i < lengths.size(); ++i) {
            char cells[64];
            if (j < lengths[i])
                std::snprintf(cells, sizeof cells, "%.2f\t%.1f\t", j + 0.25, 1000.0 * i + j + 0.5);
            else
                std::snprintf(cells, sizeof cells, "?\t?\t");
            row += cells;
        }
        row.back() = '\n';
        text.push_back(row);
    }
    return text;
}

// The size of the temporary file an export writes in `folder`; -1 while there is none.
long TemporarySize(const std::string& folder)
{
    for (const std::string& name : rtest::FolderEntries(folder)) {
        if (name.size() > 7 && name.compare(name.size() - 7, 7, ".saving") == 0) {
            struct stat info { };
            if (::stat((folder + "/" + name).c_str(), &info) == 0)
                return static_cast<long>(info.st_size);
        }
    }
    return -1;
}

// A curve that, every 200 points it hands out, notes how much of the export has reached the
// disk: the points handed out since the last rewind and the size of the temporary file.
class DiskWatchingLayer : public PointsLayer {
public:
    DiskWatchingLayer(
        std::vector<std::pair<double, double>> points, const wxString& title, std::string folder)
        : PointsLayer(std::move(points), title)
        , m_folder(std::move(folder))
    {
    }
    void RewindData() override
    {
        PointsLayer::RewindData();
        passes.emplace_back();
        m_handed = 0;
    }
    bool GetNextData(double& x, double& y) override
    {
        if (!PointsLayer::GetNextData(x, y))
            return false;
        if (++m_handed % 200 == 0)
            passes.back().push_back({ m_handed, TemporarySize(m_folder) });
        return true;
    }
    // Per pass over the points: (points handed out, bytes on disk then).
    std::vector<std::vector<std::pair<long, long>>> passes;

private:
    std::string m_folder;
    long m_handed = 0;
};

// A curve whose points run out of memory part-way, as they would in a huge export.
class ExhaustingLayer : public PointsLayer {
public:
    ExhaustingLayer(std::vector<std::pair<double, double>> points, long failAt)
        : PointsLayer(std::move(points), "exhausting")
        , m_failAt(failAt)
    {
    }
    bool GetNextData(double& x, double& y) override
    {
        if (++m_handed == m_failAt)
            throw std::bad_alloc();
        return PointsLayer::GetNextData(x, y);
    }

private:
    long m_failAt;
    long m_handed = 0;
};

class AsciiExportTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "chart");
        window = new ClockedWindow(frame, wxID_ANY);
        dir = rtest::MakeTempDir("ascii");
    }
    void TearDown() override
    {
        wxgChartWindow::SetExportProgress(nullptr, 0, 0);
        rtest::WxTest::TearDown();
    }
    // Every update of the export's progress, shown at once, answered by `answer`; the
    // requests it was shown for are kept.
    void ScriptProgress(std::function<bool(long)> answer)
    {
        wxgChartWindow::SetExportProgress(
            [this, answer](const wxgProgress::Request& request) {
                requests.push_back(request);
                return std::make_unique<ScriptedProgress>(answer);
            },
            0, 0);
    }
    std::vector<wxgProgress::Request> requests;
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
    LogCatcher log;
    EXPECT_FALSE(window->Export(wxString::FromUTF8(dir + "/missing/folder/data.txt"), 0, 0));
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("missing/folder/data.txt"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("No such file or directory"), std::string::npos) << lines[0];
}

// Many long curves go to the file as they are read: whenever the longest curve hands out a
// point, all rows before it are on the disk but for a buffer's worth, whatever the file's size.
// So too over a file with a second name (a hard link), which gets its new content in place.
TEST_F(AsciiExportTest, ManyLongCurvesAreWrittenAsTheyAreRead)
{
    std::vector<long> lengths;
    for (int i = 0; i < 23; ++i) {
        lengths.push_back(3000 + 100 * i);
        window->DoAddLayer(new PointsLayer(ManyPoints(i, lengths.back()), wxString::Format("c%d", i)));
    }
    lengths.push_back(6000);
    auto* watching = new DiskWatchingLayer(ManyPoints(23, 6000), "longest", dir);
    window->DoAddLayer(watching);
    std::string expected = Dated;
    for (int i = 0; i < 23; ++i)
        expected += "#  c" + std::to_string(i) + ": " + std::to_string(2 * i + 1) + ": ; "
            + std::to_string(2 * i + 2) + ": ;\n";
    expected += "#  longest: 47: ; 48: ;\n";
    std::vector<long> rowStarts;
    for (const std::string& row : ManyRows(lengths)) {
        rowStarts.push_back(static_cast<long>(expected.size()));
        expected += row;
    }
    const long bound = 128 * 1024;
    ASSERT_GT(expected.size(), 10u * bound);

    const std::string path = dir + "/many.txt";
    for (const bool linked : { false, true }) {
        SCOPED_TRACE(linked ? "a file with a second name" : "a new file");
        if (linked) {
            ASSERT_TRUE(rtest::WriteFile(path, "old"));
            ASSERT_EQ(::link(path.c_str(), (dir + "/other.txt").c_str()), 0);
        }
        ASSERT_TRUE(window->ExportAscii(wxString::FromUTF8(path)));
        const std::string written = rtest::ReadFile(path);
        ASSERT_EQ(written.size(), expected.size());
        EXPECT_TRUE(written == expected);
        if (linked) {
            EXPECT_TRUE(rtest::ReadFile(dir + "/other.txt") == expected);
        }

        // The pass that made the rows is the last one over the points.
        ASSERT_FALSE(watching->passes.empty());
        const auto& samples = watching->passes.back();
        ASSERT_EQ(samples.size(), 30u);
        for (const auto& [handed, onDisk] : samples) {
            // The rows before the one this point belongs to are complete.
            const long complete = rowStarts[handed - 1];
            EXPECT_GE(onDisk, complete - bound) << "at point " << handed << " of the longest curve";
        }
        const std::set<std::string> names = linked ? std::set<std::string> { "many.txt", "other.txt" }
                                                   : std::set<std::string> { "many.txt" };
        EXPECT_EQ(rtest::FolderEntries(dir), names);
        ::unlink(path.c_str());
        ::unlink((dir + "/other.txt").c_str());
    }
}

// Cancel in the progress: no file under the name, and a file that was there stays as it was.
TEST_F(AsciiExportTest, ACancelledExportLeavesNoFileAndTheOldOneAsItWas)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 10; ++i)
        points.push_back({ i, i * i });
    window->DoAddLayer(new PointsLayer(points, "beam"));
    window->DoAddLayer(new PointsLayer({ { 1, 1 } }, "short"));
    for (const bool existing : { false, true }) {
        SCOPED_TRACE(existing ? "over an existing file" : "new file");
        const std::string name = existing ? "old.txt" : "new.txt";
        const std::string path = dir + "/" + name;
        if (existing) {
            ASSERT_TRUE(rtest::WriteFile(path, "old"));
        }
        requests.clear();
        std::vector<long> shown;
        ScriptProgress([&shown](long done) {
            shown.push_back(done);
            return done < 4;
        });
        LogCatcher log;
        EXPECT_FALSE(window->ExportAscii(wxString::FromUTF8(path)));
        EXPECT_EQ(shown, (std::vector<long> { 0, 1, 2, 3, 4 }));
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].title, "Exporting data ...");
        EXPECT_EQ(requests[0].message, wxString::FromUTF8(path));
        EXPECT_EQ(requests[0].maximum, 10);
        EXPECT_EQ(requests[0].parent, frame);
        EXPECT_TRUE(log.Lines().empty()) << "a cancel is no failure";
        EXPECT_EQ(rtest::FolderEntries(dir),
            existing ? std::set<std::string> { "old.txt" } : std::set<std::string> {});
        if (existing) {
            EXPECT_EQ(rtest::ReadFile(path), "old");
            ::unlink(path.c_str());
        }
    }
}

// An allocation failure part-way abandons the export with one message; the window goes on.
TEST_F(AsciiExportTest, AnAllocationFailureAbandonsTheExportWithOneMessage)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 10; ++i)
        points.push_back({ i, i });
    auto* exhausting = new ExhaustingLayer(points, 16);
    window->DoAddLayer(new PointsLayer(points, "beam"));
    window->DoAddLayer(exhausting);
    const std::string path = dir + "/data.txt";
    ASSERT_TRUE(rtest::WriteFile(path, "old"));
    {
        LogCatcher log;
        EXPECT_FALSE(window->Export(wxString::FromUTF8(path), 0, 0));
        const std::vector<std::string> lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("not enough memory"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    }
    EXPECT_EQ(rtest::ReadFile(path), "old");
    EXPECT_EQ(rtest::FolderEntries(dir), std::set<std::string> { "data.txt" });

    window->RemoveLayer(exhausting);
    EXPECT_EQ(
        Export(), Dated + "#  beam: 1: ; 2: ;\n0\t0\n1\t1\n2\t2\n3\t3\n4\t4\n5\t5\n6\t6\n7\t7\n8\t8\n9\t9\n");
}

// The progress lets paints through, and a paint walks the curves' points: while the export
// runs the window paints none of its layers, and afterwards paints them again.
TEST_F(AsciiExportTest, APaintWhileTheExportRunsLeavesTheCurvesToTheExport)
{
    frame->SetClientSize(400, 300);
    window->SetSize(400, 300);
    window->DoAddLayer(new wxgXAxisLayer("z"));
    window->DoAddLayer(new wxgYAxisLayer("w"));
    std::vector<std::pair<double, double>> points;
    std::string rows;
    for (int i = 0; i < 50; ++i) {
        points.push_back({ i, 2 * i });
        rows += std::to_string(i) + "\t" + std::to_string(2 * i) + "\n";
    }
    window->DoAddLayer(new charttest::Curve(points, "beam"));
    auto* probe = new charttest::PaintProbe;
    window->DoAddLayer(probe);
    const auto paint = [this] {
        charttest::Canvas canvas(400, 300);
        window->Invalidate();
        static_cast<wxCairoImage*>(window)->OnPaint(canvas.cr(), 400, 300);
    };
    int paintsWhileExporting = 0;
    ScriptProgress([&](long) {
        const int before = probe->paints;
        paint();
        paintsWhileExporting += probe->paints - before;
        return true;
    });
    EXPECT_EQ(Export(), Dated + "#  beam: 1: z; 2: w;\n" + rows);
    EXPECT_EQ(paintsWhileExporting, 0);
    const int before = probe->paints;
    paint();
    EXPECT_EQ(probe->paints, before + 1);
}

// The data export saves as every save of the project does: atomically, keeping what it replaces.
struct DataExportSaver {
    static constexpr const char* FileName = "data.txt";
    static bool Save(const std::string& path, std::size_t size, std::string& message)
    {
        // No native window: the saver also runs in a child process of the tests.
        ClockedWindow window;
        std::vector<std::pair<double, double>> points;
        for (std::size_t i = 0; i * 4 < size; ++i)
            points.push_back({ static_cast<double>(i), 1 });
        window.DoAddLayer(new PointsLayer(points, "beam"));
        LogCatcher log;
        const bool saved = window.ExportAscii(wxString::FromUTF8(path));
        const std::vector<std::string> lines = log.Lines();
        message = lines.empty() ? std::string() : lines[0];
        return saved;
    }
};

namespace rtest {
INSTANTIATE_TYPED_TEST_SUITE_P(ChartData, AtomicSave, ::testing::Types<DataExportSaver>);
} // namespace rtest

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
