// The parameter sweep on small documents under Xvfb, against textbook values worked by
// hand (Siegman, "Lasers", ch. 17, 20 and 21; Kogelnik & Li, Appl. Opt. 5, 1550 (1966)):
//
// - sweep_space.abcd: a Gaussian beam of waist w0 = 0.5 mm at λ = 633 nm leaves its waist
//   into the space "Drift" of length L: w(L) = w0·√(1 + (L/zR)²), zR = π·w0²/λ = 1.24076 m.
// - sweep_ring.abcd: a ring of a flat mirror and a mirror of radius R, 250 mm apart each
//   way. The round trip from the cavity beam is P(L)·M(R)·P(L) between flat mirrors, so
//   A + D = 2·(1 − 2L/R): |A+D|/2 = |1 − 500 mm/R| in a plane with radius R. The cavity has
//   an eigenmode only while both planes are stable (|A+D|/2 < 1), i.e. R > 250 mm.
// - sweep_behind.abcd: the same beam through "Before" (L), a mirror of R = 500 mm at normal
//   incidence (a lens of f = 250 mm) and 300 mm "After". Just behind the mirror the
//   radius is still w(L) and q' follows 1/q' = 1/q − 1/f with q = L − i·zR (ABCD law), so
//   the focus lies at z = L − Re q'.
// - sweep_halfbuilt.abcd: a standing-wave cavity of one flat mirror and 250 mm of space,
//   its second mirror still missing: the round trip is free space of 500 mm, A + D = 2,
//   so there is no eigenmode and no beam whatever is swept.
#include "UI/sweep/PnlLoopParam.h"

#include "FileManagerTestSupport.h"
#include "PlotTestSupport.h"
#include "ResonaraMath/FileEvaluator.h"
#include "ScriptedProgress.h"
#include "UI/ComboBoxABCDFile.h"
#include "UI/plot/PlotWindow.h"
#include "UI/sweep/LoopFunctions.h"
#include "UI/sweep/LoopPlotCurve.h"
#include "file/FM_ABCDFile.h"
#include "ResonaraModel/ABCDElementConstructor.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "rtest/ScreenGrab.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <new>
#include <tinyxml.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/frame.h>
#include <wx/progdlg.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wxgChart/wxgAxisLayer.h>
#include <wxgChart/wxgLegendLayer.h>
#include <wxgChart/wxgTextLayer.h>
#include <wxgChart/wxgZeroLineLayer.h>

using plottest::Pi;

namespace {

const double W0 = 0.5e-3;
const double Lambda = 633e-9;

double RadiusAfter(double L)
{
    const double zR = plottest::RayleighRange(W0, Lambda);
    return W0 * std::sqrt(1 + (L / zR) * (L / zR));
}

class PnlLoopParamTest : public filetest::FileManagerTest {
protected:
    void SetUp() override
    {
        filetest::FileManagerTest::SetUp();
        plottest::RegisterElements();
        frame = new wxFrame(nullptr, wxID_ANY, "sweep", wxPoint(30, 30), wxSize(900, 700));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        panel = Add(PnlLoopParam::WITH_BEHIND, "Pnl");
        frame->Show();
    }
    void TearDown() override
    {
        frame->Destroy();
        rtest::PumpEvents(20);
        filetest::FileManagerTest::TearDown();
    }

    PnlLoopParam* Add(int flags, const wxString& prefix)
    {
        auto* added = new PnlLoopParam(frame, flags, prefix);
        frame->GetSizer()->Add(added, 1, wxEXPAND);
        frame->Layout();
        return added;
    }

    // Opens a fixture through the open-file manager, as the user does.
    FM_ABCDFile* Load(const std::string& fixture)
    {
        std::ifstream in(std::string(RESONARA_TEST_DATA) + "/" + fixture);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(rtest::WriteFile(Path(fixture), text));
        wxString name = wxString::FromUTF8(Path(fixture));
        EXPECT_TRUE(manager().Load(name, true));
        return static_cast<FM_ABCDFile*>(manager().GetFile(name));
    }

    ABCD::Element* Element(ABCDFile* file, const std::string& name) { return plottest::Find(*file, name); }

    void Choose(int row, PnlLoopParam* on = nullptr)
    {
        wxChoice* choice = (on ? on : panel)->GetFunctionChoice();
        choice->SetSelection(row);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(row);
        choice->GetEventHandler()->ProcessEvent(event);
    }

    void Range(const wxString& start, const wxString& end, const wxString& steps)
    {
        panel->GetStartCtrl()->ChangeValue(start);
        panel->GetStopCtrl()->ChangeValue(end);
        panel->GetStepsCtrl()->ChangeValue(steps);
    }

    void Run(PnlLoopParam* on = nullptr)
    {
        wxButton* run = (on ? on : panel)->GetRunButton();
        wxCommandEvent click(wxEVT_BUTTON, run->GetId());
        click.SetEventObject(run);
        run->GetEventHandler()->ProcessEvent(click);
    }

    std::vector<LoopPlotCurve*> Curves(PnlLoopParam* on = nullptr)
    {
        std::vector<LoopPlotCurve*> curves;
        wxgChart::PlotWindow* plot = (on ? on : panel)->GetPlot();
        for (long i = 0; i < plot->GetDataCount(); ++i)
            curves.push_back(dynamic_cast<LoopPlotCurve*>(plot->GetData(i)));
        return curves;
    }

    std::string Parameter(ABCD::Element* element, const std::string& name)
    {
        std::string text;
        return element->GetParameter(name, text, false) ? text : "<absent>";
    }

    // The red text in the middle of the chart; empty when there is none.
    std::string CentreText(PnlLoopParam* on = nullptr)
    {
        wxgChart::wxgTextLayer* text = (on ? on : panel)->GetPlot()->GetCentreTextLayer();
        return text ? text->GetText().m_text.utf8_string() : std::string();
    }

    // The user picks the parameter in the list.
    void Pick(ABCD::Element* element, const wxString& parameter, PnlLoopParam* on = nullptr)
    {
        ComboBoxABCDFile* list = (on ? on : panel)->GetParameterList();
        list->Select(element, parameter);
        wxCommandEvent picked(wxEVT_COMBOBOX, list->GetId());
        picked.SetEventObject(list);
        picked.SetInt(list->GetSelection());
        list->GetEventHandler()->ProcessEvent(picked);
    }

    // The user replaces the text of a field by typing.
    static void Type(wxTextCtrl* field, const wxString& text)
    {
        field->SelectAll();
        field->WriteText(text);
    }

    // Counts the runs that have at least one step, by the progress each asks for.
    void CountRuns(PnlLoopParam* on, int& runs)
    {
        on->SetProgress(
            [&runs](const Progress::Request&) {
                ++runs;
                return std::make_unique<ScriptedProgress>([](long) { return true; });
            },
            0);
    }

    // The x of the last point of the first curve, NaN without curves.
    double LastX(PnlLoopParam* on = nullptr)
    {
        const std::vector<LoopPlotCurve*> curves = Curves(on);
        if (curves.empty() || !curves[0] || curves[0]->GetPointCount() == 0)
            return std::nan("");
        return curves[0]->GetX(curves[0]->GetPointCount() - 1);
    }

