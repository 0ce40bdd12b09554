// The bound on the work of one evaluation as the program applies it, through the paths a
// user takes: documents the program writes, embedded by Import "No (link)" and moved into
// a cavity's arm, compute whole and give what the same elements written out give
// (EvaluationBoundTest); a set-up beyond the bound shows nothing in any view and says why,
// once (BeyondTheBoundTest). The values worked by hand come from data/embedded_values.py
// (Siegman, "Lasers"; Kogelnik & Li, Appl. Opt. 5, 1550).
#include "MainFrame.h"
#include "PanelTestSupport.h"
#include "PlotTestSupport.h"
#include "UI/PnlElemProperties.h"
#include "UI/plot/ABCDPlotCurve.h"
#include "UI/plot/ABCDPlotWindow.h"
#include "UI/plot/PnlPlot.h"
#include "UI/plot/PnlRayTrace.h"
#include "edit/CMD_MoveElements.h"
#include "edit/ElementDataInfo.h"

#include <ResonaraElements/ABCDCavity.h>
#include <ResonaraModel/ABCDBeamCondition.h>
#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <ResonaraModel/ABCDFile.h>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <resonara/Numbers.h>
#include <string>
#include <vector>
#include <wx/stattext.h>
#include <wxQZ/ActionManager.h>
#include <wxgChart/wxgChartWindow.h>

namespace {

using Lines = std::vector<std::string>;

// What the bound's messages say after "shows nothing: ".
const std::string BeyondElements
    = "the set-up would apply more than 1000000 elements in one evaluation (the elements of an embedded "
      "document count each time it is applied, those of a standing-wave cavity twice)";
const std::string BeyondPoints
    = "the set-up would compute more than 11400200 points of the beam in one evaluation (one per step of a "
      "space and one per element, for each sub-beam that is not blocked, 14 for each element acting, 128 for "
      "each sub-beam started and 200 for each group drawn with its members)";

// An element that counts as more elements than a run may apply, as an embedded chain that
// unfolds beyond the bound does, without the million elements it takes that chain to get
// there: the views' answer to a set-up beyond the bound is the same, at no cost.
class BeyondTheBound : public ABCD::Element {
public:
    explicit BeyondTheBound(const ABCD::ElementConstructor& constructor)
        : Element(&constructor)
    {
    }
    bool Apply(ABCD::Beam& beam) override
    {
        const ABCD::BeamCondition condition(beam, this, m_condition);
        beam.Plot(this, 0.0);
        beam.Spend(ABCD::Beam::MaxElements + 1, 0);
        beam.DoneWith(this);
        return !beam.IsStopped();
    }
};

class EvaluationBoundTest : public paneltest::MainFramePanelTest {
protected:
    void SetUp() override
    {
        paneltest::MainFramePanelTest::SetUp();
        ABCD::ElementManager::Get().Register(std::make_unique<ABCD::EzElementConstructor<BeyondTheBound>>(
            "TestBeyondTheBound", "", "", "", ""));
    }
    void TearDown() override
    {
        paneltest::MainFramePanelTest::TearDown();
        ABCD::ElementManager::Get().UnRegister("TestBeyondTheBound");
    }

