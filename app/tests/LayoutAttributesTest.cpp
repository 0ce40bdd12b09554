/*
 * Tests how attribute texts of a layout description become settings of its controls. Separator()
 * and Sorted() read their attributes into arguments for Choices(), which splits a list or, for the
 * exact text "@materials", asks a callback for the names. The rest covers the read-only flag and
 * the naming of variables. A null text stands for a missing attribute throughout.
 */
#include "UI/LayoutAttributes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const wxArrayString& list)
{
    std::vector<std::string> texts;
    for (const wxString& s : list)
        texts.push_back(s.utf8_string());
    return texts;
}

// A database order that is not sorted, so sorting shows.
std::vector<wxString> Materials()
{
    return { "Sapphire", "BK7", "Fused Silica" };
}

} // namespace

TEST(LayoutAttributes, ChoicesSplitInOnePassKeepingBlanksAndEmptyEntries)
{
    // Only the first character of the separator counts, so ";x" splits at ";", and a missing or
    // empty one means a comma. A blank as separator also splits at tabs and line ends. An empty
    // text gives no entries at all, while "a," gives two, the last one empty.
    const struct {
        const char* text;
        const char* separator; // "choicesSep", null when missing
        std::vector<std::string> entries;
    } cases[] = {
        { "a, b", nullptr, { "a", " b" } },
        { "a,,b", nullptr, { "a", "", "b" } },
        { "a,", nullptr, { "a", "" } },
        { "", nullptr, {} },
        { "a  b", " ", { "a", "", "b" } },
        { "a\tb\nc", " ", { "a", "b", "c" } },
        { "a;b,c", ";", { "a", "b,c" } },
        { "a;b,c", ";x", { "a", "b,c" } },
        { "a,b", "", { "a", "b" } },
        { "@Materials", nullptr, { "@Materials" } },
        { " @materials", nullptr, { " @materials" } },
        { "µ,ä", nullptr, { "µ", "ä" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // With no sort flag a plain list keeps its order: "a, b" stays { "a", " b" }, although the
        // blank would sort first.
        const wxArrayString list = LayoutAttributes::Choices(
            wxString::FromUTF8(c.text), LayoutAttributes::Separator(c.separator), std::nullopt, [] {
                // ADD_FAILURE does not leave the function, so a list still has to be returned.
                ADD_FAILURE() << "only the exact text asks for the materials";
                return Materials();
            });
        EXPECT_EQ(Texts(list), c.entries);
    }
}

TEST(LayoutAttributes, MaterialsFollowTheEmptyEntrySortedUnlessTheFlagSaysNo)
{
    // A missing flag sorts the materials, unlike a plain list. The empty entry is put in front in
    // either case, as the "0" row shows, where the names keep their database order.
    const struct {
        const char* sorted;
        std::vector<std::string> entries;
    } cases[] = {
        { nullptr, { "", "BK7", "Fused Silica", "Sapphire" } },
        { "1", { "", "BK7", "Fused Silica", "Sapphire" } },
        { "0", { "", "Sapphire", "BK7", "Fused Silica" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sorted ? c.sorted : "missing");
        EXPECT_EQ(Texts(LayoutAttributes::Choices(
                      "@materials", ',', LayoutAttributes::Sorted(c.sorted), Materials)),
            c.entries);
    }
}

TEST(LayoutAttributes, SortingIsCaseSensitiveAndOnlyWhenAsked)
{
    // Capitals sort before small letters, so "B" comes ahead of "a".
    EXPECT_EQ(Texts(LayoutAttributes::Choices("b,a,B", ',', true, Materials)),
        (std::vector<std::string> { "B", "a", "b" }));
    EXPECT_EQ(Texts(LayoutAttributes::Choices("b,a,B", ',', false, Materials)),
        (std::vector<std::string> { "b", "a", "B" }));
}

TEST(LayoutAttributes, ReadOnlyAndSortFlagReadings)
{
    // The two readings part in two rows only. A missing attribute means read-only but leaves
    // sorting undecided, so that Choices() can pick the default for its kind of list. "1x" counts
    // as true for read-only and as false for sorting.
    const struct {
        const char* text; // null: attribute missing
        bool readOnly;
        std::optional<bool> sorted;
    } cases[] = {
        { nullptr, true, std::nullopt },
        { "1", true, true },
        { "true", true, true },
        { "TRUE", true, true },
        { "False", false, false },
        { "0", false, false },
        { "no", false, false },
        { "2", true, true },
        { "yes", false, false },
        { "1x", true, false },
        { " -3", true, true },
        { "", false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "missing");
        EXPECT_EQ(LayoutAttributes::ReadOnly(c.text), c.readOnly);
        EXPECT_EQ(LayoutAttributes::Sorted(c.text), c.sorted);
    }
}

TEST(LayoutAttributes, NewVariablesTakeTheFirstFreeNumber)
{
    // The gap at 3 is filled although "var4" is taken, so the search counts up from 1 and does not
    // continue after the highest number.
    const std::vector<wxString> taken = { "var1", "var2", "var4" };
    const auto exists
        = [&](const wxString& name) { return std::find(taken.begin(), taken.end(), name) != taken.end(); };
    EXPECT_EQ(LayoutAttributes::FreeVariableName(exists), "var3");
    EXPECT_EQ(LayoutAttributes::FreeVariableName([](const wxString&) { return false; }), "var1");
}

TEST(LayoutAttributes, VariableNamesMustReadBackAsAttributeNames)
{
    // A name starts with a letter or underscore; digits, "-", "." and ":" are accepted only after
    // that. Letters beyond ASCII pass, as in "Länge". A blank, "=" or a quote would break the
    // attribute when it is written to XML.
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        { "a", true },
        { "_x1", true },
        { "d-2.k:m", true },
        { "Länge", true },
        { "a b", false },
        { "", false },
        { "1a", false },
        { "-a", false },
        { "a=b", false },
        { "a\"", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayoutAttributes::IsVariableName(wxString::FromUTF8(c.name)), c.accepted) << c.name;
}