    wxFrame* frame = nullptr;
    PnlLoopParam* panel = nullptr;
};

TEST_F(PnlLoopParamTest, SweptSpaceGivesTheTextbookRadiusAndLeavesTheDocumentAsItWas)
{
    FM_ABCDFile* file = Load("sweep_space.abcd");
    ABCD::Element* drift = Element(file, "Drift");
    panel->SetTarget(drift, "L");
    Choose(4);
    Range("100", "1000", "10");
    events->Take();
    Run();

    const std::vector<LoopPlotCurve*> curves = Curves();
    ASSERT_EQ(curves.size(), 2u) << "a sagittal and a tangential curve";
    for (size_t pass = 0; pass < 2; ++pass) {
        ASSERT_NE(curves[pass], nullptr);
        ASSERT_EQ(curves[pass]->GetPointCount(), 10);
        for (long i = 0; i < 10; ++i) {
            const double L = (100.0 + 100.0 * i) * 1e-3;
            EXPECT_DOUBLE_EQ(curves[pass]->GetX(i), 100.0 + 100.0 * i);
            EXPECT_NEAR(curves[pass]->GetValue(i), RadiusAfter(L) * 1e6, 1e-9 * RadiusAfter(L) * 1e6);
        }
    }
    EXPECT_EQ(curves[0]->GetTitle(), "sag.");
    EXPECT_EQ(curves[1]->GetTitle(), "tan.");
    EXPECT_EQ(curves[1]->GetLineStyle().m_style, wxgChart::wxgLineStyle::Dashed);
    EXPECT_NE(panel->GetLegend(), nullptr);
    EXPECT_EQ(panel->GetPlot()->GetXAxis(0)->Label().m_text, "Length [mm]");

    EXPECT_EQ(Parameter(drift, "L"), "100");
    EXPECT_FALSE(file->IsModified());
    EXPECT_FALSE(file->IsLocked());
    EXPECT_FALSE(manager().GetCommandProcessor("")->CanUndo());
    EXPECT_EQ(events->Take(), std::vector<std::string>()) << "the run announces nothing";
}

TEST_F(PnlLoopParamTest, AfterASweepTheElementIsAsBeforeAndSavesTheSameFile)
{
    FM_ABCDFile* file = Load("sweep_space.abcd");
    ABCD::Element* drift = Element(file, "Drift");
    // "index" without a text of its own: the layout's default is in effect.
    drift->ClearParameter("index");
    ASSERT_TRUE(file->SaveToFile(Path("before.abcd")));
    for (const char* swept : { "index", "L" }) {
        SCOPED_TRACE(swept);
        panel->GetStartCtrl()->ChangeValue(wxString());
        panel->GetStopCtrl()->ChangeValue(wxString());
        panel->SetTarget(drift, swept);
        Choose(4);
        Run();
        ASSERT_EQ(Curves().size(), 2u);
        EXPECT_EQ(Parameter(drift, "index"), "<absent>");
        EXPECT_EQ(Parameter(drift, "L"), "100");
        ASSERT_TRUE(file->SaveToFile(Path("after.abcd")));
        EXPECT_EQ(rtest::ReadFile(Path("after.abcd")), rtest::ReadFile(Path("before.abcd")));
    }
}

TEST_F(PnlLoopParamTest, RingStabilityOverTheMirrorRadiusLeavesGapsWhereUnstable)
{
    FM_ABCDFile* file = Load("sweep_ring.abcd");
    ABCD::Element* curved = Element(file, "Curved");
    panel->SetTarget(curved, "R_s");
    Choose(0);
    Range("100", "1000", "10");
    answers->Answer(wxOK);
    Run();

    const std::vector<LoopPlotCurve*> curves = Curves();
    ASSERT_EQ(curves.size(), 2u);
    for (long i = 0; i < 10; ++i) {
        const double R = 100.0 + 100.0 * i;
        SCOPED_TRACE(R);
        if (R <= 250) {
            EXPECT_TRUE(std::isnan(curves[0]->GetValue(i)));
            EXPECT_TRUE(std::isnan(curves[1]->GetValue(i)));
            continue;
        }
        EXPECT_NEAR(curves[0]->GetValue(i), std::fabs(1 - 500 / R), 1e-12);
        EXPECT_NEAR(curves[1]->GetValue(i), 0.5, 1e-12);
    }
    EXPECT_TRUE(answers->shown.empty()) << "steps with a beam: no \"no beam!\"";
    EXPECT_EQ(Parameter(curved, "R_s"), "500");
    EXPECT_FALSE(file->IsModified());
}

// An entry chosen in a list of elements reads whole: its icon, the element's name and its
// type beside the list's button.
TEST_F(PnlLoopParamTest, TheElementListsShowEveryEntryWhole)
{
    FM_ABCDFile* file = Load("sweep_behind.abcd");
    panel->SetTarget(Element(file, "Before"), "L");
    constexpr int iconColumn = 37;
    for (ComboBoxABCDFile* list : { panel->GetParameterList(), panel->GetBehindList() }) {
        ASSERT_GT(list->GetCount(), 3u);
        const int room = list->GetSize().x - list->GetButtonSize().x;
        for (unsigned i = 0; i < list->GetCount(); ++i) {
            wxString entry = list->GetString(i);
            entry.Trim(true);
            EXPECT_LE(list->GetTextExtent(entry).x + iconColumn, room) << entry;
        }
    }
}

TEST_F(PnlLoopParamTest, BehindAnElementTakesTheQuantityThereAndItsPosition)
{
    FM_ABCDFile* file = Load("sweep_behind.abcd");
    panel->SetTarget(Element(file, "Before"), "L");
    Range("100", "500", "5");
    const double zR = plottest::RayleighRange(W0, Lambda);
    const double f = 0.25;
    for (int row : { 4, 9 }) {
        SCOPED_TRACE(row);
        Choose(row);
        ASSERT_TRUE(panel->GetBehindList()->IsEnabled());
        panel->GetBehindList()->Select(Element(file, "Focus"), wxString());
        Run();
        const std::vector<LoopPlotCurve*> curves = Curves();
        ASSERT_EQ(curves.size(), 2u);
        for (long i = 0; i < 5; ++i) {
            const double L = (100.0 + 100.0 * i) * 1e-3;
            const std::complex<double> q = 1.0 / (1.0 / std::complex<double>(L, -zR) - 1.0 / f);
            const double expected = row == 4 ? RadiusAfter(L) * 1e6 : (L - q.real()) * 1e3;
            EXPECT_NEAR(curves[0]->GetValue(i), expected, 1e-9 * std::fabs(expected)) << L;
        }
    }
    // Without it, the radius is that at the end, 300 mm further on.
    Choose(4);
    panel->GetBehindList()->Select(nullptr, wxString());
    Run();
    EXPECT_GT(std::fabs(Curves()[0]->GetValue(0) - RadiusAfter(0.1) * 1e6), 1.0);
    EXPECT_EQ(Parameter(Element(file, "Before"), "L"), "100");
}

// sweep_rod.abcd: a standing wave of a flat HR mirror on a rod of n = 1.82 (5 mm, a
// thermal lens of focal length fth, 5 mm), its flat face, 100 mm of air and an output
// coupler of R = 500 mm. A flat end mirror has a plane wavefront: the mode's waist lies on
// it, at z = 0 whatever fth is (Siegman, "Lasers", ch. 19). Behind "Rod1", 5 mm further in
// the glass, the focus therefore lies 5 mm behind, at 0. The divergence and the radius
// of curvature there are those of the beam plot's record at that place, both computed in
// the glass.
TEST_F(PnlLoopParamTest, QuantitiesInGlassAreThoseThePlotShowsThere)
{
    FM_ABCDFile* file = Load("sweep_rod.abcd");
    ABCD::Element* laser = Element(file, "Laser");
    panel->SetTarget(laser, "fth");
    // Stable from fth = 1000 mm (|A+D|/2 = 0.41) down to 120 mm (0.78).
    Range("1000", "120", "4");
    // The values of both planes at each step, sagittal first.
    const auto behindRod = [&](int row) {
        Choose(row);
        panel->GetBehindList()->Select(Element(file, "Rod1"), wxString());
        Run();
        std::vector<std::vector<double>> values;
        for (LoopPlotCurve* curve : Curves()) {
            values.emplace_back();
            for (long i = 0; i < curve->GetPointCount(); ++i)
                values.back().push_back(curve->GetValue(i));
        }
        EXPECT_EQ(values.size(), 2u);
        return values;
    };
    for (const auto& [row, expected] : { std::pair(9, 0.0), std::pair(10, -5.0) }) {
        SCOPED_TRACE(row);
        for (const std::vector<double>& plane : behindRod(row)) {
            ASSERT_EQ(plane.size(), 4u);
            for (double value : plane)
                EXPECT_NEAR(value, expected, 1e-9);
        }
    }
    const std::vector<std::vector<double>> divergence = behindRod(2);
    const std::vector<std::vector<double>> radius = behindRod(3);
    ASSERT_EQ(divergence.size(), 2u);
    ASSERT_EQ(radius.size(), 2u);
    EXPECT_EQ(Parameter(laser, "fth"), "1000");

    // The plot of the last step, fth = 120 mm: its first record at z = 5 mm is the one just
    // behind Rod1.
    laser->SetParameter("fth", "120");
    laser->UpdateParameter();
    ABCD::FileEvaluator plot(*file);
    ASSERT_TRUE(plot.evaluate());
    ASSERT_EQ(plot.getBeamTraces().size(), 1u);
    const ABCD::FileEvaluator::BeamTrace& trace = plot.getBeamTraces()[0];
    size_t plane = 0;
    for (const std::vector<ABCD::BeamInfo>* records : { &trace.sagittal, &trace.tangential }) {
        SCOPED_TRACE(plane);
        const auto at = std::find_if(
            records->begin(), records->end(), [](const ABCD::BeamInfo& record) { return record.z == 5.0; });
        ASSERT_NE(at, records->end());
        EXPECT_NEAR(at->z + at->focusDistance, 0.0, 1e-9);
        EXPECT_NEAR(divergence[plane][3], at->divergence, 1e-12 * at->divergence);
        EXPECT_NEAR(radius[plane][3], at->curvature, 1e-12 * std::fabs(at->curvature));
        ++plane;
    }
    laser->SetParameter("fth", "1000");
    laser->UpdateParameter();
}

TEST_F(PnlLoopParamTest, RangesStepsAndChartFurniture)
{
    FM_ABCDFile* file = Load("sweep_space.abcd");
    ABCD::Element* drift = Element(file, "Drift");
    panel->SetTarget(drift, "L");
    // The texts the parameter holds at each step, read when the next step is due.
    std::vector<std::string> texts;
    panel->SetProgress(
        [&](const Progress::Request&) {
            return std::make_unique<ScriptedProgress>([&](long value) {
                if (value > 0)
                    texts.push_back(Parameter(drift, "L"));
                return true;
            });
        },
        0);
    struct Case {
        const char* start;
        const char* end;
        const char* steps;
        std::vector<double> x;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        { "1", "3", "3", { 1, 2, 3 }, { "1", "2", "3" } },
        { "3", "1", "3", { 3, 2, 1 }, { "3", "2", "1" } },
        { "2", "2", "3", { 2, 2, 2 }, { "2", "2", "2" } },
        { "7", "9", "1", { 7 }, { "7" } },
        // Six digits would make every step "1".
        { "1", "1.00001", "3", { 1, 1.000005, 1.00001 }, { "1", "1.000005", "1.00001" } },
    };
    Choose(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + ".." + c.end + " in " + c.steps);
        texts.clear();
        Range(c.start, c.end, c.steps);
        Run();
        const std::vector<LoopPlotCurve*> curves = Curves();
        ASSERT_EQ(curves.size(), 2u);
        ASSERT_EQ(curves[0]->GetPointCount(), static_cast<long>(c.x.size()));
        for (size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_NEAR(curves[0]->GetX(static_cast<long>(i)), c.x[i], 1e-12);
            EXPECT_FALSE(std::isnan(curves[0]->GetValue(static_cast<long>(i))));
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(Parameter(drift, "L"), "100");
    }

    // The line at y = 1 comes with rows 0 and 1, once, and goes with any other row.
    const auto zeroLines = [this] {
        int count = 0;
        for (long i = 0; i < panel->GetPlot()->GetLayerCount(); ++i)
            count += dynamic_cast<wxgChart::wxgZeroLineLayer*>(panel->GetPlot()->GetLayer(i)) != nullptr;
        return count;
    };
    Range("100", "200", "3");
    Choose(0);
    Run();
    Run();
    EXPECT_EQ(zeroLines(), 1);
    ASSERT_NE(panel->GetZeroLine(), nullptr);
    Choose(1);
    Run();
    EXPECT_EQ(zeroLines(), 1);
    Choose(4);
    Run();
    EXPECT_EQ(zeroLines(), 0);
    EXPECT_EQ(panel->GetZeroLine(), nullptr);
    // Row 5 is taken once for both planes: one curve, no legend.
    Choose(5);
    Run();
    EXPECT_EQ(Curves().size(), 1u);
    EXPECT_EQ(panel->GetLegend(), nullptr);

    // Fields that do not hold numbers turn red and nothing is computed.
    Range("100", "abc", "3");
    Run();
    EXPECT_EQ(panel->GetStartCtrl()->GetBackgroundColour(), *wxWHITE);
    EXPECT_EQ(panel->GetStopCtrl()->GetBackgroundColour(), *wxRED);
    EXPECT_TRUE(Curves().empty());
    Range("100", "200", "9000000000000000000");
    Run();
    EXPECT_EQ(panel->GetStopCtrl()->GetBackgroundColour(), *wxWHITE);
    EXPECT_EQ(panel->GetStepsCtrl()->GetBackgroundColour(), *wxRED) << "too many steps to hold";
    EXPECT_TRUE(Curves().empty());
    // Steps whose two curves would take 60 % of the machine's memory, though the system
    // would promise one of them: filled, they could have the program killed.
    Choose(4);
    const double memory
        = static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGESIZE));
    Range("100", "200", std::to_string(static_cast<long>(0.3 * memory / sizeof(double))));
    Run();
    EXPECT_EQ(panel->GetStepsCtrl()->GetBackgroundColour(), *wxRED) << "too many steps for two curves";
    EXPECT_TRUE(Curves().empty());
    Range("100", "200", "3");
    Run();
    EXPECT_EQ(panel->GetStepsCtrl()->GetBackgroundColour(), *wxWHITE);

    // The data export starts with the four header lines.
    const std::string exported = Path("loop.txt");
    ASSERT_TRUE(panel->GetPlot()->ExportAscii(wxString::FromUTF8(exported)));
    std::ifstream in(exported);
    std::vector<std::string> header;
    for (std::string line; header.size() < 4 && std::getline(in, line);)
        header.push_back(line);
    ASSERT_EQ(header.size(), 4u);
    EXPECT_EQ(header[0].rfind("# PROGRAM: ", 0), 0u) << header[0];
    EXPECT_GT(header[0].size(), 11u);
    EXPECT_EQ(header[1].rfind("# BUILD: ", 0), 0u) << header[1];
    EXPECT_EQ(header[2], "# PLOT: Loop vs. parameter 'L'");
    EXPECT_EQ(header[3].rfind("# ELEMENT: ", 0), 0u) << header[3];
    EXPECT_EQ(header[3].find("<file>"), std::string::npos) << "the swept element's type";
}

