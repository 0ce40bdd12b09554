#include "wxgChart/wxgChartWindow.h"

#include "ChartTestSupport.h"
#include "rtest/AtomicSaveCases.h"
#include "rtest/WxTest.h"
#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgLegendLayer.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/tooltip.h>

using namespace wxgChart;
using charttest::PointsLayer;
using Type = wxgChartWindow::CommandType;

namespace {

const double NaN = wxgLayer::NaN;

class TestWindow : public wxgChartWindow {
public:
    using wxgChartWindow::m_commands;
    using wxgChartWindow::m_commandsUsed;
    using wxgChartWindow::m_mouseState;
    using wxgChartWindow::wxgChartWindow;

    // Menus asked for instead of popping them up (a pop-up would wait for the user).
    bool AddToContextMenu(wxMenu* menu, double x, double y) override
    {
        if (!popUps)
            return wxgChartWindow::AddToContextMenu(menu, x, y);
        ++*popUps;
        return false;
    }
    bool ExecuteCommand(const Command& command, bool checked) override
    {
        executed.push_back(command.type);
        return wxgChartWindow::ExecuteCommand(command, checked);
    }
    int* popUps = nullptr;
    std::vector<int> executed;
};

std::string Format5g(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.5g", v);
    return buf;
}

class ChartWindowTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "chart", wxDefaultPosition, wxSize(500, 400));
        window = new TestWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(500, 400));
        x = new wxgXAxisLayer("z");
        y = new wxgYAxisLayer("w");
        window->DoAddLayer(x);
        window->DoAddLayer(y);
        window->DoAddLayer(new charttest::Curve({ { 0, 0 }, { 10, 5 } }, "beam"));
        x->SetRange(0, 10);
        y->SetRange(0, 5);
        probe = new charttest::PaintProbe;
        window->DoAddLayer(probe);
        frame->Show();
        ASSERT_TRUE(rtest::PumpUntil([&] { return probe->paints > 0; }));
        LayOut();
    }
    // Lays the chart out (and paints its layers) at the window's size, as a paint would.
    void LayOut()
    {
        const wxSize size = window->GetClientSize();
        window->Invalidate();
        charttest::Canvas canvas(size.x, size.y);
        static_cast<wxgChartImage*>(window)->OnPaint(canvas.cr(), size.x, size.y);
        window->GetPlotArea(&px, &py, &pw, &ph);
    }
    void Mouse(wxEventType type, int mx, int my, int buttons)
    {
        wxMouseEvent e(type);
        e.SetPosition(wxPoint(mx, my));
        e.m_leftDown = buttons & 1;
        e.m_middleDown = buttons & 2;
        e.m_rightDown = buttons & 4;
        e.SetEventObject(window);
        e.SetId(window->GetId());
        window->ProcessWindowEvent(e);
    }

    wxFrame* frame = nullptr;
    TestWindow* window = nullptr;
    wxgXAxisLayer* x = nullptr;
    wxgYAxisLayer* y = nullptr;
    charttest::PaintProbe* probe = nullptr;
    double px = 0, py = 0, pw = 0, ph = 0;
};

} // namespace

TEST_F(ChartWindowTest, RectangleZoomSetsTheFirstAxes)
{
    const long layers = window->GetLayerCount();
    const int x1 = std::lround(px + pw * 0.25), y1 = std::lround(py + ph * 0.2);
    const int x2 = std::lround(px + pw * 0.75), y2 = std::lround(py + ph * 0.6);
    const double lowX = x->ToValue(x1), highX = x->ToValue(x2);
    const double upperY = y->ToValue(y1), lowerY = y->ToValue(y2);

    Mouse(wxEVT_LEFT_DOWN, x1, y1, 1);
    EXPECT_EQ(window->GetLayerCount(), layers + 1);
    EXPECT_TRUE(window->HasCapture());
    Mouse(wxEVT_MOTION, (x1 + x2) / 2, (y1 + y2) / 2, 1);
    Mouse(wxEVT_MOTION, x2, y2, 1);
    ASSERT_TRUE(rtest::PumpQueued());
    const int painted = probe->paints;
    Mouse(wxEVT_LEFT_UP, x2, y2, 0);
    EXPECT_TRUE(rtest::PumpUntil([&] { return probe->paints > painted; })) << "the zoomed chart drawn";

    double min = NaN, max = NaN;
    x->GetRange(min, max);
    EXPECT_DOUBLE_EQ(min, lowX);
    EXPECT_DOUBLE_EQ(max, highX);
    y->GetRange(min, max);
    EXPECT_DOUBLE_EQ(min, upperY);
    EXPECT_DOUBLE_EQ(max, lowerY);
    EXPECT_GT(min, max);
    EXPECT_EQ(window->GetLayerCount(), layers);
    EXPECT_FALSE(window->HasCapture());
    EXPECT_EQ(window->m_mouseState, 0);
}

