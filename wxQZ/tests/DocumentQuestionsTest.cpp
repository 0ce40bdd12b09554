/*
 * Checks the exact text of the question about unsaved files and the file dialog filters, which
 * pair a description with its patterns as "description|patterns".
 */
#include "wxQZ/Documents/DocumentQuestions.h"

#include "MemoryDocument.h"

#include <gtest/gtest.h>

TEST(DocumentQuestions, ModificationQuestionNamesEveryFileInTheOrderGiven)
{
    struct Case {
        std::vector<wxString> names;
        const char* expected;
    };
    const Case cases[] = {
        { { "/d/a.mem" }, "File\n  '/d/a.mem'\nis modified! Save it?" },
        { { "/d/a.mem", "/d/b.mem" }, "Files\n  '/d/a.mem'\n  '/d/b.mem'\nare modified! Save them?" },
        { { "New1.mem", "New2.mem", "x" },
            "Files\n  'New1.mem'\n  'New2.mem'\n  'x'\nare modified! Save them?" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxQZ::ModificationQuestion(c.names), c.expected);
}

TEST(DocumentQuestions, FiltersJoinThePatternsOfEachClass)
{
    EXPECT_EQ(wxQZ::Join({}, ";"), "");
    EXPECT_EQ(wxQZ::Join({ "a" }, ";"), "a");
    // An empty item keeps its place between two separators, and no separator follows the last
    // item.
    EXPECT_EQ(wxQZ::Join({ "a", "", "c" }, "|"), "a||c");

    const MemoryClass one("Set-ups", "abcd", { "*.abcd", "*.ABCD" });
    const OtherClass none("Nothing", "x", {});
    EXPECT_EQ(wxQZ::FileFilter(one), "Set-ups (*.abcd;*.ABCD)|*.abcd;*.ABCD");
    // A class without patterns still gives both halves, with empty brackets and nothing after the
    // bar.
    EXPECT_EQ(wxQZ::FileFilter(none), "Nothing ()|");

    const std::vector<std::shared_ptr<wxQZ::IDocumentClass>> registered {
        std::make_shared<MemoryClass>("A", "a", std::vector<wxString> { "*.a" }),
        std::make_shared<MemoryClass>("B", "b", std::vector<wxString> { "*.b" }),
    };
    // When a class is given, the registered ones A and B stay out of the filter.
    EXPECT_EQ(
        wxQZ::OpenFileFilter(&one, registered), "Set-ups (*.abcd;*.ABCD)|*.abcd;*.ABCD|All files (*)|*");
    // With a null class, the registered classes are listed in their order, and "All files" closes
    // the list even when none is registered.
    EXPECT_EQ(wxQZ::OpenFileFilter(nullptr, registered), "A (*.a)|*.a|B (*.b)|*.b|All files (*)|*");
    EXPECT_EQ(wxQZ::OpenFileFilter(nullptr, {}), "All files (*)|*");
}