    // Writes with the program's own writer a document of `count` spaces of `lengthMm` in
    // 10 steps each, with a mirror of R = 1000 mm (a lens of f = 500 mm) at the end when
    // `mirror` is set.
    std::string WriteSpaces(const std::string& name, int count, const std::string& lengthMm, bool mirror)
    {
        ABCDFile document;
        document.New();
        for (int i = 0; i < count; ++i)
            Append(document, "Elem_Space", { { "L", lengthMm }, { "steps", "10" } });
        if (mirror)
            Append(document, "Elem_Toroid", { { "R_s", "1000" }, { "R_t", "1000" }, { "alpha", "0" } });
        EXPECT_TRUE(document.SaveToFile(Path(name)));
        document.Close();
        return Path(name);
    }
    static void Append(ABCDFile& document, const std::string& type,
        const std::vector<std::pair<std::string, std::string>>& parameters)
    {
        ABCD::Element* element = ABCD::ElementManager::Get().Construct(type);
        ASSERT_NE(element, nullptr) << type;
        for (const auto& [name, value] : parameters)
            element->SetParameter(name, value);
        document.AppendElement(element);
        element->UpdateParameter();
    }
    // The same spaces as element nodes, for a document that holds them written out.
    static std::string SpaceNodes(int count, const std::string& lengthMm, int firstId)
    {
        std::string nodes;
        for (int i = 0; i < count; ++i)
            nodes += "<elem typeid=\"Elem_Space\" id=\"" + std::to_string(firstId + i) + "\" L=\"" + lengthMm
                + "\" steps=\"10\"/>\n";
        return nodes;
    }
    static std::string Source()
    {
        return "<elem typeid=\"Beam_Basic\" id=\"2\" name=\"Source\" wavelength=\"1064\" waist_s=\"0.5\" "
               "R_s=\"INF\" waist_t=\"0.5\" R_t=\"INF\"/>\n";
    }
    // A folded cavity of a flat and a curved mirror (R = 500 mm) 250 mm apart, its arm in
    // 10 steps, with ids from `id` on.
    static std::string Cavity(int& id)
    {
        const auto node = [&id](const std::string& type, const std::string& attributes) {
            return "<elem typeid=\"" + type + "\" id=\"" + std::to_string(id++) + "\" " + attributes + "/>\n";
        };
        std::string cavity = "<elem typeid=\"Cavity\" id=\"" + std::to_string(id++)
            + "\" type=\"standing wave (folded)\">\n";
        cavity += node("CavityBeam", "wavelength=\"1064\"");
        cavity += node("Elem_Toroid", "R_s=\"INF\" R_t=\"INF\" alpha=\"0\"");
        cavity += node("Elem_Space", "L=\"250\" steps=\"10\"");
        cavity += node("Elem_Toroid", "R_s=\"500\" R_t=\"500\" alpha=\"0\"");
        return cavity + "</elem>\n";
    }
    static std::string Mirror(int id)
    {
        return "<elem typeid=\"Elem_Toroid\" id=\"" + std::to_string(id)
            + "\" R_s=\"1000\" R_t=\"1000\" alpha=\"0\"/>\n";
    }

    // Elements, Import, the file, "No" (link): a file element at the end of the active document.
    void ImportByLink(const std::string& path)
    {
        answers->ChooseFile(path);
        answers->Answer(wxNO);
        wxQZ::ActionManager::Get().Call("FileImport");
    }

    wxgChart::wxgChartWindow* Chart() const
    {
        return dynamic_cast<wxgChart::wxgChartWindow*>(
            main->GetPlotPanel()->GetPlotWindow()->FindWindow("wxgChartWindow"));
    }
    // The plotted records of the first beam's sagittal plane.
    std::vector<ABCD::BeamInfo> Sagittal() const
    {
        for (long i = 0; i < Chart()->GetDataCount(); ++i)
            if (auto* curve = dynamic_cast<ABCDPlotCurve*>(Chart()->GetData(i)))
                return curve->GetData();
        return {};
    }

    // Documents g1 ... g29 of a space of 1 mm each, every one but the last embedding the
    // next one twice: a link to g1 unfolds to 2^29 spaces.
    std::string WriteChain()
    {
        constexpr int Levels = 29;
        for (int k = 1; k <= Levels; ++k) {
            std::string body = "<elem typeid=\"Elem_Space\" id=\"2\" L=\"1\"/>\n";
            if (k < Levels)
                for (int id : { 3, 4 })
                    body += "<elem typeid=\"File\" id=\"" + std::to_string(id) + "\" file=\"g"
                        + std::to_string(k + 1) + ".abcd\"/>\n";
            WriteSetup("g" + std::to_string(k) + ".abcd", body);
        }
        return Path("g1.abcd");
    }
};

// The set-ups beyond the bound, in a suite of its own: a chain that unfolds to the bound
// costs its views a million elements each before the bound stops them.
class BeyondTheBoundTest : public EvaluationBoundTest { };

void ExpectSameBeam(const ABCD::BeamInfo& embedded, const ABCD::BeamInfo& writtenOut)
{
    EXPECT_NEAR(embedded.radius, writtenOut.radius, 1e-9 * writtenOut.radius);
    EXPECT_NEAR(embedded.focusDistance, writtenOut.focusDistance, 1e-9 * std::fabs(writtenOut.focusDistance));
    EXPECT_NEAR(embedded.focalWaist, writtenOut.focalWaist, 1e-9 * writtenOut.focalWaist);
    EXPECT_NEAR(embedded.curvature, writtenOut.curvature, 1e-9 * std::fabs(writtenOut.curvature));
}

} // namespace