TEST_F(ChartWindowTest, ClickWithoutMotionChangesNoRange)
{
    const long layers = window->GetLayerCount();
    const int cx = std::lround(px + pw / 2), cy = std::lround(py + ph / 2);
    ASSERT_TRUE(rtest::PumpQueued());
    const int painted = probe->paints;
    Mouse(wxEVT_LEFT_DOWN, cx, cy, 1);
    Mouse(wxEVT_LEFT_UP, cx, cy, 0);
    // Nothing was drawn over the chart, so nothing is drawn anew: for a plot of many
    // curves that took as long as a switch to it.
    ASSERT_TRUE(rtest::PumpQueued());
    EXPECT_EQ(probe->paints, painted);
    double min = NaN, max = NaN;
    x->GetRange(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 10);
    EXPECT_EQ(window->GetLayerCount(), layers);
    EXPECT_FALSE(window->HasCapture());
}

TEST_F(ChartWindowTest, RightClickOpensTheMenuOnlyWithoutMotion)
{
    int popUps = 0;
    window->popUps = &popUps;
    const int cx = std::lround(px + pw / 2), cy = std::lround(py + ph / 2);
    Mouse(wxEVT_RIGHT_DOWN, cx, cy, 4);
    Mouse(wxEVT_RIGHT_UP, cx, cy, 0);
    EXPECT_EQ(popUps, 1);

    Mouse(wxEVT_RIGHT_DOWN, cx, cy, 4);
    Mouse(wxEVT_MOTION, cx + 30, cy + 20, 4);
    Mouse(wxEVT_RIGHT_UP, cx + 30, cy + 20, 0);
    EXPECT_EQ(popUps, 1);
    double min = NaN, max = NaN;
    x->GetRange(min, max);
    EXPECT_DOUBLE_EQ(max, x->ToValue(cx + 30));
}

TEST_F(ChartWindowTest, LeftDragOnTheAxisLeftHalfMovesItsStart)
{
    double rx = 0, ry = 0, rw = 0, rh = 0;
    x->GetRect(rx, ry, rw, rh);
    const double from = x->ToValue(rx - 10), to = x->ToValue(rx + rw);
    const int gx = std::lround(rx + rw / 4), gy = std::lround(ry + rh / 2);
    Mouse(wxEVT_LEFT_DOWN, gx, gy, 1);
    Mouse(wxEVT_MOTION, gx + 10, gy, 1);
    Mouse(wxEVT_LEFT_UP, gx + 10, gy, 0);
    double min = NaN, max = NaN;
    x->GetRange(min, max);
    EXPECT_DOUBLE_EQ(min, from);
    EXPECT_DOUBLE_EQ(max, to);
    EXPECT_LT(min, 0);
}

TEST_F(ChartWindowTest, RightDragOnAnAxisShiftsBothEnds)
{
    double rx = 0, ry = 0, rw = 0, rh = 0;
    y->GetRect(rx, ry, rw, rh);
    const double from = y->ToValue(ry - 20), to = y->ToValue(ry + rh - 20);
    const int gx = std::lround(rx + rw / 2), gy = std::lround(ry + rh / 2);
    Mouse(wxEVT_RIGHT_DOWN, gx, gy, 4);
    Mouse(wxEVT_MOTION, gx, gy + 20, 4);
    Mouse(wxEVT_RIGHT_UP, gx, gy + 20, 0);
    double min = NaN, max = NaN;
    y->GetRange(min, max);
    EXPECT_DOUBLE_EQ(min, from);
    EXPECT_DOUBLE_EQ(max, to);
}

