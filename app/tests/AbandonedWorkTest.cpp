// Memory exhausted in the middle of a view's work, through the program's own frame: an
// element type of the test's own throws std::bad_alloc while armed, as an evaluation too
// large for the machine does wherever it next asks for memory. Each view abandons its
// work, shows nothing of it and says why in one line; the program goes on with the
// edited document unsaved and as it was, and a view shows again once its work comes
// through.
#include "MainFrame.h"
#include "PanelTestSupport.h"
#include "PlotTestSupport.h"
#include "UI/PnlElemProperties.h"
#include "UI/plot/ABCDPlotWindow.h"
#include "UI/plot/PlotWindow.h"
#include "UI/plot/PnlPlot.h"
#include "UI/plot/PnlRayTrace.h"
#include "UI/sweep/PnlLoopParam.h"

#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <ResonaraModel/ABCDFile.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/cmdproc.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wxgChart/wxgChartWindow.h>

namespace {

using Lines = std::vector<std::string>;

// Where memory runs out: applying the element to a beam, or reading its parameters while
// a document is being loaded.
struct Exhausted {
    static bool applying;
    static bool loading;
};
bool Exhausted::applying = false;
bool Exhausted::loading = false;

class ExhaustsMemory : public ABCD::Element {
public:
    explicit ExhaustsMemory(const ABCD::ElementConstructor& constructor)
        : Element(&constructor)
    {
    }
    bool UpdateParameter() override
    {
        if (Exhausted::loading)
            throw std::bad_alloc();
        return Element::UpdateParameter();
    }
    bool Apply(ABCD::Beam&) override
    {
        if (Exhausted::applying)
            throw std::bad_alloc();
        return true;
    }
};

const std::string Why = " shows nothing: there was not enough memory";

// A source and a space S1.
const std::string SourceAndSpace
    = "<elem typeid=\"Beam_Basic\" id=\"2\" name=\"Source\" wavelength=\"1064\" waist_s=\"0.5\" "
      "R_s=\"INF\" waist_t=\"0.5\" R_t=\"INF\"/>\n"
      "<elem typeid=\"Elem_Space\" id=\"3\" name=\"S1\" L=\"100\" steps=\"10\"/>\n";

// Those and the component "Arm" that holds an element of the test's own.
std::string Document()
{
    return SourceAndSpace + "<elem typeid=\"TestHungryArm\" id=\"4\" name=\"Arm\"/>\n";
}

class AbandonedWorkTest : public paneltest::MainFramePanelTest {
protected:
    void SetUp() override
    {
        paneltest::MainFramePanelTest::SetUp();
        ABCD::ElementManager& types = ABCD::ElementManager::Get();
        types.Register(
            std::make_unique<ABCD::EzElementConstructor<ExhaustsMemory>>("ExhaustsMemory", "", "", "", ""));
        // A component holding it, with an information row, as the user's own components do.
        ASSERT_TRUE(rtest::WriteFile(Path("components.xml"),
            "<ABCDComponents>\n<component typeid=\"TestHungryArm\" caption=\"Hungry arm\" "
            "category=\"Misc\">\n"
            "<vars><info><double caption=\"Optical length [mm]\" formula=\"Bs*1000\"/></info></vars>\n"
            "<elem typeid=\"Elem_Space\" L=\"50\"/>\n<elem typeid=\"ExhaustsMemory\"/>\n"
            "</component>\n</ABCDComponents>\n"));
        ASSERT_TRUE(types.LoadComponents(Path("components.xml")));
    }
    void TearDown() override
    {
        Exhausted::applying = false;
        Exhausted::loading = false;
        paneltest::MainFramePanelTest::TearDown();
        ABCD::ElementManager& types = ABCD::ElementManager::Get();
        types.UnRegister("TestHungryArm");
        types.UnRegister("ExhaustsMemory");
    }

    PnlPlot* Plot() const { return main->GetPlotPanel(); }
    long Curves() const
    {
        return dynamic_cast<wxgChart::wxgChartWindow*>(Plot()->GetPlotWindow()->FindWindow("wxgChartWindow"))
            ->GetDataCount();
    }
    wxString InfoRow() const
    {
        const auto& rows = main->GetPropertiesPanel()->GetInfoControls();
        const auto row = rows.find("Bs*1000");
        return row == rows.end() ? wxString("<no row>")
                                 : dynamic_cast<wxStaticText*>(row->second)->GetLabel();
    }
    // The user types a length for S1 into its editor.
    void EditLength(ABCDFile* file, const wxString& length)
    {
        Select(file, plottest::Find(*file, "S1"));
        Type(Editor("L"), length);
    }
};

} // namespace