// Two metres of space and a mirror, embedded by a link, give the beam of the textbook just
// after the mirror, where the link stands.
TEST_F(EvaluationBoundTest, ALinkedDocumentGivesTheTextbookBeam)
{
    const std::string shortOne = WriteSpaces("short.abcd", 2, "500", true);
    ASSERT_NE(Load("top.abcd", Source()), nullptr);
    filetest::ApplicationLog log;
    ImportByLink(shortOne);
    const std::vector<ABCD::BeamInfo> records = Sagittal();
    ASSERT_FALSE(records.empty());
    EXPECT_NEAR(records.back().radius, 841.915214, 1e-6);
    EXPECT_NEAR(records.back().focusDistance, 657.257524, 1e-6);
    EXPECT_NEAR(records.back().focalWaist, 280.408206, 1e-6);
    EXPECT_EQ(log.lines, Lines());
}

// More than 10^4 spaces the program wrote, embedded once, and two different documents that
// pass 10^4 together, embedded once each, compute whole (10^4 embedded elements were once
// all a document could unfold to): the beam after them is the beam after the same elements
// written out in the document.
TEST_F(EvaluationBoundTest, LinkedDocumentsComputeAsTheirElementsWrittenOut)
{
    struct Part {
        int count;
        const char* lengthMm;
    };
    const struct Case {
        const char* what;
        std::vector<Part> parts;
    } cases[] = {
        { "1.05e4 spaces", { { 10500, "0.05" } } },
        { "two documents of 5.3e3", { { 5300, "0.05" }, { 5300, "0.1" } } },
    };
    int document = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string writtenOut = Source();
        int id = 3;
        std::vector<std::string> linked;
        for (size_t k = 0; k < c.parts.size(); ++k) {
            const bool last = k + 1 == c.parts.size();
            const std::string name = "part" + std::to_string(++document) + ".abcd";
            linked.push_back(WriteSpaces(name, c.parts[k].count, c.parts[k].lengthMm, last));
            writtenOut += SpaceNodes(c.parts[k].count, c.parts[k].lengthMm, id);
            id += c.parts[k].count;
        }
        writtenOut += Mirror(id);

        const std::string writtenName = "written" + std::to_string(document) + ".abcd";
        ASSERT_NE(Load(writtenName, writtenOut), nullptr);
        const std::vector<ABCD::BeamInfo> whole = Sagittal();
        ASSERT_FALSE(whole.empty());
        // Each document is closed once read, so that no later activation evaluates it again.
        ASSERT_TRUE(manager().Close(wxString::FromUTF8(Path(writtenName)), ABCDFileManager::CLOSE_FORCE));

        const std::string linksName = "links" + std::to_string(document) + ".abcd";
        ASSERT_NE(Load(linksName, Source()), nullptr);
        filetest::ApplicationLog log;
        for (const std::string& path : linked)
            ImportByLink(path);
        const std::vector<ABCD::BeamInfo> embedded = Sagittal();
        ASSERT_FALSE(embedded.empty()) << "the plot shows the beam";
        ExpectSameBeam(embedded.back(), whole.back());
        EXPECT_EQ(log.lines, Lines());
        ASSERT_TRUE(manager().Close(wxString::FromUTF8(Path(linksName)), ABCDFileManager::CLOSE_FORCE));
    }
}

