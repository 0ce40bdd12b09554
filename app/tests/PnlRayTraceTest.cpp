// The ray-trace view under Xvfb on a set-up folded by two mirrors: rays where the transform puts them,
// pan and zoom by synthesised mouse events, the context menu and the exports; and the set-up tab of
// the program's frame on the shipped resonators.
#include "UI/plot/PnlRayTrace.h"

#include "MainFrame.h"
#include "PanelTestSupport.h"
#include "PlotTestSupport.h"
#include "UI/PnlElemProperties.h"
#include "UI/Wavelength2Colour.h"
#include "UI/plot/PnlPlot.h"
#include "rtest/WxTest.h"

#include <ResonaraModel/ABCDElement.h>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <new>
#include <string>
#include <utility>
#include <vector>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wxQZ/ActionManager.h>

using plottest::Pixel;
using plottest::PumpUntil;

namespace {

class PnlRayTraceTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        plottest::RegisterElements();
        frame = new wxFrame(nullptr, wxID_ANY, "set-up", wxPoint(40, 40), wxSize(640, 420));
        view = new PnlRayTrace(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        ASSERT_TRUE(PumpUntil([this] { return view->IsShownOnScreen() && view->GetClientSize().x > 500; }));
        doc = plottest::Open("folded.abcd");
        view->SetFile(doc.get());
    }
    void TearDown() override
    {
        frame->Destroy();
        rtest::PumpEvents(20);
        rtest::WxTest::TearDown();
    }

    wxImage Render(const std::string& name)
    {
        wxImage image(view->GetClientSize().x, view->GetClientSize().y);
        EXPECT_TRUE(view->PaintToImage(image));
        plottest::SaveRendering(image, name);
        return image;
    }

    // Halfway along the first segment of the first ray, away from the element icons.
    RayPoint Probe() const
    {
        const auto& points = view->GetRays().at(0).points;
        RayPoint mid;
        mid.x = (points.at(0).x + points.at(1).x) / 2;
        mid.y = (points.at(0).y + points.at(1).y) / 2;
        return mid;
    }

    // Whether the ray's colour lies within two pixels of where the transform puts the probe.
    bool RayDrawnAtProbe(const std::string& name)
    {
        const wxImage image = Render(name);
        const wxSize size = view->GetClientSize();
        const RayTraceTransform t = view->Transform(size.x, size.y);
        const RayPoint p = Probe();
        const wxColour c = view->GetRays().at(0).colour;
        const unsigned want = (unsigned(c.Red()) << 16) | (unsigned(c.Green()) << 8) | c.Blue();
        const int x = int(std::lround(t.WindowX(p.x))), y = int(std::lround(t.WindowY(p.y)));
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (x + dx >= 0 && y + dy >= 0 && x + dx < size.x && y + dy < size.y
                    && Pixel(image, x + dx, y + dy) == want)
                    return true;
        return false;
    }

    void Mouse(wxEventType type, int x, int y, bool left = false, int rotation = 0)
    {
        wxMouseEvent event(type);
        event.SetEventObject(view);
        event.SetPosition(wxPoint(x, y));
        event.m_leftDown = left;
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        view->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* frame = nullptr;
    PnlRayTrace* view = nullptr;
    std::unique_ptr<ABCDFile> doc;
};

std::string Head(const std::string& path, size_t n)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(&bytes[0], std::streamsize(n));
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

} // namespace

TEST_F(PnlRayTraceTest, DrawsAFoldedSetUpAndPansAndZoomsWithTheMouse)
{
    ASSERT_FALSE(view->GetRays().empty());
    EXPECT_EQ(view->GetRays()[0].colour, Wavelength2Colour(633e-9));
    // The fold turns the ray: the set-up has height as well as length.
    EXPECT_GT(view->GetExtent().y1 - view->GetExtent().y0, 0.01);
    EXPECT_TRUE(RayDrawnAtProbe("raytrace"));

    for (int notch = 0; notch < 3; ++notch)
        Mouse(wxEVT_MOUSEWHEEL, 300, 200, false, 120);
    EXPECT_NEAR(view->GetZoom(), 1.331, 1e-12);
    for (int notch = 0; notch < 3; ++notch)
        Mouse(wxEVT_MOUSEWHEEL, 300, 200, false, -120);
    EXPECT_NEAR(view->GetZoom(), 1.0, 1e-12);
    Mouse(wxEVT_MOUSEWHEEL, 300, 200, false, 120);
    Mouse(wxEVT_MOUSEWHEEL, 300, 200, false, 120);

    const wxSize size = view->GetClientSize();
    const double before = view->Transform(size.x, size.y).WindowX(Probe().x);
    Mouse(wxEVT_LEFT_DOWN, 100, 100, true);
    Mouse(wxEVT_MOTION, 105, 100, true);
    Mouse(wxEVT_MOTION, 110, 100, true);
    Mouse(wxEVT_MOTION, 200, 300, false); // no button: no pan
    EXPECT_NEAR(view->Transform(size.x, size.y).WindowX(Probe().x) - before, 10, 1e-9);
    EXPECT_TRUE(RayDrawnAtProbe("raytrace_moved"));

    // A new document keeps pan and zoom; none empties the view.
    view->SetFile(nullptr);
    EXPECT_TRUE(view->GetRays().empty());
    EXPECT_NEAR(view->GetZoom(), 1.21, 1e-12);
    const wxImage blank = Render("raytrace_empty");
    EXPECT_EQ(Pixel(blank, size.x / 2, size.y / 2), 0xffffffu);
}

