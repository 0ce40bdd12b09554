/*
 * Paints the logo strip into a bitmap in memory and compares single pixels with colours worked out
 * by hand. Each test fills an icon archive with plain coloured pictures, builds a Strip on it,
 * paints at a chosen size and reads columns through At, Near and Between. The gradient colours
 * come from settings shared by the whole program, so the fixture clears them before each test. Two
 * tests of the size and position arithmetic need no window.
 */
#include "TestSettings.h"
#include "UI/rLogo.h"
#include "rtest/WxTest.h"

#include <cstdlib>
#include <memory>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wxQZ/BitmapArchive.h>
#include <wxQZ/Config.h>
#include <wxQZ/Log/Log.h>

namespace {

// A picture of one colour; with `right` given, its right half has that colour.
wxBitmap Picture(int width, int height, const wxColour& colour, const wxColour& right = wxNullColour)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    // The default wxNullColour is not Ok and leaves one colour. With an odd width the right part
    // gets the spare column: a width of 5 gives 2 columns left and 3 right.
    if (right.IsOk())
        image.SetRGB(
            wxRect(width / 2, 0, width - width / 2, height), right.Red(), right.Green(), right.Blue());
    return wxBitmap(image);
}

struct Rgb {
    int r, g, b;
};

// The strip as it paints itself at that size, on a white canvas.
class Strip {
public:
    explicit Strip(const wxQZ::BitmapArchive& icons)
        : m_frame(new wxFrame(nullptr, wxID_ANY, "logo"))
        , m_logo(new rLogo(
              m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "rLogo", &icons))
    {
    }
    // The logo is a child of the frame and goes with it. Destroy on a top-level window puts the
    // deletion off until idle time.
    ~Strip() { m_frame->Destroy(); }

    // The strip's size and the canvas are separate, so that a test can see whether anything lands
    // outside the strip.
    wxImage Paint(const wxSize& size, const wxSize& canvas)
    {
        wxBitmap bitmap(canvas.x, canvas.y, 24);
        {
            // The inner block ends the DC's life before the conversion: a bitmap should not be
            // read while it is still selected into a DC.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            m_logo->Paint(dc, size);
        }
        return bitmap.ConvertToImage();
    }
    wxImage Paint(const wxSize& size) { return Paint(size, size); }

private:
    wxFrame* m_frame;
    rLogo* m_logo;
};

Rgb At(const wxImage& image, int x, int y)
{
    return { image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y) };
}

::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance = 3)
{
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance
        && std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "(" << actual.r << "," << actual.g << "," << actual.b << ") instead of (" << expected.r << ","
        << expected.g << "," << expected.b << ")";
}

// The colour a linear gradient from `from` at the left edge to `to` at the right edge
// of a strip `width` wide has at column x: each channel moves in proportion to x.
Rgb Between(const Rgb& from, const Rgb& to, int x, int width)
{
    // Multiplies before dividing, since x / width alone would be 0 in whole numbers. From 165 to
    // 210 at column 200 of 400 this gives 165 + 45 * 200 / 400 = 187; the cut-off fraction is well
    // within Near's tolerance of 3.
    const auto mix = [&](int a, int b) { return a + (b - a) * x / width; };
    return { mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b) };
}

const Rgb RED { 255, 0, 0 };
const Rgb BLUE { 0, 0, 255 };
const Rgb GREEN { 0, 128, 0 };
const Rgb WHITE { 255, 255, 255 };

class LogoTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        UseTestSettings();
        wxQZ::Config& settings = wxQZ::Manager<wxQZ::Config>::Get();
        // With both keys gone the strip falls back to its default colours, whatever an earlier
        // test has set.
        settings.removeParam("/logo/startColour");
        settings.removeParam("/logo/endColour");
    }
};

} // namespace