// A sweep over a range far narrower than its values: the exported file gives back every
// step and every value bit for bit (strtod in the C locale reads it).
TEST_F(PnlLoopParamTest, PrecisionSweepExportReadsBackBitForBit)
{
    FM_ABCDFile* file = Load("sweep_space.abcd");
    panel->SetTarget(Element(file, "Drift"), "L");
    Choose(4);
    Range("1000", "1000.01", "11");
    Run();
    const std::vector<LoopPlotCurve*> curves = Curves();
    ASSERT_EQ(curves.size(), 2u);

    const std::string exported = Path("precision.txt");
    ASSERT_TRUE(panel->GetPlot()->ExportAscii(wxString::FromUTF8(exported)));
    std::ifstream in(exported);
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<double> cells;
        for (const char* p = line.c_str(); *p;) {
            char* end = nullptr;
            cells.push_back(std::strtod(p, &end));
            ASSERT_NE(end, p) << line;
            p = *end == '\t' ? end + 1 : end;
        }
        rows.push_back(cells);
    }
    ASSERT_EQ(rows.size(), 11u);
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (long i = 0; i < 11; ++i) {
        ASSERT_EQ(rows[i].size(), 4u) << i;
        for (size_t pass = 0; pass < 2; ++pass) {
            EXPECT_TRUE(same(rows[i][2 * pass], curves[pass]->GetX(i))) << i;
            EXPECT_TRUE(same(rows[i][2 * pass + 1], curves[pass]->GetValue(i))) << i;
        }
        // The steps lie 0.001 mm apart; the file tells each from the one before.
        if (i > 0) {
            EXPECT_NEAR(rows[i][0] - rows[i - 1][0], 0.001, 1e-9) << i;
        }
    }
}

