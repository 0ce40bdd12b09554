// The beam plot window on small documents under Xvfb: its layers, the rendering, the tip
// at the pointer and the axis ranges kept per document and mode.
//
// beamplot.abcd starts with a Gaussian beam of waist w0 = 0.5 mm at 633 nm leaving its
// waist at z = 0 into 100 mm of free space (Siegman, "Lasers", ch. 17):
// zR = π·w0²/λ = 1.24076 m and w(z) = w0·√(1 + (z/zR)²); at z = 50 mm that is
// 500.406 µm. A standing-wave cavity of a flat and a 1 m mirror 250 mm apart follows
// (g1 = 1, g2 = 0.75: stable).
#include "UI/plot/ABCDPlotWindow.h"

#include "FileManagerTestSupport.h"
#include "PlotTestSupport.h"
#include "UI/Wavelength2Colour.h"
#include "UI/plot/ABCDPlotCurve.h"
#include "UI/plot/ComponentsLayer.h"
#include "UI/plot/PlaneCaptionsLayer.h"
#include "UI/plot/PlotTipWindow.h"
#include "rtest/ScreenGrab.h"
#include "rtest/TestHome.h"
#include "rtest/WxTest.h"

#include <ResonaraModel/ABCDBeam.h>
#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDElementManager.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <typeinfo>
#include <sstream>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wxgChart/wxgAxisLayer.h>
#include <wxgChart/wxgChartWindow.h>

using plottest::Pixel;
using plottest::PumpUntil;

namespace {

class ABCDPlotWindowTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        plottest::RegisterElements();
        frame = new wxFrame(nullptr, wxID_ANY, "beam plot", wxPoint(40, 40), wxSize(900, 640));
        plot = new ABCDPlotWindow(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(plot, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        chart = dynamic_cast<wxgChart::wxgChartWindow*>(plot->FindWindow("wxgChartWindow"));
        ASSERT_NE(chart, nullptr);
        ASSERT_TRUE(PumpUntil([this] { return chart->IsShownOnScreen() && chart->GetSize().x > 800; }));
    }
    void TearDown() override
    {
        // The strip points into the documents, which go after the window.
        plot->ForgetFile();
        frame->Destroy();
        rtest::PumpEvents(20);
        rtest::WxTest::TearDown();
    }

    // The strip of element images and brackets over the plot.
    ComponentsLayer* Strip() const
    {
        for (long i = 0; i < chart->GetLayerCount(); ++i)
            if (auto* strip = dynamic_cast<ComponentsLayer*>(chart->GetLayer(i)))
                return strip;
        return nullptr;
    }

    // Paints the chart once, which lays it out, and returns the picture.
    wxImage Render(const std::string& name)
    {
        wxImage image(chart->GetClientSize().x, chart->GetClientSize().y);
        EXPECT_TRUE(chart->PaintToImage(image));
        plottest::SaveRendering(image, name);
        return image;
    }

    ABCDPlotCurve* Curve(long i) { return dynamic_cast<ABCDPlotCurve*>(chart->GetData(i)); }
    wxgChart::wxgAxisLayer* X() { return chart->GetXAxis(0); }
    wxgChart::wxgAxisLayer* Y() { return chart->GetYAxis(0); }

    // Documents outlive the window, as in the program.
    ABCDFile* Open(const std::string& name)
    {
        docs.push_back(plottest::Open(name));
        return docs.back().get();
    }

    std::vector<std::unique_ptr<ABCDFile>> docs;
    wxFrame* frame = nullptr;
    ABCDPlotWindow* plot = nullptr;
    wxgChart::wxgChartWindow* chart = nullptr;
};

// Whether a pixel within `reach` of (x, y) has the colour.
bool ColourNear(const wxImage& image, double x, double y, const wxColour& colour, int reach = 2)
{
    const unsigned want = (unsigned(colour.Red()) << 16) | (unsigned(colour.Green()) << 8) | colour.Blue();
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const int px = int(std::lround(x)) + dx, py = int(std::lround(y)) + dy;
            if (px >= 0 && py >= 0 && px < image.GetWidth() && py < image.GetHeight()
                && Pixel(image, px, py) == want)
                return true;
        }
    return false;
}

int CountColour(const wxImage& image, int x0, int y0, int x1, int y1, unsigned rgb)
{
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(y1, image.GetHeight()); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, image.GetWidth()); ++x)
            n += Pixel(image, x, y) == rgb;
    return n;
}

