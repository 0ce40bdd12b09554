/*
 * Checks the text helpers, the About box data and the modal information dialog of the application
 * info view. Most expected strings are not written out but read with BlockValue from the version
 * block files named by build macros, so the tests follow changes to those files. The plain tests
 * call static or free functions; those needing a running toolkit use a fixture that queues a
 * script, opens the real dialog and compares what the script noted.
 */
#include "wxQZ/UI/AppInfoDlg.h"

#include "VersionBlock.h"
#include "rtest/WxTest.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/icon.h>
#include <wx/version.h>

using wxQZ::AppInfoDlg;

// Only the exact upper-case "(C)" becomes the entity; "(c)" and the unclosed "(C" pass unchanged.
// Line breaks stay as they are and are not turned into tags.
TEST(AppInfoDlg, Text2HtmlEscapesWhatHtmlReservesAndTheCopyrightMark)
{
    struct Case {
        const char* text;
        const char* html;
    };
    const Case cases[] = {
        { R"(a < b & "c")", "a &lt; b &amp; &quot;c&quot;" },
        { "x > y", "x &gt; y" },
        { "(C) 2026", "&copy; 2026" },
        { "Copyright (C) us", "Copyright &copy; us" },
        { "ends (C)", "ends &copy;" },
        { "(c) (x) (C", "(c) (x) (C" },
        { "line\nbreak", "line\nbreak" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppInfoDlg::Text2Html(c.text), c.html) << c.text;
}

// The width is inclusive: "abc def" has 7 characters and stays whole at width 7, but splits at 6.
// A word longer than the width is never cut; it moves to a fresh line, which is why "abcdefghij"
// at width 5 starts with an empty line. Every result ends with a newline, even for empty text.
TEST(AppInfoDlg, WrapTextBreaksBetweenWords)
{
    struct Case {
        const char* text;
        unsigned width;
        bool doubleNewlines;
        const char* wrapped;
    };
    const Case cases[] = {
        { "", 10, false, "\n" },
        { "abc def", 7, false, "abc def\n" },
        { "abc def", 6, false, "abc\ndef\n" },
        { "abcdefghij", 5, false, "\nabcdefghij\n" },
        { "a\nb", 10, true, "a\n\nb\n" },
        { "a\nb", 10, false, "a\nb\n" },
        { "one two three four", 9, false, "one two\nthree\nfour\n" },
        { "tab\tkept", 20, false, "tab\tkept\n" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppInfoDlg::WrapText(c.text, c.width, c.doubleNewlines), c.wrapped)
            << c.text << " / " << c.width;
}

TEST(AppInfoDlg, PlaceholdersAreReplacedEverywhere)
{
    // Two blocks are in play: this program's own, and that of the framework, which only the
    // %wxQZ_version% check uses.
    const std::string block = rtest::ReadFile(WXQZ_TESTS_VERSION_BLOCK);
    const std::string framework = rtest::ReadFile(WXQZ_VERSION_BLOCK);
    const wxString name = wxString::FromUTF8(BlockValue(block, "ProductName"));
    EXPECT_EQ(wxQZ::ReplaceAppInfoPlaceholders("%name%, %longname% and %name%"),
        name + ", " + name + " and " + name);
    EXPECT_EQ(wxQZ::ReplaceAppInfoPlaceholders("%copyright%"),
        AppInfoDlg::Text2Html(wxString::FromUTF8(BlockValue(block, "LegalCopyright"))));
    EXPECT_NE(wxQZ::ReplaceAppInfoPlaceholders("%copyright%").Find("&copy;"), wxNOT_FOUND);
    EXPECT_EQ(wxQZ::ReplaceAppInfoPlaceholders("%webpage%|%email%"),
        wxString::FromUTF8(BlockValue(block, "Webpage") + "|" + BlockValue(block, "Email")));
    EXPECT_EQ(wxQZ::ReplaceAppInfoPlaceholders("%wxQZ_version%"),
        wxString::FromUTF8(
            BlockValue(framework, "FileVersion") + " (" + BlockValue(framework, "ProductDate") + ")"));
    EXPECT_EQ(wxQZ::ReplaceAppInfoPlaceholders("%wx_version%"),
        wxString::Format("wxWidgets %d.%d.%d", wxMAJOR_VERSION, wxMINOR_VERSION, wxRELEASE_NUMBER));
    // The numbers come from the compiler building this test, so the check holds only while the
    // library reports that same compiler.
    EXPECT_EQ(wxQZ::ReplaceAppInfoPlaceholders("%gcc_version%"),
        wxString::Format("GCC %d.%d.%d", __GNUC__, __GNUC_MINOR__, __GNUC_PATCHLEVEL__));
    EXPECT_EQ(
        wxQZ::ReplaceAppInfoPlaceholders("<shift/>x"), "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;x");
    // Unknown names and a lone percent sign must survive unchanged.
    EXPECT_EQ(wxQZ::ReplaceAppInfoPlaceholders("%unknown% 100%"), "%unknown% 100%");
}

TEST(AppInfoDlg, TheAboutBoxShowsTheIdentity)
{
    const std::string block = rtest::ReadFile(WXQZ_TESTS_VERSION_BLOCK);
    const wxAboutDialogInfo info = wxQZ::AboutDialogInfo(wxNullIcon);
    EXPECT_EQ(info.GetName(), wxString::FromUTF8(BlockValue(block, "ProductName")));
    // A literal, unlike its neighbours: it does not follow the version block.
    EXPECT_EQ(info.GetVersion(), "v0.1");
    EXPECT_EQ(info.GetLongVersion(), "v" + wxString::FromUTF8(BlockValue(block, "ProductVersion")));
    EXPECT_EQ(info.GetDescription(), wxString::FromUTF8(BlockValue(block, "LongDescription")));
    EXPECT_EQ(info.GetCopyright(), "(C) " + wxString::FromUTF8(BlockValue(block, "LegalCopyright")));
    EXPECT_EQ(info.GetWebSiteURL(), wxString::FromUTF8(BlockValue(block, "Webpage")));
    EXPECT_EQ(info.GetWebSiteDescription(), info.GetWebSiteURL());
    ASSERT_EQ(info.GetDevelopers().size(), 1u);
    EXPECT_EQ(info.GetDevelopers()[0], wxString::FromUTF8(BlockValue(block, "Developer")));
}

// Each side is three quarters of the parent's, then limited. 2000 gives 1500, cut to 800; 120
// gives 90, raised to 100; a height of 300 gives 225, raised to 300. Fractions are dropped: 1001
// gives 750.75, hence 750.
TEST(AppInfoDlg, TheDialogIsThreeQuartersOfItsParentWithinLimits)
{
    EXPECT_EQ(wxQZ::AppInfoDialogSize(wxSize(400, 300)), wxSize(300, 300));
    EXPECT_EQ(wxQZ::AppInfoDialogSize(wxSize(2000, 1200)), wxSize(800, 800));
    EXPECT_EQ(wxQZ::AppInfoDialogSize(wxSize(120, 500)), wxSize(100, 375));
    EXPECT_EQ(wxQZ::AppInfoDialogSize(wxSize(1001, 1001)), wxSize(750, 750));
}

namespace {

class AppInfoDlgTest : public rtest::WxTest {
protected:
    struct Seen {
        wxSize size;
        wxString title;
        bool hasOk;
        wxString text;
    };

    // Shows the dialog for a parent of that size and notes what it looked like.
    Seen Show(const wxSize& parentSize, int flags)
    {
        auto* parent = new wxFrame(nullptr, wxID_ANY, "parent", wxDefaultPosition, parentSize);
        Seen seen;
        // The script must be queued before the dialog opens, because it is what inspects and ends
        // it. It writes into the local result by reference, so it has to run before this method
        // returns.
        rtest::DialogScript::Get().Push([&seen](wxDialog& dialog) {
            seen.size = dialog.GetSize();
            seen.title = dialog.GetTitle();
            seen.hasOk = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK)) != nullptr;
            // The view is looked up among the direct children of the dialog; nesting it in a panel
            // would leave the text empty.
            for (wxWindow* child : dialog.GetChildren())
                if (auto* view = dynamic_cast<AppInfoDlg*>(child))
                    seen.text = view->ToText();
            return wxID_OK;
        });
        AppInfoDlg::ShowAppInfoDialog(parent, "Credits", "<b>%name%</b> thanks", flags);
        // Top-level windows are released through Destroy, which lets pending events finish, rather
        // than with delete.
        parent->Destroy();
        return seen;
    }
};

} // namespace

