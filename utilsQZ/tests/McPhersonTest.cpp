// Spectrometer files: the binary layout, text columns, the messages of failed loads, the
// corrected spectrum and the wavelength of each pixel.
#include "utilsQZ/Data/McPherson.h"

#include "rtest/TestHome.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A ".spe" image: a header of 4100 bytes, then little-endian 32-bit counts.
std::string SpeBytes(const std::vector<std::uint32_t>& counts)
{
    std::string bytes(4100, '\x5a');
    for (std::uint32_t c : counts)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((c >> shift) & 0xff));
    return bytes;
}

std::vector<std::uint32_t> Ramp()
{
    std::vector<std::uint32_t> counts;
    for (std::uint32_t p = 1; p <= 1025; ++p)
        counts.push_back(p * 3);
    return counts;
}

std::string Write(const std::string& name, const std::string& bytes)
{
    static const std::string dir = rtest::MakeTempDir("spe");
    const std::string path = dir + "/" + name;
    EXPECT_TRUE(rtest::WriteFile(path, bytes));
    return path;
}

// Two text columns of rows pixel, count, with the given line end.
std::string TextColumns(int rows, const char* lineEnd)
{
    std::string text = std::string("# pixel count") + lineEnd;
    for (int p = 1; p <= rows; ++p)
        text += std::to_string(p) + " " + std::to_string(p * 3) + lineEnd;
    return text;
}

} // namespace

TEST(McPhersonLoader, BinaryCountsAndSizes)
{
    std::vector<std::uint32_t> counts = Ramp();
    counts[0] = 4294967295u;
    counts[1] = 0x01020304u;
    const std::string full = SpeBytes(counts);
    ASSERT_EQ(full.size(), 8200u);
    for (const char* name : { "a.spe", "b.SPE", "c.SpE" }) {
        Data::Set set;
        std::ostringstream log;
        ASSERT_TRUE(McPhersonSpectrum::LoadSpectrum(Write(name, full + "trailing").c_str(), set, &log))
            << name;
        ASSERT_EQ(set.size(), 2u);
        ASSERT_EQ(set[0]->m_values.size(), 1025u);
        EXPECT_EQ(set[0]->m_values[0], 1.0);
        EXPECT_EQ(set[0]->m_values[1024], 1025.0);
        EXPECT_EQ(set[1]->m_values[0], 4294967295.0);
        EXPECT_EQ(set[1]->m_values[1], 16909060.0);
        EXPECT_EQ(set[1]->m_values[1024], 3075.0);
        EXPECT_EQ(log.str(), "");
    }
    Data::Set set;
    std::ostringstream log;
    const std::string shortFile = Write("short.spe", full.substr(0, 8199));
    EXPECT_FALSE(McPhersonSpectrum::LoadSpectrum(shortFile.c_str(), set, &log));
    EXPECT_EQ(log.str(), "ERROR on loading data file " + shortFile + "\n");
    // The rows read before the short count stay.
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0]->m_values.size(), 1024u);
    EXPECT_FALSE(
        McPhersonSpectrum::LoadSpectrum(Write("header.spe", std::string(4000, 'x')).c_str(), set, nullptr));
}

TEST(McPhersonSpectrum, LoadsSignalFromBinaryOrText)
{
    const std::string spe = Write("ramp.spe", SpeBytes(Ramp()));
    // Text columns with either line end, and a name too short for an ending.
    const std::string lf = Write("ramp.txt", TextColumns(1025, "\n"));
    const std::string crlf = Write("ramp_crlf.txt", TextColumns(1025, "\r\n"));
    const std::string tiny = Write("pe", TextColumns(1025, "\n"));
    for (const std::string& file : { spe, lf, crlf, tiny }) {
        McPhersonSpectrum spectrum;
        std::ostringstream log;
        ASSERT_TRUE(spectrum.LoadSpectrum(file.c_str(), &log)) << file << log.str();
        ASSERT_NE(spectrum.m_signal, nullptr);
        EXPECT_EQ(spectrum.m_signal, spectrum.m_data[1]);
        EXPECT_EQ(spectrum.m_signal->m_values[10], 33.0);
        spectrum.ComputeSpectrum();
        EXPECT_TRUE(spectrum.m_spectrumValid);
        EXPECT_EQ(spectrum.m_spectrum.m_values, spectrum.m_signal->m_values);
    }
}