TEST_F(PnlRayTraceTest, RightClickWithoutMenuEntriesTravelsOn)
{
    EXPECT_EQ(view->GetContextMenu(), "RayTraceContext");
    view->SetContextMenu("NoSuchMenu");
    wxMouseEvent click(wxEVT_RIGHT_DOWN);
    click.SetEventObject(view);
    EXPECT_FALSE(view->GetEventHandler()->ProcessEvent(click));
}

TEST_F(PnlRayTraceTest, ExportsEveryFormatAndReportsAFailure)
{
    const std::string dir = rtest::MakeTempDir("raytrace");
    const std::pair<const char*, std::string> formats[] = {
        { "setup.pdf", "%PDF" },
        { "setup.svg", "<svg" },
        { "setup.ps", "%!PS" },
        { "setup.png", "\x89PNG" },
        { "setup.jpg", "\xff\xd8\xff" },
        { "setup.tif", "II*" },
        { "setup.tiff", "II*" },
        { "setup.bmp", "BM" },
    };
    for (const auto& [name, start] : formats) {
        const std::string path = dir + "/" + name;
        ASSERT_TRUE(view->Export(wxString::FromUTF8(path), 300, 200)) << name;
        std::string head = Head(path, 400);
        if (start == "<svg")
            EXPECT_NE(head.find("<svg"), std::string::npos) << name;
        else
            EXPECT_EQ(head.substr(0, start.size()), start) << name;
    }

    // The export action: the size dialog, then the file chooser, as a user answers them.
    const std::string chosen = dir + "/chosen.png";
    rtest::DialogScript::Get().Push(wxID_OK);
    rtest::DialogScript::Get().Push(
        [&](wxDialog& d) { return rtest::ChooseFile(dynamic_cast<wxFileDialog&>(d), chosen); });
    ASSERT_TRUE(wxQZ::ActionManager::Get().Call("RTExportPNG"));
    EXPECT_EQ(Head(chosen, 4), "\x89PNG");

    // A cancelled dialog is no failure; a folder that is not there is told once, with the
    // reason, and so is a picture beyond the bound, with the largest of its shape.
    rtest::DialogScript::Get().Push(wxID_CANCEL);
    ASSERT_TRUE(wxQZ::ActionManager::Get().Call("RTExportPDF"));
    const struct {
        std::string name;
        double width, height;
        std::string reason;
    } failures[] = {
        { "missing/setup.png", 300, 200, "No such file or directory" },
        { "large.jpg", 32767, 20000,
            "a picture of 32767 x 20000 pixels is larger than the 375000000 pixels a picture may have; the "
            "largest of its shape is 24786 x 15128" },
    };
    for (const auto& failure : failures) {
        const size_t seen = rtest::DialogScript::Get().SeenDialogs().size();
        rtest::DialogScript::Get().Push(wxID_OK);
        EXPECT_FALSE(
            view->Export(wxString::FromUTF8(dir + "/" + failure.name), failure.width, failure.height));
        ASSERT_EQ(rtest::DialogScript::Get().SeenDialogs().size(), seen + 1);
        EXPECT_EQ(rtest::DialogScript::Get().SeenDialogs().back().message,
            "The picture could not be written to \"" + dir + "/" + failure.name + "\": " + failure.reason
                + ".");
    }
    EXPECT_EQ(rtest::DialogScript::Get().Unexpected(), 0);
}

