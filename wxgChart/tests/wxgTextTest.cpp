#include "wxgChart/wxgText.h"

#include "ChartTestSupport.h"

#include <clocale>
#include <gtest/gtest.h>

using wxgChart::FormatNumber;
using wxgChart::IsNumberFormat;
using wxgChart::ToCairoText;

TEST(CairoText, CarriesUnitsAsUtf8)
{
    EXPECT_EQ(ToCairoText(wxString::FromUTF8("w [µm²]")), "w [\xC2\xB5m\xC2\xB2]");
    EXPECT_EQ(ToCairoText(wxString::FromUTF8("λ €")), "\xCE\xBB \xE2\x82\xAC");
}

TEST(CairoText, UnencodableCodePointsBecomeReplacementCharacters)
{
    wxString text("a");
    text += wxUniChar(0xD800); // a lone surrogate
    text += "b";
    EXPECT_EQ(ToCairoText(text),
        "a\xEF\xBF\xBD"
        "b");

    // Cairo stays usable after drawing such text.
    charttest::Canvas canvas;
    cairo_move_to(canvas.cr(), 10, 50);
    cairo_show_text(canvas.cr(), ToCairoText(text).c_str());
    EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
}

TEST(NumberFormat, FormatsOneDoubleAndRefusesAnythingElse)
{
    struct Case {
        const char* format;
        double value;
        const char* expected;
    } cases[] = {
        { "%g", 0.05, "0.05" },
        { "%g", 10000, "10000" },
        { "%.2f", 1.5, "1.50" },
        { "%5.1e mm", 1234.5, "1.2e+03 mm" },
        { "%g%%", 50, "50%" },
        { "%s", 2, "2" }, // would read a string: refused, "%g" used
        { "%g %g", 3, "3" }, // a second argument does not exist
        { "%n", 4, "4" }, // writes memory
        { "plain", 5, "5" }, // no conversion at all
        { "%d", 6, "6" }, // integer conversion of a double
        { "%8.3f", 1.5, "   1.500" },
        // A width or precision of a billion would ask for gigabytes of text.
        { "%01010016414F", 7, "7" },
        { "%.999999999f", 8, "8" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.format, c.value), c.expected) << c.format;
    EXPECT_TRUE(IsNumberFormat("%.3g"));
    EXPECT_FALSE(IsNumberFormat("%ld"));
}

TEST(NumberFormat, IgnoresTheProcessLocale)
{
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (!german)
        german = std::setlocale(LC_NUMERIC, "de_DE");
    if (!german)
        GTEST_SKIP() << "no German locale installed";
    const wxString text = FormatNumber("%g", 2.5);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(text, "2.5");
}