// A standing-wave cavity whose arm is a link to 6·10^3 spaces of 0.025 mm, moved into it
// as a drag does, counts the arm on both passes and computes whole: the stability and the
// eigenmode of the same cavity written out, and of the textbook.
TEST_F(EvaluationBoundTest, ACavityArmLinkedToADocumentComputesAsTheArmWrittenOut)
{
    const std::string arm = WriteSpaces("arm.abcd", 6000, "0.025", false);
    const auto cavity = [](const std::string& armNodes) {
        return "<elem typeid=\"Cavity\" id=\"2\" name=\"C\" type=\"standing wave (folded)\">\n"
               "<elem typeid=\"CavityBeam\" id=\"3\" wavelength=\"1064\"/>\n"
               "<elem typeid=\"Elem_Toroid\" id=\"4\" name=\"Flat\" R_s=\"INF\" R_t=\"INF\" alpha=\"0\"/>\n"
            + armNodes
            + "<elem typeid=\"Elem_Toroid\" id=\"5\" name=\"Curved\" R_s=\"500\" R_t=\"500\" alpha=\"0\"/>\n"
              "</elem>\n";
    };
    const auto stability = [](ABCDFile& file) {
        std::vector<double> sagittal, tangential;
        dynamic_cast<ABCD::Cavity&>(*plottest::Find(file, "C")).GetStability(sagittal, tangential);
        return sagittal.size() == 1 && tangential.size() == 1 ? std::make_pair(sagittal[0], tangential[0])
                                                              : std::make_pair(std::nan(""), std::nan(""));
    };

    ABCDFile* writtenOut = Load("written.abcd", cavity(SpaceNodes(6000, "0.025", 10)));
    ASSERT_NE(writtenOut, nullptr);
    const std::pair<double, double> wholeStability = stability(*writtenOut);
    EXPECT_NEAR(wholeStability.first, 0.4, 1e-9);
    EXPECT_NEAR(wholeStability.second, 0.4, 1e-9);
    const std::vector<ABCD::BeamInfo> whole = Sagittal();
    ASSERT_FALSE(whole.empty());
    EXPECT_NEAR(whole.front().radius, 278.570872, 1e-5) << "the waist on the flat mirror";

    ABCDFile* linked = Load("linked.abcd", cavity(std::string()));
    ASSERT_NE(linked, nullptr);
    ImportByLink(arm);
    ABCD::Element* link = linked->elements().back();
    ASSERT_EQ(link->GetConstructor()->GetId(), "File");
    filetest::ApplicationLog log;
    ElementDataInfo info;
    info.SetFile(linked);
    info.SetElements({ link });
    ASSERT_TRUE(manager().PushCommand(new CMD_MoveElements(info, plottest::Find(*linked, "Curved"), true)));
    ASSERT_EQ(link->GetParent(), plottest::Find(*linked, "C"));

    const std::pair<double, double> linkedStability = stability(*linked);
    EXPECT_NEAR(linkedStability.first, wholeStability.first, 1e-12);
    EXPECT_NEAR(linkedStability.second, wholeStability.second, 1e-12);
    const std::vector<ABCD::BeamInfo> embedded = Sagittal();
    ASSERT_FALSE(embedded.empty()) << "the plot shows the eigenmode";
    ExpectSameBeam(embedded.front(), whole.front());

    // The arm drawn whole ("hidden" 0), forth and back: every step of it, and the same
    // eigenmode; the way back announces the arm's elements, never its document.
    ABCDFile* drawn
        = Load("drawn.abcd", cavity("<elem typeid=\"File\" id=\"6\" file=\"" + arm + "\" hidden=\"0\"/>\n"));
    ASSERT_NE(drawn, nullptr);
    const std::pair<double, double> drawnStability = stability(*drawn);
    EXPECT_NEAR(drawnStability.first, wholeStability.first, 1e-12);
    const std::vector<ABCD::BeamInfo> steps = Sagittal();
    ASSERT_EQ(steps.size(), whole.size());
    ExpectSameBeam(steps.front(), whole.front());
    ExpectSameBeam(steps[steps.size() / 2], whole[whole.size() / 2]);
    EXPECT_EQ(log.lines, Lines());
}