// The drawing writes pictures only, and its export dialog offers nothing else: the types in
// its list are the picture types, and a name typed with the ending of a data file gets the
// chosen type's extension.
TEST_F(PnlRayTraceTest, TheExportDialogOffersOnlyThePicturesTheDrawingWrites)
{
    const std::string dir = rtest::MakeTempDir("offered");
    wxString wildcard;
    rtest::DialogScript::Get().Push(wxID_OK);
    rtest::DialogScript::Get().Push([&](wxDialog& d) {
        auto& files = dynamic_cast<wxFileDialog&>(d);
        wildcard = files.GetWildcard();
        files.SetFilterIndex(3);
        return rtest::ChooseFile(files, dir + "/rays.txt");
    });
    ASSERT_TRUE(wxQZ::ActionManager::Get().Call("RTExportDlg"));
    EXPECT_EQ(wildcard.Find("data-files"), wxNOT_FOUND) << wildcard;
    EXPECT_EQ(wildcard.Find("*.txt"), wxNOT_FOUND) << wildcard;
    EXPECT_EQ(Head(dir + "/rays.txt.png", 4), "\x89PNG");
    EXPECT_EQ(rtest::DialogScript::Get().SeenDialogs().size(), 2u) << "no message: the picture was written";
    EXPECT_EQ(rtest::DialogScript::Get().Unexpected(), 0);
}

// A document of one folded standing-wave cavity (a flat and a 1 m mirror 250 mm apart,
// g1 = 1, g2 = 0.75: stable) has its eigenmode as its only beam: its ray runs the 250 mm
// arm and back onto itself.
namespace {

// A set-up drawing that runs out of memory while it is painted, when told to.
class ExhaustedDrawing : public PnlRayTrace {
public:
    using PnlRayTrace::PnlRayTrace;
    void OnPaint(cairo_t* cr, double width, double height) override
    {
        if (exhausted)
            throw std::bad_alloc();
        PnlRayTrace::OnPaint(cr, width, height);
    }
    bool exhausted = false;
};

} // namespace

// Memory runs out while the drawing is painted: it shows nothing and says why in one line,
// the program goes on, and the next drawing of the set-up shows its rays.
TEST_F(PnlRayTraceTest, APaintThatRunsOutOfMemoryLeavesTheDrawingEmptyAndSaysWhy)
{
    auto* window = new wxFrame(nullptr, wxID_ANY, "exhausted", wxPoint(60, 60), wxSize(400, 300));
    auto* drawing = new ExhaustedDrawing(window);
    window->Show();
    drawing->SetFile(doc.get());
    ASSERT_FALSE(drawing->GetRays().empty());
    ASSERT_TRUE(PumpUntil([drawing] { return drawing->IsShownOnScreen(); }));

    filetest::ApplicationLog log;
    drawing->exhausted = true;
    drawing->Refresh();
    EXPECT_TRUE(PumpUntil([&log] { return !log.lines.empty(); }));
    ASSERT_TRUE(rtest::PumpQueued());
    EXPECT_EQ(log.lines,
        std::vector<std::string>(
            { "WARNING The set-up drawing of 'folded.abcd' shows nothing: there was not enough memory" }))
        << "told once, and not painted over and over";
    EXPECT_TRUE(drawing->GetRays().empty());

    drawing->exhausted = false;
    drawing->SetFile(doc.get());
    EXPECT_FALSE(drawing->GetRays().empty());
    ASSERT_TRUE(rtest::PumpQueued());
    EXPECT_EQ(log.lines.size(), 1u) << "painted again";
    window->Destroy();
}

TEST_F(PnlRayTraceTest, AStandingWaveCavityAloneIsDrawnAlongItsArm)
{
    const auto cavity = plottest::Open("folded_only.abcd");
    view->SetFile(cavity.get());
    ASSERT_EQ(view->GetRays().size(), 1u);
    EXPECT_EQ(view->GetRays()[0].colour, Wavelength2Colour(1064e-9));
    // Out along +x, back to the flat mirror, then a break and the end of the forward pass.
    const std::vector<RayPoint>& points = view->GetRays()[0].points;
    ASSERT_GE(points.size(), 3u);
    EXPECT_NEAR(points[0].x, 0, 1e-12);
    EXPECT_NEAR(points[1].x, 0.25, 1e-12);
    EXPECT_NEAR(points[2].x, 0, 1e-12);
    const RayTraceExtent extent = view->GetExtent();
    EXPECT_NEAR(extent.x0, 0, 1e-12);
    EXPECT_NEAR(extent.x1, 0.25, 1e-12);
    EXPECT_NEAR(extent.y1 - extent.y0, 0, 1e-12);
    view->SetFile(nullptr);
}