double TipNumber(const wxString& text, const wxString& key)
{
    const wxString utf8Key = key;
    const int at = text.Find(utf8Key);
    double value = NAN;
    if (at != wxNOT_FOUND)
        text.Mid(at + utf8Key.length()).BeforeFirst(' ').ToCDouble(&value);
    return value;
}

} // namespace

TEST_F(ABCDPlotWindowTest, ShowsEveryPlaneImagesAStableCavityAndTheBeamAtThePointer)
{
    ABCDFile* doc = Open("beamplot.abcd");
    plot->SetFile(doc);

    // The dummy curve, then sagittal and tangential of the source beam and of the cavity beam.
    ASSERT_EQ(chart->GetDataCount(), 5);
    EXPECT_NE(dynamic_cast<ABCDDumyCurve*>(chart->GetData(0)), nullptr);
    for (long i = 1; i < 5; ++i) {
        ASSERT_NE(Curve(i), nullptr) << i;
        EXPECT_EQ(Curve(i)->IsMirrored(), i % 2 == 0) << i;
        EXPECT_FALSE(Curve(i)->GetData().empty()) << i;
    }
    EXPECT_EQ(Y()->GetLabel().m_text, wxString::FromUTF8("beam waist radius (µm)"));

    const wxImage image = Render("beamplot");
    const double zr = plottest::RayleighRange(0.5e-3, 633e-9);
    const double w50 = 0.5e-3 * std::sqrt(1 + std::pow(0.05 / zr, 2)) * 1e6;
    const wxColour red633 = Wavelength2Colour(633e-9);
    EXPECT_TRUE(ColourNear(image, X()->ToCoord(50), Y()->ToCoord(w50), red633));
    // The tangential plane is drawn below the zero line.
    EXPECT_GT(Y()->ToCoord(-w50), Y()->ToCoord(0));
    EXPECT_TRUE(ColourNear(image, X()->ToCoord(50), Y()->ToCoord(-w50), red633));

    // The strip: element images at the lenses and a green (stable) bracket over the cavity.
    ComponentsLayer* strip = Strip();
    ASSERT_NE(strip, nullptr);
    double sx = 0, sy = 0, sw = 0, sh = 0;
    strip->GetRect(sx, sy, sw, sh);
    const int lens = int(X()->ToCoord(100));
    int inked = 0;
    for (int y = int(sy); y < int(sy + sh); ++y)
        for (int x = lens - 12; x <= lens + 12; ++x)
            inked += Pixel(image, x, y) != 0xffffff && Pixel(image, x, y) != 0xc8c8c8;
    EXPECT_GT(inked, 20);
    EXPECT_GT(CountColour(image, 0, 0, image.GetWidth(), int(sy + sh) + 2, 0x00a000), 40);
    // No red "instable" 50 pixels into the plot area.
    double px = 0, py = 0, pw = 0, ph = 0;
    chart->GetPlotArea(&px, &py, &pw, &ph);
    EXPECT_EQ(CountColour(image, int(px), int(py + 30), int(px + pw), int(py + 70), 0xff0000), 0);

    // The pointer over the first space, above the zero line: the tip lists the source
    // beam's sagittal radius there.
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetEventObject(chart);
    motion.SetPosition(wxPoint(int(X()->ToCoord(50)), int(Y()->ToCoord(w50 / 2))));
    chart->GetEventHandler()->ProcessEvent(motion);
    ASSERT_NE(plot->GetTip(), nullptr);
    const wxString tip = plot->GetTip()->GetText();
    const double z = TipNumber(tip, "z: ") * 1e-3;
    ASSERT_NEAR(z, 0.05, 0.002) << tip;
    EXPECT_NE(tip.Find("1 sag.: w:"), wxNOT_FOUND) << tip;
    EXPECT_EQ(tip.Find("tan."), wxNOT_FOUND) << tip;
    // Records lie 10 mm apart; between them the tip shows the beam's own radius (z is
    // read back from the tip's six digits).
    const double wz = 0.5e-3 * std::sqrt(1 + std::pow(z / zr, 2)) * 1e6;
    EXPECT_NEAR(TipNumber(tip, "sag.: w:"), wz, 0.001) << tip;
    EXPECT_NEAR(Curve(1)->GetHighlight().radius, wz, 0.001);
    EXPECT_TRUE(std::isnan(Curve(2)->GetHighlight().radius));

    // Leaving the chart onto the tip keeps it; leaving elsewhere removes it and the markers.
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(chart);
    leave.SetPosition(chart->ScreenToClient(plot->GetTip()->GetScreenRect().GetPosition() + wxPoint(3, 3)));
    chart->GetEventHandler()->ProcessEvent(leave);
    // Checked at once: on a display shared with other windows, real crossing events
    // may end the tip as soon as events are pumped.
    ASSERT_NE(plot->GetTip(), nullptr);
    EXPECT_TRUE(plot->GetTip()->IsShown());
    leave.SetPosition(wxPoint(-40, 2));
    chart->GetEventHandler()->ProcessEvent(leave);
    EXPECT_TRUE(PumpUntil([this] { return plot->GetTip() == nullptr; }));
    EXPECT_TRUE(std::isnan(Curve(1)->GetHighlight().radius));
}