TEST_F(PnlLoopParamTest, NoBeamIsToldOnceAfterTheLoop)
{
    // The selected elements alone hold no beam source: one message after the loop, not
    // one per step.
    PnlLoopParam* selection = Add(PnlLoopParam::WITH_USE_SELECTION | PnlLoopParam::WITH_DONE, "Dlg");
    FM_ABCDFile* file = Load("sweep_space.abcd");
    ABCD::Element* drift = Element(file, "Drift");
    selection->SetTarget(drift, "L");
    selection->SetSelectedElements({ drift });
    wxCheckBox* box = selection->GetUseSelectionBox();
    ASSERT_TRUE(box->IsEnabled());
    box->SetValue(true);
    wxCommandEvent check(wxEVT_CHECKBOX, box->GetId());
    check.SetEventObject(box);
    check.SetInt(1);
    box->GetEventHandler()->ProcessEvent(check);
    EXPECT_EQ(selection->GetParameterList()->GetSelectedParameter(), "L");
    selection->GetStepsCtrl()->ChangeValue("5");
    answers->Answer(wxOK);
    Run(selection);
    ASSERT_EQ(answers->shown.size(), 1u);
    EXPECT_EQ(answers->shown[0].message, "no beam!");
    EXPECT_EQ(answers->shown[0].caption, "Sweep parameter ...");
    EXPECT_TRUE(Curves(selection).empty());
    EXPECT_EQ(Parameter(drift, "L"), "100");

    // With the whole document the same sweep has its beam.
    box->SetValue(false);
    box->GetEventHandler()->ProcessEvent(check);
    Run(selection);
    EXPECT_EQ(answers->shown.size(), 1u);
    EXPECT_EQ(Curves(selection).size(), 2u);
}

