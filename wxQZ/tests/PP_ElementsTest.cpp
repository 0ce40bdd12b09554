/*
 * Tests the text, number, file name and check box elements of a parameter panel. An element is
 * found by its path, edited through its control and applied, and the checks compare what is shown,
 * what is announced and what m_source then holds. A value equal to the default is removed from the
 * source instead of being written, and an edited text that is invalid makes Apply fail. Many tests
 * take one element through successive edits, so the order of their steps matters.
 */
#include "FileAnswers.h"
#include "ParamPanelTestSupport.h"
#include "wxQZ/ParamPanel/PP_Bool.h"
#include "wxQZ/ParamPanel/PP_String.h"
#include "wxQZ/UI/FilenameCtrl.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <string>
#include <wx/textctrl.h>

using namespace wxQZ;

namespace {

using PP_ElementsTest = PanelTest;

TEST_F(PP_ElementsTest, StringWritesChangesAndRemovesTheDefault)
{
    m_source.setString("/app/s", "xyz");
    ParamPanel* panel = Page("<string path=\"s\" default=\"abc\"/>", " path=\"/app\"");
    PP_String* s = FindElement<PP_String>(panel, "/app/s");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetTextCtrl()->GetValue(), "xyz");
    EXPECT_EQ(s->GetLabelCtrl()->GetLabel(), "s");
    // The typed text equals the default, so Apply removes the stored 'xyz' rather than storing
    // 'abc'.
    Type(s, "abc");
    EXPECT_TRUE(s->Apply());
    EXPECT_FALSE(m_source.hasParam("/app/s"));
    Type(s, "abd");
    EXPECT_TRUE(s->Apply());
    EXPECT_EQ(m_source.getString("/app/s", ""), "abd");
    // The field still shows the 'abd' it applied last. Apply compares with that and not with the
    // current source, so the newer text survives until Reset loads it.
    m_source.setString("/app/s", "changed elsewhere");
    EXPECT_TRUE(s->Apply());
    EXPECT_EQ(m_source.getString("/app/s", ""), "changed elsewhere") << "nothing new to write";
    EXPECT_TRUE(s->Reset());
    EXPECT_EQ(s->GetTextCtrl()->GetValue(), "changed elsewhere");
}

// Validity is judged on the text as typed, but the announced text is trimmed: '12 ' is invalid and
// yet announced as '12'.
TEST_F(PP_ElementsTest, NumbersAreCheckedAsTypedAndAnnouncedTrimmed)
{
    ParamPanel* panel = Page("<int path=\"/n\" default=\"7\"/><double path=\"/x\"/>");
    PP_String* n = FindElement<PP_String>(panel, "/n");
    PP_String* x = FindElement<PP_String>(panel, "/x");
    EXPECT_TRUE(n->GetTextCtrl()->HasFlag(wxTE_RIGHT));
    ChangeRecorder changes;
    // The twenty nines fail although they are all digits, because the number exceeds a 64-bit
    // integer. For /x the order of rows matters: '-0.5' is the last valid text, and the two
    // invalid ones after it must leave it in the source.
    const struct {
        PP_String* element;
        const char* typed;
        bool valid;
        const char* announced;
    } cases[] = {
        { n, "", true, "" },
        { n, "12", true, "12" },
        { n, "1.5", false, "1.5" },
        { n, "12x", false, "12x" },
        { n, "12 ", false, "12" },
        { n, "99999999999999999999", false, "99999999999999999999" },
        { x, "1e-3", true, "1e-3" },
        { x, "-0.5", true, "-0.5" },
        { x, "1,5", false, "1,5" },
        { x, "1 ", false, "1" },
    };
    for (const auto& c : cases) {
        Type(c.element, c.typed);
        // Stops the test before Last() is asked of an empty list.
        ASSERT_FALSE(changes.changes.empty());
        EXPECT_EQ(changes.Last().text, c.announced) << c.typed;
        EXPECT_EQ(changes.Last().valid, c.valid ? 1 : 0) << c.typed;
        EXPECT_EQ(changes.Last().path, c.element->GetPath().utf8_string());
        EXPECT_EQ(IsLightRed(c.element), !c.valid) << c.typed;
        EXPECT_EQ(c.element->IsSane(), c.valid) << c.typed;
        EXPECT_EQ(c.element->Apply(), c.valid) << c.typed;
    }
    EXPECT_EQ(m_source.getString("/x", "none"), "-0.5") << "the last valid text applied";
    Type(n, "");
    EXPECT_TRUE(n->Apply());
    // The fallback 'none' tells a stored empty text from a missing parameter. The default is 7, so
    // an empty field is a change to be written.
    EXPECT_EQ(m_source.getString("/n", "none"), "") << "the empty text differs from the default";
}

