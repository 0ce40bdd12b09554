// SPIDER results in both layouts, with either line end.
#include "utilsQZ/Data/SpiderFile.h"

#include "rtest/TestHome.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The path prefix is joined by string literal concatenation, so RESONARA_TEST_DATA has to expand
// to a quoted literal, and the closing slash is needed because file names are appended directly.
const std::string Fixtures = RESONARA_TEST_DATA "/spider/";

// Returns the path even when writing fails: the expectation records the failure and the test goes
// on, since a fatal assertion cannot be used in a function that returns a value.
std::string Write(const std::string& name, const std::string& text)
{
    // Made on the first call and shared by the tests of this process, so two texts written under
    // one name would land in the same file.
    static const std::string dir = rtest::MakeTempDir("spider");
    const std::string path = dir + "/" + name;
    EXPECT_TRUE(rtest::WriteFile(path, text));
    return path;
}

// A copy of a fixture with carriage return and line feed ends.
std::string CrLfCopy(const std::string& fixture, const std::string& name)
{
    // Expects a fixture with bare line feeds; one that already had carriage returns would end up
    // with two before each line feed.
    std::string text;
    for (char c : rtest::ReadFile(Fixtures + fixture))
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return Write(name, text);
}

using Values = std::vector<double>;

} // namespace

TEST(SpiderFile, FixedLayoutWithEitherLineEnd)
{
    // The copy also carries an upper-case extension, so the fixed layout has to be chosen whatever
    // the case of "dat".
    for (const std::string& name : { Fixtures + "fixed.dat", CrLfCopy("fixed.dat", "fixed_crlf.DAT") }) {
        // A new object for each name keeps values read from the first file from satisfying the
        // checks on the second.
        SpiderFile file;
        ASSERT_TRUE(file.Load(name.c_str())) << name;
        EXPECT_EQ(file.m_shear, 0.0125);
        EXPECT_EQ(file.m_tau, 1500.0);
        EXPECT_EQ(file.m_superGauss, 4.0);
        EXPECT_EQ(file.m_shift, -2.5);
        EXPECT_EQ(file.m_centralWavelength, 800.0);
        EXPECT_EQ(file.m_traceWavelength.m_values, Values({ 700, 701 }));
        EXPECT_EQ(file.m_traceIntensity.m_values, Values({ 0.1, 0.2 }));
        EXPECT_EQ(file.m_time.m_values, Values({ -50, -49 }));
        EXPECT_EQ(file.m_electricField.m_values, Values({ 0.01, 0.02 }));
        EXPECT_EQ(file.m_spectralWavelength.m_values, Values({ 780, 790 }));
        EXPECT_EQ(file.m_spectrum.m_values, Values({ 0.5, 0.6 }));
        EXPECT_EQ(file.m_phase.m_values, Values({ 1.0, 1.1 }));
        // The group delay is stored negated; the short third row leaves no trace.
        EXPECT_EQ(file.m_groupDelay.m_values, Values({ -2.5, -2.6 }));
        EXPECT_EQ(file.m_groupDelayDispersion.m_values, Values({ 30, 31 }));
        EXPECT_TRUE(file.m_fundamentalWavelength.m_values.empty());
    }
}

TEST(SpiderFile, FixedLayoutHeaderFailures)
{
    struct Case {
        const char* text;
        double shear, tau;
    };
    // Loading stops at the first bad header line and keeps what was read before it. A blank after
    // the colon already fails, so the first case leaves shear at 0, while "Tau:x" and the
    // colonless "Tau 7" come after a good first line and leave shear at 0.5.
    const Case cases[] = {
        { "Shear: 0.5\nTau:1\nSG:1\nShift:1\n\n\n", 0, 0 },
        { "Shear:0.5\nTau:x\n", 0.5, 0 },
        { "Shear:0.5\nTau 7\n", 0.5, 0 },
        { "", 0, 0 },
    };
    int n = 0;
    for (const Case& c : cases) {
        SpiderFile file;
        EXPECT_FALSE(file.Load(Write("bad" + std::to_string(n++) + ".dat", c.text).c_str())) << c.text;
        EXPECT_EQ(file.m_shear, c.shear);
        EXPECT_EQ(file.m_tau, c.tau);
    }
    SpiderFile file;
    EXPECT_FALSE(file.Load("/nonexistent/x.dat"));
    // A header alone is a measurement without a table.
    EXPECT_TRUE(file.Load(Write("header.dat", "a:1\nb:2\nc:3\nd:4\n").c_str()));
    // Header values go by line order, not by label: the fourth line, "d:4", becomes the shift.
    EXPECT_EQ(file.m_shift, 4.0);
    EXPECT_TRUE(file.m_time.m_values.empty());
}