TEST_F(PnlLoopParamTest, CancelLeavesGapsAndANestedRunReturnsAtOnce)
{
    FM_ABCDFile* file = Load("sweep_space.abcd");
    ABCD::Element* drift = Element(file, "Drift");
    panel->SetTarget(drift, "L");
    Choose(4);
    Range("100", "1000", "10");
    int nested = 0;
    std::vector<Progress::Request> requests;
    panel->SetProgress(
        [&](const Progress::Request& request) {
            requests.push_back(request);
            return std::make_unique<ScriptedProgress>([&](long value) {
                if (value == 2) {
                    // An automatic update let through by the progress starts no second run.
                    Run();
                    ++nested;
                    EXPECT_TRUE(panel->IsRunning());
                    EXPECT_TRUE(file->IsLocked());
                }
                return value < 4;
            });
        },
        0);
    events->Take();
    Run();
    EXPECT_EQ(nested, 1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Loop running ...");
    EXPECT_EQ(requests[0].message, "Sweeping 'Length [mm]'");
    EXPECT_EQ(requests[0].maximum, 10);
    const std::vector<LoopPlotCurve*> curves = Curves();
    ASSERT_EQ(curves.size(), 2u);
    for (long i = 0; i < 10; ++i)
        EXPECT_EQ(std::isnan(curves[0]->GetValue(i)), i >= 4) << i;
    EXPECT_EQ(Parameter(drift, "L"), "100");
    EXPECT_FALSE(file->IsLocked());
    EXPECT_FALSE(file->IsModified());
    EXPECT_FALSE(panel->IsRunning());
    EXPECT_EQ(events->Take(), std::vector<std::string>());
}

TEST_F(PnlLoopParamTest, RealProgressDialogShowsAndACloseWaitsForTheRunToEnd)
{
    FM_ABCDFile* file = Load("sweep_space.abcd");
    const std::uint64_t serial = file->GetSerial();
    const wxString name = manager().GetName(file);
    panel->SetTarget(Element(file, "Drift"), "L");
    Choose(4);
    Range("100", "1000", "50");
    bool shown = false;
    bool closedMeanwhile = true;
    panel->SetProgress(
        [&](const Progress::Request& request) {
            auto dialog = ShowProgressDialog(request);
            auto* real = dialog.release();
            return std::make_unique<ScriptedProgress>(
                [&, real, owned = std::shared_ptr<Progress>(real)](long value) {
                    const bool goOn = real->Update(value);
                    if (value == 5) {
                        for (wxWindow* window : wxTopLevelWindows)
                            if (auto* progress = dynamic_cast<wxGenericProgressDialog*>(window))
                                shown = shown || progress->IsShown();
                        EXPECT_FALSE(manager().Close(name, 0));
                        closedMeanwhile = manager().FindFile(serial) == nullptr;
                        return false;
                    }
                    return goOn;
                });
        },
        0);
    Run();
    EXPECT_TRUE(shown) << "the toolkit's progress dialog was on screen";
    EXPECT_FALSE(closedMeanwhile);
    EXPECT_NE(manager().FindFile(serial), nullptr) << "still open when the run returns";
    EXPECT_TRUE(plottest::PumpUntil([&] { return manager().FindFile(serial) == nullptr; }))
        << "closed once the run has ended";
}

// A forced close of everything (a remote "ForceCloseAll") while the sweep runs: the run
// goes on to its last step on the document it holds, which closes once the run is over.
TEST_F(PnlLoopParamTest, AForcedCloseAllDuringTheRunWaitsForItsEnd)
{
    FM_ABCDFile* file = Load("sweep_space.abcd");
    const std::uint64_t serial = file->GetSerial();
    ABCD::Element* drift = Element(file, "Drift");
    panel->SetTarget(drift, "L");
    Choose(4);
    Range("100", "1000", "10");
    bool openMeanwhile = false;
    panel->SetProgress(
        [&](const Progress::Request&) {
            return std::make_unique<ScriptedProgress>([&](long value) {
                if (value == 5) {
                    EXPECT_TRUE(manager().CloseAll(true));
                    openMeanwhile = manager().FindFile(serial) == file;
                }
                return true;
            });
        },
        0);
    events->Take();
    Run();
    EXPECT_TRUE(openMeanwhile);
    const std::vector<LoopPlotCurve*> curves = Curves();
    ASSERT_EQ(curves.size(), 2u);
    ASSERT_EQ(curves[0]->GetPointCount(), 10);
    EXPECT_NEAR(curves[0]->GetValue(9), RadiusAfter(1.0) * 1e6, 1e-9 * RadiusAfter(1.0) * 1e6);
    EXPECT_EQ(Parameter(drift, "L"), "100");
    EXPECT_EQ(events->Take(), std::vector<std::string>()) << "nothing closed while the run lasts";
    EXPECT_TRUE(plottest::PumpUntil([&] { return manager().FindFile(serial) == nullptr; }))
        << "closed once the run has ended";
    EXPECT_EQ(events->Take(),
        (std::vector<std::string> { "ACTIVATED 0 sweep_space.abcd", "CLOSED sweep_space.abcd" }));
}

TEST_F(PnlLoopParamTest, SettingsAreKeptPerDocumentAndHost)
{
    PnlLoopParam* dialogPanel = Add(PnlLoopParam::WITH_USE_SELECTION | PnlLoopParam::WITH_DONE, "Dlg");
    FM_ABCDFile* first = Load("sweep_space.abcd");
    FM_ABCDFile* second = Load("sweep_behind.abcd");
    panel->SetTarget(Element(first, "Drift"), "L");
    EXPECT_EQ(panel->GetStartCtrl()->GetValue(), "50") << "half the present value";
    EXPECT_EQ(panel->GetStopCtrl()->GetValue(), "150");
    EXPECT_EQ(panel->GetStepsCtrl()->GetValue(), "100");
    panel->GetStartCtrl()->ChangeValue("60");
    dialogPanel->SetFile(first);
    dialogPanel->GetStartCtrl()->ChangeValue("7");

    panel->SetFile(second);
    dialogPanel->SetFile(second);
    EXPECT_EQ(first->GetTempVar("PnlLoop:start"), "60");
    EXPECT_EQ(first->GetTempVar("DlgLoop:start"), "7");
    EXPECT_EQ(first->GetTempVar("PnlLoop:param"), "L");
    EXPECT_EQ(first->GetTempVar("PnlLoop:elem"), "3");
    EXPECT_EQ(first->GetTempVar("DlgLoop:elem"), "0");
    EXPECT_EQ(panel->GetStartCtrl()->GetValue(), "") << "a document never seen starts empty";

    panel->SetFile(first);
    EXPECT_EQ(panel->GetStartCtrl()->GetValue(), "60");
    EXPECT_EQ(panel->GetParameterList()->GetSelectedElement(), Element(first, "Drift"));
    EXPECT_EQ(panel->GetParameterList()->GetSelectedParameter(), "L");
    dialogPanel->SetFile(first);
    EXPECT_EQ(dialogPanel->GetStartCtrl()->GetValue(), "7");
    EXPECT_FALSE(dialogPanel->GetUseSelectionBox()->IsEnabled());
    dialogPanel->SetSelectedElements({ Element(first, "Drift") });
    EXPECT_TRUE(dialogPanel->GetUseSelectionBox()->IsEnabled());
}

TEST_F(PnlLoopParamTest, AutoSelectProposesTheDefaultAndAutoUpdateRunsOnlyWithAParameter)
{
    PnlLoopParam* automatic = Add(
        PnlLoopParam::WITH_BEHIND | PnlLoopParam::WITH_AUTO_SELECT | PnlLoopParam::WITH_AUTO_UPDATE, "Pnl");
    FM_ABCDFile* file = Load("sweep_behind.abcd");
    automatic->Update(file, nullptr);
    EXPECT_TRUE(automatic->GetAutoRunBox()->GetValue()) << "a missing variable checks it";
    EXPECT_TRUE(automatic->GetAutoSelectBox()->GetValue());
    Choose(4, automatic);
    EXPECT_TRUE(Curves(automatic).empty()) << "no parameter: no run";

    // The mirror's layout names "alpha" as its sweep default; the space's "L".
    automatic->Update(file, Element(file, "Before"));
    EXPECT_EQ(automatic->GetParameterList()->GetSelectedParameter(), "L");
    EXPECT_EQ(automatic->GetStartCtrl()->GetValue(), "50");
    EXPECT_EQ(automatic->GetStopCtrl()->GetValue(), "150");
    EXPECT_TRUE(plottest::PumpUntil([&] { return Curves(automatic).size() == 2u; }))
        << "selecting the parameter ran the sweep once the update was done";
    EXPECT_EQ(Parameter(Element(file, "Before"), "L"), "100");

    automatic->GetPlot()->ClearDataLayers();
    Choose(9, automatic);
    EXPECT_EQ(Curves(automatic).size(), 2u) << "a new function row runs it again";
    EXPECT_FALSE(file->IsModified());
}

// The shipped beamline: the loop tab offers the parameters of the element selected in the
// tree, also when the user picked another element's parameter in the list meanwhile and
// then selects the element again: after selecting one without a sweep parameter of its
// own (the source), or while the tab was not shown. A change of view or of the document
// keeps what the user picked.
TEST_F(PnlLoopParamTest, AutoSelectFollowsEverySelectionOfTheTree)
{
    PnlLoopParam* automatic = Add(
        PnlLoopParam::WITH_BEHIND | PnlLoopParam::WITH_AUTO_SELECT | PnlLoopParam::WITH_AUTO_UPDATE, "Pnl");
    const std::string path = Path("beamline.abcd");
    std::filesystem::copy_file(RESONARA_DATA_DIR "/examples/beamline.abcd", path);
    wxString name = wxString::FromUTF8(path);
    ASSERT_TRUE(manager().Load(name, true));
    ABCDFile* file = manager().GetFile(name);
    ComboBoxABCDFile* list = automatic->GetParameterList();
    ABCD::Element* lens = Element(file, "Lens");
    const auto offered = [&] {
        return list->GetSelectedElement() == lens && list->GetSelectedParameter() == "R1"
            && automatic->GetStartCtrl()->GetValue() == "112.408";
    };
    automatic->Update(file, lens);
    ASSERT_TRUE(offered()) << automatic->GetStartCtrl()->GetValue();
    const auto pickSpace = [&] {
        Pick(Element(file, "Space 1"), "L", automatic);
        automatic->GetStartCtrl()->ChangeValue("250");
    };
    pickSpace();
    automatic->Update(file, lens);
    EXPECT_EQ(list->GetSelectedElement(), Element(file, "Space 1")) << "a change of view keeps the pick";

    automatic->Update(file, Element(file, "Source"), false);
    automatic->Update(file, lens, false);
    EXPECT_TRUE(offered()) << "selected again after the source";

    pickSpace();
    automatic->SelectedMeanwhile();
    automatic->Update(file, lens);
    EXPECT_TRUE(offered()) << "selected while the tab was not shown";
    ASSERT_TRUE(rtest::PumpQueued());
    EXPECT_FALSE(file->IsModified());
}

// The swept element leaves the document: its sweep goes from the chart with it.
TEST_F(PnlLoopParamTest, TheSweepOfAnElementThatLeftTheDocumentIsNoLongerShown)
{
    PnlLoopParam* automatic = Add(
        PnlLoopParam::WITH_BEHIND | PnlLoopParam::WITH_AUTO_SELECT | PnlLoopParam::WITH_AUTO_UPDATE, "Pnl");
    FM_ABCDFile* file = Load("sweep_behind.abcd");
    Choose(4, automatic);
    automatic->Update(file, Element(file, "Before"));
    ASSERT_TRUE(plottest::PumpUntil([&] { return Curves(automatic).size() == 2u; }));
    ASSERT_EQ(automatic->GetPlot()->GetXAxis(0)->Label().m_text, "Length [mm]");

    file->RemoveElement(Element(file, "Before"));
    automatic->Update(file, nullptr, true);
    ASSERT_TRUE(rtest::PumpQueued());
    EXPECT_TRUE(automatic->GetParameterList()->GetSelectedParameter().empty());
    EXPECT_TRUE(Curves(automatic).empty());
    EXPECT_EQ(automatic->GetPlot()->GetXAxis(0)->Label().m_text, "");
}

TEST_F(PnlLoopParamTest, ACommittedRangeEditRunsAgainOnlyWithAutoUpdate)
{
    enum Commit { Return, Leave };
    struct Case {
        bool autoUpdate;
        Commit commit;
    };
    for (const Case c : { Case { true, Return }, Case { true, Leave }, Case { false, Return }, Case { false, Leave } }) {
        SCOPED_TRACE(std::string(c.autoUpdate ? "auto update, " : "no auto update, ")
            + (c.commit == Return ? "Return" : "leaving the field"));
        PnlLoopParam* automatic = Add(PnlLoopParam::WITH_AUTO_UPDATE, "Pnl");
        FM_ABCDFile* file = Load("sweep_space.abcd");
        automatic->SetFile(file);
        automatic->GetAutoRunBox()->SetValue(c.autoUpdate);
        Choose(4, automatic);
        automatic->SetTarget(Element(file, "Drift"), "L");
        if (!c.autoUpdate)
            Run(automatic);
        ASSERT_DOUBLE_EQ(LastX(automatic), 150.0) << "the proposed range, 50 to 150";
        int runs = 0;
        CountRuns(automatic, runs);

        wxTextCtrl* end = automatic->GetStopCtrl();
        const auto commit = [&] {
            if (c.commit == Return) {
                wxCommandEvent enter(wxEVT_TEXT_ENTER, end->GetId());
                enter.SetEventObject(end);
                enter.SetString(end->GetValue());
                end->GetEventHandler()->ProcessEvent(enter);
            } else {
                wxFocusEvent left(wxEVT_KILL_FOCUS, end->GetId());
                left.SetEventObject(end);
                end->GetEventHandler()->ProcessEvent(left);
            }
        };
        // Committing a field as it was runs nothing.
        commit();
        ASSERT_TRUE(rtest::PumpQueued());
        EXPECT_EQ(runs, 0);

        Type(end, "2000");
        commit();
        if (c.autoUpdate) {
            EXPECT_TRUE(plottest::PumpUntil([&] { return std::fabs(LastX(automatic) - 2000.0) < 1e-9; }));
        } else {
            ASSERT_TRUE(rtest::PumpQueued());
            EXPECT_DOUBLE_EQ(LastX(automatic), 150.0) << "nothing changes until Run";
            Run(automatic);
            EXPECT_DOUBLE_EQ(LastX(automatic), 2000.0);
        }
        ASSERT_TRUE(rtest::PumpQueued());
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(Parameter(Element(file, "Drift"), "L"), "100");
        plottest::SaveScreen(*automatic,
            std::string("sweep_range_") + (c.autoUpdate ? "auto_" : "") + (c.commit == Return ? "return" : "leave"));

        automatic->ForgetFile();
        frame->GetSizer()->Detach(automatic);
        automatic->Destroy();
        ASSERT_TRUE(manager().Close(manager().GetName(file), 0));
    }
}

TEST_F(PnlLoopParamTest, AFormulaParameterIsSweptAroundWhatItGives)
{
    struct Case {
        const char* text;
        const char* start;
        const char* end;
    };
    // L of "Drift"; a text that does not evaluate falls back to 1.
    const Case cases[] = {
        { "2*60", "60", "180" },
        { "sqrt(40000)", "100", "300" },
        { "80", "40", "120" },
        { "nosuchname*2", "0.5", "1.5" },
    };
    PnlLoopParam* automatic = Add(
        PnlLoopParam::WITH_BEHIND | PnlLoopParam::WITH_AUTO_SELECT | PnlLoopParam::WITH_AUTO_UPDATE, "Pnl");
    FM_ABCDFile* file = Load("sweep_space.abcd");
    ABCD::Element* drift = Element(file, "Drift");
    automatic->Update(file, nullptr);
    Choose(4, automatic);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        drift->SetParameter("L", c.text);
        drift->UpdateParameter();
        automatic->GetStartCtrl()->ChangeValue(wxString());
        automatic->GetStopCtrl()->ChangeValue(wxString());
        Pick(drift, "L", automatic);
        EXPECT_EQ(automatic->GetStartCtrl()->GetValue(), c.start);
        EXPECT_EQ(automatic->GetStopCtrl()->GetValue(), c.end);
        EXPECT_EQ(automatic->GetStepsCtrl()->GetValue(), "100");
        // Swept at once over that range, and given its formula back.
        const std::vector<LoopPlotCurve*> curves = Curves(automatic);
        ASSERT_EQ(curves.size(), 2u);
        EXPECT_DOUBLE_EQ(curves[0]->GetX(0), std::stod(c.start));
        EXPECT_DOUBLE_EQ(curves[0]->GetX(99), std::stod(c.end));
        EXPECT_EQ(Parameter(drift, "L"), c.text);
        plottest::SaveScreen(*automatic, std::string("sweep_formula_") + c.start);
    }
}