// The value of the text after `key` in the tool tip, and its significant digits.
std::pair<double, int> TipValue(const std::string& tip, const std::string& key)
{
    const size_t at = tip.find(key);
    if (at == std::string::npos)
        return { NaN, 0 };
    const std::string number = tip.substr(at + key.size(), tip.find_first_of(" \n", at + key.size()) - at - key.size());
    int digits = 0;
    bool leading = true;
    for (char c : number) {
        if (c == 'e')
            break;
        if (c >= '1' && c <= '9')
            leading = false;
        digits += c >= '0' && c <= '9' && !leading;
    }
    return { std::strtod(number.c_str(), nullptr), digits };
}

TEST_F(ChartWindowTest, ToolTipShowsEveryAxisValue)
{
    auto* x2 = new wxgXAxisLayer("top", true);
    window->DoAddLayer(x2);
    x2->SetRange(100, 200);
    LayOut();
    const int mx = std::lround(px + pw / 3), my = std::lround(py + ph / 3);
    Mouse(wxEVT_MOTION, mx, my, 0);
    // Five digits tell the pixels of the 0 to 10 and 0 to 5 axes apart; the top axis spans
    // 100 to 200 and tells them apart with its own count, reading back within a pixel.
    const std::string tip = window->GetToolTipText().utf8_string();
    EXPECT_EQ(tip.rfind("X1: " + Format5g(x->ToValue(mx)) + " / Y1: " + Format5g(y->ToValue(my)) + "\nX2: ", 0),
        0u)
        << tip;
    const double pixel = 100 / pw;
    EXPECT_NEAR(TipValue(tip, "X2: ").first, x2->ToValue(mx), pixel / 2) << tip;
    EXPECT_GE(TipValue(tip, "X2: ").second, 5) << tip;

    auto* y2 = new wxgYAxisLayer("right", true);
    window->RemoveLayer(x2);
    window->DoAddLayer(y2);
    LayOut();
    Mouse(wxEVT_MOTION, mx, my, 0);
    EXPECT_EQ(window->GetToolTipText().utf8_string(),
        "X1: " + Format5g(x->ToValue(mx)) + " / Y1: " + Format5g(y->ToValue(my))
            + "\n          / Y2: " + Format5g(y2->ToValue(my)));
}

// A sweep from 1000 to 1000.01: its axis labels read 1000.001 ... 1000.01, and the tip at each
// pixel reads a value of its own, within half a pixel of the pointer's, in no more digits
// than a pixel's share of the range asks for.
TEST_F(ChartWindowTest, ToolTipTellsNeighbouringPixelsApart)
{
    x->SetRange(1000, 1000.01);
    LayOut();
    const double pixel = 0.01 / pw;
    const int my = std::lround(py + ph / 2);
    double previous = NaN;
    for (int mx = std::lround(px + 10); mx < std::lround(px + 30); ++mx) {
        Mouse(wxEVT_MOTION, mx, my, 0);
        const std::string tip = window->GetToolTipText().utf8_string();
        const std::pair<double, int> value = TipValue(tip, "X1: ");
        EXPECT_NEAR(value.first, x->ToValue(mx), pixel / 2) << tip;
        if (!std::isnan(previous)) {
            EXPECT_GT(value.first, previous) << tip;
        }
        // Pixels lie about 2e-5 apart near 1000: eleven digits tell them apart to a hundredth.
        EXPECT_LE(value.second, 11) << tip;
        previous = value.first;
    }
}

