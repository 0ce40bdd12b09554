/*
 * Checks the text form of a plot window's axis settings: SaveConfigString writes it,
 * LoadConfigString applies it and ParsePlotConfigString splits it into items. Semicolons separate
 * items and colons the fields within one. Two numbers fix an axis range, while fewer make the axis
 * automatic. LOG and LOG2 turn on the logarithmic flags, and a flag that was on goes off when the
 * loaded text does not name it.
 */
#include "wxQZ/Plot/PlotConfigString.h"

#include "wxQZ/Plot/PlotWindow.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(PlotConfigString, NewWindowSavesSixNaNsAndReadsThemBackAsAutomatic)
{
    wxQZ::PlotWindow plot;
    EXPECT_EQ(plot.SaveConfigString(), "X:nan:nan;Y:nan:nan;Y2:nan:nan");
    plot.SetXRange(1, 2);
    plot.m_logY = true;
    EXPECT_TRUE(plot.LoadConfigString("X:nan:nan;Y:nan:nan;Y2:nan:nan"));
    EXPECT_TRUE(plot.m_autoX);
    EXPECT_TRUE(plot.m_autoY);
    EXPECT_TRUE(plot.m_autoY2);
    EXPECT_FALSE(plot.m_logY);
    // An automatic axis keeps its stored range.
    double min = 0, max = 0;
    plot.GetXRange(min, max);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 2);
}

TEST(PlotConfigString, FixedRangeAndLogarithmicFlag)
{
    wxQZ::PlotWindow plot;
    plot.m_logY2 = true;
    EXPECT_TRUE(plot.LoadConfigString("X:0:10;LOG"));
    EXPECT_FALSE(plot.m_autoX);
    // The axis is not yet worked out for the new range after loading, though GetXRange already
    // gives the new bounds.
    EXPECT_FALSE(plot.m_xAxis->m_valid);
    double min = 0, max = 0;
    plot.GetXRange(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 10);
    EXPECT_TRUE(plot.m_logY);
    EXPECT_FALSE(plot.m_logY2);
    EXPECT_TRUE(plot.m_autoY);
}

TEST(PlotConfigString, AnUnknownKeyStopsWithTheEarlierItemsApplied)
{
    wxQZ::PlotWindow plot;
    // Nothing is rolled back: X is already fixed when Z stops the reading, and Y:3:4 is never
    // reached, so y stays automatic.
    EXPECT_FALSE(plot.LoadConfigString("X:0:10;Z:1:2;Y:3:4"));
    EXPECT_FALSE(plot.m_autoX);
    EXPECT_TRUE(plot.m_autoY);
    // Keys are case-sensitive, so a small x is an unknown key.
    EXPECT_FALSE(plot.LoadConfigString("x:0:1"));
    EXPECT_FALSE(plot.LoadConfigString(";"));
    EXPECT_TRUE(plot.LoadConfigString(""));
}

TEST(PlotConfigString, OneNumberOrNoNumberMakesTheAxisAutomatic)
{
    wxQZ::PlotWindow plot;
    // Fixing the range first turns automatic scaling off, so the check after loading shows that
    // the text turned it on again.
    plot.SetYRange(3, 4);
    EXPECT_TRUE(plot.LoadConfigString("Y:1"));
    EXPECT_TRUE(plot.m_autoY);
    plot.SetY2Range(3, 4);
    // The trailing x keeps 2x from counting as a number, which leaves only one.
    EXPECT_TRUE(plot.LoadConfigString("Y2:1:2x"));
    EXPECT_TRUE(plot.m_autoY2);
    plot.SetXRange(3, 4);
    EXPECT_TRUE(plot.LoadConfigString("X"));
    EXPECT_TRUE(plot.m_autoX);
}

TEST(PlotConfigString, SavedTextReadsBackToTheSameSettingsInAnyLocale)
{
    // Copied into a string because later setlocale calls may overwrite the buffer behind the
    // returned pointer.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    wxQZ::PlotWindow plot;
    plot.SetXRange(0.1, 1e-20);
    plot.SetY2Range(-2.5, 123456789.123456);
    plot.m_logY2 = true;
    const wxString text = plot.SaveConfigString();
    wxQZ::PlotWindow copy;
    const bool read = copy.LoadConfigString(text);
    const bool comma = copy.LoadConfigString("Y:0,5:1") && !copy.m_autoY;
    // The locale belongs to the whole process, so it is put back before GTEST_SKIP can leave the
    // test.
    std::setlocale(LC_ALL, previous.c_str());
    if (!german)
        GTEST_SKIP() << "no German locale";
    EXPECT_EQ(text, "X:0.1:1e-20;Y:nan:nan;Y2:-2.5:123456789.123456;LOG2");
    EXPECT_TRUE(read);
    double min = 0, max = 0;
    copy.GetY2Range(min, max);
    EXPECT_EQ(min, -2.5);
    EXPECT_EQ(max, 123456789.123456);
    EXPECT_FALSE(comma) << "a decimal comma is not a number here";
}

TEST(PlotConfigString, ParserListsTheItemsInOrder)
{
    std::vector<wxQZ::PlotConfigItem> items;
    // Text after LOG2 is dropped, and inf counts as a number.
    ASSERT_TRUE(wxQZ::ParsePlotConfigString("Y2:1:2;LOG2:ignored;X:-1e3:inf", items));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, wxQZ::PlotConfigItem::Y2);
    EXPECT_EQ(items[0].a, 1);
    EXPECT_EQ(items[0].b, 2);
    EXPECT_EQ(items[1].kind, wxQZ::PlotConfigItem::Log2);
    EXPECT_EQ(items[2].a, -1000);
    EXPECT_TRUE(std::isinf(items[2].b));
}

} // namespace