// A link to a chain that unfolds to 2^29 elements, after a space the plot could draw: the
// points its elements count go beyond the bound before their number does; the beam plot
// shows no curve at all, the set-up drawing no ray, each says why once, and evaluating
// again says nothing more. A cavity whose arm goes beyond the bound has no
// eigenmode, says nothing of its own, and its plot shows nothing either.
TEST_F(BeyondTheBoundTest, ASetUpBeyondTheBoundShowsNothingInAnyViewAndSaysWhyOnce)
{
    const std::string chain = WriteChain();
    filetest::ApplicationLog log;
    ABCDFile* file = Load("beyond.abcd",
        Source() + "<elem typeid=\"Elem_Space\" id=\"3\" name=\"Before\" L=\"100\" steps=\"10\"/>\n"
            + "<elem typeid=\"File\" id=\"4\" file=\"" + chain + "\"/>\n");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Chart()->GetDataCount(), 0) << "not even the space before the link";
    const std::string plotTold = "WARNING The beam plot of 'beyond.abcd' shows nothing: " + BeyondPoints;
    EXPECT_EQ(log.lines, Lines({ plotTold }));

    PnlPlot* plot = main->GetPlotPanel();
    plot->UpdateView(2);
    EXPECT_TRUE(plot->GetRayTrace()->GetRays().empty());
    const std::string drawingTold
        = "WARNING The set-up drawing of 'beyond.abcd' shows nothing: " + BeyondPoints;
    EXPECT_EQ(log.lines, Lines({ plotTold, drawingTold }));
    plot->UpdateView(0);
    plot->UpdateView(-1);
    EXPECT_EQ(Chart()->GetDataCount(), 0);
    EXPECT_EQ(log.lines, Lines({ plotTold, drawingTold })) << "told once";
    // Closed now, so that no later activation runs it up to the bound once more.
    ASSERT_TRUE(manager().Close(wxString::FromUTF8(Path("beyond.abcd")), ABCDFileManager::CLOSE_FORCE));

    ABCDFile* cavity = Load("cavity.abcd",
        "<elem typeid=\"Cavity\" id=\"2\" name=\"C\" type=\"standing wave (folded)\">\n"
        "<elem typeid=\"CavityBeam\" id=\"3\" wavelength=\"1064\"/>\n"
        "<elem typeid=\"Elem_Toroid\" id=\"4\" R_s=\"INF\" R_t=\"INF\" alpha=\"0\"/>\n"
        "<elem typeid=\"TestBeyondTheBound\" id=\"5\"/>\n"
        "<elem typeid=\"Elem_Toroid\" id=\"6\" R_s=\"500\" R_t=\"500\" alpha=\"0\"/>\n"
        "</elem>\n");
    ASSERT_NE(cavity, nullptr);
    std::vector<double> sagittal, tangential;
    dynamic_cast<ABCD::Cavity&>(*plottest::Find(*cavity, "C")).GetStability(sagittal, tangential);
    ASSERT_EQ(sagittal.size(), 1u);
    EXPECT_TRUE(std::isnan(sagittal[0])) << "no stability from a part of the round trip";
    EXPECT_TRUE(std::isnan(tangential[0]));
    EXPECT_EQ(Chart()->GetDataCount(), 0);
    EXPECT_EQ(log.lines,
        Lines({ plotTold, drawingTold,
            "WARNING The beam plot of 'cavity.abcd' shows nothing: " + BeyondElements }));
}

// A document beyond the bound, closed and opened again, is a new document to the plot,
// wherever the allocator puts it: each open says why it shows nothing, once.
TEST_F(BeyondTheBoundTest, ADocumentBeyondTheBoundClosedAndOpenedAgainIsToldAgain)
{
    WriteSetup("beyond.abcd", Source() + "<elem typeid=\"TestBeyondTheBound\" id=\"3\"/>\n");
    const std::string told = "WARNING The beam plot of 'beyond.abcd' shows nothing: " + BeyondElements;
    filetest::ApplicationLog log;
    Lines expected;
    for (int open = 0; open < 3; ++open) {
        SCOPED_TRACE(open);
        wxString name = wxString::FromUTF8(Path("beyond.abcd"));
        ASSERT_TRUE(manager().Load(name, true));
        expected.push_back(told);
        EXPECT_EQ(log.lines, expected);
        EXPECT_EQ(Chart()->GetDataCount(), 0);
        ASSERT_TRUE(manager().Close(name, ABCDFileManager::CLOSE_FORCE));
    }
}

