/*
 * Loads detector spectra, corrects them and assigns wavelengths to pixels. LoadSpectrum reads
 * names ending in ".spe" with the binary loader and others as text, then points m_signal at the
 * column of counts inside m_data. ComputeSpectrum combines that signal with optional background
 * and reference arrays, and ComputeWavelength applies the geometry in m_info. Each of the two sets
 * its own validity flag, and ComputeSpectrum needs a loaded signal first.
 */
#include "utilsQZ/Data/McPherson.h"

#include "utilsQZ/Data/GnuPlotLoader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <ostream>

namespace {

constexpr std::streamoff HeaderBytes = 4100;

// The ending must be given in lower case, because only the characters of the name are converted.
bool EndsWithIgnoringCase(const char* name, const char* ending)
{
    const std::size_t n = std::strlen(name), m = std::strlen(ending);
    if (n < m)
        return false;
    for (std::size_t i = 0; i < m; ++i)
        if (std::tolower(static_cast<unsigned char>(name[n - m + i])) != ending[i])
            return false;
    return true;
}

} // namespace

const int McPhersonSpectrum::PixelCount = 1025;

// Opens m_filename itself in binary mode and does not use the stream of the base class. Rows read
// before a short file ends stay in the set although the result is false.
bool McPhersonLoader::DoLoad()
{
    std::ifstream file(m_filename, std::ios::binary);
    if (!file.is_open() || !file.seekg(HeaderBytes))
        return false;
    for (int pixel = 1; pixel <= McPhersonSpectrum::PixelCount; ++pixel) {
        unsigned char bytes[4];
        if (!file.read(reinterpret_cast<char*>(bytes), sizeof bytes))
            return false;
        // Little-endian whatever the host.
        const std::uint32_t count = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8
            | std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
        PushValue(pixel);
        PushValue(count);
        FinishRow();
    }
    return true;
}

McPhersonInfo::McPhersonInfo()
    : m_axisOffset(0)
    , m_firstPixelDistance(0)
    , m_lastPixelDistance(0)
    , m_incidenceAngle(1.5009831570578422)
    , m_grooveSpacing(33333.333333333336)
    , m_focalLength(998.8041999999999)
    , m_detectorWidth(40)
    , m_detectorPixels(1024)
{
}

// Takes the diffraction angle beta from the detector geometry and applies the grating equation.
// With m_axisOffset = 0 the fraction reduces to f / g: f is the pixel's offset from the detector
// middle, and g its distance, interpolated between the two end distances. For 1024 pixels and
// width 40, pixel 512 has f = 0 and pixel 1024 has f = 20.
double McPhersonInfo::WavelengthFromPixel(double x) const
{
    const double F = m_focalLength, P = m_detectorPixels;
    const double c = m_axisOffset / F;
    // An axis offset larger than the focal length makes this root NaN, and the wavelength with it.
    const double e = std::sqrt(1 - c * c);
    const double l = 1 - 2 * c * c;
    const double g = m_firstPixelDistance + x * (m_lastPixelDistance - m_firstPixelDistance) / P;
    const double f = (x / P - 0.5) * m_detectorWidth;
    const double beta = std::atan((c * e * (F - 2 * g) + f * l) / (F * c * c + g * l + 2 * f * c * e));
    return m_grooveSpacing * (std::sin(m_incidenceAngle) - std::sin(beta));
}

McPhersonSpectrum::McPhersonSpectrum() = default;

bool McPhersonSpectrum::LoadSpectrum(const char* file, Data::Set& set, std::ostream* log)
{
    set.Clear();
    if (!file)
        return false;
    McPhersonLoader binary;
    Data::GnuPlotLoader text;
    // The cast gives both branches the base type, so the reference binds to one of the two loaders
    // without a copy.
    Data::Loader& loader = EndsWithIgnoringCase(file, ".spe") ? static_cast<Data::Loader&>(binary) : text;
    if (!loader.Load(&set, file)) {
        if (log)
            *log << "ERROR on loading data file " << file << '\n';
        return false;
    }
    if (set.empty()) {
        if (log)
            *log << "ERROR: no data in data file " << file << '\n';
        return false;
    }
    return true;
}

bool McPhersonSpectrum::LoadSpectrum(const char* file, std::ostream* log)
{
    m_spectrum = Data::Array();
    m_spectrumValid = false;
    // m_signal points into m_data, so it is cleared before the reload and set again only when the
    // length is right.
    m_signal = nullptr;
    if (!LoadSpectrum(file, m_data, log))
        return false;
    // With two or more columns the first is taken as pixel numbers and the second as counts; a
    // single column holds the counts.
    Data::Array* counts = m_data[m_data.size() >= 2 ? 1 : 0];
    if (counts->m_values.size() == static_cast<std::size_t>(PixelCount)) {
        m_signal = counts;
        return true;
    }
    if (log)
        *log << "ERROR: invalid number of points " << counts->m_values.size() << " (expected " << PixelCount
             << ")"
             << " in data file " << file << '\n';
    return false;
}

void McPhersonSpectrum::ComputeSpectrum()
{
    m_spectrum.m_values.clear();
    const auto tooShort
        = [](const Data::Array* a) { return a && a->m_values.size() < static_cast<std::size_t>(PixelCount); };
    // Background and reference may be null, but one that is set must cover all PixelCount pixels,
    // since the loop indexes it unchecked.
    m_spectrumValid = m_signal && !tooShort(m_signal) && !tooShort(m_background) && !tooShort(m_reference);
    if (!m_spectrumValid)
        return;
    for (int i = 0; i < PixelCount; ++i) {
        const double background = m_background ? m_background->m_values[i] : 0.0;
        const double reference = m_reference ? m_reference->m_values[i] : 1.0;
        // Signal 110, background 10 and reference 50 give 2; without background and reference the
        // signal passes unchanged.
        m_spectrum.m_values.push_back((m_signal->m_values[i] - background) / reference);
    }
}

void McPhersonSpectrum::ComputeWavelength()
{
    m_wavelength.m_values.clear();
    for (int p = 1; p <= PixelCount; ++p)
        m_wavelength.m_values.push_back(m_info.WavelengthFromPixel(p));
    // One value that is not finite invalidates the whole axis. With offset and both pixel
    // distances at 0, pixel 512 computes 0 / 0 and gives NaN.
    m_wavelengthValid = std::all_of(m_wavelength.m_values.begin(), m_wavelength.m_values.end(),
        [](double v) { return std::isfinite(v); });
}