// The plane captions, the strip and the tip cover no curve, no image and no text of the axes.
TEST_F(ABCDPlotWindowTest, CaptionsAndTipLeaveCurvesAndAxisLabelsUncovered)
{
    ABCDFile* doc = Open("beamplot.abcd");
    plot->SetFile(doc);
    const wxImage image = Render("beamplot_captions");
    double px = 0, py = 0, pw = 0, ph = 0;
    chart->GetPlotArea(&px, &py, &pw, &ph);

    // The captions stand upright right of the plot area, "sagittal" above the zero line and
    // "tangential" below it.
    PlaneCaptionsLayer* captions = nullptr;
    for (long i = 0; i < chart->GetLayerCount() && !captions; ++i)
        captions = dynamic_cast<PlaneCaptionsLayer*>(chart->GetLayer(i));
    ASSERT_NE(captions, nullptr);
    EXPECT_EQ(captions->GetUpper().m_text, "sagittal");
    EXPECT_EQ(captions->GetLower().m_text, "tangential");
    double cx = 0, upper = 0, lower = 0;
    captions->GetCentres(cx, upper, lower);
    const double zero = Y()->ToCoord(0);
    EXPECT_GT(cx, px + pw);
    EXPECT_LT(cx, image.GetWidth());
    EXPECT_GT(upper, py);
    EXPECT_LT(upper, zero);
    EXPECT_GT(lower, zero);
    EXPECT_LT(lower, py + ph);
    // Text ink: dark in every channel (the curves are bright colours, grid and position
    // lines light grey).
    const auto inked = [&image](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(y1, image.GetHeight()); ++y)
            for (int x = std::max(0, x0); x < std::min(x1, image.GetWidth()); ++x)
                n += image.GetRed(x, y) < 110 && image.GetGreen(x, y) < 110 && image.GetBlue(x, y) < 110;
        return n;
    };
    const int column = int(px + pw) + 2;
    EXPECT_GT(inked(column, int(py), image.GetWidth(), int(zero) - 2), 20) << "sagittal";
    EXPECT_GT(inked(column, int(zero) + 2, image.GetWidth(), int(py + ph)), 20) << "tangential";
    // Inside the plot's upper and lower right corners no black text is left.
    EXPECT_EQ(inked(int(px + pw) - 90, int(py) + 2, int(px + pw) - 2, int(py) + 30), 0);
    EXPECT_EQ(inked(int(px + pw) - 90, int(py + ph) - 30, int(px + pw) - 2, int(py + ph) - 2), 0);

    // The tip, wherever the pointer is, lies inside the plot area over no curve.
    const wxColour colours[] = { Wavelength2Colour(633e-9), Wavelength2Colour(1064e-9) };
    const double zr = plottest::RayleighRange(0.5e-3, 633e-9);
    const double w50 = 0.5e-3 * std::sqrt(1 + std::pow(0.05 / zr, 2)) * 1e6;
    int tips = 0;
    for (const wxPoint at : { wxPoint(int(X()->ToCoord(50)), int(Y()->ToCoord(w50 / 2))),
             wxPoint(int(px + 20), int(py + ph - 20)), wxPoint(int(px + pw - 20), int(py + ph - 20)) }) {
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetEventObject(chart);
        motion.SetPosition(at);
        chart->GetEventHandler()->ProcessEvent(motion);
        PlotTipWindow* tip = plot->GetTip();
        if (!tip)
            continue; // no beam there: nothing to show
        ++tips;
        const wxRect box(chart->ScreenToClient(tip->GetScreenPosition()), tip->GetSize());
        EXPECT_GE(box.GetLeft(), px) << at.x << "," << at.y;
        EXPECT_LE(box.GetRight(), px + pw);
        EXPECT_GE(box.GetTop(), py);
        EXPECT_LT(box.GetBottom(), py + ph) << "above the x axis and its labels";
        EXPECT_FALSE(box.Contains(at));
        for (const wxColour& colour : colours)
            EXPECT_EQ(CountColour(image, box.GetLeft(), box.GetTop(), box.GetRight() + 1, box.GetBottom() + 1,
                          (unsigned(colour.Red()) << 16) | (unsigned(colour.Green()) << 8) | colour.Blue()),
                0)
                << at.x << "," << at.y;
    }
    EXPECT_GE(tips, 1);
}