TEST_F(PnlLoopParamTest, NoBeamIsShownOnTheChartAndOnlyTheUsersRunAsks)
{
    PnlLoopParam* automatic = Add(PnlLoopParam::WITH_AUTO_UPDATE, "Pnl");
    FM_ABCDFile* file = Load("sweep_halfbuilt.abcd");
    automatic->SetFile(file);
    automatic->GetAutoRunBox()->SetValue(false);
    automatic->SetTarget(Element(file, "Arm"), "L");
    filetest::ApplicationLog log;
    const std::string told
        = "WARNING Sweep of 'L' of 'Arm': no beam!; 100 of 100 steps had no eigenmode, the first at 125, the "
          "last at 375";

    // The user's own run asks.
    answers->Answer(wxOK);
    Run(automatic);
    ASSERT_EQ(answers->shown.size(), 1u);
    EXPECT_EQ(answers->shown[0].message, "no beam!");
    EXPECT_EQ(answers->shown[0].caption, "Sweep parameter ...");
    EXPECT_EQ(CentreText(automatic), "no beam!");
    EXPECT_TRUE(Curves(automatic).empty());
    EXPECT_EQ(log.lines,
        std::vector<std::string> { "WARNING Sweep of 'L' of 'Arm': 100 of 100 steps had no eigenmode, the first "
                                   "at 125, the last at 375" });

    // An automatic one does not: the chart and one line of the log say it.
    log.lines.clear();
    automatic->GetAutoRunBox()->SetValue(true);
    Choose(2, automatic);
    EXPECT_EQ(answers->shown.size(), 1u);
    EXPECT_EQ(CentreText(automatic), "no beam!");
    EXPECT_EQ(log.lines, std::vector<std::string> { told });
    EXPECT_EQ(Parameter(Element(file, "Arm"), "L"), "250");
    EXPECT_FALSE(file->IsModified());
    plottest::SaveScreen(*automatic, "sweep_no_beam_panel");
}