// The coordinates are those of the plot: off it, and once a button opens a gesture or the
// context menu, no tip is left standing over the axes or the menu.
TEST_F(ChartWindowTest, ToolTipGoesOffThePlotAndWhenAButtonIsPressed)
{
    int popUps = 0;
    window->popUps = &popUps;
    const int mx = std::lround(px + pw / 2), my = std::lround(py + ph / 2);
    const auto shown = [this] { return window->GetToolTip() != nullptr; };
    Mouse(wxEVT_MOTION, mx, my, 0);
    ASSERT_TRUE(shown());
    EXPECT_EQ(window->GetToolTipText().utf8_string().rfind("X1: ", 0), 0u);

    Mouse(wxEVT_MOTION, mx, std::lround(py + ph + 5), 0); // over the x axis' labels
    EXPECT_FALSE(shown());
    Mouse(wxEVT_MOTION, mx, my, 0);
    ASSERT_TRUE(shown());
    Mouse(wxEVT_RIGHT_DOWN, mx, my, 4);
    EXPECT_FALSE(shown());
    Mouse(wxEVT_RIGHT_UP, mx, my, 0);
    EXPECT_EQ(popUps, 1) << "the context menu came";
    EXPECT_FALSE(shown());

    Mouse(wxEVT_MOTION, mx, my, 0);
    ASSERT_TRUE(shown());
    Mouse(wxEVT_LEAVE_WINDOW, mx, my, 0);
    EXPECT_FALSE(shown());
}

TEST_F(ChartWindowTest, DoubleClickOpensSetupWithoutHoldingTheMouse)
{
    const long layers = window->GetLayerCount();
    const int cx = std::lround(px + pw / 2), cy = std::lround(py + ph / 2);
    bool capturedDuringDialog = true;
    long layersDuringDialog = -1;
    rtest::DialogScript::Get().Push([&](wxDialog& dialog) {
        capturedDuringDialog = window->HasCapture();
        layersDuringDialog = window->GetLayerCount();
        EXPECT_EQ(dialog.GetParent(), frame);
        return wxID_CANCEL;
    });
    // As the toolkit delivers a double click: press, release, press, double click, release.
    Mouse(wxEVT_LEFT_DOWN, cx, cy, 1);
    Mouse(wxEVT_LEFT_UP, cx, cy, 0);
    Mouse(wxEVT_LEFT_DOWN, cx, cy, 1);
    Mouse(wxEVT_LEFT_DCLICK, cx, cy, 1);
    EXPECT_EQ(rtest::DialogScript::Get().Pending(), 0u);
    EXPECT_FALSE(capturedDuringDialog);
    EXPECT_EQ(layersDuringDialog, layers);
    Mouse(wxEVT_LEFT_UP, cx, cy, 0);
    EXPECT_FALSE(window->HasCapture());
    EXPECT_EQ(window->GetLayerCount(), layers);
    double min = NaN, max = NaN;
    x->GetRange(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 10);
}

TEST_F(ChartWindowTest, LostCaptureEndsTheGesture)
{
    const long layers = window->GetLayerCount();
    const int cx = std::lround(px + pw / 2), cy = std::lround(py + ph / 2);
    Mouse(wxEVT_LEFT_DOWN, cx, cy, 1);
    Mouse(wxEVT_MOTION, cx + 40, cy + 40, 1);
    wxMouseCaptureLostEvent lost(window->GetId());
    lost.SetEventObject(window);
    window->ProcessWindowEvent(lost);
    EXPECT_EQ(window->GetLayerCount(), layers);
    EXPECT_EQ(window->m_mouseState, 0);
    Mouse(wxEVT_LEFT_UP, cx + 40, cy + 40, 0);
    double min = NaN, max = NaN;
    x->GetRange(min, max);
    EXPECT_EQ(max, 10);
}

