// A parameter sweep of 1,000 steps over a 20-element cavity document through the sweep
// panel's run (range fields, chart curves, parameter restore), against 1,000 plain
// evaluations of the same document: set the parameter text, re-read the element's
// parameters, run a fresh beam through the document and evaluate the quantity of every
// sub-beam. The panel needs a display (xvfb-run).
#include "ResonaraElements/StandardElements.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"
#include "UI/ComboBoxABCDFile.h"
#include "UI/sweep/LoopFunctions.h"
#include "UI/sweep/LoopRowEvaluator.h"
#include "UI/sweep/PnlLoopParam.h"
#include "UI/sweep/SweepSteps.h"

#include "GuiMain.h"
#include "TempFolder.h"

#include <benchmark/benchmark.h>
#include <sstream>
#include <string>
#include <tinyxml.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/textctrl.h>
#include <wxQZ/Config.h>

namespace {

constexpr long Steps = 1000;
constexpr int Row = 4; // "waist (um)"

std::string Elem(
    const std::string& type, std::uint32_t& id, const std::string& attributes, const std::string& inner = "")
{
    const std::uint32_t own = ++id;
    std::ostringstream out;
    out << "<elem typeid=\"" << type << "\" id=\"" << own << "\" name=\"e" << own << "\" " << attributes;
    if (inner.empty())
        out << " />\n";
    else
        out << ">\n" << inner << "</elem>\n";
    return out.str();
}

// A source, a folded cavity of two mirrors with an output coupler, and a relay of spaces
// and focusing mirrors behind it: 20 elements. The swept space is the first one, id 3.
std::string Document()
{
    std::uint32_t id = 1;
    const auto space
        = [&id](int mm) { return Elem("Elem_Space", id, "L=\"" + std::to_string(mm) + "\" steps=\"10\""); };
    const auto mirror = [&id](const std::string& radius) {
        return Elem("Elem_Toroid", id, "R_s=\"" + radius + "\" R_t=\"" + radius + "\" alpha=\"0\"");
    };
    std::string body = Elem("Beam_Basic", id, "wavelength=\"800\" R_s=\"INF\" R_t=\"INF\"");
    body += space(100);
    body += mirror("400");
    body += space(200);
    std::string cavity = Elem("CavityBeam", id, "wavelength=\"1064\"");
    cavity += mirror("INF");
    cavity += Elem("CavityOutputCoupler", id, "");
    cavity += space(200);
    cavity += mirror("500");
    body += Elem("Cavity", id, "type=\"standing wave (folded)\"", cavity);
    for (int k = 0; k < 5; ++k) {
        body += space(150);
        body += mirror("300");
    }
    return "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<ABCDFile version=\"2.0\">\n" + body
        + "</ABCDFile>\n";
}

void Load(ABCDFile& file)
{
    static const bool registered = (ABCD::StandardElements::registerAllElements(nullptr),
        ABCD::ElementManager::Get().LoadLayout(RESONARA_DATA_DIR "/layouts.xml"), true);
    (void)registered;
    TiXmlDocument xml;
    const std::string text = Document();
    xml.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    file.Load(xml.RootElement());
}

void PanelSweep(benchmark::State& state)
{
    ABCDFile file;
    Load(file);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "sweep");
    auto* panel = new PnlLoopParam(frame, 0, "Bench");
    panel->SetProgress(nullptr, 1L << 40);
    panel->SetTarget(file.FindElementById(3), "L");
    panel->GetFunctionChoice()->SetSelection(Row);
    panel->GetStartCtrl()->ChangeValue("100");
    panel->GetStopCtrl()->ChangeValue("1000");
    panel->GetStepsCtrl()->ChangeValue(std::to_string(Steps));
    wxCommandEvent run;
    for (auto _ : state)
        panel->OnRun(run);
    frame->Destroy();
    state.SetItemsProcessed(state.iterations() * Steps);
}

void PlainLoop(benchmark::State& state)
{
    ABCDFile file;
    Load(file);
    ABCD::Element* space = file.FindElementById(3);
    LoopRowEvaluator evaluator(LoopFunctions[Row]);
    const SweepSteps steps { 100, 1000, Steps };
    std::vector<double> values;
    for (auto _ : state) {
        for (long i = 0; i < Steps; ++i) {
            space->SetParameter("L", StepText(steps.Value(i)));
            space->UpdateParameter();
            space->Modify(0);
            ABCD::Beam beam;
            file.Apply(beam);
            for (unsigned k = 0; k < beam.GetCount(); ++k) {
                values.clear();
                evaluator.Evaluate(beam.Get(k), beam.GetZ(), values);
            }
            benchmark::DoNotOptimize(values.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * Steps);
}

// The loop view's first show on the plain chain of 10^5 spaces: its element lists, one
// with every element and its three parameters, one with every element. Their cost is to
// stay below what the element tree pays for the same chain.
void ListsOfTheLongChain(benchmark::State& state)
{
    constexpr int Spaces = 100000;
    std::string body;
    for (int i = 0; i < Spaces; ++i)
        body += "<elem typeid=\"Elem_Space\" id=\"" + std::to_string(i + 2) + "\" name=\"Space " + std::to_string(i + 1)
            + "\" L=\"10\" steps=\"100\" />\n";
    ABCDFile file;
    Load(file);
    TiXmlDocument xml;
    const std::string text = "<?xml version=\"1.0\" ?>\n<ABCDFile version=\"2.0\">\n" + body + "</ABCDFile>\n";
    xml.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    ABCDFile chain;
    chain.Load(xml.RootElement());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "lists");
    auto* panel = new PnlLoopParam(frame, PnlLoopParam::WITH_BEHIND, "Bench");
    for (auto _ : state) {
        panel->Update(&chain, nullptr);
        panel->ForgetFile();
    }
    frame->Destroy();
    state.SetItemsProcessed(state.iterations() * Spaces);
}

BENCHMARK(PanelSweep)->Unit(benchmark::kMillisecond);
BENCHMARK(ListsOfTheLongChain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The panel reads its settings; a file in a folder of its own keeps the user's alone.
    return bench::RunWithToolkit(argc, argv, [] {
        wxQZ::Config::Load(wxString::FromUTF8(bench::RunFolder("sweep-bench").File("Resonara.config")), nullptr);
    });
}
