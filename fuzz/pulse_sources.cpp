// The source texts of the spectrum and GDD loaders come from users: a file name, column
// formulas before a file name, or equations. Any text must load or give a message,
// never a crash or an unbounded allocation.
#include "FuzzFolder.h"

#include "utilsQZ/Data/Pulse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The tables a source may name, written once into the private folder, which becomes the
// working directory so that the names resolve there.
void PrepareFolder()
{
    const std::string& folder = fuzz::FuzzFolder::Path();
    std::ofstream(folder + "/spectrum.txt") << "# wavelength(nm) intensity phase(rad)\n700 0.5 0\n800 1 0.2\n900 0.5 1\n";
    std::ofstream(folder + "/gdd.txt") << "# frequency(PHz) GDD(fs^2)\n0.3 40\n0.4 60\n";
    if (chdir(folder.c_str()) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = (PrepareFolder(), true);
    (void)prepared;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Only names inside the folder: equations read no file and may divide.
    if (text.empty() || (text[0] != '=' && text.find('/') != std::string::npos))
        return 0;

    // Each text is loaded once as a spectrum and once as a GDD table.
    Pulse pulse;
    pulse.SetupFrequency(0.005, 512);
    const std::string spectrum = pulse.LoadSpectrum(text.c_str(), 0, 0);
    if (spectrum != pulse.m_message || (spectrum.empty() && pulse.m_state != Pulse::FrequencyField))
        std::abort();
    if (pulse.LoadGDD(text.c_str(), -1) != pulse.m_message)
        std::abort();
    return 0;
}