TEST_F(ABCDPlotWindowTest, OpeningACavityDocumentWarnsOnlyOfRealProblems)
{
    // strip.abcd has two resonators without eigenmode on purpose: a flat and a 1 m mirror
    // 250 mm apart that is -2.5 m in the tangential plane (g = 1 and 1.1, so
    // |2·g1·g2 − 1| = 1.2; sagittal g = 1 and 0.75: 0.5), and two flat mirrors (1 and 1).
    // Every other fixture with a resonator opens and plots without a word.
    // sweep_halfbuilt.abcd is a resonator being built: two flat mirrors so far (1 and 1).
    const std::map<std::string, std::vector<std::string>> real = {
        { "sweep_halfbuilt.abcd",
            { "WARNING Cavity 'Resonator': no eigenmode for the cavity beam 'Mode' (stability 1 sagittal, 1 "
              "tangential); it starts no beam" } },
        { "strip.abcd",
            { "WARNING Cavity 'Unstable': no eigenmode for the cavity beam 'Mode' (stability 0.5 sagittal, "
              "1.2 "
              "tangential); it starts no beam",
                "WARNING Cavity 'Plane': no eigenmode for the cavity beam 'Plane mode' (stability 1 "
                "sagittal, 1 "
                "tangential); it starts no beam" } },
    };
    int cavities = 0;
    for (const auto& entry : std::filesystem::directory_iterator(RESONARA_TEST_DATA)) {
        if (entry.path().extension() != ".abcd")
            continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find("typeid=\"Cavity\"") == std::string::npos)
            continue;
        ++cavities;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        filetest::ApplicationLog log;
        plot->SetFile(Open(name));
        Render(name);
        std::vector<std::string> told;
        for (const std::string& line : log.lines)
            if (line.rfind("LOG ", 0) != 0)
                told.push_back(line);
        const auto expected = real.find(name);
        EXPECT_EQ(told, expected == real.end() ? std::vector<std::string>() : expected->second);
    }
    EXPECT_GT(cavities, 1);
}

TEST_F(ABCDPlotWindowTest, KeepsAxisRangesPerDocumentAndMode)
{
    ABCDFile* first = Open("beamplot.abcd");
    ABCDFile* second = Open("strip.abcd");
    plot->SetFile(first);
    X()->SetRange(wxString("10:90"));
    Y()->SetRange(wxString("0:800"));

    plot->SetFile(second);
    EXPECT_EQ(first->GetTempVar("x"), "10:90");
    EXPECT_EQ(first->GetTempVar("y:waist"), "0:800");
    EXPECT_EQ(X()->GetRange(), ":");
    EXPECT_EQ(Y()->GetRange(), ":");
    Y()->SetRange(wxString("0:50"));

    plot->SetIntensityMode(true);
    EXPECT_EQ(Y()->GetLabel().m_text, wxString::FromUTF8("intensity (W/cm²)"));
    EXPECT_EQ(Y()->GetRange(), ":");
    for (long i = 1; i < chart->GetDataCount(); ++i)
        EXPECT_FALSE(Curve(i)->IsRadiusMode()) << i;
    Y()->SetRange(wxString("1:2"));
    plot->SetIntensityMode(false);
    EXPECT_EQ(Y()->GetRange(), "0:50");
    EXPECT_EQ(second->GetTempVar("y:int"), "1:2");

    plot->SetFile(first);
    EXPECT_EQ(X()->GetRange(), "10:90");
    EXPECT_EQ(Y()->GetRange(), "0:800");

    // A closing document is dropped without its ranges being written into it.
    X()->SetRange(wxString("20:30"));
    plot->ForgetFile();
    EXPECT_EQ(chart->GetDataCount(), 0);
    EXPECT_EQ(first->GetTempVar("x"), "10:90");
    plot->SetFile(second);
    EXPECT_EQ(X()->GetRange(), ":");
    EXPECT_EQ(Y()->GetRange(), "0:50");
}

