#include "wxQZ/UI/FrameSettings.h"

#include "wxQZ/ParamSource/XMLParamSource.h"

#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using wxQZ::FrameGeometry;

struct GeometryCase {
    const char* name;
    std::map<std::string, long> stored;
    wxPoint requested;
    wxSize requestedSize;
    wxPoint position;
    wxSize size;
};

class FrameGeometryDecide : public testing::TestWithParam<GeometryCase> { };

TEST_P(FrameGeometryDecide, GivesPositionAndSize)
{
    const GeometryCase& c = GetParam();
    wxQZ::XMLParamSource settings;
    for (const auto& [key, value] : c.stored)
        settings.setInt("/MainFrame/" + wxString::FromUTF8(key), value);
    const FrameGeometry g = FrameGeometry::Decide(c.requested, c.requestedSize, settings, "/MainFrame/");
    EXPECT_EQ(g.position, c.position);
    EXPECT_EQ(g.size, c.size);
}

const std::map<std::string, long> STORED
    = { { "left", 30 }, { "right", 40 }, { "width", 800 }, { "height", 500 } };

INSTANTIATE_TEST_SUITE_P(Cases, FrameGeometryDecide,
    testing::Values(
        GeometryCase { "FirstStart", {}, wxDefaultPosition, wxDefaultSize, { 0, 0 }, { 600, 400 } },
        GeometryCase { "StoredGeometry", STORED, wxDefaultPosition, wxDefaultSize, { 30, 40 }, { 800, 500 } },
        GeometryCase { "RequestedValuesWin", STORED, { 5, 6 }, { 700, 300 }, { 5, 6 }, { 700, 300 } },
        GeometryCase {
            "PartlyDefaultSizeIsNotRead", STORED, wxDefaultPosition, { -1, 300 }, { 30, 40 }, { 600, 300 } },
        GeometryCase {
            "ZeroWidthReadsTheStoredSize", STORED, wxDefaultPosition, { 0, 300 }, { 30, 40 }, { 800, 500 } },
        GeometryCase { "NegativeStoredLeft", { { "left", -20 }, { "right", 50 } }, wxDefaultPosition,
            wxDefaultSize, { 0, 50 }, { 600, 400 } },
        GeometryCase { "NegativeRequestedPosition", {}, { -5, 10 }, { 100, 100 }, { 0, 10 }, { 100, 100 } },
        GeometryCase { "NonPositiveStoredSize", { { "width", 0 }, { "height", -3 } }, wxDefaultPosition,
            wxDefaultSize, { 0, 0 }, { 600, 400 } },
        GeometryCase { "HugeStoredValues",
            { { "left", 5000000000L }, { "width", 5000000000L }, { "height", -5000000000L } },
            wxDefaultPosition, wxDefaultSize, { INT_MAX, 0 }, { INT_MAX, 400 } }),
    [](const testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

TEST(FillCaptionTest, PutsTheCaptionInAsPlainText)
{
    EXPECT_EQ(wxQZ::FillCaption("%s", "Log"), "Log");
    EXPECT_EQ(wxQZ::FillCaption("Show %s", "Log"), "Show Log");
    EXPECT_EQ(wxQZ::FillCaption("%s and %s", "Log"), "Log and Log");
    // What a formatter would read as orders stays text.
    EXPECT_EQ(wxQZ::FillCaption("%n%d %s %%s", "Log"), "%n%d Log %Log");
    EXPECT_EQ(wxQZ::FillCaption("%s", "100%s"), "100%s");
    EXPECT_EQ(wxQZ::FillCaption("%s", ""), "");
    EXPECT_EQ(wxQZ::FillCaption("fixed", "Log"), "fixed");
}

} // namespace
