// Set-up documents come from anywhere: any "abcd" file, valid or malformed, must load or
// fail with a message, never crash, hang or overflow the stack; whatever loads must save
// and load again.
#include "FuzzFolder.h"
#include "ResonaraElements/StandardElements.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"
#include "wxQZ/Debug/Debug.h"
#include "wxQZ/Log/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Component types for the documents to use: variables, a merged chain, nesting.
const char* const Components = R"(<ABCDComponents>
  <component typeid="Focus">
    <vars><double name="L_s" default="100"/><double name="w" default="L_s/2"/><string name="t" default="x"/></vars>
    <elem typeid="Beam_Basic" waist_s="w" R_s="-L_s" name="%t%"/>
  </component>
  <component typeid="Chain" flags="merged">
    <vars><int name="n" default="2"/></vars>
    <elem typeid="Focus" L_s="n"/>
    <elem typeid="Group"><elem typeid="Focus"/></elem>
  </component>
</ABCDComponents>)";

bool Write(const std::string& path, const void* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

void Prepare()
{
    static const bool prepared = [] {
        wxQZ::Debug::M_showAssertionMessage = false;
        ABCD::StandardElements::registerAllElements(nullptr);
        const std::string path = fuzz::FuzzFolder::Path() + "/components.xml";
        Write(path, Components, std::char_traits<char>::length(Components));
        return ABCD::ElementManager::Get().LoadComponents(path);
    }();
    (void)prepared;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Prepare();
    const std::string input = fuzz::FuzzFolder::Path() + "/input.abcd";
    const std::string output = fuzz::FuzzFolder::Path() + "/output.abcd";
    if (!Write(input, data, size))
        return 0;
    ABCDFile document;
    const bool loaded = document.LoadFromFile(input);
    if (!loaded && document.GetError().empty())
        std::abort(); // a failure says why
    if (document.IsOpen()) {
        // What was read is written, and reads back at least as well.
        if (!document.SaveToFile(output))
            std::abort();
        const bool reloaded = document.LoadFromFile(output);
        if ((loaded && !reloaded) || (!reloaded && document.GetError().empty()))
            std::abort();
    }
    // Messages nobody reads would pile up over a long run.
    wxQZ::Log::Get().Clear(wxQZ::Log::CONTEXT_ANY);
    return 0;
}