TEST_F(ABCDPlotWindowTest, AutomaticXRangeReachesElementsBeyondABeamBlock)
{
    // The beam ends in a block at 100 mm; a lens follows 200 mm further on.
    ABCDFile* doc = Open("block.abcd");
    plot->SetFile(doc);
    ASSERT_EQ(chart->GetDataCount(), 3);
    double lastZ = 0;
    for (const ABCD::BeamInfo& point : Curve(1)->GetData())
        if (!std::isnan(point.z))
            lastZ = std::max(lastZ, point.z);
    EXPECT_NEAR(lastZ, 100, 1e-9);
    Render("beamplot_block");
    double min = 0, max = 0;
    X()->GetAutoRange(min, max);
    EXPECT_LE(min, 0);
    EXPECT_GE(max, 300);
}

// The data export of the waist and intensity views: the radius and intensity of each plane
// as the positive values they are, each column pair named after its trace and plane, and no
// columns for the layer that only widens the x range. Over the first 100 mm the source beam
// leaves its waist (Siegman, "Lasers", ch. 17): w(z) = w0·√(1 + (z/zR)²) in both planes and a
// peak intensity I = 2P / (π·w²) of P = 1 W.
TEST_F(ABCDPlotWindowTest, AsciiExportHoldsEachPlanesValuesUnderItsName)
{
    ABCDFile* doc = Open("beamplot.abcd");
    const std::string dir = rtest::MakeTempDir("beamexport");
    const double zr = plottest::RayleighRange(0.5e-3, 633e-9);
    const auto radius = [zr](double zMm) { return 0.5e-3 * std::sqrt(1 + std::pow(zMm * 1e-3 / zr, 2)); };
    for (const bool intensity : { false, true }) {
        SCOPED_TRACE(intensity ? "intensity" : "waist");
        plot->SetIntensityMode(intensity);
        plot->SetFile(doc);
        const std::string path = dir + (intensity ? "/intensity.txt" : "/waist.txt");
        ASSERT_TRUE(chart->Export(wxString::FromUTF8(path), 0, 0));
        std::istringstream in(rtest::ReadFile(path));
        std::vector<std::string> columns;
        std::vector<std::vector<double>> rows;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("#  ", 0) == 0) {
                columns.push_back(line.substr(3, line.find(':') - 3));
                continue;
            }
            if (line.empty() || line[0] == '#')
                continue;
            std::vector<double> row;
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, '\t');)
                row.push_back(cell == "?" ? NAN : std::strtod(cell.c_str(), nullptr));
            rows.push_back(row);
        }
        EXPECT_EQ(columns, (std::vector<std::string> { "1 sag.", "1 tan.", "2 sag.", "2 tan." }));
        int checked = 0;
        for (const std::vector<double>& row : rows) {
            ASSERT_EQ(row.size(), 8u);
            for (size_t c = 1; c < row.size(); c += 2)
                EXPECT_FALSE(row[c] < 0) << "column " << c + 1 << " at z " << row[c - 1];
            const double z = row[0];
            if (!(z >= 0 && z <= 100))
                continue;
            ++checked;
            const double w = radius(z);
            const double expected = intensity ? 2 / (plottest::Pi * w * w) * 1e-4 : w * 1e6;
            EXPECT_NEAR(row[1], expected, expected * 1e-6) << "sagittal at z " << z;
            EXPECT_EQ(row[2], z);
            EXPECT_NEAR(row[3], expected, expected * 1e-6) << "tangential at z " << z;
        }
        EXPECT_GE(checked, 10);
    }
}

