// What copying a part of the settings costs when it holds many entries: a hand-edited
// settings file may carry a saved window layout of tens of thousands of elements, and
// the program copies such a layout back into place at start. Timed per entry, which stays
// flat when the copy is linear: the copy into an empty source of entries of one name and
// of entries each of its own name, the program's restore of a saved layout, and a
// selection stored and restored.
#include "GuiMain.h"
#include "wxQZ/ParamSource/StringParamSource.h"
#include "wxQZ/ParamSource/XMLParamSource.h"
#include "wxQZ/UI/Perspectives.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using wxQZ::AParamSource;
using wxQZ::ConfigParamSource;
using wxQZ::XMLParamSource;

// count elements below the root: all named "item" when sameName, else "item0", "item1", ...
std::string Entries(int count, bool sameName)
{
    std::string xml;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        xml += "<item" + (sameName ? std::string() : n) + " v=\"" + n + "\" label=\"entry " + n + "\"/>\n";
    }
    return xml;
}

bool Parse(XMLParamSource& source, const std::string& xml)
{
    return source.parse(wxString::FromUTF8(xml));
}

void CopyEntries(benchmark::State& state, bool sameName)
{
    const int count = static_cast<int>(state.range(0));
    ConfigParamSource source;
    if (!Parse(source, "<config>\n" + Entries(count, sameName) + "</config>\n")) {
        state.SkipWithError("no source");
        return;
    }
    const wxString last = wxString::Format(sameName ? "/item#%d/v" : "/item%d/v", count - 1);
    for (auto _ : state) {
        XMLParamSource copy("config");
        source.copyTo(copy);
        if (copy.getString(last, "") != wxString::Format("%d", count - 1))
            state.SkipWithError("the last entry was not copied");
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_CopySameNamedEntries(benchmark::State& state)
{
    CopyEntries(state, true);
}
BENCHMARK(BM_CopySameNamedEntries)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_CopyEntriesOfTheirOwnName(benchmark::State& state)
{
    CopyEntries(state, false);
}
BENCHMARK(BM_CopyEntriesOfTheirOwnName)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A saved layout of range(0) entries put back as the main frame does when it applies a
// perspective: the layout's part of the settings is replaced by the saved copy.
void BM_RestoreSavedLayout(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    ConfigParamSource settings;
    const std::string xml = "<config><layout/><saved><profile_value path=\"/layout/\"><node>\n"
        + Entries(count, false) + "</node></profile_value></saved></config>\n";
    if (!Parse(settings, xml)) {
        state.SkipWithError("no settings");
        return;
    }
    const wxString last = wxString::Format("/layout/item%d/v", count - 1);
    for (auto _ : state) {
        wxQZ::Perspectives::RestoreProfile(settings, "saved");
        if (settings.getString(last, "") != wxString::Format("%d", count - 1))
            state.SkipWithError("the layout was not restored");
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RestoreSavedLayout)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A value of each of range(0) entries stored as a selection and restored: the path
// "/itemN/v" names the element v of the entry and the value v beside it.
void BM_StoreAndRestoreSelection(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    ConfigParamSource source;
    std::string entries;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        entries += "<item" + n + " v=\"" + n + "\"><v/></item" + n + ">\n";
    }
    if (!Parse(source, "<config>\n" + entries + "</config>\n")) {
        state.SkipWithError("no source");
        return;
    }
    wxArrayString patterns;
    patterns.Add("/*/v");
    for (auto _ : state) {
        wxQZ::StringParamSource record;
        if (!source.storeParameter(patterns, record) || !source.restoreParameter(record))
            state.SkipWithError("nothing stored or restored");
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StoreAndRestoreSelection)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithToolkitBase(argc, argv);
}
