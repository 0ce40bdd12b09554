// Column files come from anywhere: any bytes must load into equally long columns without
// a crash. The first byte picks the loader's settings, so every mode is reached.
#include "utilsQZ/Data/Array.h"
#include "utilsQZ/Data/GnuPlotLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    Data::GnuPlotLoader loader;
    static const char Decimal[] = { 0, '.', ',', 0 };
    loader.m_decimalSeparator = Decimal[mode & 3];
    loader.m_dateSeparator = (mode & 4) ? '-' : 0;
    loader.m_timeSeparator = (mode & 8) ? ':' : 0;
    loader.m_blankLineBreaks = (mode & 16) != 0;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    Data::Set set;
    if (mode & 32) {
        // Columns loaded before must survive a restart.
        set.Resize(2);
        set[0]->m_values = { 1, 2 };
        set[1]->m_values = { 3 };
    }
    const bool loaded = loader.Load(&set, &in);
    if (loaded && !set.empty())
        for (std::size_t c = 1; c < set.size(); ++c)
            if (set[c]->m_values.size() != set[0]->m_values.size())
                std::abort();
    if (!loaded && (mode & 32) && (set.size() != 2 || set[0]->m_values.size() != 2))
        std::abort();
    set.StripSkips();
    set.Sort(1);
    return 0;
}