TEST_F(ChartWindowTest, ContextMenuForAnAxisAndThePool)
{
    x->SetLogScale(true);
    x->SetRange(1, 100);
    LayOut();
    double rx = 0, ry = 0, rw = 0, rh = 0;
    x->GetRect(rx, ry, rw, rh);
    wxMenu onAxis;
    window->m_commandsUsed = 0;
    ASSERT_TRUE(window->AddToContextMenu(&onAxis, rx + rw / 2, ry + rh / 2));
    wxMenuItem* first = onAxis.FindItemByPosition(0);
    ASSERT_TRUE(first->IsSubMenu());
    EXPECT_EQ(first->GetItemLabelText(), "axis: z");
    wxMenu* sub = first->GetSubMenu();
    ASSERT_EQ(sub->GetMenuItemCount(), 3u);
    EXPECT_EQ(sub->FindItemByPosition(0)->GetItemLabelText(), "reset auto-scale");
    EXPECT_TRUE(sub->FindItemByPosition(1)->IsChecked());
    EXPECT_EQ(sub->FindItemByPosition(2)->GetItemLabelText(), "setup ...");
    const size_t poolAfterLong = window->m_commands.size();
    EXPECT_EQ(poolAfterLong, 3u + 2 + 1 + 8 + 1);

    // Unchecking "log-scale" runs the command for this axis.
    wxCommandEvent uncheck(wxEVT_MENU, sub->FindItemByPosition(1)->GetId());
    uncheck.SetInt(0);
    window->ProcessWindowEvent(uncheck);
    EXPECT_FALSE(x->IsLogScale());

    // A shorter menu reuses the first ids; ids beyond it stay silent.
    x->SetRange(NaN, NaN);
    wxMenu inPlot;
    window->m_commandsUsed = 0;
    ASSERT_TRUE(window->AddToContextMenu(&inPlot, px + pw / 2, py + ph / 2));
    EXPECT_EQ(window->m_commands.size(), poolAfterLong);
    EXPECT_EQ(inPlot.FindItemByPosition(0)->GetItemLabelText(), "setup axes ...");
    EXPECT_EQ(inPlot.FindItemByPosition(0)->GetId(), window->m_commands[0].id);
    window->executed.clear();
    wxCommandEvent stale(wxEVT_MENU, window->m_commands.back().id);
    window->ProcessWindowEvent(stale);
    EXPECT_TRUE(window->executed.empty());

    wxMenu nowhere;
    window->m_commandsUsed = 0;
    EXPECT_FALSE(window->AddToContextMenu(&nowhere, -50, -50));
    EXPECT_EQ(nowhere.GetMenuItemCount(), 0u);
}