// A text is validated once it has been edited, so a bad stored value doesn't block Apply for a
// user who never touched the field. An empty number field counts as valid.
TEST_F(PP_ElementsTest, AnInvalidStoredNumberStaysSaneUntilEdited)
{
    m_source.setString("/n", "abc");
    ParamPanel* panel = Page("<int path=\"/n\"/>");
    PP_String* n = FindElement<PP_String>(panel, "/n");
    EXPECT_TRUE(n->IsSane());
    EXPECT_TRUE(n->Apply());
    Type(n, "12x");
    EXPECT_FALSE(n->IsSane());
    Type(n, "12");
    EXPECT_TRUE(n->IsSane());
    Type(n, "");
    EXPECT_TRUE(n->IsSane());
}

TEST_F(PP_ElementsTest, TypedKeysTurnTheFieldLightRedAndBack)
{
    ParamPanel* panel = Page("<int path=\"/n\"/>");
    m_frame->SetSize(400, 300);
    m_frame->Show();
    PP_String* n = FindElement<PP_String>(panel, "/n");
    n->GetTextCtrl()->SetFocus();
    // Focus arrives through the event loop, so the test has to wait for it before sending keys.
    ASSERT_TRUE(rtest::PumpUntil([&] { return wxWindow::FindFocus() == n->GetTextCtrl(); }));
    // Keys go to the field itself: input injected through the display would land in
    // whichever window of the test programs running beside this one has the focus.
    const auto press = [&](int code) {
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = code;
        key.m_uniChar = static_cast<wxChar>(code);
        n->GetTextCtrl()->EmulateKeyPress(key);
    };
    for (char c : std::string("12x"))
        press(c);
    EXPECT_TRUE(rtest::PumpUntil([&] { return n->GetTextCtrl()->GetValue() == "12x"; }));
    EXPECT_TRUE(IsLightRed(n));
    // Deleting the 'x' leaves '12', and the colour has to go back with that change, without an
    // Apply.
    press(WXK_BACK);
    EXPECT_TRUE(rtest::PumpUntil([&] { return n->GetTextCtrl()->GetValue() == "12"; }));
    EXPECT_FALSE(IsLightRed(n));
}

TEST_F(PP_ElementsTest, FileNamesMustNameAnExistingFileUnlessToldOtherwise)
{
    const std::string existing = rtest::MakeTempDir("files") + "/there.txt";
    ASSERT_TRUE(rtest::WriteFile(existing, "x"));
    ParamPanel* panel = Page("<filename path=\"/must\"/><filename path=\"/any\" fileMustExist=\"false\"/>");
    auto* must = FindElement<PP_Filename>(panel, "/must");
    auto* any = FindElement<PP_Filename>(panel, "/any");
    EXPECT_TRUE(must->FileMustExist());
    EXPECT_FALSE(any->FileMustExist());
    // IsSane with an argument judges a candidate text and leaves the field alone. The empty name
    // passes even where the file must exist.
    EXPECT_FALSE(must->IsSane("/no/such/file"));
    EXPECT_TRUE(must->IsSane(wxString::FromUTF8(existing)));
    EXPECT_TRUE(must->IsSane(""));
    EXPECT_TRUE(any->IsSane("/no/such/file"));
    Type(must, "/no/such/file");
    EXPECT_FALSE(must->Apply());
    EXPECT_FALSE(m_source.hasParam("/must"));

    FileAnswers files;
    // The answer is queued before the click, because ProcessEvent runs the button's handler, and
    // with it the file question, before returning.
    files.Push(wxString::FromUTF8(existing));
    auto* button = dynamic_cast<wxButton*>(must->GetBrowseButton());
    ASSERT_TRUE(button);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked[0].title, "Choose a file ...");
    // The existence rule of the element is passed on to the dialog as wxFD_FILE_MUST_EXIST.
    EXPECT_EQ(files.asked[0].flags, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(must->GetTextCtrl()->GetValue(), wxString::FromUTF8(existing));
    // The chosen name replaces the refused one, and the field is checked again at once.
    EXPECT_FALSE(IsLightRed(must));
    EXPECT_TRUE(must->Apply());
    EXPECT_EQ(m_source.getString("/must", ""), wxString::FromUTF8(existing));
}

TEST_F(PP_ElementsTest, AFileEditorGivenAValueWidthEndsExactlyThatWide)
{
    ParamPanel* panel = Page("<filename path=\"/f\"/>");
    auto* f = FindElement<PP_Filename>(panel, "/f");
    // The value width covers the text field and the button together. With a button 30 pixels wide
    // this is 3 * 30 + 200 = 290, which leaves 260 for the text.
    const int width = 3 * f->GetBrowseButton()->GetSize().x + 200;
    f->SetValueWidth(width);
    EXPECT_EQ(f->GetValueWidth(), width);
    EXPECT_EQ(f->GetTextCtrl()->GetSize().x + f->GetBrowseButton()->GetSize().x, width);
}