TEST(SpiderFile, CommentedColumnsWithEitherLineEnd)
{
    // Only a real .dat extension selects the fixed layout: "commented.data" merely begins with it
    // and "dat" has no dot, so both must be read as commented columns.
    for (const std::string& name :
        { Fixtures + "commented.txt", CrLfCopy("commented.txt", "commented_crlf.txt"),
            CrLfCopy("commented.txt", "commented.data"), CrLfCopy("commented.txt", "dat") }) {
        SpiderFile file;
        ASSERT_TRUE(file.Load(name.c_str())) << name;
        EXPECT_EQ(file.m_tau, 1500.0);
        EXPECT_EQ(file.m_shear, 0.0125);
        EXPECT_EQ(file.m_centralWavelength, 795.5);
        EXPECT_EQ(file.m_shift, 0.0);
        EXPECT_EQ(file.m_time.m_values, Values({ -50, -49, -48 }));
        EXPECT_EQ(file.m_electricField.m_values, Values({ 0.01, 0.02, 0.03 }));
        // The wavelengths are written as the speed of light in nm THz over a frequency: 300 gives
        // about 999.3 nm and 375 about 799.4 nm. The middle entry must be 0, not the infinity that
        // dividing by zero would give.
        EXPECT_EQ(file.m_spectralWavelength.m_values, Values({ 299792.458 / 300, 0, 299792.458 / 375 }));
        EXPECT_EQ(file.m_phase.m_values, Values({ 1.2, 1.1, 1.0 }));
        // "GD [fs]" is the group delay, "GDD [fs^2]" its dispersion; plain "GD" is neither.
        EXPECT_EQ(file.m_groupDelay.m_values, Values({ 2.7, 2.6, 2.5 }));
        EXPECT_EQ(file.m_groupDelayDispersion.m_values, Values({ 32, 31, 30 }));
        EXPECT_EQ(file.m_spectrum.m_values, Values({ 0.7, 0.6, 0.5 }));
        // Column 9 does not exist.
        EXPECT_TRUE(file.m_fundamentalWavelength.m_values.empty());
        EXPECT_TRUE(file.m_traceWavelength.m_values.empty());
    }
}

TEST(SpiderFile, CommentedParametersOnly)
{
    SpiderFile file;
    // Values set beforehand show what a load replaces: tau drops from 9 to 0 because its line has
    // no value, while the time column survives, as the file names no columns for its "1 2" row.
    file.m_tau = 9;
    file.m_time.m_values = { 1, 2 };
    ASSERT_TRUE(file.Load(
        Write("params.txt", "# -- Parameter --\n# Tau\n# Shift:  -3.5e1ps x\n# --\n1 2\n").c_str()));
    EXPECT_EQ(file.m_tau, 0.0);
    // The number is read up to the first character that cannot belong to it, so "-3.5e1ps x" gives
    // -35 and the unit and the rest are ignored.
    EXPECT_EQ(file.m_shift, -35.0);
    EXPECT_EQ(file.m_time.m_values, Values({ 1, 2 }));
    EXPECT_FALSE(file.Load("/nonexistent/params.txt"));
    // A file that cannot be opened leaves the earlier results in place.
    EXPECT_EQ(file.m_shift, -35.0);
}