// The beam plot, the set-up drawing, the information rows and a sweep, each in turn
// with memory exhausted: each shows nothing and says so once, and the document keeps
// every edit, unsaved, with its undo history.
TEST_F(AbandonedWorkTest, EveryViewAbandonsItsWorkAndTheEditedDocumentStaysAsItWas)
{
    ABCDFile* file = Load("hungry.abcd", Document());
    ASSERT_NE(file, nullptr);
    ASSERT_GT(Curves(), 0) << "the plot shows the beam before memory runs out";
    EditLength(file, "150");
    ASSERT_TRUE(file->IsModified());

    filetest::ApplicationLog log;
    Exhausted::applying = true;
    EditLength(file, "200");
    EXPECT_EQ(Curves(), 0) << "no part of the abandoned evaluation";
    EXPECT_EQ(log.lines, Lines({ "WARNING The beam plot of 'hungry.abcd'" + Why }));
    EditLength(file, "250");
    EXPECT_EQ(log.lines, Lines({ "WARNING The beam plot of 'hungry.abcd'" + Why })) << "told once";

    Plot()->UpdateView(PnlPlot::SETUP);
    EXPECT_TRUE(Plot()->GetRayTrace()->GetRays().empty());
    Select(file, plottest::Find(*file, "Arm"));
    EXPECT_EQ(InfoRow(), "");
    PnlLoopParam* loop = Plot()->GetLoopPanel();
    loop->SetFile(file);
    loop->GetAutoRunBox()->SetValue(false);
    loop->SetTarget(plottest::Find(*file, "S1"), "L");
    loop->GetStartCtrl()->ChangeValue("100");
    loop->GetStopCtrl()->ChangeValue("300");
    loop->GetStepsCtrl()->ChangeValue("5");
    wxCommandEvent click(wxEVT_BUTTON, loop->GetRunButton()->GetId());
    click.SetEventObject(loop->GetRunButton());
    loop->GetRunButton()->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(loop->GetPlot()->GetDataCount(), 0) << "no curve of the abandoned sweep";
    EXPECT_EQ(log.lines,
        Lines({ "WARNING The beam plot of 'hungry.abcd'" + Why,
            "WARNING The set-up drawing of 'hungry.abcd'" + Why, "WARNING The information of 'Arm'" + Why,
            "WARNING The sweep of 'L' of 'S1'" + Why }));

    // The document as the user left it: edited, unsaved, every edit undoable.
    EXPECT_TRUE(file->IsModified());
    EXPECT_EQ(Parameter(plottest::Find(*file, "S1"), "L"), "250");
    EXPECT_EQ(file->elements().size(), 3u);
    EXPECT_TRUE(History(file).CanUndo());
    EXPECT_EQ(manager().GetFile(""), file);

    // Memory to spare again: the views show as before.
    Exhausted::applying = false;
    Plot()->UpdateView(PnlPlot::WAIST);
    EXPECT_GT(Curves(), 0);
    Plot()->UpdateView(PnlPlot::SETUP);
    EXPECT_FALSE(Plot()->GetRayTrace()->GetRays().empty());
    Select(file, plottest::Find(*file, "S1"));
    Select(file, plottest::Find(*file, "Arm"));
    EXPECT_EQ(InfoRow(), "50");
    EXPECT_EQ(log.lines.size(), 4u) << "nothing more to tell";
}

// A document whose load runs out of memory is not opened and says why; the document
// open before stays open, active and unchanged.
TEST_F(AbandonedWorkTest, AnOpenThatRunsOutOfMemoryLeavesTheOpenDocumentsAsTheyWere)
{
    ABCDFile* open = Load("open.abcd", Document());
    ASSERT_NE(open, nullptr);
    EditLength(open, "150");
    WriteSetup("hungry.abcd", Document());
    filetest::ApplicationLog log;
    Exhausted::loading = true;
    wxString name = wxString::FromUTF8(Path("hungry.abcd"));
    wxString why;
    EXPECT_FALSE(manager().Load(name, true, &why));
    Exhausted::loading = false;
    EXPECT_EQ(why, "'" + Path("hungry.abcd") + "': there was not enough memory");
    EXPECT_EQ(log.lines, Lines({ "ERROR '" + Path("hungry.abcd") + "': there was not enough memory" }));
    EXPECT_EQ(manager().GetFile(name), nullptr);
    EXPECT_EQ(manager().GetFile(""), open);
    EXPECT_TRUE(open->IsModified());
    EXPECT_EQ(Parameter(plottest::Find(*open, "S1"), "L"), "150");
    EXPECT_GT(Curves(), 0);
}

namespace {

// The set-up drawing whose painting runs out of memory, as drawing a picture of a
// document too large for the machine does.
class HungryDrawing : public PnlRayTrace {
public:
    using PnlRayTrace::PnlRayTrace;
    void OnPaint(cairo_t*, double, double) override { throw std::bad_alloc(); }
};

class AbandonedExportTest : public paneltest::ElementPanelTest { };

} // namespace

// A picture export that runs out of memory writes nothing under the name asked for and
// tells the user why; the document is as it was.
TEST_F(AbandonedExportTest, APictureExportThatRunsOutOfMemoryWritesNothingAndSaysWhy)
{
    ABCDFile* file = Load("drawn.abcd", SourceAndSpace);
    ASSERT_NE(file, nullptr);
    auto* drawing = new HungryDrawing(frame);
    const std::string folder = rtest::MakeTempDir("export");
    answers->Answer(wxOK);
    for (const char* name : { "setup.png", "setup.pdf", "setup.svg" }) {
        SCOPED_TRACE(name);
        answers->shown.clear();
        const std::string target = folder + "/" + name;
        EXPECT_FALSE(drawing->Export(wxString::FromUTF8(target), 200, 100));
        ASSERT_EQ(answers->shown.size(), 1u);
        EXPECT_EQ(answers->shown[0].message,
            "The picture could not be written to \"" + target + "\": there was not enough memory.");
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no file, and no part of one";
    }
    EXPECT_FALSE(file->IsModified());
    drawing->Destroy();
}
