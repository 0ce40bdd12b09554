/*
 * Checks three kinds of question to the user, a message, a line of text and a file name, in their
 * default form and with a replaced function. The default tests queue an answer in DialogScript
 * first, because the dialog is answered while the asking call is still running. The other tests
 * install a lambda, keep the function that the setter hands back and set it again afterwards, so
 * that later tests meet the default. The list of seen dialogs tells whether a real dialog came up.
 */
#include "wxQZ/Prompt.h"

#include "rtest/WxTest.h"

#include <gtest/gtest.h>
#include <wx/dcscreen.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/textdlg.h>

namespace {

using rtest::DialogScript;

class PromptTest : public rtest::WxTest { };

TEST_F(PromptTest, DefaultShowsAMessageBoxAndReturnsTheAnswer)
{
    // The script answers with a dialog id, wxID_NO, while Prompt returns the message box code
    // wxNO, so the test covers the translation from one to the other as well.
    DialogScript::Get().Push(wxID_NO);
    EXPECT_EQ(wxQZ::Prompt("Save the changes?", "Resonara", wxYES_NO | wxICON_QUESTION), wxNO);
    ASSERT_EQ(DialogScript::Get().SeenDialogs().size(), 1u);
    EXPECT_EQ(DialogScript::Get().SeenDialogs()[0].title, "Resonara");
    EXPECT_EQ(DialogScript::Get().SeenDialogs()[0].message, "Save the changes?");
}

TEST_F(PromptTest, AShortMessageGetsABoxWideEnoughForItsCaption)
{
    // `widened` tells whether a filler line is expected: "no beam!" is shorter than its caption,
    // the long question is not.
    struct Case {
        const char* message;
        const char* caption;
        bool widened;
    };
    const Case cases[] = {
        { "no beam!", "Sweep parameter ...", true },
        { "The set-up has been changed since it was last saved. Do you want to save it now?", "Resonara", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        wxString extended;
        int captionWidth = 0;
        int extendedWidth = 0;
        // The box exists only during the Prompt call, so its text is taken and measured here and
        // the checks below read the captured values.
        DialogScript::Get().Push([&](wxDialog& dialog) {
            auto& box = dynamic_cast<wxMessageDialog&>(dialog);
            extended = box.GetExtendedMessage();
            // The toolkit makes the box when it shows it: measured in the fonts it uses.
            wxScreenDC screen;
            const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
            screen.SetFont(font.Bold());
            captionWidth = screen.GetTextExtent(box.GetTitle()).x;
            screen.SetFont(font);
            extendedWidth = screen.GetTextExtent(extended).x;
            return wxID_OK;
        });
        EXPECT_EQ(wxQZ::Prompt(c.message, c.caption, wxOK | wxICON_EXCLAMATION), wxOK);
        EXPECT_EQ(DialogScript::Get().SeenDialogs().back().message, c.message) << "the message as it was";
        if (c.widened) {
            // U+2007 is the figure space, and npos means that no other character occurs. An
            // extended message without any text would pass this as well, so it takes the width
            // check below to prove that the filler is there.
            EXPECT_EQ(extended.find_first_not_of(wxUniChar(0x2007)), wxString::npos) << "a blank line";
            EXPECT_GT(extendedWidth, captionWidth + 50) << "the caption and the title bar's buttons";
        } else {
            EXPECT_EQ(extended, "");
        }
    }
}

TEST_F(PromptTest, ReplacedFunctionAnswersUntilTheDefaultIsRestored)
{
    wxString asked;
    wxQZ::PromptFunction previous
        = wxQZ::SetPromptFunction([&asked](const wxString& message, const wxString&, long) {
              asked = message;
              return wxCANCEL;
          });
    // An empty function stands for the default: the first replacement gets one back, and setting
    // it again further down brings the message box back.
    EXPECT_FALSE(previous);
    EXPECT_EQ(wxQZ::Prompt(wxString::FromUTF8("Überschreiben?"), "Resonara", wxOK | wxCANCEL), wxCANCEL);
    EXPECT_EQ(asked, wxString::FromUTF8("Überschreiben?"));
    EXPECT_TRUE(DialogScript::Get().SeenDialogs().empty());

    wxQZ::PromptFunction mine = wxQZ::SetPromptFunction(previous);
    EXPECT_TRUE(mine);
    DialogScript::Get().Push(wxID_OK);
    EXPECT_EQ(wxQZ::Prompt("Done.", "Resonara", wxOK), wxOK);
    EXPECT_EQ(DialogScript::Get().SeenDialogs().size(), 1u);
}

TEST_F(PromptTest, DefaultTextQuestionUsesATextEntryDialog)
{
    DialogScript::Get().Push([](wxDialog& dialog) {
        // The cast is to a reference, so a dialog of another kind throws std::bad_cast instead of
        // passing unnoticed.
        dynamic_cast<wxTextEntryDialog&>(dialog).SetValue("cavity 2");
        return wxID_OK;
    });
    wxString value = "cavity";
    EXPECT_TRUE(wxQZ::AskText("Name of the group:", "Rename", value));
    EXPECT_EQ(value, "cavity 2");
    EXPECT_EQ(DialogScript::Get().SeenDialogs().at(0).title, "Rename");

    // A cancelled question returns false and leaves the value as it was, here "cavity 2" from the
    // answer before.
    DialogScript::Get().Push(wxID_CANCEL);
    EXPECT_FALSE(wxQZ::AskText("Name of the group:", "Rename", value));
    EXPECT_EQ(value, "cavity 2");
}

TEST_F(PromptTest, ReplacedTextQuestion)
{
    wxQZ::AskTextFunction previous
        = wxQZ::SetAskTextFunction([](const wxString&, const wxString&, wxString& value) {
              // The value comes in by reference: the function sees the proposed "lens", and what
              // it appends reaches the caller.
              value += " (copy)";
              return true;
          });
    wxString value = "lens";
    EXPECT_TRUE(wxQZ::AskText("Name:", "Copy", value));
    EXPECT_EQ(value, "lens (copy)");
    wxQZ::SetAskTextFunction(previous);
    EXPECT_TRUE(DialogScript::Get().SeenDialogs().empty());
}

TEST_F(PromptTest, DefaultFileQuestionShowsAFileDialogAndCancelGivesNoName)
{
    long shownStyle = 0;
    DialogScript::Get().Push([&shownStyle](wxDialog& dialog) {
        shownStyle = dynamic_cast<wxFileDialog&>(dialog).GetWindowStyle();
        return wxID_CANCEL;
    });
    wxQZ::FileQuestion question;
    question.title = "Save set-up as";
    question.wildcard = "All files (*)|*";
    question.flags = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    EXPECT_TRUE(question.IsSave());
    EXPECT_EQ(wxQZ::AskFile(question), "");
    EXPECT_EQ(DialogScript::Get().SeenDialogs().size(), 1u);
    EXPECT_TRUE(shownStyle & wxFD_SAVE);
    EXPECT_TRUE(shownStyle & wxFD_OVERWRITE_PROMPT);
}

TEST_F(PromptTest, ReplacedFileQuestionSeesWhatIsAsked)
{
    wxQZ::FileQuestion asked;
    wxQZ::AskFileFunction previous = wxQZ::SetAskFileFunction([&asked](const wxQZ::FileQuestion& q) {
        // Kept as a copy, so that folder and flags can still be checked after the call has ended.
        asked = q;
        return wxString::FromUTF8("/tmp/Résonateur.abcd");
    });
    wxQZ::FileQuestion question;
    question.title = "Open";
    question.folder = "/tmp";
    question.flags = wxFD_OPEN;
    EXPECT_EQ(wxQZ::AskFile(question), wxString::FromUTF8("/tmp/Résonateur.abcd"));
    EXPECT_EQ(asked.folder, "/tmp");
    EXPECT_FALSE(asked.IsSave());
    wxQZ::SetAskFileFunction(previous);
    EXPECT_TRUE(DialogScript::Get().SeenDialogs().empty());
}

} // namespace
