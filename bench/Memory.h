// The process' resident memory as the system counts it, for the benchmarks that measure
// what a view keeps.
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace bench {

// Kilobytes of a line of /proc/self/status ("VmRSS:", "VmHWM:").
inline double StatusKilobytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atof(line.c_str() + std::strlen(key));
    return 0;
}

// The peak of the resident memory starts again at what is resident now.
inline void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace bench