// The pointer's tip and its marks on the curves belong to the screen: a press on the chart,
// which opens the context menu and its export dialogs, removes both, so an export shows the
// chart as it is without them; a menu or a dialog opened any other way ends the tip too.
TEST_F(ABCDPlotWindowTest, ExportsMenusAndDialogsShowNoPointerMarks)
{
    ABCDFile* doc = Open("beamplot.abcd");
    plot->SetFile(doc);
    Render("pointer_before");
    const std::string dir = rtest::MakeTempDir("pointer");
    const wxSize size = chart->GetClientSize();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const auto exported = [&](const std::string& name) {
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(chart->Export(wxString::FromUTF8(path), size.x, size.y));
        wxImage image;
        EXPECT_TRUE(image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
        return image;
    };
    const wxImage clean = exported("clean.png");
    const double zr = plottest::RayleighRange(0.5e-3, 633e-9);
    const double w50 = 0.5e-3 * std::sqrt(1 + std::pow(0.05 / zr, 2)) * 1e6;
    const wxPoint at(int(X()->ToCoord(50)), int(Y()->ToCoord(w50 / 2)));
    const auto mouse = [this](wxEventType type, const wxPoint& where, bool rightDown) {
        wxMouseEvent event(type);
        event.SetEventObject(chart);
        event.SetPosition(where);
        event.m_rightDown = rightDown;
        chart->GetEventHandler()->ProcessEvent(event);
    };
    const auto tipShown = [this] { return plot->GetTip() && plot->GetTip()->IsShown(); };

    // The screen before the pointer comes, around the point it marks on the curve.
    ASSERT_TRUE(PumpUntil([&] {
        return ColourNear(rtest::GrabClientArea(*chart), X()->ToCoord(50), Y()->ToCoord(w50), Wavelength2Colour(633e-9));
    }));
    ASSERT_TRUE(rtest::PumpQueued());
    const wxImage unmarked = rtest::GrabClientArea(*chart);
    const wxRect mark(int(X()->ToCoord(50)) - 4, int(Y()->ToCoord(w50)) - 4, 9, 9);
    mouse(wxEVT_MOTION, at, false);
    ASSERT_TRUE(tipShown());
    ASSERT_FALSE(std::isnan(Curve(1)->GetHighlight().radius));
    ASSERT_TRUE(clean.IsOk());
    // The marks show on the screen, over the curve, and in no picture.
    EXPECT_TRUE(PumpUntil([&] { return rtest::DifferingPixels(rtest::GrabClientArea(*chart), unmarked, mark) > 0; }))
        << "the marks show on the curve";
    const wxImage marked = exported("marked.png");
    ASSERT_EQ(marked.GetSize(), clean.GetSize());
    EXPECT_EQ(std::memcmp(marked.GetData(), clean.GetData(), size.x * size.y * 3), 0);

    // The right button goes down where the menu will open.
    mouse(wxEVT_RIGHT_DOWN, at, true);
    EXPECT_FALSE(tipShown());
    EXPECT_TRUE(std::isnan(Curve(1)->GetHighlight().radius));
    const wxImage fromMenu = exported("menu.png");
    ASSERT_EQ(fromMenu.GetSize(), clean.GetSize());
    EXPECT_EQ(std::memcmp(fromMenu.GetData(), clean.GetData(), size.x * size.y * 3), 0);
    // Released a pixel aside, so no menu waits for a user.
    mouse(wxEVT_RIGHT_UP, at + wxPoint(1, 0), false);
    ASSERT_TRUE(PumpUntil([this] { return plot->GetTip() == nullptr; }));

    mouse(wxEVT_MOTION, at, false);
    ASSERT_TRUE(tipShown());
    wxMenuEvent menuOpen(wxEVT_MENU_OPEN);
    menuOpen.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(menuOpen);
    EXPECT_FALSE(tipShown()) << "a menu of the frame opened";
    ASSERT_TRUE(PumpUntil([this] { return plot->GetTip() == nullptr; }));
    EXPECT_TRUE(std::isnan(Curve(1)->GetHighlight().radius));

    mouse(wxEVT_MOTION, at, false);
    ASSERT_TRUE(tipShown());
    auto* dialog = new wxDialog(frame, wxID_ANY, "a dialog");
    dialog->Show();
    EXPECT_TRUE(PumpUntil([this] { return plot->GetTip() == nullptr; })) << "a dialog opened";
    dialog->Destroy();
}

// A logarithmic y axis (the axis' context menu) draws only the sagittal plane, above zero: its
// caption alone stays, and its ticks read round values.
TEST_F(ABCDPlotWindowTest, LogarithmicAxisKeepsTheCaptionOfThePlaneItDrawsAndRoundTicks)
{
    plot->SetFile(Open("beamplot.abcd"));
    Y()->SetLogScale(true);
    chart->Invalidate();
    Render("beamplot_log");
    PlaneCaptionsLayer* captions = nullptr;
    for (long i = 0; i < chart->GetLayerCount() && !captions; ++i)
        captions = dynamic_cast<PlaneCaptionsLayer*>(chart->GetLayer(i));
    ASSERT_NE(captions, nullptr);
    double cx = 0, upper = 0, lower = 0;
    captions->GetCentres(cx, upper, lower);
    double px = 0, py = 0, pw = 0, ph = 0;
    chart->GetPlotArea(&px, &py, &pw, &ph);
    EXPECT_NEAR(upper, py + ph / 2, 1) << "sagittal in the middle of the plot";
    EXPECT_TRUE(std::isnan(lower)) << "no tangential caption";
    const std::vector<wxString> labels = Y()->getLabels(Y()->getAllTics());
    ASSERT_GE(labels.size(), 2u);
    for (const wxString& label : labels) {
        double v = 0;
        ASSERT_TRUE(label.ToCDouble(&v)) << label;
        // One or two significant digits: 300, 350, 1000.
        const double scaled = v / std::pow(10.0, std::floor(std::log10(v)) - 1);
        EXPECT_NEAR(scaled, std::round(scaled), 1e-9) << label;
    }
}

// The y axis' top label stands at the plot's top edge, below the strip of images and
// brackets: no text of it reaches into the strip's rows left of the plot.
TEST_F(ABCDPlotWindowTest, TopAxisLabelStaysBelowTheStrip)
{
    plot->SetFile(Open("beamplot.abcd"));
    const wxImage image = Render("beamplot_top_label");
    ComponentsLayer* strip = Strip();
    ASSERT_NE(strip, nullptr);
    double sx = 0, sy = 0, sw = 0, sh = 0;
    strip->GetRect(sx, sy, sw, sh);
    double px = 0, py = 0, pw = 0, ph = 0;
    chart->GetPlotArea(&px, &py, &pw, &ph);
    // Left of where the first image and bracket may reach (16 pixels).
    const auto dark = [&image](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(y1, image.GetHeight()); ++y)
            for (int x = std::max(0, x0); x < std::min(x1, image.GetWidth()); ++x)
                n += image.GetRed(x, y) < 110 && image.GetGreen(x, y) < 110 && image.GetBlue(x, y) < 110;
        return n;
    };
    EXPECT_EQ(dark(0, int(sy), int(px) - 20, int(sy + sh)), 0);
    EXPECT_GT(dark(0, int(sy + sh), int(px) - 2, int(py) + 8), 10) << "the label is there, whole";
}