TEST_F(ChartWindowTest, ExecuteCommandTable)
{
    x->SetRange(2, 3);
    y->SetRange(1, NaN);
    struct Case {
        int type;
        wxgLayer* layer;
        bool checked;
        bool result;
    };
    const Case cases[] = {
        { 0, nullptr, false, false },
        { 14, nullptr, false, false },
        { Type::LogScale, nullptr, true, false },
        { Type::LogScale, y, true, true },
        { Type::ResetAutoScale, x, false, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(window->ExecuteCommand({ 1, c.layer, c.type, 0 }, c.checked), c.result) << c.type;
    EXPECT_TRUE(y->IsLogScale());
    double min = 0, max = 0;
    x->GetRange(min, max);
    EXPECT_TRUE(std::isnan(min) && std::isnan(max));
    y->GetRange(min, max);
    EXPECT_EQ(min, 1);

    EXPECT_TRUE(window->ExecuteCommand({ 1, nullptr, Type::ResetAutoScale, 0 }, false));
    y->GetRange(min, max);
    EXPECT_TRUE(std::isnan(min));

    // Setup runs the dialog; cancelling changes nothing.
    rtest::DialogScript::Get().Push(wxID_CANCEL);
    EXPECT_TRUE(window->ExecuteCommand({ 1, x, Type::Setup, 0 }, false));
    ASSERT_EQ(rtest::DialogScript::Get().SeenDialogs().size(), 1u);
    EXPECT_EQ(rtest::DialogScript::Get().SeenDialogs()[0].title, "Setup plot ...");
}

namespace {

// The file dialog's answer: the type chosen (its position in the dialog's list) and the name
// typed, as a user gives them.
rtest::DialogScript::Answer ChooseTypeAndName(int type, const std::string& path)
{
    return [type, path](wxDialog& d) {
        auto& files = dynamic_cast<wxFileDialog&>(d);
        files.SetFilterIndex(type);
        return rtest::ChooseFile(files, path);
    };
}

// Whether a file begins with the bytes its format begins with.
bool StartsWith(const std::string& path, const std::string& magic)
{
    return rtest::ReadFile(path).compare(0, magic.size(), magic) == 0;
}

} // namespace

// "export ...", OK on the size, a type chosen and a name typed without an extension: the file
// is of the chosen type, under the name with the type's extension.
TEST_F(ChartWindowTest, TheTypeChosenForANameWithoutExtensionIsTheTypeWritten)
{
    const std::string dir = rtest::MakeTempDir("chosen");
    const struct {
        int type;
        const char* extension;
        std::string magic;
    } cases[] = {
        { 0, ".jpg", "\xFF\xD8\xFF" },
        { 1, ".bmp", "BM" },
        { 2, ".tif", std::string("II*\0", 4) },
        { 3, ".png", "\x89PNG\r\n\x1A\n" },
        { 4, ".txt", "# DATE: " },
        { 5, ".pdf", "%PDF-" },
        { 6, ".svg", "<?xml" },
        { 7, ".ps", "%!PS-Adobe" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        const std::string typed = dir + "/plot" + std::to_string(c.type);
        rtest::DialogScript::Get().Push(wxID_OK);
        rtest::DialogScript::Get().Push(ChooseTypeAndName(c.type, typed));
        ASSERT_TRUE(window->ExecuteCommand({ 1, nullptr, Type::Export, 0 }, false));
        EXPECT_TRUE(StartsWith(typed + c.extension, c.magic))
            << rtest::ReadFile(typed + c.extension).substr(0, 16);
        EXPECT_TRUE(rtest::ReadFile(typed).empty()) << "nothing under the name as typed";
    }
    EXPECT_EQ(rtest::DialogScript::Get().Unexpected(), 0);
}

// A typed extension of another type decides the type, under the name as typed; a name
// extended with the chosen type's extension that names an existing file is written only when
// the user agrees to replace it.
TEST_F(ChartWindowTest, ATypedExtensionDecidesAndAnExtendedNameAsksBeforeReplacing)
{
    const std::string dir = rtest::MakeTempDir("typed");
    rtest::DialogScript::Get().Push(wxID_OK);
    rtest::DialogScript::Get().Push(ChooseTypeAndName(0, dir + "/plot.png"));
    ASSERT_TRUE(window->ExecuteCommand({ 1, nullptr, Type::Export, 0 }, false));
    EXPECT_TRUE(StartsWith(dir + "/plot.png", "\x89PNG"));
    EXPECT_TRUE(rtest::ReadFile(dir + "/plot.png.jpg").empty());

    for (const int answer : { wxID_NO, wxID_YES }) {
        const std::string folder = rtest::MakeTempDir("replace");
        rtest::DialogScript::Get().Clear();
        rtest::DialogScript::Get().Push(wxID_OK);
        rtest::DialogScript::Get().Push([folder](wxDialog& d) {
            const int chosen = ChooseTypeAndName(5, folder + "/old")(d);
            // Made once the name is typed: the chooser would complete the name to it.
            return rtest::WriteFile(folder + "/old.pdf", "old") ? chosen : wxID_CANCEL;
        });
        rtest::DialogScript::Get().Push(answer);
        ASSERT_TRUE(window->ExecuteCommand({ 1, nullptr, Type::Export, 0 }, false));
        const auto& seen = rtest::DialogScript::Get().SeenDialogs();
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[2].message, "A file named '" + folder + "/old.pdf' already exists.\nReplace it?");
        EXPECT_EQ(StartsWith(folder + "/old.pdf", "%PDF-"), answer == wxID_YES);
    }
}

// A picture that cannot be written is logged once with its reason: a missing folder, and a
// picture beyond the bound with the largest of its shape.
TEST_F(ChartWindowTest, AFailedPictureExportIsLoggedWithItsReason)
{
    const std::string dir = rtest::MakeTempDir("failed");
    charttest::LogCatcher log;
    EXPECT_FALSE(window->Export(wxString::FromUTF8(dir + "/missing/plot.png"), 200, 100));
    EXPECT_FALSE(window->Export(wxString::FromUTF8(dir + "/plot.tiff"), 32767, 32767));
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("The picture could not be written to '" + dir
                  + "/missing/plot.png': No such file or directory."),
        std::string::npos)
        << lines[0];
    EXPECT_NE(
        lines[1].find("The picture could not be written to '" + dir
            + "/plot.tiff': a picture of 32767 x 32767 pixels is larger than the 375000000 pixels a picture "
              "may have; the largest of its shape is 19364 x 19364."),
        std::string::npos)
        << lines[1];
    EXPECT_TRUE(rtest::FolderEntries(dir).empty());
}