TEST(McPhersonSpectrum, FailureMessages)
{
    McPhersonSpectrum spectrum;
    std::ostringstream log;
    const std::string rows1024 = Write("rows1024.txt", TextColumns(1024, "\n"));
    EXPECT_FALSE(spectrum.LoadSpectrum(rows1024.c_str(), &log));
    EXPECT_EQ(spectrum.m_signal, nullptr);
    EXPECT_EQ(
        log.str(), "ERROR: invalid number of points 1024 (expected 1025) in data file " + rows1024 + "\n");

    log.str("");
    const std::string empty = Write("empty.txt", "# nothing\n");
    EXPECT_FALSE(spectrum.LoadSpectrum(empty.c_str(), &log));
    EXPECT_EQ(log.str(), "ERROR: no data in data file " + empty + "\n");

    log.str("");
    EXPECT_FALSE(spectrum.LoadSpectrum("/nonexistent/x.txt", &log));
    EXPECT_EQ(log.str(), "ERROR on loading data file /nonexistent/x.txt\n");
    // Without a log nothing is written and the result still tells.
    EXPECT_FALSE(spectrum.LoadSpectrum("/nonexistent/x.txt", nullptr));
}

TEST(McPhersonSpectrum, BackgroundAndReferenceCorrection)
{
    McPhersonSpectrum spectrum;
    // Without a signal the spectrum is refused.
    spectrum.ComputeSpectrum();
    EXPECT_FALSE(spectrum.m_spectrumValid);
    ASSERT_TRUE(spectrum.LoadSpectrum(Write("corr.spe", SpeBytes(Ramp())).c_str(), nullptr));
    Data::Array background, reference;
    background.Generate(1.0, 1025);
    reference.Generate(2.0, 1025);
    spectrum.m_background = &background;
    spectrum.m_reference = &reference;
    spectrum.ComputeSpectrum();
    ASSERT_TRUE(spectrum.m_spectrumValid);
    EXPECT_EQ(spectrum.m_spectrum.m_values[0], 1.0);
    EXPECT_EQ(spectrum.m_spectrum.m_values[1024], 1537.0);
    // Arrays shorter than a spectrum are refused, not read past their end.
    reference.m_values.resize(1024);
    spectrum.ComputeSpectrum();
    EXPECT_FALSE(spectrum.m_spectrumValid);
    EXPECT_TRUE(spectrum.m_spectrum.m_values.empty());
    // A new load clears the old result.
    reference.m_values.resize(1025, 2.0);
    spectrum.ComputeSpectrum();
    ASSERT_TRUE(spectrum.m_spectrumValid);
    EXPECT_FALSE(spectrum.LoadSpectrum("/nonexistent.spe", nullptr));
    EXPECT_FALSE(spectrum.m_spectrumValid);
    EXPECT_TRUE(spectrum.m_spectrum.m_values.empty());
}

TEST(McPhersonInfo, WavelengthOfThePixels)
{
    McPhersonSpectrum spectrum;
    // The default geometry has no distances: no wavelength is valid.
    spectrum.ComputeWavelength();
    EXPECT_FALSE(spectrum.m_wavelengthValid);
    EXPECT_EQ(spectrum.m_wavelength.m_values.size(), 1025u);

    // A flat detector at the focal distance, on the axis: the grating equation
    // lambda = d (sin theta - sin beta) with tan beta = f / F, f the pixel's distance from
    // the detector centre.
    McPhersonInfo& info = spectrum.m_info;
    const double F = info.m_focalLength, d = info.m_grooveSpacing, theta = info.m_incidenceAngle;
    info.m_firstPixelDistance = info.m_lastPixelDistance = F;
    spectrum.ComputeWavelength();
    EXPECT_TRUE(spectrum.m_wavelengthValid);
    EXPECT_NEAR(spectrum.m_wavelength.m_values[511], d * std::sin(theta), 1e-9);
    EXPECT_NEAR(info.WavelengthFromPixel(512), 33252.13500945771, 1e-7);
    EXPECT_NEAR(
        spectrum.m_wavelength.m_values[1023], d * (std::sin(theta) - 20 / std::sqrt(F * F + 400)), 1e-9);
    // Pixel 1025 lies one pixel beyond the detector.
    EXPECT_NEAR(spectrum.m_wavelength.m_values[1024],
        d * (std::sin(theta) - (20 + 40.0 / 1024) / std::sqrt(F * F + std::pow(20 + 40.0 / 1024, 2))), 1e-9);
}