// Hundreds of beams side by side: the tip over them is no taller than the screen, lists the
// first beams as far as they fit and says how many lines it leaves out; no more beams mark
// the pointer than a screen could list.
TEST_F(ABCDPlotWindowTest, TheTipOverHundredsOfBeamsFitsOnTheScreen)
{
    constexpr long Sources = 400;
    std::string body;
    for (long i = 0; i < Sources; ++i)
        body += "<elem typeid=\"Beam_Basic\" id=\"" + std::to_string(i + 2)
            + "\" wavelength=\"1064\" waist_s=\"0.5\" R_s=\"INF\" waist_t=\"0.5\" R_t=\"INF\"/>\n";
    body += "<elem typeid=\"Elem_Space\" id=\"" + std::to_string(Sources + 2) + "\" L=\"10\" steps=\"10\"/>\n";
    const std::string path = rtest::MakeTempDir("sidebyside") + "/side.abcd";
    ASSERT_TRUE(rtest::WriteFile(path,
        "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<ABCDFile version=\"2.0\" creator=\"test\">\n" + body
            + "</ABCDFile>\n"));
    docs.push_back(std::make_unique<ABCDFile>());
    ASSERT_TRUE(docs.back()->LoadFromFile(path)) << docs.back()->GetError();
    plot->SetFile(docs.back().get());
    ASSERT_EQ(chart->GetDataCount(), 1 + 2 * Sources);
    ASSERT_TRUE(PumpUntil([this] {
        double x = 0, y = 0, w = 0, h = 0;
        chart->GetData(1)->GetRect(x, y, w, h);
        return w > 0;
    })) << "painted";

    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetEventObject(chart);
    motion.SetPosition(wxPoint(int(X()->ToCoord(5)), int(Y()->ToCoord(250))));
    chart->GetEventHandler()->ProcessEvent(motion);
    PlotTipWindow* tip = plot->GetTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_LE(tip->GetSize().y, wxDisplay(0u).GetGeometry().height);
    const wxString shown = tip->GetShownText();
    long listed = 0;
    for (size_t at = shown.find("\nb|"); at != wxString::npos; at = shown.find("\nb|", at + 1))
        ++listed;
    EXPECT_GT(listed, 20);
    EXPECT_TRUE(shown.StartsWith("i|z: ")) << shown;
    EXPECT_TRUE(shown.Contains("\nb|1 sag.: w:")) << shown;
    EXPECT_EQ(shown.AfterLast('\n'), wxString::Format("i|... %ld more lines", Sources - listed));
    long marked = 0;
    for (long i = 1; i < chart->GetDataCount(); ++i)
        marked += !std::isnan(Curve(i)->GetHighlight().z);
    EXPECT_GE(marked, listed);
    EXPECT_LE(marked, PlotTipWindow::MostLines(chart));
}

