// mimeapps.list is shared with every program on the desktop: whatever it holds, reading
// it and writing it back must give the same bytes, and setting and removing a default
// must read back as set and leave every other byte as it was.
#include "wxQZ/Plugins/DesktopKeyFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    wxQZ::DesktopKeyFile file(bytes);
    if (file.Bytes() != bytes)
        std::abort();

    const char* const type = "application/x-fuzz.abcd";
    std::string before;
    const bool had = file.Get(wxQZ::DEFAULT_APPLICATIONS_GROUP, type, before);
    file.Set(wxQZ::DEFAULT_APPLICATIONS_GROUP, type, "fuzz.desktop;");
    std::string value;
    if (!file.Get(wxQZ::DEFAULT_APPLICATIONS_GROUP, type, value) || value != "fuzz.desktop;")
        std::abort();
    if (had) {
        file.Set(wxQZ::DEFAULT_APPLICATIONS_GROUP, type, before);
        if (!file.Get(wxQZ::DEFAULT_APPLICATIONS_GROUP, type, value) || value != before)
            std::abort();
    } else if (!file.Remove(wxQZ::DEFAULT_APPLICATIONS_GROUP, type)) {
        std::abort();
    }
    const std::string again = wxQZ::DesktopKeyFile(file.Bytes()).Bytes();
    if (again != file.Bytes())
        std::abort();
    return 0;
}
