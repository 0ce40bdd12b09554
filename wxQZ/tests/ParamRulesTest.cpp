/*
 * Checks the text rules that turn layout attributes into sizer flags, orientations, paths, filter
 * decisions, numbers, styles and choice lists. The tests call free functions directly, so they
 * need neither a window nor a parameter source. Most of them walk a table of inputs and expected
 * results and print the input when a row fails. No state passes from one test to another.
 */
#include "wxQZ/ParamPanel/ParamRules.h"

#include <gtest/gtest.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

using namespace wxQZ;

namespace {

// One row: flags and orientation go in, known is the expected return value, and the last two
// fields are what the in-out arguments must hold afterwards.
struct FlagsCase {
    const char* flags;
    int orientation;
    bool known;
    int proportion;
    int sizerFlags;
};

// Placement starts as the container gives it to an element: proportion 1, wxCENTER.
TEST(ReadFlagsTest, WordsSetAndClearBitsAndVerticalExchangesProportionAndExpand)
{
    // A vertical container swaps the two settings after the words are read. With no words,
    // proportion 1 without wxEXPAND becomes proportion 0 with wxEXPAND; with EXPAND both are on,
    // so the swap changes nothing. SHAPED shows up as proportion 0, not as a sizer bit.
    // wxALIGN_LEFT and wxALIGN_TOP are zero in wxWidgets, so their words leave the flags alone.
    const FlagsCase cases[] = {
        { "", wxVERTICAL, true, 0, wxCENTER | wxEXPAND },
        { "", wxHORIZONTAL, true, 1, wxCENTER },
        { "EXPAND", wxHORIZONTAL, true, 1, wxCENTER | wxEXPAND },
        { "EXPAND", wxVERTICAL, true, 1, wxCENTER | wxEXPAND },
        { "noexpand,SHAPED", wxVERTICAL, true, 0, wxCENTER },
        { "SHAPED", wxHORIZONTAL, true, 0, wxCENTER },
        { "SHAPED,NOSHAPED", wxHORIZONTAL, true, 1, wxCENTER },
        { "SPACE_LEFT,SPACE_RIGHT,SPACE_TOP,SPACE_BOTTOM", wxHORIZONTAL, true, 1, wxCENTER | wxALL },
        { "SPACE,NOSPACE_TOP", wxHORIZONTAL, true, 1, wxCENTER | wxLEFT | wxRIGHT | wxBOTTOM },
        { "NOCENTER,ALIGN_RIGHT", wxHORIZONTAL, true, 1, wxALIGN_RIGHT },
        { "ALIGN_LEFT,NOALIGN_TOP", wxHORIZONTAL, true, 1, wxCENTER },
        { "ALIGN_BOTTOM", wxHORIZONTAL, true, 1, wxCENTER | wxALIGN_BOTTOM },
        { "ALIGN_CENTER", wxHORIZONTAL, true, 1,
            wxCENTER | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL },
        { "ALIGN_CENTER_HORIZONTAL", wxHORIZONTAL, true, 1, wxCENTER | wxALIGN_CENTER_HORIZONTAL },
        { "align_center_vertical  ", wxHORIZONTAL, true, 1, wxCENTER | wxALIGN_CENTER_VERTICAL },
        // A blank before a word is kept: the second word is unknown, only wxLEFT stays
        // and no exchange is made.
        { "SPACE_LEFT, EXPAND", wxVERTICAL, false, 1, wxCENTER | wxLEFT },
        { "EXPAND,", wxHORIZONTAL, false, 1, wxCENTER | wxEXPAND },
        { "VERTICAL", wxHORIZONTAL, false, 1, wxCENTER },
    };
    for (const FlagsCase& c : cases) {
        // ReadFlags changes both variables in place, so every row has to start again from the
        // container's values.
        int proportion = 1;
        int flags = wxCENTER;
        EXPECT_EQ(ReadFlags(c.flags, c.orientation, proportion, flags), c.known) << c.flags;
        EXPECT_EQ(proportion, c.proportion) << c.flags;
        EXPECT_EQ(flags, c.sizerFlags) << c.flags;
    }
}

TEST(ReadOrientationTest, LastOrientationWordWinsWithoutTrimming)
{
    EXPECT_EQ(ReadOrientation(""), wxVERTICAL);
    EXPECT_EQ(ReadOrientation("horizontal"), wxHORIZONTAL);
    EXPECT_EQ(ReadOrientation("HORIZONTAL,VERTICAL"), wxVERTICAL);
    // The leading blank makes the word unknown, and the vertical default remains.
    EXPECT_EQ(ReadOrientation(" HORIZONTAL"), wxVERTICAL);
    EXPECT_EQ(ReadOrientation("EXPAND,HORIZONTAL"), wxHORIZONTAL);
}

TEST(PathRulesTest, ContainersEndWithASlashElementsAppendAsWritten)
{
    // A leading slash in the attribute replaces the inherited path; otherwise the attribute is
    // appended to it. The container form then adds a slash unless one is there already or the
    // whole path is empty.
    const struct {
        const char* inherited;
        const char* attribute;
        const char* container;
        const char* element;
    } cases[] = {
        { "/a/", "sub", "/a/sub/", "/a/sub" },
        { "/a/", "/x", "/x/", "/x" },
        { "/a/", "", "/a/", "/a/" },
        { "", "sub", "sub/", "sub" },
        { "", "", "", "" },
        { "/app/view/", "width", "/app/view/width/", "/app/view/width" },
        { "/app/view/", "/other/x", "/other/x/", "/other/x" },
        { "/a/", "b/", "/a/b/", "/a/b/" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ContainerPath(c.inherited, c.attribute), c.container)
            << c.inherited << " + " << c.attribute;
        EXPECT_EQ(ElementPath(c.inherited, c.attribute), c.element) << c.inherited << " + " << c.attribute;
    }
    EXPECT_EQ(LastPathPart("/app/view/width"), "width");
    EXPECT_EQ(LastPathPart("/app/"), "");
    EXPECT_EQ(LastPathPart("mode"), "mode");
    // The folder keeps its final slash, so folder and last part put together give the path again:
    // "/app/" and "mode".
    EXPECT_EQ(PathFolder("/app/mode"), "/app/");
    EXPECT_EQ(PathFolder("/app/"), "/app/");
    EXPECT_EQ(PathFolder("mode"), "");
}

TEST(FilterTest, NamesJoinFromLeftToRightWithoutPrecedenceIgnoringCase)
{
    wxArrayString allowed;
    AddFilterNames("expert,debug", allowed);
    // With expert and debug allowed, "expert|guest&guest" is the row that tells the orders apart:
    // left to right it fails, while giving & precedence would let it pass. A comma works like |,
    // and an empty expression lets everything through.
    const struct {
        const char* expression;
        bool passes;
    } cases[] = {
        { "", true },
        { "expert", true },
        { "Expert", true },
        { "guest", false },
        { "guest|debug", true },
        { "expert&guest", false },
        { "guest,expert", true },
        { "guest|expert&debug", true },
        { "expert|guest&guest", false }, // (expert OR guest) AND guest
        { " expert", false },
        { "expert|", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilterAllows(c.expression, allowed), c.passes) << c.expression;
}

TEST(FilterTest, AllowedNamesKeepTheirBlanksAndSkipEmptyPieces)
{
    wxArrayString allowed;
    AddFilterNames("expert,,debug", allowed);
    EXPECT_EQ(allowed, wxArrayString(2, std::vector<wxString> { "expert", "debug" }.data()));
    // A second call appends to the list instead of replacing it, which brings the count from 2 to
    // 4.
    AddFilterNames(" guest,expert", allowed);
    ASSERT_EQ(allowed.size(), 4u);
    EXPECT_EQ(allowed[2], " guest");
    EXPECT_EQ(allowed[3], "expert") << "duplicates stay";
    EXPECT_FALSE(FilterAllows("guest", allowed));
    EXPECT_TRUE(FilterAllows(" guest", allowed));
}

TEST(ReadBoolTest, TrueFalseAndClassicNumbers)
{
    // Only the exact lower-case word counts as true; other text must be a complete number
    // different from zero.
    for (const char* text : { "true", "1", "2.5", "-1", "1e3" })
        EXPECT_TRUE(ReadBool(wxString(text))) << text;
    for (const char* text : { "false", "0", "0.0", "True", "yes", "", " ", "1,5x", "abc", "TRUE" })
        EXPECT_FALSE(ReadBool(wxString(text))) << text;
    // These calls pass a char pointer instead of a wxString. Null reads as false, and so does a
    // lone 0xE9 byte, which is not valid UTF-8.
    EXPECT_FALSE(ReadBool(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(ReadBool("true"));
    EXPECT_FALSE(ReadBool("\xe9"));
}

TEST(NumberTest, WholeAndRealNumbersReadInTheClassicNotationOnly)
{
    long whole = 0;
    EXPECT_TRUE(ReadWholeNumber("12", whole));
    EXPECT_EQ(whole, 12);
    EXPECT_TRUE(ReadWholeNumber("-7", whole));
    // The whole text must be the number, so even one trailing blank is refused. The last entry has
    // twenty digits and does not fit a 64-bit long.
    for (const char* text : { "", "12 ", "1.5", "12x", "99999999999999999999" })
        EXPECT_FALSE(ReadWholeNumber(text, whole)) << text;
    double real = 0;
    EXPECT_TRUE(ReadRealNumber("1e-3", real));
    EXPECT_DOUBLE_EQ(real, 1e-3);
    EXPECT_TRUE(ReadRealNumber("-0.5", real));
    EXPECT_DOUBLE_EQ(real, -0.5);
    for (const char* text : { "", "1,5", "1.5 ", "x" })
        EXPECT_FALSE(ReadRealNumber(text, real)) << text;
}

TEST(TextStyleTest, WordsStartFromTheGivenStyle)
{
    // The second argument is the style to start from. Blanks around a word are dropped here,
    // unlike in ReadFlags, and unknown words such as bold are ignored. RIGHT and CENTER do not
    // exclude each other, so both bits can end up set.
    EXPECT_EQ(ReadTextStyle("RIGHT", 0), wxTE_RIGHT);
    EXPECT_EQ(ReadTextStyle(" centre ", 0), wxTE_CENTRE);
    EXPECT_EQ(ReadTextStyle("NORIGHT", wxTE_RIGHT), 0);
    EXPECT_EQ(ReadTextStyle("LEFT,NOLEFT,bold", wxTE_RIGHT), wxTE_RIGHT);
    EXPECT_EQ(ReadTextStyle("right,CENTER", 0), wxTE_RIGHT | wxTE_CENTRE);
}

std::vector<std::string> Strings(const wxArrayString& list)
{
    std::vector<std::string> out;
    for (const wxString& s : list)
        out.push_back(s.utf8_string());
    return out;
}

TEST(ChoiceListTest, SplittingKeepsEmptyEntries)
{
    using List = std::vector<std::string>;
    // A trailing separator yields a last empty entry, yet an empty text yields no entries at all.
    EXPECT_EQ(Strings(SplitChoices("a,b,c", ',')), (List { "a", "b", "c" }));
    EXPECT_EQ(Strings(SplitChoices("a,b,", ',')), (List { "a", "b", "" }));
    EXPECT_EQ(Strings(SplitChoices("a,,c", ',')), (List { "a", "", "c" }));
    EXPECT_EQ(Strings(SplitChoices("a,b;c", ';')), (List { "a,b", "c" }));
    EXPECT_EQ(Strings(SplitChoices("", ',')), List {});
    EXPECT_EQ(ChoiceSeparator(""), wxUniChar(','));
    EXPECT_EQ(ChoiceSeparator(";:"), wxUniChar(';'));
}

TEST(ChoiceListTest, DefaultMarkerGoesWithItsSeparatorWhenNothingReplacesIt)
{
    // An empty replacement takes the separator after the marker with it, never the one before:
    // "a,@default" leaves "a,". The separator must be the one passed in, so with ';' the comma in
    // "@default,a" stays.
    EXPECT_EQ(ExpandDefaultMarker("@default,a", "", ','), "a");
    EXPECT_EQ(ExpandDefaultMarker("a,@default", "", ','), "a,");
    EXPECT_EQ(ExpandDefaultMarker("a,@default,b", "", ','), "a,b");
    EXPECT_EQ(ExpandDefaultMarker("@default,a", "x,y", ','), "x,y,a");
    EXPECT_EQ(ExpandDefaultMarker("@default;a", "", ';'), "a");
    EXPECT_EQ(ExpandDefaultMarker("@default,a", "", ';'), ",a");
    EXPECT_EQ(ExpandDefaultMarker("a,b", "x", ','), "a,b");
}

TEST(ChoiceListTest, ValueSeparatorSplitsEachEntryOnce)
{
    // The call fills values and rewrites captions in place, keeping both lists in step. Without a
    // colon the entry serves as both; "3:" has nothing after the colon, so its caption stays
    // whole; "4:four:more" is cut at the first colon only.
    wxArrayString captions = SplitChoices("1:one,two,3:,4:four:more", ',');
    wxArrayString values;
    SplitChoiceValues(captions, values, ':');
    using List = std::vector<std::string>;
    EXPECT_EQ(Strings(values), (List { "1", "two", "3", "4" }));
    EXPECT_EQ(Strings(captions), (List { "one", "two", "3:", "four:more" }));
}

} // namespace
