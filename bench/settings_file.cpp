// What reading and saving the settings file costs, per byte of the file: the program reads
// it at start and saves it at every exit, so a file the reader takes must save in about
// the time it took to read. Files of range(0) entries of three kinds, at the reader's
// bounds: entries of their own names with a text of the longest length each; entries
// nested as deeply as the reader takes; recent files of the longest paths, all "&". Saving
// writes the file safely (to disk, then renamed): the processor time is what to compare.
#include "GuiMain.h"
#include "TempFolder.h"
#include "wxQZ/ParamSource/XMLParamSource.h"
#include "wxQZ/XmlReader.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

namespace {

using wxQZ::ConfigParamSource;

enum Kind { Texts, Nested, Paths };

std::string SettingsText(Kind kind, int count)
{
    std::string body;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        switch (kind) {
        case Texts:
            body += "<note" + n + " v=\"" + n + "\">" + std::string(wxQZ::MaxToolkitXmlText - 16, 'x')
                + " &amp; &lt;" + "</note" + n + ">\n";
            break;
        case Nested:
            body += "<level v=\"" + n + "\">";
            break;
        case Paths:
            body += "<file name=\"";
            for (int k = 0; k < 4095; ++k)
                body += "&amp;";
            body += "\"/>\n";
            break;
        }
    }
    if (kind == Nested)
        for (int i = 0; i < count; ++i)
            body += "</level>";
    if (kind == Paths)
        body = "<filehistory max=\"50\">" + body + "</filehistory>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n" + body + "</config>\n";
}

// Reads (save false) or saves the settings file of range(0) entries of the kind.
void Save(benchmark::State& state, Kind kind, bool save)
{
    bench::TempFolder folder("settings-bench");
    const std::string file = folder.Path() + "/Resonara.config";
    const std::string text = SettingsText(kind, static_cast<int>(state.range(0)));
    std::ofstream(file, std::ios::binary) << text;
    ConfigParamSource source;
    if (!source.loadFile(wxString::FromUTF8(file))) {
        state.SkipWithError("the settings were not read");
        return;
    }
    for (auto _ : state) {
        if (save ? !source.saveFile(wxString::FromUTF8(file)) : !source.loadFile(wxString::FromUTF8(file)))
            state.SkipWithError("the settings were not saved or read");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(Save, ReadTexts, Texts, false)->Arg(10)->Arg(100)->Arg(900)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Save, SaveTexts, Texts, true)->Arg(10)->Arg(100)->Arg(900)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Save, ReadNested, Nested, false)->Arg(16)->Arg(64)->Arg(250)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Save, SaveNested, Nested, true)->Arg(16)->Arg(64)->Arg(250)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Save, ReadRecentFiles, Paths, false)->Arg(9)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Save, SaveRecentFiles, Paths, true)->Arg(9)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithToolkitBase(argc, argv);
}
