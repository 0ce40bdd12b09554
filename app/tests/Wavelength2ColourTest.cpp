#include "UI/Wavelength2Colour.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <wxQZ/Log/Log.h>

namespace {

struct Case {
    double nm;
    int red, green, blue;
};

// Worked by hand: h = (800 - nm) / 500; s = 6h, i = floor(s), f = s - i; channel
// (R, G, B) by i: 0 (1, f, 0), 1 (1-f, 1, 0), 2 (0, 1, f), 3 (0, 1-f, 1), 4 (f, 0, 1),
// 5 (1, 0, 1-f); times 255, rounded. data/wavelength_colours.py checks the table with
// the standard HSV conversion.
const Case cases[] = {
    { 1064, 255, 0, 0 }, // h < 0: red
    { 800, 255, 0, 0 }, // h = 0: red
    { 700, 204, 255, 0 }, // h = 0.2, s = 1.2, f = 0.2: R = 0.8 -> 204
    { 633, 0, 255, 1 }, // h = 0.334, s = 2.004, f = 0.004: B = 1.02 -> 1
    { 532, 0, 200, 255 }, // h = 0.536, s = 3.216, f = 0.216: G = 0.784 -> 199.92 -> 200
    { 450, 51, 0, 255 }, // h = 0.7, s = 4.2, f = 0.2: R = 51
    { 400, 204, 0, 255 }, // h = 0.8, s = 4.8, f = 0.8: R = 204
    { 360, 255, 0, 184 }, // h = 0.88, s = 5.28, f = 0.28: B = 0.72 -> 183.6 -> 184
    { 300, 255, 0, 180 }, // h = 1 > 15/17: hue 15/17, s = 90/17, f = 5/17: B = 12/17 -> 180
    { 200, 255, 0, 180 }, // far below the band: the same purple
};

} // namespace

TEST(Wavelength2ColourTest, HueRunsFromRedAt800nmToPurpleAt300nm)
{
    for (const Case& c : cases) {
        const wxColour colour = Wavelength2Colour(c.nm * 1e-9);
        EXPECT_EQ(colour.Red(), c.red) << c.nm << " nm";
        EXPECT_EQ(colour.Green(), c.green) << c.nm << " nm";
        EXPECT_EQ(colour.Blue(), c.blue) << c.nm << " nm";
        EXPECT_EQ(colour.Alpha(), wxALPHA_OPAQUE) << c.nm << " nm";
    }
}

TEST(Wavelength2ColourTest, AWavelengthThatIsNotANumberIsRed)
{
    const wxColour colour = Wavelength2Colour(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(colour, wxColour(255, 0, 0));
}

TEST(Wavelength2ColourTest, WritesOneTraceLineWithHueAndChannels)
{
    struct Capture : wxEvtHandler {
        std::vector<wxQZ::LogEvent> lines;
        Capture()
        {
            Bind(wxQZ::wxEVT_LOG_MESSAGE, [this](wxQZ::LogEvent& e) { lines.push_back(e); });
            wxQZ::Log::RegisterHandler(this);
            lines.clear();
        }
        ~Capture() override { wxQZ::Log::UnregisterHandler(this); }
    } capture;

    Wavelength2Colour(700e-9);
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].GetContext(), wxQZ::Log::CONTEXT_DEBUG);
    EXPECT_EQ(capture.lines[0].GetType(), wxQZ::Log::LOG);
    const std::string text = capture.lines[0].GetString().utf8_string();
    EXPECT_NE(
        text.find("[Wavelength2Colour]: wavelength: 7e-07 -> H(0.2) -> RGB(0.8, 1, 0)"), std::string::npos)
        << text;
}
