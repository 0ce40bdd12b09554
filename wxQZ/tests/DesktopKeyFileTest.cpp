/*
 * Checks that DesktopKeyFile can read and edit a key file without disturbing the rest of it. A
 * text goes in through the constructor, Get, Set and Remove work on a key within a group, and
 * Bytes gives the whole text back for an exact comparison. The edits are kept in a table, and one
 * test runs them all.
 */
#include "wxQZ/Plugins/DesktopKeyFile.h"

#include <gtest/gtest.h>
#include <string>

using namespace std::string_literals;

using wxQZ::DesktopKeyFile;

namespace {

const char* const kGroup = "Default Applications";

// A user's file with comments, other groups, blanks around "=", CR LF lines and no
// final line end.
const std::string kUserFile = "# my defaults\n"
                              "[Added Associations]\n"
                              "text/plain=gedit.desktop;\n"
                              "\n"
                              "[Default Applications]\r\n"
                              "text/html = firefox.desktop;\r\n"
                              "# keep this\n"
                              "application/x-abcd=other.desktop;\n"
                              "[Removed Associations]\n"
                              "image/png=gimp.desktop;";

// One edit with the bytes before and after it. The edit is a plain function pointer, so its lambda
// cannot capture and uses only the constants above.
struct EditCase {
    const char* what;
    std::string before;
    void (*edit)(DesktopKeyFile&);
    std::string after;
};

// These entries copy kUserFile while the program starts, so it must stay defined above them in
// this file. Note what an edit changes: replacing a value rewrites the line as "key=value" without
// the blanks around "=", but keeps its CR LF. A new key takes over the line end of the header. A
// last line without an end gets one before a new group is added, and removing a group's last key
// removes its header too.
const EditCase kEdits[] = {
    { "replace keeps the line end and every other byte", kUserFile,
        [](DesktopKeyFile& f) { f.Set(kGroup, "text/html", "mine.desktop;"); },
        "# my defaults\n[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\r\n"
        "text/html=mine.desktop;\r\n# keep this\napplication/x-abcd=other.desktop;\n"
        "[Removed Associations]\nimage/png=gimp.desktop;" },
    { "a new key goes right after the header, with its line end", kUserFile,
        [](DesktopKeyFile& f) { f.Set(kGroup, "a/b", "x.desktop"); },
        "# my defaults\n[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\r\n"
        "a/b=x.desktop\r\ntext/html = firefox.desktop;\r\n# keep this\napplication/x-abcd=other.desktop;\n"
        "[Removed Associations]\nimage/png=gimp.desktop;" },
    { "remove takes out only its line", kUserFile,
        [](DesktopKeyFile& f) { f.Remove(kGroup, "application/x-abcd"); },
        "# my defaults\n[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\r\n"
        "text/html = firefox.desktop;\r\n# keep this\n[Removed Associations]\nimage/png=gimp.desktop;" },
    { "a missing group is added on a line of its own", "[Other]\nk=v",
        [](DesktopKeyFile& f) { f.Set(kGroup, "a/b", "x.desktop;"); },
        "[Other]\nk=v\n[Default Applications]\na/b=x.desktop;\n" },
    { "an empty file gets the group", "", [](DesktopKeyFile& f) { f.Set(kGroup, "a/b", "x.desktop;"); },
        "[Default Applications]\na/b=x.desktop;\n" },
    { "a group left empty goes with its last key", "[Other]\nk=v\n[Default Applications]\na/b=x.desktop;\n",
        [](DesktopKeyFile& f) { f.Remove(kGroup, "a/b"); }, "[Other]\nk=v\n" },
    { "a header without line end gets one before the new key", "[Default Applications]",
        [](DesktopKeyFile& f) { f.Set(kGroup, "a/b", "x"); }, "[Default Applications]\na/b=x\n" },
    { "the same key in another group is not touched", "[Added Associations]\na/b=y\n",
        [](DesktopKeyFile& f) { f.Remove(kGroup, "a/b"); }, "[Added Associations]\na/b=y\n" },
};

} // namespace

TEST(DesktopKeyFile, GivesBackEveryByteRead)
{
    // The s suffix keeps the zero byte and what follows it in the last text; as a plain C string
    // it would end there. Lone carriage returns, an unfinished header and a line without a key
    // must survive as well.
    const std::string texts[] = { kUserFile, "", "\n", "\r\n\r\n", "no group\n=x\n[", "[a]\r[b]\n\0k=v"s };
    for (const std::string& text : texts)
        EXPECT_EQ(DesktopKeyFile(text).Bytes(), text);
}

TEST(DesktopKeyFile, ReadsValuesOfTheirGroupOnly)
{
    const DesktopKeyFile file(kUserFile);
    std::string value;
    ASSERT_TRUE(file.Get(kGroup, "text/html", value));
    // The blanks around "=" and the CR of the line end are not part of the value, but the closing
    // semicolon is.
    EXPECT_EQ(value, "firefox.desktop;");
    ASSERT_TRUE(file.Get(kGroup, "application/x-abcd", value));
    EXPECT_EQ(value, "other.desktop;");
    // The key exists, but in another group.
    EXPECT_FALSE(file.Get(kGroup, "text/plain", value));
    EXPECT_FALSE(file.Get("Nowhere", "text/plain", value));
    // A comment line is not taken for a key.
    EXPECT_FALSE(file.Get(kGroup, "# keep this", value));
}

TEST(DesktopKeyFile, EditsTouchOnlyTheirLine)
{
    for (const EditCase& c : kEdits) {
        DesktopKeyFile file(c.before);
        c.edit(file);
        // EXPECT lets the loop go on after a mismatch, and the text names the case that failed.
        EXPECT_EQ(file.Bytes(), c.after) << c.what;
    }
}

TEST(DesktopKeyFile, RemovingAMissingKeyChangesNothing)
{
    DesktopKeyFile file(kUserFile);
    EXPECT_FALSE(file.Remove(kGroup, "application/x-none"));
    // The key is in the file, but the group asked for is not.
    EXPECT_FALSE(file.Remove("Nowhere", "text/html"));
    EXPECT_EQ(file.Bytes(), kUserFile);
}