TEST_F(AppInfoDlgTest, TheInformationDialogIsSizedByItsParentAndEndedByTheScript)
{
    const Seen small = Show(wxSize(400, 300), AppInfoDlg::WITH_OK_BUTTON);
    EXPECT_EQ(small.size, wxSize(300, 300));
    EXPECT_EQ(small.title, "Credits");
    EXPECT_TRUE(small.hasOk);
    // The view's plain text has lost the bold tags and has the placeholder filled in, so this
    // covers both steps at once.
    EXPECT_EQ(small.text,
        wxString::FromUTF8(BlockValue(rtest::ReadFile(WXQZ_TESTS_VERSION_BLOCK), "ProductName")) + " thanks");
    const Seen large = Show(wxSize(2000, 1200), 0);
    EXPECT_EQ(large.size, wxSize(800, 800));
    EXPECT_FALSE(large.hasOk);
    EXPECT_EQ(Show(wxSize(120, 500), 0).size.GetWidth(), 100);
    EXPECT_EQ(rtest::DialogScript::Get().Unexpected(), 0);
}

// Width 0 means no wrapping, and the result is trimmed at both ends. With a width, the text goes
// through wrapping and keeps the closing newline: at width 5, "line one" has 8 characters and
// breaks after "line".
TEST_F(AppInfoDlgTest, Html2TextRendersTrimsAndWraps)
{
    const wxString html = " <br>line one<br>line two<br> ";
    EXPECT_EQ(AppInfoDlg::Html2Text(html, 0, false), "line one\nline two");
    EXPECT_EQ(AppInfoDlg::Html2Text(html, 0, true), "line one\n\nline two");
    EXPECT_EQ(AppInfoDlg::Html2Text(html, 5, false), "line\none\nline\ntwo\n");
    EXPECT_EQ(AppInfoDlg::Html2Text("%name%", 0, false),
        wxString::FromUTF8(BlockValue(rtest::ReadFile(WXQZ_TESTS_VERSION_BLOCK), "ProductName")));
}

TEST_F(AppInfoDlgTest, TheViewUsesACourierFaceWhereTheFontsHaveOne)
{
    EXPECT_EQ(wxQZ::AppInfoFontFace(), "Courier New") << "the Liberation fonts are installed here";
}
