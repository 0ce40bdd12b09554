// Settings files are edited by hand: loading any file must end in settings or a message,
// and reading, writing, walking and saving what was loaded must work without a fault.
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
        Walk(source, 0);
        wxArrayString list;
        source.queryStringList("/menus/menu/menu", list, 0);
        source.queryStringList("/perspectives/names", list, ';');
        source.getInt("/DDE/timeout", 0);
        source.getDouble("/view/zoom", 1);
        source.getBool("/window/maximized", false);
        source.getBinString("/window/state", "");
        source.getColor("/view/colour", wxColour());
        source.setString("/menus/menu/item#3/label", "x");
        wxArrayString patterns;
        patterns.Add("/**");
        wxQZ::StringParamSource record;
        source.storeParameter(patterns, record);
        source.restoreParameter(record);
        wxQZ::XMLParamSource copy;
        source.copyTo(copy);
        if (source.saveFile(saved)) {
            wxQZ::ConfigParamSource reread;
            if (!reread.loadFile(saved))
                __builtin_trap();
        }
    }
    std::remove(path.c_str());
    std::remove(saved.c_str());
    return 0;
}