TEST_F(PnlLoopParamTest, StepsWithoutEigenmodeAreToldInOneLinePerRun)
{
    // sweep_ring.abcd: an eigenmode only for R > 250 mm.
    FM_ABCDFile* file = Load("sweep_ring.abcd");
    panel->SetTarget(Element(file, "Curved"), "R_s");
    Choose(0);
    struct Case {
        const char *start, *end, *steps;
        std::vector<std::string> lines;
        size_t boxes;
    };
    const Case cases[] = {
        { "100", "1000", "10",
            { "WARNING Sweep of 'R_s' of 'Curved': 2 of 10 steps had no eigenmode, the first at 100, the last at "
              "200" },
            0 },
        { "150", "240", "46",
            { "WARNING Sweep of 'R_s' of 'Curved': 46 of 46 steps had no eigenmode, the first at 150, the last "
              "at 240" },
            1 },
        { "1000", "300", "8", {}, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + ".." + c.end);
        filetest::ApplicationLog log;
        answers->shown.clear();
        answers->Answer(wxOK);
        Range(c.start, c.end, c.steps);
        Run();
        EXPECT_EQ(log.lines, c.lines);
        EXPECT_EQ(answers->shown.size(), c.boxes) << "\"no beam!\" only where no step has one";
    }
    EXPECT_EQ(Parameter(Element(file, "Curved"), "R_s"), "500");
}

// 300 spaces of "n" steps each: n = 100 is 30 000 points of the beam, n = 50 050 is 15
// million and n = 100 000 30 million, beyond the 11.2 million one evaluation may compute.
// Each step is computed on its own: a step beyond the bound computes nothing and is a
// gap, the steps within it are drawn, before the gap and after it; a sweep of which no
// step comes through shows nothing at all. Each run names its gaps in one line, by the
// values the parameter takes, and asks nothing.
TEST_F(PnlLoopParamTest, EachStepIsComputedOnItsOwnAndAStepBeyondTheBoundIsAGap)
{
    std::string spaces;
    for (int i = 0; i < 300; ++i)
        spaces += "<elem typeid=\"Elem_Space\" id=\"" + std::to_string(i + 4) + "\" L=\"1\" steps=\"n\"/>\n";
    WriteSetup("flood.abcd",
        "<elem typeid=\"Beam_Basic\" id=\"2\" wavelength=\"633\" waist_s=\"0.5\" R_s=\"INF\" waist_t=\"0.5\" "
        "R_t=\"INF\"/>\n<elem typeid=\"Group\" id=\"3\" name=\"G\" n=\"100\">\n<vars><int name=\"n\" default=\"1\"/></vars>\n"
            + spaces + "</elem>\n");
    wxString name = wxString::FromUTF8(Path("flood.abcd"));
    ASSERT_TRUE(manager().Load(name, true));
    ABCDFile* file = manager().GetFile(name);
    ABCD::Element* group = Element(file, "G");
    panel->SetTarget(group, "n");
    Choose(5);
    const std::string why
        = " shows nothing: the set-up would compute more than 11400200 points of the beam in one "
          "evaluation (one per step of a space and one per element, for each sub-beam that is not "
          "blocked, 14 for each element acting, 128 for each sub-beam started and 200 for each group drawn "
          "with its members)";
    // 1 W in a round beam of w(L) at L = 300 mm: I = 2P/(pi w^2), in W/cm^2.
    const double w = RadiusAfter(0.3);
    const double intensity = 2 / (Pi * w * w) * 1e-4;

    const struct Case {
        const char *start, *end, *steps;
        std::vector<bool> drawn;
        std::string told;
    } cases[] = {
        { "100", "100000", "2", { true, false }, "WARNING The sweep of 'n' of 'G' at 100000" + why },
        { "100000", "100", "3", { false, false, true },
            "WARNING The sweep of 'n' of 'G' at 2 of 3 steps, the first at 100000, the last at 50050,"
                + why },
        { "100000", "100000", "2", {}, "WARNING The sweep of 'n' of 'G'" + why },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + ".." + c.end);
        filetest::ApplicationLog log;
        Range(c.start, c.end, c.steps);
        Run();
        std::vector<LoopPlotCurve*> curves = Curves();
        if (c.drawn.empty()) {
            EXPECT_TRUE(curves.empty());
        } else {
            ASSERT_EQ(curves.size(), 1u);
            ASSERT_EQ(curves[0]->GetPointCount(), static_cast<long>(c.drawn.size()));
            for (size_t i = 0; i < c.drawn.size(); ++i) {
                if (c.drawn[i])
                    EXPECT_NEAR(curves[0]->GetValue(static_cast<long>(i)), intensity, 1e-9 * intensity) << i;
                else
                    EXPECT_TRUE(std::isnan(curves[0]->GetValue(static_cast<long>(i)))) << i;
            }
        }
        EXPECT_EQ(log.lines, std::vector<std::string> { c.told });
    }
    EXPECT_TRUE(answers->shown.empty());
    EXPECT_EQ(Parameter(group, "n"), "100");
    EXPECT_FALSE(file->IsModified());
}

// An element reads an integer parameter rounded half away from zero: a step of 1.4
// steps is 1 step, one of 2.6 is 3, and that is what the sweep names.
TEST_F(PnlLoopParamTest, AStepOfAnIntegerParameterIsNamedAsItsElementReadsIt)
{
    FM_ABCDFile* file = Load("sweep_halfbuilt.abcd");
    panel->SetTarget(Element(file, "Arm"), "steps");
    Choose(0);
    filetest::ApplicationLog log;
    answers->Answer(wxOK);
    Range("1.4", "2.6", "2");
    Run();
    EXPECT_EQ(log.lines,
        std::vector<std::string> { "WARNING Sweep of 'steps' of 'Arm': 2 of 2 steps had no eigenmode, the "
                                   "first at 1, the last at 3" });
}

// An element whose layout cannot be read for want of memory, while armed.
class ListedHungrily : public ABCD::Element {
public:
    explicit ListedHungrily(const ABCD::ElementConstructor& constructor)
        : Element(&constructor)
    {
    }
    const TiXmlElement* GetLayout() const override
    {
        if (armed)
            throw std::bad_alloc();
        return Element::GetLayout();
    }
    bool Apply(ABCD::Beam&) override { return true; }
    static bool armed;
};
bool ListedHungrily::armed = false;