namespace {

// Counts the runs it takes part in: those that record the beam for the plot, and those
// of a beam that only counts the work.
class CountsRuns : public ABCD::Element {
public:
    explicit CountsRuns(const ABCD::ElementConstructor& constructor)
        : Element(&constructor)
    {
    }
    bool Apply(ABCD::Beam& beam) override
    {
        ++(typeid(beam) == typeid(ABCD::Beam) ? counting : recording);
        return true;
    }
    static int counting;
    static int recording;
};
int CountsRuns::counting = 0;
int CountsRuns::recording = 0;

} // namespace

// A set-up beyond the bound on points (120 beams through a space of 10^5 steps, a point
// per beam and step, 1.2·10^7 against 1.14·10^7 allowed) is refused
// each time the plot shows it, and nothing of it is recorded once it has been refused: a
// switch to its empty plot counts its work without recording it. Made to fit, it is shown
// again and recorded once per switch.
TEST_F(ABCDPlotWindowTest, ASetUpRefusedBeforeIsRefusedWithoutRecordingAnything)
{
    ABCD::ElementManager& types = ABCD::ElementManager::Get();
    types.Register(std::make_unique<ABCD::EzElementConstructor<CountsRuns>>("TestCountsRuns", "", "", "", ""));
    const std::string path = rtest::MakeTempDir("beyond") + "/beyond.abcd";
    std::string body;
    for (int i = 0; i < 120; ++i)
        body += "<elem typeid=\"Beam_Basic\" id=\"" + std::to_string(i + 2)
            + "\" wavelength=\"1064\" waist_s=\"0.5\" R_s=\"INF\" waist_t=\"0.5\" R_t=\"INF\"/>\n";
    body += "<elem typeid=\"TestCountsRuns\" id=\"200\"/>\n"
            "<elem typeid=\"Elem_Space\" id=\"201\" name=\"Long\" L=\"100\" steps=\"100000\"/>\n";
    ASSERT_TRUE(rtest::WriteFile(path,
        "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<ABCDFile version=\"2.0\" creator=\"test\">\n" + body
            + "</ABCDFile>\n"));
    docs.push_back(std::make_unique<ABCDFile>());
    ABCDFile* doc = docs.back().get();
    ASSERT_TRUE(doc->LoadFromFile(path)) << doc->GetError();
    CountsRuns::counting = CountsRuns::recording = 0;

    filetest::ApplicationLog log;
    const struct {
        const char* what;
        std::function<void()> show;
        int counting, recording;
        bool shown;
    } steps[] = {
        { "opened", [&] { plot->SetFile(doc); }, 0, 1, false },
        { "intensity", [&] { plot->SetIntensityMode(true), plot->SetFile(doc); }, 1, 0, false },
        { "waist", [&] { plot->SetIntensityMode(false), plot->SetFile(doc); }, 1, 0, false },
        { "made to fit",
            [&] {
                ABCD::Element* space = plottest::Find(*doc, "Long");
                space->SetParameter("steps", "10");
                space->UpdateParameter();
                plot->SetFile(doc);
            },
            1, 1, true },
        { "intensity again", [&] { plot->SetIntensityMode(true), plot->SetFile(doc); }, 0, 1, true },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const int counting = CountsRuns::counting, recording = CountsRuns::recording;
        step.show();
        EXPECT_EQ(CountsRuns::counting - counting, step.counting);
        EXPECT_EQ(CountsRuns::recording - recording, step.recording);
        EXPECT_EQ(chart->GetDataCount() > 0, step.shown);
    }
    EXPECT_EQ(log.lines.size(), 1u) << "the refusal told once";
    plot->ForgetFile();
    docs.clear();
    types.UnRegister("TestCountsRuns");
}