namespace {

// The rays as they reach cairo: one polyline per pen-down stretch, in the fitted plane.
class PolylineRecorder : public RaySink {
public:
    void SetColour(double, double, double) override { }
    void MoveTo(double x, double y) override { lines.push_back({ { x, y } }); }
    void LineTo(double x, double y) override { lines.back().emplace_back(x, y); }
    void Circle(double, double, double) override { ADD_FAILURE() << "a ray is no circle"; }
    void Rectangle(double, double, double, double) override { ADD_FAILURE() << "a ray is no rectangle"; }
    void ClosePath() override { }
    void Stroke() override { }
    void Fill() override { ADD_FAILURE() << "a ray is not filled"; }

    std::vector<std::vector<std::pair<double, double>>> lines;
};

// The direction of every drawn segment, in degrees, in drawing order.
std::vector<double> Directions(const PolylineRecorder& path)
{
    std::vector<double> directions;
    for (const auto& line : path.lines)
        for (size_t k = 1; k < line.size(); ++k)
            directions.push_back(
                std::atan2(line[k].second - line[k - 1].second, line[k].first - line[k - 1].first) * 180
                / plottest::Pi);
    return directions;
}

} // namespace

// The set-up tab of the program's frame on the shipped resonators, the cavity type chosen
// in the properties pane as the user chooses it.
class SetUpTabTest : public paneltest::MainFramePanelTest {
protected:
    ABCDFile* OpenExample(const std::string& name)
    {
        std::ifstream in(std::string(RESONARA_DATA_DIR) + "/examples/" + name);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(text.empty()) << name;
        EXPECT_TRUE(rtest::WriteFile(Path(name), text));
        wxString path = wxString::FromUTF8(Path(name));
        EXPECT_TRUE(manager().Load(path, true));
        return manager().GetFile(path);
    }

    void ChooseType(ABCDFile* file, ABCD::Element* cavity, const std::string& type)
    {
        Select(file, cavity);
        auto* list = dynamic_cast<wxComboBox*>(main->GetPropertiesPanel()->GetControls().at("type"));
        ASSERT_NE(list, nullptr);
        if (list->GetValue() == wxString::FromUTF8(type))
            return;
        ASSERT_TRUE(list->SetStringSelection(wxString::FromUTF8(type)));
        wxCommandEvent chosen(wxEVT_COMBOBOX, list->GetId());
        chosen.SetEventObject(list);
        list->ProcessWindowEvent(chosen);
        ASSERT_EQ(Parameter(cavity, "type"), type);
    }

    // What the set-up tab strokes, through the path it hands to cairo.
    PolylineRecorder Drawn() const
    {
        const PnlRayTrace& view = *main->GetPlotPanel()->GetRayTrace();
        const wxSize size = view.GetClientSize();
        PolylineRecorder path;
        TraceRays(path, view.GetRays(), view.Transform(size.x, size.y).fit);
        return path;
    }
};

