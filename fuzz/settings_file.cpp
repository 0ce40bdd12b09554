// Settings files are edited by hand: loading any file must end in settings or a message,
// what was loaded must save so that it reads back as it was, and reading, writing,
// walking, storing and restoring what was loaded must work without a fault.
#include "FuzzFolder.h"
#include "wxQZ/ParamSource/StringParamSource.h"
#include "wxQZ/ParamSource/XMLParamSource.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <wx/debug.h>
#include <wx/init.h>

namespace {

void Quiet(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
}

void Walk(const wxQZ::XMLParamSource& node, int depth)
{
    if (depth > 64)
        return;
    node.getNodeName();
    for (wxQZ::AParamSource::Ptr child = node.queryAnyNode(); child;
         child = static_cast<wxQZ::XMLParamSource&>(*child).queryAnyNextNode())
        Walk(static_cast<wxQZ::XMLParamSource&>(*child), depth + 1);
}

std::string Contents(const std::string& file)
{
    std::string bytes;
    if (FILE* f = std::fopen(file.c_str(), "rb")) {
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer toolkit;
    static const bool quiet = (wxSetAssertHandler(&Quiet), true);
    (void)quiet;
    static const std::string path = fuzz::FuzzFolder::Path() + "/settings.config";
    static const std::string saved = fuzz::FuzzFolder::Path() + "/saved.config";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    wxQZ::ConfigParamSource source;
    wxString error;
    if (source.loadFile(path, &error)) {
        // The program saves its settings at every exit: what it read, it writes so that
        // it reads it back, and writes it back the same.
        if (!source.saveFile(saved))
            __builtin_trap();
        const std::string written = Contents(saved);
        wxQZ::ConfigParamSource reread;
        if (!reread.loadFile(saved) || !reread.saveFile(saved) || Contents(saved) != written)
            __builtin_trap();

        Walk(source, 0);
        wxArrayString list;
        source.queryStringList("/menus/menu/menu", list, 0);
        source.queryStringList("/perspectives/names", list, ';');
        source.getInt("/DDE/timeout", 0);
        source.getDouble("/view/zoom", 1);
        source.getBool("/window/maximized", false);
        source.getBinString("/window/state", "");
        source.getColor("/view/colour", wxColour());

        // A selection stored and restored at once changes nothing. The selection names
        // every path it matches in full: of a document as deep as the reader takes, "**"
        // would name some hundred million characters, so the patterns reach three levels.
        wxArrayString patterns;
        for (const char* pattern : { "/*", "/*/*", "*/*/*" })
            patterns.Add(pattern);
        wxQZ::StringParamSource record;
        source.storeParameter(patterns, record);
        source.restoreParameter(record);
        if (!source.saveFile(saved) || Contents(saved) != written)
            __builtin_trap();

        source.setString("/menus/menu/item#3/label", "x");
        wxQZ::XMLParamSource copy;
        source.copyTo(copy);
        source.saveFile(saved);
        copy.saveFile(saved);
    }
    std::remove(path.c_str());
    std::remove(saved.c_str());
    return 0;
}
