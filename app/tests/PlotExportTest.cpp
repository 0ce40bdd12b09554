// The beam plot's exports in the program's frame: the type chosen in the export dialog, a
// cancelled data export and an allocation failure in one.

#include "MainFrame.h"
#include "PanelTestSupport.h"
#include "ScriptedProgress.h"
#include "UI/plot/ABCDPlotWindow.h"
#include "UI/plot/PnlPlot.h"

#include <ResonaraModel/ABCDFile.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <wx/cmdproc.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>
#include <wxQZ/UI/TextCtrl.h>
#include <wxgChart/wxgChartWindow.h>
#include <wxgChart/wxgDataLayer.h>

namespace {

using Command = wxgChart::wxgChartWindow::Command;
using CommandType = wxgChart::wxgChartWindow::CommandType;

const char* const Beam = "<elem typeid=\"Beam_Basic\" id=\"2\" name=\"Laser\"/>\n"
                         "<elem typeid=\"Elem_Space\" id=\"3\" name=\"Space\" L=\"100\" steps=\"100\"/>\n";

// A curve whose points run out of memory as soon as they are asked for, as those of an
// export too large for the memory left would.
class ExhaustingCurve : public wxgChart::wxgDataLayer {
public:
    ExhaustingCurve()
        : wxgDataLayer("exhausting")
    {
    }
    void RewindData() override { }
    bool GetNextData(double&, double&) override { throw std::bad_alloc(); }
    // Only the export asks for the points: the chart draws nothing and scans nothing.
    void Paint(cairo_t*, wxgChart::wxgChartImage*) override { }
    bool GetPreferedXRange(double& min, double& max, bool) override
    {
        min = max = NaN;
        return false;
    }
    bool GetPreferedYRange(double, double, double& min, double& max, bool) override
    {
        min = max = NaN;
        return false;
    }
};

// The names of the files in a folder.
std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class PlotExportTest : public paneltest::MainFramePanelTest {
protected:
    void SetUp() override
    {
        paneltest::MainFramePanelTest::SetUp();
        folder = rtest::MakeTempDir("exports");
    }
    void TearDown() override
    {
        wxgChart::wxgChartWindow::SetExportProgress(nullptr, 0, 0);
        paneltest::MainFramePanelTest::TearDown();
    }
    // The beam plot's chart once it shows the active document's beam.
    wxgChart::wxgChartWindow* Chart()
    {
        auto* chart = dynamic_cast<wxgChart::wxgChartWindow*>(
            main->GetPlotPanel()->GetPlotWindow()->FindWindow("wxgChartWindow"));
        EXPECT_TRUE(chart && rtest::PumpUntil([chart] { return chart->GetDataCount() > 0; }));
        return chart;
    }
    // The context menu's command of that type, answered by the dialogs a user fills in:
    // the size (for pictures) kept, the type chosen at that position of the file dialog and
    // the name typed, and `replace` to the question whether to replace a file there.
    void RunExport(
        wxgChart::wxgChartWindow* chart, int command, int type, const std::string& typed, int replace = 0)
    {
        if (command != CommandType::ExportAscii)
            rtest::DialogScript::Get().Push(wxID_OK);
        rtest::DialogScript::Get().Push([type, typed](wxDialog& d) {
            auto& files = dynamic_cast<wxFileDialog&>(d);
            files.SetFilterIndex(type);
            return rtest::ChooseFile(files, typed);
        });
        if (replace)
            rtest::DialogScript::Get().Push(replace);
        ASSERT_TRUE(chart->ExecuteCommand(Command { 1, nullptr, command, 0 }, false));
    }

    std::string folder;
};

} // namespace

// "export ...", the type "jpg-file" kept and a name without extension: a JPEG picture under
// the name with ".jpg"; the data type chosen gives the data file with ".txt".
TEST_F(PlotExportTest, TheChosenTypeDecidesTheFileOfANameWithoutExtension)
{
    Load("beam.abcd", Beam);
    wxgChart::wxgChartWindow* chart = Chart();
    ASSERT_TRUE(chart);
    RunExport(chart, CommandType::Export, 0, folder + "/plot");
    EXPECT_EQ(rtest::ReadFile(folder + "/plot.jpg").substr(0, 3), "\xFF\xD8\xFF");
    RunExport(chart, CommandType::Export, 4, folder + "/beam");
    const std::string data = rtest::ReadFile(folder + "/beam.txt");
    EXPECT_EQ(data.substr(0, 8), "# DATE: ");
    EXPECT_NE(data.find("#  1 sag.: 1: propagation distance z (mm); 2:"), std::string::npos) << data;
    EXPECT_EQ(FilesIn(folder), (std::set<std::string> { "plot.jpg", "beam.txt" }));
    EXPECT_EQ(rtest::DialogScript::Get().Unexpected(), 0);
}