TEST(LogoGeometry, ScalesToTheStripHeightKeepingTheProportions)
{
    EXPECT_EQ(ScaledLogoSize(wxSize(200, 100), 50), wxSize(100, 50));
    // 33 * 50 / 100 = 16.5 rounds up; 31 * 50 / 100 = 15.5 rounds up too; 30 -> 15.
    EXPECT_EQ(ScaledLogoSize(wxSize(33, 100), 50), wxSize(17, 50));
    EXPECT_EQ(ScaledLogoSize(wxSize(30, 100), 50), wxSize(15, 50));
    EXPECT_EQ(ScaledLogoSize(wxSize(24, 24), 50), wxSize(50, 50));
    // A picture without height has no proportions to keep, and dividing by it must not happen, so
    // the result is an empty size.
    EXPECT_EQ(ScaledLogoSize(wxSize(24, 0), 50), wxSize(0, 0));
}

TEST(LogoGeometry, CentresAndCutsBothSidesAlike)
{
    EXPECT_EQ(CentredLogoX(400, 100), 150);
    // (401 - 100) / 2 = 150.5 is cut to 150, so the spare pixel falls to the right.
    EXPECT_EQ(CentredLogoX(401, 100), 150);
    EXPECT_EQ(CentredLogoX(100, 160), -30);
}

TEST_F(LogoTest, PaintsTheGradientOfTheSettingsAndTheLogoAtItsHeight)
{
    wxQZ::BitmapArchive icons;
    // 200 x 100, red on the left, blue on the right: shown 100 x 50.
    icons.RegisterBitmap("logo", Picture(200, 100, *wxRED, *wxBLUE));
    wxQZ::Config& settings = wxQZ::Manager<wxQZ::Config>::Get();
    settings.setString("/logo/startColour", "#000000");
    settings.setString("/logo/endColour", "#C8C8C8");
    Strip strip(icons);

    const wxImage image = strip.Paint(wxSize(400, 50));
    // The two halves meet at x = 50 and the logo ends at x = 100. The samples keep a few pixels
    // away from both places, where scaling may blend the colours, and the rows 5 and 45 show that
    // the logo fills the height.
    EXPECT_TRUE(Near(At(image, 10, 25), RED));
    EXPECT_TRUE(Near(At(image, 45, 5), RED));
    EXPECT_TRUE(Near(At(image, 55, 45), BLUE));
    EXPECT_TRUE(Near(At(image, 98, 25), BLUE));
    const Rgb black { 0, 0, 0 };
    const Rgb grey { 200, 200, 200 };
    for (int x : { 102, 200, 300, 399 })
        EXPECT_TRUE(Near(At(image, x, 25), Between(black, grey, x, 400))) << "column " << x;

    // A changed setting shows at the next paint.
    settings.setString("/logo/endColour", "#0000FF");
    const wxImage again = strip.Paint(wxSize(400, 50));
    EXPECT_TRUE(Near(At(again, 300, 25), Between(black, BLUE, 300, 400)));
}

TEST_F(LogoTest, DefaultGradientRunsFromOrangeToLightOrange)
{
    wxQZ::BitmapArchive icons;
    // One pixel is scaled to 50 x 50, so the gradient is free from x = 50 on and the samples start
    // at 60.
    icons.RegisterBitmap("logo", Picture(1, 1, *wxRED));
    Strip strip(icons);
    const wxImage image = strip.Paint(wxSize(400, 50));
    const Rgb start { 0xFF, 0xA5, 0x00 };
    const Rgb end { 0xFF, 0xD2, 0x80 };
    for (int x : { 60, 200, 399 })
        EXPECT_TRUE(Near(At(image, x, 25), Between(start, end, x, 400))) << "column " << x;
}

