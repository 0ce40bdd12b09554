// What elements of many attributes, groups of many variables and long texts cost the
// readers of outside XML: a document whose group declares thousands of variables opened
// as the program opens it, one whose group declares more than a file holds refused, an
// element of many attributes read by the checked reader, and the toolkit's parser's texts
// read or refused.
#include "Documents.h"
#include "GuiMain.h"
#include "ResonaraModel/ABCDFile.h"
#include "TempFolder.h"
#include "wxQZ/XmlReader.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <tinyxml.h>
#include <wx/xml/xml.h>

namespace {

using namespace bench;

bool WriteText(const std::string& path, const std::string& text)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && written;
}

// A document of one group declaring `count` variables with defaults, none of whose texts
// the file holds: the open writes every default into the group's node.
std::string GroupOfVariables(int count)
{
    std::string declared;
    for (int i = 0; i < count; ++i)
        declared += "<double name=\"v" + std::to_string(i) + "\" default=\"" + std::to_string(i) + "\"/>\n";
    std::uint32_t id = 1;
    return Document(Elem("Group", id, "name=\"G\"", "<vars>\n" + declared + "</vars>\n"));
}

// The open of a document whose group declares range(0) variables: up to 4000 it opens,
// beyond what a file holds it is refused before any default is written. Time per
// variable.
void BM_OpenGroupOfManyVariables(benchmark::State& state)
{
    EnsureTypes();
    const int count = static_cast<int>(state.range(0));
    const TempFolder folder("wide-bench");
    const std::string path = folder.Path() + "/group.abcd";
    if (folder.Path().empty() || !WriteText(path, GroupOfVariables(count))) {
        state.SkipWithError("no document");
        return;
    }
    const bool opens = count <= 4000;
    for (auto _ : state) {
        ABCDFile file;
        if (file.LoadFromFile(path) != opens)
            state.SkipWithError(file.GetError().c_str());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_OpenGroupOfManyVariables)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

// The checked reader on one element of range(0) attributes: read up to the most an
// element may have, refused beyond.
void BM_ReadElementOfManyAttributes(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::string text = "<elem";
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    text += "/>";
    const bool reads = static_cast<std::size_t>(count) <= wxQZ::MaxXmlAttributes;
    for (auto _ : state) {
        TiXmlDocument document;
        if (static_cast<bool>(wxQZ::ReadXmlText(text, document)) != reads)
            state.SkipWithError("unexpected outcome");
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReadElementOfManyAttributes)
    ->Arg(256)
    ->Arg(1024)
    ->Arg(4096)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// The toolkit's reader on a text of range(0) bytes in lines of two: read within the
// bound, refused beyond it, whatever the length.
void BM_ToolkitReadsOrRefusesText(benchmark::State& state)
{
    const std::size_t length = static_cast<std::size_t>(state.range(0));
    std::string text = "<config>";
    for (std::size_t i = 0; i < length / 2; ++i)
        text += "x\n";
    text += "</config>";
    const bool reads = length <= wxQZ::MaxToolkitXmlText;
    for (auto _ : state) {
        wxXmlDocument document;
        if (static_cast<bool>(wxQZ::ReadXmlText(text, document)) != reads)
            state.SkipWithError("unexpected outcome");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ToolkitReadsOrRefusesText)->Arg(4096)->Arg(1 << 20)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

// The toolkit's reader on one start tag of range(0) bytes.
void BM_ToolkitReadsOrRefusesTag(benchmark::State& state)
{
    const std::string text
        = "<config v=\"" + std::string(static_cast<std::size_t>(state.range(0)), 'x') + "\"/>";
    const bool reads = text.size() <= wxQZ::MaxToolkitXmlTag;
    for (auto _ : state) {
        wxXmlDocument document;
        if (static_cast<bool>(wxQZ::ReadXmlText(text, document)) != reads)
            state.SkipWithError("unexpected outcome");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ToolkitReadsOrRefusesTag)->Arg(60000)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithToolkitBase(argc, argv);
}