// Worked by hand with the law of reflection, each mirror a line fixed in the plane: a ray
// along φ that a mirror with its normal along ν reflects leaves along φ' = 180° + 2ν − φ.
// The drawing starts along 0°, and a mirror the ray meets first under the angle of
// incidence α folds it by 180° − 2α, so its normal lies along ν = φ − α.
// - folded_cavity.abcd: End mirror 1 at O, ν = 0; 400 mm along 0° to the folding mirror F
//   (α = 10°, ν = −10°), which sends the ray along 180 − 20 − 0 = 160°; 300 mm to End
//   mirror 2 (α = 0, ν = 160°), which sends it back along 180 + 320 − 160 = 340° = −20°.
//   At F again the same mirror reflects it along 180 − 20 − 340 = −180°, parallel to the
//   first arm, 400 mm back onto O. The way back runs over the way forth whatever the type.
// - cavity.abcd: 800 mm along 0° to the curved mirror at normal incidence, back along 180°.
// - ring_cavity.abcd: every mirror under 30°, each turning the ray by 120° from 0°, the
//   first at the start: sides of 300 mm along 120°, 240° = −120° and 360° = 0° close on O.
TEST_F(SetUpTabTest, TheWayBackTurnsAtEveryMirrorByTheLawOfReflection)
{
    const struct {
        const char* example;
        const char* cavity;
        const char* type;
        std::vector<double> directions; // degrees
    } cases[] = {
        { "folded_cavity.abcd", "Folded cavity", "standing wave (unfolded)", { 0, 160, -20, 180 } },
        { "folded_cavity.abcd", "Folded cavity", "standing wave (folded)", { 0, 160, -20, 180 } },
        { "cavity.abcd", "Cavity", "standing wave (unfolded)", { 0, 180 } },
        { "ring_cavity.abcd", "Ring cavity", "ring cavity", { 120, -120, 0 } },
    };
    ASSERT_TRUE(wxQZ::ActionManager::Get().Call("ViewSetup"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.example) + ", " + c.type);
        ABCDFile* file = OpenExample(c.example);
        ASSERT_NE(file, nullptr);
        ABCD::Element* cavity = plottest::Find(*file, c.cavity);
        ASSERT_NE(cavity, nullptr);
        ASSERT_NO_FATAL_FAILURE(ChooseType(file, cavity, c.type));
        ASSERT_EQ(main->GetPlotPanel()->GetView(), PnlPlot::SETUP);
        ASSERT_EQ(main->GetPlotPanel()->GetDocument(), file);

        const PolylineRecorder path = Drawn();
        const std::vector<double> directions = Directions(path);
        ASSERT_EQ(directions.size(), c.directions.size());
        for (size_t k = 0; k < directions.size(); ++k)
            EXPECT_NEAR(std::remainder(directions[k] - c.directions[k], 360), 0, 1e-9) << "segment " << k;
        // The way back ends on the mirror the way forth started from.
        const auto end = path.lines.front().back();
        EXPECT_NEAR(end.first, 0, 1e-6);
        EXPECT_NEAR(end.second, 0, 1e-6);
        ASSERT_TRUE(manager().Close(manager().GetName(file), ABCDFileManager::CLOSE_FORCE));
    }
}

// Cavities in a row, each a space of 10 steps and a folded cavity of a flat and a curved
// mirror: the drawing keeps a point for each propagation of a ray that goes on and two
// where a cavity's way back ends (a break and the point its way forth ended at), and
// nothing for a ray stopped before. Counted by hand: the beam's first point, then for each
// cavity the beam's space, arm forth and back and end (1 + 1 + 1 + 2 points) and the
// eigenmode's start, arm forth and back and end (1 + 1 + 1 + 2): 1 + 10·N points, of which
// 5 for each eigenmode, whose ray stops with its cavity. Drawing the way back onto every
// ray ever started made it 1 + 10·N + N·(N − 1).
TEST_F(SetUpTabTest, ADrawingOfCavitiesInARowKeepsPointsLinearInThem)
{
    ASSERT_TRUE(wxQZ::ActionManager::Get().Call("ViewSetup"));
    for (int cavities : { 20, 40 }) {
        SCOPED_TRACE(cavities);
        int id = 2;
        const auto node = [&id](const std::string& type, const std::string& attributes) {
            return "<elem typeid=\"" + type + "\" id=\"" + std::to_string(id++) + "\" " + attributes + "/>\n";
        };
        std::string body = node(
            "Beam_Basic", "wavelength=\"1064\" waist_s=\"0.5\" R_s=\"INF\" waist_t=\"0.5\" R_t=\"INF\"");
        for (int c = 0; c < cavities; ++c) {
            body += node("Elem_Space", "L=\"100\" steps=\"10\"");
            body += "<elem typeid=\"Cavity\" id=\"" + std::to_string(id++)
                + "\" type=\"standing wave (folded)\">\n";
            body += node("CavityBeam", "wavelength=\"1064\"");
            body += node("Elem_Toroid", "R_s=\"INF\" R_t=\"INF\" alpha=\"0\"");
            body += node("Elem_Space", "L=\"250\" steps=\"10\"");
            body += node("Elem_Toroid", "R_s=\"500\" R_t=\"500\" alpha=\"0\"");
            body += "</elem>\n";
        }
        ABCDFile* file = Load("cavities" + std::to_string(cavities) + ".abcd", body);
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(main->GetPlotPanel()->GetDocument(), file);
        const std::vector<RayDrawing>& rays = main->GetPlotPanel()->GetRayTrace()->GetRays();
        ASSERT_EQ(rays.size(), static_cast<size_t>(1 + cavities));
        size_t points = 0;
        for (const RayDrawing& ray : rays)
            points += ray.points.size();
        EXPECT_EQ(points, static_cast<size_t>(1 + 10 * cavities));
        for (size_t k = 1; k < rays.size(); ++k)
            EXPECT_EQ(rays[k].points.size(), 5u) << "eigenmode " << k;
    }
}