TEST_F(LogoTest, CentredLogoOnlyWhenTheIconSetHasOne)
{
    wxQZ::BitmapArchive icons;
    icons.RegisterBitmap("logo", Picture(20, 50, *wxRED));
    {
        Strip strip(icons);
        const wxImage image = strip.Paint(wxSize(400, 50));
        EXPECT_TRUE(Near(At(image, 5, 25), RED));
        // Without "llogo" the middle shows the gradient, not the stock picture.
        EXPECT_FALSE(Near(At(image, 200, 25), GREEN, 40));
        // The default gradient is (255, 187, 64) at column 200, far from the green (0, 128, 0)
        // even with the tolerance of 40 above.
        EXPECT_TRUE(Near(At(image, 200, 25), Between({ 0xFF, 0xA5, 0 }, { 0xFF, 0xD2, 0x80 }, 200, 400)));
    }
    icons.RegisterBitmap("llogo", Picture(120, 100, wxColour(0, 128, 0)));
    Strip strip(icons);
    // Shown 60 x 50 from x = 170 to 229.
    const wxImage image = strip.Paint(wxSize(400, 50));
    EXPECT_TRUE(Near(At(image, 172, 25), GREEN));
    EXPECT_TRUE(Near(At(image, 227, 25), GREEN));
    EXPECT_FALSE(Near(At(image, 166, 25), GREEN, 40));
    EXPECT_FALSE(Near(At(image, 233, 25), GREEN, 40));
    // Narrower than the logo: cut alike on both sides.
    const wxImage narrow = strip.Paint(wxSize(40, 50));
    // Centring gives x = (40 - 60) / 2 = -10, so columns 10 to 49 of the logo are seen. Column 0
    // being green also shows that the centred logo is painted over the left one, which covers the
    // columns 0 to 19.
    EXPECT_TRUE(Near(At(narrow, 0, 25), GREEN));
    EXPECT_TRUE(Near(At(narrow, 39, 25), GREEN));
}

TEST_F(LogoTest, StripWithoutHeightPaintsNothing)
{
    wxQZ::BitmapArchive icons;
    icons.RegisterBitmap("logo", Picture(200, 100, *wxRED));
    icons.RegisterBitmap("llogo", Picture(200, 100, *wxBLUE));
    Strip strip(icons);
    // The canvas keeps its 50 rows while the strip has none, so a stray drawing would show on the
    // white; the tolerance of 0 accepts no trace of it.
    const wxImage image = strip.Paint(wxSize(400, 0), wxSize(400, 50));
    for (int x : { 0, 50, 200, 399 })
        EXPECT_TRUE(Near(At(image, x, 0), WHITE, 0)) << "column " << x;
    // and a later paint at a real height works as before.
    EXPECT_TRUE(Near(At(strip.Paint(wxSize(400, 50)), 10, 25), RED));
}

TEST_F(LogoTest, MissingLogoShowsTheStockPictureAndAnUnusableOneIsLogged)
{
    struct Recorder : wxEvtHandler {
        Recorder()
        {
            Bind(wxQZ::wxEVT_LOG_MESSAGE, [this](wxQZ::LogEvent& event) {
                if (event.GetType() == wxQZ::Log::ERROR)
                    errors.push_back(event.GetString().utf8_string());
                event.Skip();
            });
            wxQZ::Log::RegisterHandler(this);
        }
        ~Recorder() override { wxQZ::Log::UnregisterHandler(this); }
        std::vector<std::string> errors;
    } recorder;
    const Rgb start { 0xFF, 0xA5, 0 };
    const Rgb end { 0xFF, 0xD2, 0x80 };

    wxQZ::BitmapArchive icons;
    // Nothing is registered under "logo" yet, so this must be the toolkit's stock picture. Without
    // one the pixel count below would say nothing.
    ASSERT_TRUE(icons.GetBitmap("logo").IsOk()) << "the toolkit gives no stock picture";
    Strip withStock(icons);
    EXPECT_TRUE(recorder.errors.empty());
    const wxImage stock = withStock.Paint(wxSize(400, 50));
    // The stock picture, scaled to 50 pixels, covers the start of the strip where the
    // gradient alone would be orange.
    int covered = 0;
    for (int x = 0; x < 50; ++x)
        for (int y = 0; y < 50; y += 7)
            covered += Near(At(stock, x, y), Between(start, end, x, 400), 10) ? 0 : 1;
    // 50 columns by 8 rows make 400 samples. More than 20 must differ from the gradient, which
    // leaves room for transparent parts of the picture.
    EXPECT_GT(covered, 20);

    icons.RegisterBitmap("logo", wxBitmap());
    Strip unusable(icons);
    // Checked before the first paint, so the message has to come from building the strip, and
    // exactly once.
    EXPECT_EQ(recorder.errors, std::vector<std::string> { "Logo could not be loaded correctly" });
    // The strip paints its gradient all the same.
    EXPECT_TRUE(Near(At(unusable.Paint(wxSize(400, 50)), 10, 25), Between(start, end, 10, 400)));
}