// Cancel in the data export's progress: nothing under the name typed, and a file that was
// there before is left as it was.
TEST_F(PlotExportTest, ACancelledDataExportLeavesNoFile)
{
    Load("beam.abcd", Beam);
    wxgChart::wxgChartWindow* chart = Chart();
    ASSERT_TRUE(chart);
    long asked = 0;
    wxgChart::wxgChartWindow::SetExportProgress(
        [&asked](const Progress::Request&) {
            return std::make_unique<ScriptedProgress>([&asked](long done) {
                ++asked;
                return done < 10;
            });
        },
        0, 0);
    ASSERT_TRUE(rtest::WriteFile(folder + "/old.txt", "old"));
    RunExport(chart, CommandType::ExportAscii, 4, folder + "/beam");
    RunExport(chart, CommandType::ExportAscii, 4, folder + "/old.txt", wxID_YES);
    EXPECT_EQ(asked, 22);
    EXPECT_EQ(FilesIn(folder), std::set<std::string> { "old.txt" });
    EXPECT_EQ(rtest::ReadFile(folder + "/old.txt"), "old");
}

// An allocation failure in the data export abandons it with one message; the program goes
// on with the unsaved edit of the document as it was, and exports again.
TEST_F(PlotExportTest, AnAllocationFailureInTheExportKeepsTheProgramAndTheEditedDocument)
{
    ABCDFile* file = Load("beam.abcd", Beam);
    ABCD::Element* space = file->FindElementById(3);
    Select(file, space);
    Type(Editor("L"), "250");
    ASSERT_TRUE(file->IsModified());
    const size_t undoSteps = History(file).GetCommands().size();
    wxgChart::wxgChartWindow* chart = Chart();
    ASSERT_TRUE(chart);
    auto* exhausting = new ExhaustingCurve;
    chart->DoAddLayer(exhausting);

    filetest::ApplicationLog log;
    RunExport(chart, CommandType::ExportAscii, 4, folder + "/beam");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0],
        "ERROR [wxLog] There was not enough memory to export to '" + folder
            + "/beam.txt': the export was abandoned and the file was not written.");
    EXPECT_TRUE(FilesIn(folder).empty());
    EXPECT_TRUE(file->IsModified());
    EXPECT_EQ(Parameter(space, "L"), "250");
    EXPECT_EQ(History(file).GetCommands().size(), undoSteps);
    EXPECT_EQ(manager().GetFile(manager().GetName(file)), file);

    chart->RemoveLayer(exhausting);
    RunExport(chart, CommandType::ExportAscii, 4, folder + "/beam");
    EXPECT_EQ(rtest::ReadFile(folder + "/beam.txt").substr(0, 8), "# DATE: ");
}

// A picture that cannot be written is named in the log once, with the reason: a read-only
// file the user agreed to replace, and a picture beyond the bound with the largest of its shape.
TEST_F(PlotExportTest, AFailedPictureExportTellsWhy)
{
    Load("beam.abcd", Beam);
    wxgChart::wxgChartWindow* chart = Chart();
    ASSERT_TRUE(chart);
    filetest::ApplicationLog log;
    const std::string locked = folder + "/plot.jpg";
    rtest::DialogScript::Get().Push(wxID_OK);
    rtest::DialogScript::Get().Push([this, locked](wxDialog& d) {
        auto& files = dynamic_cast<wxFileDialog&>(d);
        const int chosen = rtest::ChooseFile(files, folder + "/plot");
        // Made once the name is typed: the chooser would complete the name to it.
        return rtest::WriteFile(locked, "old") && ::chmod(locked.c_str(), 0444) == 0 ? chosen : wxID_CANCEL;
    });
    rtest::DialogScript::Get().Push(wxID_YES);
    ASSERT_TRUE(chart->ExecuteCommand(Command { 1, nullptr, CommandType::Export, 0 }, false));
    rtest::DialogScript::Get().Push([](wxDialog& d) {
        for (const char* field : { "width", "height" })
            dynamic_cast<wxTextCtrl&>(*d.FindWindow(field)).SetValue("32767");
        return wxID_OK;
    });
    rtest::DialogScript::Get().Push([this](wxDialog& d) {
        auto& files = dynamic_cast<wxFileDialog&>(d);
        files.SetFilterIndex(2);
        return rtest::ChooseFile(files, folder + "/large.tiff");
    });
    ASSERT_TRUE(chart->ExecuteCommand(Command { 1, nullptr, CommandType::Export, 0 }, false));
    EXPECT_EQ(log.lines,
        (std::vector<std::string> {
            "ERROR [wxLog] The picture could not be written to '" + locked
                + "': the file is read-only and was left as it was.",
            "ERROR [wxLog] The picture could not be written to '" + folder
                + "/large.tiff': a picture of 32767 x 32767 pixels is larger than the 375000000 pixels a "
                  "picture "
                  "may have; the largest of its shape is 19364 x 19364.",
        }));
    EXPECT_EQ(FilesIn(folder), std::set<std::string> { "plot.jpg" });
    EXPECT_EQ(rtest::ReadFile(locked), "old");
    EXPECT_EQ(rtest::DialogScript::Get().Unexpected(), 0);
}
