// Spectrum and GDD tables come from instruments and other programs: any bytes as a table
// must load or leave the pulse exactly as it was, with a message.
#include "FuzzFolder.h"

#include "utilsQZ/Data/Pulse.h"

#include <algorithm>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A pulse's grid, domain and samples, to compare before and after a failed load.
struct Snapshot {
    explicit Snapshot(const Pulse& pulse)
        : size(pulse.size())
        , step(pulse.m_frequencyStep)
        , state(pulse.m_state)
        , samples(pulse.m_field.get(), pulse.m_field.get() + pulse.size())
    {
    }
    bool operator==(const Snapshot& other) const
    {
        return size == other.size && step == other.step && state == other.state
            && std::equal(samples.begin(), samples.end(), other.samples.begin(), other.samples.end(),
                [](std::complex<double> a, std::complex<double> b) {
                    // Bitwise, so that NaN samples compare equal to themselves.
                    return std::memcmp(&a, &b, sizeof a) == 0;
                });
    }
    long size;
    double step;
    int state;
    std::vector<std::complex<double>> samples;
};

template <class Load>
void Check(Pulse& pulse, Load load)
{
    const Snapshot before(pulse);
    const std::string message = load(pulse);
    if (message != pulse.m_message)
        std::abort();
    if (!message.empty() && !(Snapshot(pulse) == before))
        std::abort();
    if (message.empty() && (pulse.size() < 4 || pulse.size() > Pulse::MaxSize))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::FuzzFolder::Path() + "/table.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const char* source = path.c_str();

    Pulse fresh;
    Check(fresh, [&](Pulse& p) { return p.LoadSpectrum(source, 0, 0); });
    Pulse grid;
    grid.SetupFrequency(0.002, 1024);
    Check(grid, [&](Pulse& p) { return p.LoadSpectrum(source, 1.5, 2); });
    Check(grid, [&](Pulse& p) { return p.LoadGDD(source, -1); });
    grid.ComputeTimeField();
    Check(grid, [&](Pulse& p) { return p.LoadGDD(source, 0.3); });
    Pulse empty;
    Check(empty, [&](Pulse& p) { return p.LoadGDD(source, 0); });
    return 0;
}