// Without a default the third state stands for no value. The paths start with a slash, so the base
// path '/app' is not put in front of them.
TEST_F(PP_ElementsTest, CheckBoxWithoutDefaultIsUndeterminedAndRemovesWhenApplied)
{
    m_source.setString("/keep", "1");
    ParamPanel* panel
        = Page("<bool path=\"/b\"/><bool path=\"/need\" needvalue=\"true\"/>", " path=\"/app\"");
    auto* b = FindElement<PP_Bool>(panel, "/b");
    auto* need = FindElement<PP_Bool>(panel, "/need");
    EXPECT_EQ(b->Get3StateValue(), wxCHK_UNDETERMINED);
    EXPECT_TRUE(b->Is3rdStateAllowedForUser());
    EXPECT_FALSE(need->Is3rdStateAllowedForUser());
    EXPECT_EQ(b->GetLabel(), "") << "the base path ends with a slash";
    // Stored after the panel was built, so the box is still undetermined. Applying that state
    // removes the parameter even though the box never loaded it.
    m_source.setString("/b", "1");
    EXPECT_TRUE(b->Apply());
    EXPECT_FALSE(m_source.hasParam("/b"));
    b->Set3StateValue(wxCHK_CHECKED);
    wxString value;
    EXPECT_TRUE(b->GetParamValue("/b", value));
    EXPECT_EQ(value, "1") << "shown before any Apply";
    // Paths are compared exactly, so '/B' is not '/b'.
    EXPECT_FALSE(b->GetParamValue("/B", value));
    EXPECT_TRUE(b->Apply());
    EXPECT_EQ(m_source.getString("/b", ""), "1");
}

TEST_F(PP_ElementsTest, CheckBoxWithDefaultWritesOnlyTheOtherState)
{
    ChangeRecorder changes;
    ParamPanel* panel = Page("<bool path=\"/b\" default=\"true\" label=\"Switch\"/>");
    auto* b = FindElement<PP_Bool>(panel, "/b");
    EXPECT_EQ(b->GetLabel(), "Switch");
    EXPECT_EQ(b->Get3StateValue(), wxCHK_CHECKED);
    EXPECT_FALSE(b->Is3rdStateAllowedForUser());
    // SetValue sends no event, so the click is built by hand to have the change announced.
    b->SetValue(false);
    wxCommandEvent click(wxEVT_CHECKBOX, b->GetId());
    click.SetEventObject(b);
    b->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(changes.changes.size(), 1u);
    EXPECT_EQ(changes.Last().text, "0");
    EXPECT_EQ(changes.Last().path, "/b");
    EXPECT_TRUE(b->Apply());
    EXPECT_EQ(m_source.getString("/b", ""), "0");
    // Back at the default, Apply removes the stored '0' instead of writing '1'.
    b->SetValue(true);
    EXPECT_TRUE(b->Apply());
    EXPECT_FALSE(m_source.hasParam("/b"));
}

// Without a path the element edits the base path including its final slash, '/app/', and nothing
// follows that slash to serve as a label. The group extends the base, which makes 'width' into
// '/app/view/width'.
TEST_F(PP_ElementsTest, AnElementWithoutPathEditsTheBasePathAndHasAnEmptyLabel)
{
    ParamPanel* panel
        = Page("<string/><group path=\"view\"><string path=\"width\"/></group>", " path=\"/app\"");
    PP_String* base = FindElement<PP_String>(panel, "/app/");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->GetLabelCtrl()->GetLabel(), "");
    PP_String* width = FindElement<PP_String>(panel, "/app/view/width");
    ASSERT_TRUE(width);
    EXPECT_EQ(width->GetLabelCtrl()->GetLabel(), "width");
}

// With a null source Apply still succeeds, although there is nowhere to write. GetParamValue
// answers from the control, so the typed text is found.
TEST_F(PP_ElementsTest, WithoutASourceElementsShowDefaultsAndWriteNothing)
{
    auto* panel = new ParamPanel(nullptr);
    ASSERT_TRUE(panel->Create(m_frame,
        "<config_layout><page><string path=\"/s\" default=\"d\"/>"
        "<bool path=\"/b\" default=\"1\"/></page></config_layout>"));
    PP_String* s = FindElement<PP_String>(panel, "/s");
    EXPECT_EQ(s->GetTextCtrl()->GetValue(), "d");
    Type(s, "typed");
    EXPECT_TRUE(panel->Apply());
    wxString value;
    EXPECT_TRUE(panel->GetParamValue("/s", value));
    EXPECT_EQ(value, "typed");
}

} // namespace