// Memory that runs out while the element lists are filled ends no program: the lists stay
// empty, the log says why in one line, and the next filling lists the document again.
TEST_F(PnlLoopParamTest, ListsThatRunOutOfMemoryStayEmptyAndSayWhy)
{
    ABCD::ElementManager& types = ABCD::ElementManager::Get();
    types.Register(
        std::make_unique<ABCD::EzElementConstructor<ListedHungrily>>("TestListedHungrily", "", "", "", ""));
    WriteSetup("hungry.abcd",
        "<elem typeid=\"Elem_Space\" id=\"2\" name=\"Drift\" L=\"100\"/>\n"
        "<elem typeid=\"TestListedHungrily\" id=\"3\" name=\"H\"/>\n");
    wxString name = wxString::FromUTF8(Path("hungry.abcd"));
    ASSERT_TRUE(manager().Load(name, true));
    ABCDFile* file = manager().GetFile(name);
    {
        filetest::ApplicationLog log;
        ListedHungrily::armed = true;
        panel->Update(file, nullptr);
        ListedHungrily::armed = false;
        EXPECT_EQ(panel->GetParameterList()->GetCount(), 0u);
        EXPECT_EQ(panel->GetBehindList()->GetCount(), 0u);
        EXPECT_EQ(log.lines,
            std::vector<std::string> { "ERROR The sweep's lists of the elements of 'hungry.abcd' show nothing: "
                                       "there was not enough memory" });
    }
    panel->Update(file, nullptr);
    EXPECT_EQ(panel->GetBehindList()->GetCount(), 3u) << "the empty entry and both elements";
    panel->SetTarget(Element(file, "Drift"), "L");
    EXPECT_EQ(panel->GetParameterList()->GetSelectedParameter(), "L");
    EXPECT_FALSE(file->IsModified());
    // The type goes after the document that holds an element of it.
    panel->ForgetFile();
    manager().CloseAll(true);
    types.UnRegister("TestListedHungrily");
}

// A sweep's curves count against the bound on what a view keeps before any is made: 100
// sources swept in 60 000 steps would make 200 curves (a sagittal and a tangential one
// each) of 1.2·10^7 values, beyond the 11 400 200 the beam plot may keep. The sweep is
// refused whole, in one line, and draws nothing; so is one of 20 000 000 steps, where
// even one curve per plane is too long.
TEST_F(PnlLoopParamTest, ASweepWhoseCurvesGoBeyondTheBoundIsRefusedWholeInOneLine)
{
    std::string sources;
    for (int i = 0; i < 100; ++i)
        sources += "<elem typeid=\"Beam_Basic\" id=\"" + std::to_string(i + 2)
            + "\" wavelength=\"633\" waist_s=\"0.5\" R_s=\"INF\" waist_t=\"0.5\" R_t=\"INF\"/>\n";
    WriteSetup("sources.abcd",
        sources + "<elem typeid=\"Elem_Space\" id=\"200\" name=\"Drift\" L=\"100\" steps=\"1\"/>\n");
    wxString name = wxString::FromUTF8(Path("sources.abcd"));
    ASSERT_TRUE(manager().Load(name, true));
    ABCDFile* file = manager().GetFile(name);
    ABCD::Element* drift = Element(file, "Drift");
    panel->SetTarget(drift, "L");
    Choose(4);
    const struct Case {
        const char* steps;
        const char* told;
    } cases[] = {
        { "60000", "60000 steps for each of 200 curves" },
        { "20000000", "20000000 steps for each of 2 curves" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        filetest::ApplicationLog log;
        Range("100", "200", c.steps);
        Run();
        EXPECT_TRUE(Curves().empty());
        EXPECT_EQ(log.lines,
            std::vector<std::string> { std::string("WARNING The sweep of 'L' of 'Drift' shows nothing: its curves "
                                                   "would hold more than 11400200 values (")
                + c.told
                + ", one for each sub-beam and plane), more than the beam plot of any set-up within the "
                  "bounds keeps" });
    }
    EXPECT_TRUE(answers->shown.empty());
    EXPECT_EQ(Parameter(drift, "L"), "100");
    EXPECT_FALSE(file->IsModified());
}

// A group's variables are numbers whatever their kind, also an <int> that a captioned
// sub-group of its "vars" declares: the half-built cavity's arm of 100.4 and 100.6 mm has
// no eigenmode at either step, and the steps are named unrounded.
TEST_F(PnlLoopParamTest, AStepOfAGroupsIntegerVariableIsNamedUnrounded)
{
    WriteSetup("arms.abcd",
        "<elem typeid=\"Group\" id=\"2\" name=\"G\" arm=\"250\">\n"
        "<vars><group caption=\"Arms\"><int name=\"arm\" default=\"1\"/></group></vars>\n"
        "<elem typeid=\"Cavity\" id=\"3\" name=\"Resonator\" type=\"standing wave (folded)\">\n"
        "<elem typeid=\"CavityBeam\" id=\"4\" name=\"Mode\" wavelength=\"1064\" power=\"1\"/>\n"
        "<elem typeid=\"Elem_Toroid\" id=\"5\" name=\"Flat end\" R_s=\"INF\" R_t=\"INF\" alpha=\"0\"/>\n"
        "<elem typeid=\"Elem_Space\" id=\"6\" name=\"Arm\" L=\"arm\" index=\"1\" steps=\"5\"/>\n"
        "</elem>\n</elem>\n");
    wxString name = wxString::FromUTF8(Path("arms.abcd"));
    ASSERT_TRUE(manager().Load(name, true));
    ABCDFile* file = manager().GetFile(name);
    panel->SetTarget(Element(file, "G"), "arm");
    Choose(0);
    filetest::ApplicationLog log;
    answers->Answer(wxOK);
    Range("100.4", "100.6", "2");
    Run();
    EXPECT_EQ(log.lines,
        std::vector<std::string> { "WARNING Sweep of 'arm' of 'G': 2 of 2 steps had no eigenmode, the "
                                   "first at 100.4, the last at 100.6" });
}

TEST_F(PnlLoopParamTest, TheChartKeepsHalfThePageTheFieldsScrollAndRunStaysInView)
{
    PnlLoopParam* automatic = Add(
        PnlLoopParam::WITH_BEHIND | PnlLoopParam::WITH_AUTO_SELECT | PnlLoopParam::WITH_AUTO_UPDATE, "Pnl");
    frame->GetSizer()->Hide(panel);
    for (const wxSize size : { wxSize(700, 260), wxSize(500, 260), wxSize(1400, 900) }) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        frame->SetClientSize(size);
        frame->Layout();
        ASSERT_TRUE(plottest::PumpUntil([&] { return automatic->GetClientSize() == size; }));
        wxScrolledWindow* fields = automatic->GetControls();
        const wxRect page(size);
        const wxRect run = automatic->GetRunButton()->GetRect();
        EXPECT_TRUE(page.Contains(run)) << "Run can be reached";
        EXPECT_GE(automatic->GetPlot()->GetSize().y, page.height / 2);
        EXPECT_EQ(fields->GetPosition().y, automatic->GetPlot()->GetSize().y) << "below the chart";
        EXPECT_LE(fields->GetRect().GetBottom(), run.GetTop()) << "above the buttons";
        const wxSize needed = fields->GetSizer()->GetMinSize();
        const bool fits = needed.y <= fields->GetClientSize().y && needed.x <= fields->GetClientSize().x;
        EXPECT_EQ(fields->GetVirtualSize().y > fields->GetClientSize().y
                || fields->GetVirtualSize().x > fields->GetClientSize().x,
            !fits)
            << "the fields scroll where they do not fit";
        plottest::SaveScreen(*automatic,
            "sweep_layout_" + std::to_string(size.x) + "x" + std::to_string(size.y));
    }
}

} // namespace