// Sources behind a beam block leave sub-beams the run never walks again, however many
// steps and elements follow. 2000 of them, a beam of 10^5 steps and cavities behind them
// compute whole: each stopped source keeps the one record and the one point where it
// started, however many cavities the beam passes; the beam behind them is the textbook's
// (w = w0·sqrt(1 + (z/zR)^2), zR = π·w0²/λ: Siegman, "Lasers", ch. 17). The same with an
// element beyond the bound behind them shows nothing at all, in either view, and says so
// once each.
TEST_F(EvaluationBoundTest, ManyBlockedSourcesComputeWholeOrAreRefusedAsAWhole)
{
    constexpr int Blocked = 2000;
    constexpr int Cavities = 5;
    std::string body;
    int id = 2;
    const auto source = [&id] {
        return "<elem typeid=\"Beam_Basic\" id=\"" + std::to_string(id++)
            + "\" wavelength=\"1064\" waist_s=\"0.5\" R_s=\"INF\" waist_t=\"0.5\" R_t=\"INF\"/>\n";
    };
    for (int i = 0; i < Blocked; ++i)
        body += source();
    body += "<elem typeid=\"Elem_BeamBlock\" id=\"" + std::to_string(id++) + "\"/>\n" + source();
    body += "<elem typeid=\"Elem_Space\" id=\"" + std::to_string(id++) + "\" L=\"1000\" steps=\"100000\"/>\n";
    for (int c = 0; c < Cavities; ++c)
        body += Cavity(id);
    const std::string beyond = "<elem typeid=\"TestBeyondTheBound\" id=\"" + std::to_string(id) + "\"/>\n";

    filetest::ApplicationLog log;
    ASSERT_NE(Load("blocked.abcd", body), nullptr);
    std::vector<const ABCDPlotCurve*> curves;
    for (long i = 0; i < Chart()->GetDataCount(); ++i)
        if (auto* curve = dynamic_cast<const ABCDPlotCurve*>(Chart()->GetData(i)))
            curves.push_back(curve);
    ASSERT_EQ(curves.size(), 2u * (Blocked + 1 + Cavities)) << "both planes of every source and eigenmode";
    for (size_t k = 0; k < 2 * Blocked; ++k)
        ASSERT_EQ(curves[k]->GetData().size(), 1u) << "curve " << k;
    const std::vector<ABCD::BeamInfo>& beam = curves[2 * Blocked]->GetData();
    ASSERT_GT(beam.size(), 100000u);
    const double w0 = 0.5e-3, lambda = 1064e-9, z = 1.0;
    const double zR = Numbers::Pi * w0 * w0 / lambda;
    EXPECT_NEAR(beam[100000].z, 1000.0, 1e-9);
    EXPECT_NEAR(beam[100000].radius, w0 * std::sqrt(1 + (z / zR) * (z / zR)) * 1e6, 1e-6);

    PnlPlot* plot = main->GetPlotPanel();
    plot->UpdateView(2);
    const std::vector<RayDrawing>& rays = plot->GetRayTrace()->GetRays();
    ASSERT_EQ(rays.size(), static_cast<size_t>(Blocked + 1 + Cavities));
    for (size_t k = 0; k < Blocked; ++k)
        ASSERT_EQ(rays[k].points.size(), 1u) << "ray " << k << " ends where its source stands";
    EXPECT_EQ(log.lines, Lines());

    ASSERT_NE(Load("blocked-beyond.abcd", body + beyond), nullptr);
    EXPECT_TRUE(plot->GetRayTrace()->GetRays().empty());
    plot->UpdateView(0);
    EXPECT_EQ(Chart()->GetDataCount(), 0);
    EXPECT_EQ(log.lines,
        Lines({ "WARNING The set-up drawing of 'blocked-beyond.abcd' shows nothing: " + BeyondElements,
            "WARNING The beam plot of 'blocked-beyond.abcd' shows nothing: " + BeyondElements }));
}

// A component of the user's own components file whose one element goes beyond the bound:
// its information rows stay empty and the pane says why once, as the plot does for the
// document that holds it.
TEST_F(BeyondTheBoundTest, TheInformationOfAnElementBeyondTheBoundShowsNothing)
{
    ASSERT_TRUE(rtest::WriteFile(Path("components.xml"),
        "<ABCDComponents>\n<component typeid=\"TestChainArm\" caption=\"Chain arm\" category=\"Misc\">\n"
        "<vars><info><double caption=\"Optical length [mm]\" formula=\"Bs*1000\"/></info></vars>\n"
        "<elem typeid=\"TestBeyondTheBound\"/>\n</component>\n</ABCDComponents>\n"));
    ABCD::ElementManager& types = ABCD::ElementManager::Get();
    ASSERT_TRUE(types.LoadComponents(Path("components.xml")));
    {
        filetest::ApplicationLog log;
        ABCDFile* file
            = Load("arm.abcd", Source() + "<elem typeid=\"TestChainArm\" id=\"3\" name=\"Arm\"/>\n");
        ASSERT_NE(file, nullptr);
        Select(file, plottest::Find(*file, "Arm"));
        PnlElemProperties* pane = main->GetPropertiesPanel();
        ASSERT_EQ(pane->GetElement(), plottest::Find(*file, "Arm"));
        const auto row = pane->GetInfoControls().find("Bs*1000");
        ASSERT_NE(row, pane->GetInfoControls().end());
        EXPECT_EQ(dynamic_cast<wxStaticText*>(row->second)->GetLabel(), "");
        EXPECT_EQ(log.lines,
            Lines({ "WARNING The beam plot of 'arm.abcd' shows nothing: " + BeyondElements,
                "WARNING The information of 'Arm' shows nothing: " + BeyondElements }));
        manager().CloseAll(true);
    }
    EXPECT_TRUE(types.UnRegister("TestChainArm"));
}
