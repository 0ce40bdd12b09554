/*
 * Checks a control made of a text field and a button that asks for a file. Each test starts with a
 * fresh control that holds a path, and the fixture counts the changes it signals. Clicks are sent
 * as events, and the file question is recorded and answered from prepared answers; with none left
 * it counts as cancelled.
 */
#include "wxQZ/UI/FilenameCtrl.h"

#include "FileAnswers.h"
#include "rtest/WxTest.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

using wxQZ::FilenameCtrl;

namespace {

class FilenameCtrlTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        m_frame = new wxFrame(nullptr, wxID_ANY, "file");
        m_ctrl = new FilenameCtrl(
            m_frame, 4711, "/data/set-ups/cavity.abcd", wxDefaultPosition, wxDefaultSize, 0);
        // Connected after construction, so setting the initial path is not counted.
        m_ctrl->textChangedSignal().connect([this] { ++m_signals; });
    }

    wxButton* Button() const
    {
        // The button is known only by its type, as the test has no id for it.
        for (wxWindow* child : m_ctrl->GetChildren())
            if (auto* button = dynamic_cast<wxButton*>(child))
                return button;
        return nullptr;
    }

    void Click()
    {
        // The event carries the button's id and the button as its source, like a real click.
        // ProcessEvent runs the handlers before it returns, so results can be checked right after
        // Click.
        wxCommandEvent click(wxEVT_BUTTON, Button()->GetId());
        click.SetEventObject(Button());
        Button()->GetEventHandler()->ProcessEvent(click);
    }

    wxFrame* m_frame = nullptr;
    FilenameCtrl* m_ctrl = nullptr;
    int m_signals = 0;
};

} // namespace

TEST_F(FilenameCtrlTest, TheFieldCarriesTheIdAndTheButtonAsksInTheFilesFolder)
{
    ASSERT_NE(Button(), nullptr);
    EXPECT_EQ(Button()->GetLabel(), " ... ");
    EXPECT_EQ(m_ctrl->GetEditCtrl()->GetId(), 4711);
    EXPECT_NE(dynamic_cast<wxTextCtrl*>(m_ctrl->GetEditCtrl()), nullptr);

    FileAnswers files;
    files.Push("/data/other/mirror.abcd");
    Click();
    ASSERT_EQ(files.asked.size(), 1u);
    const wxQZ::FileQuestion& asked = files.asked[0];
    // Folder and name come from the current value: "/data/set-ups/cavity.abcd" gives
    // "/data/set-ups" and "cavity", without the extension.
    EXPECT_EQ(asked.folder, "/data/set-ups");
    EXPECT_EQ(asked.name, "cavity");
    EXPECT_EQ(asked.title, "Select a file ...");
    EXPECT_EQ(asked.wildcard, "All files (*)|*");
    EXPECT_EQ(asked.flags, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(asked.parent, m_ctrl);
    EXPECT_EQ(m_ctrl->GetValue(), "/data/other/mirror.abcd");
    EXPECT_EQ(m_signals, 1);

    // The one prepared answer is used up, so this question is cancelled and neither the value nor
    // the count changes.
    Click();
    EXPECT_EQ(m_ctrl->GetValue(), "/data/other/mirror.abcd") << "cancelled";
    EXPECT_EQ(m_signals, 1);
}

TEST_F(FilenameCtrlTest, TheQuestionCanBeChanged)
{
    m_ctrl->setFileSelectorMessage("Save the trace");
    m_ctrl->setFileFilters("Text (*.txt)|*.txt");
    m_ctrl->setFileDialogFlags(wxFD_SAVE);
    FileAnswers files;
    // No answer is prepared; the question is recorded all the same, and that is what the test
    // looks at.
    Click();
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked[0].title, "Save the trace");
    EXPECT_EQ(files.asked[0].wildcard, "Text (*.txt)|*.txt");
    EXPECT_EQ(files.asked[0].flags, wxFD_SAVE);
}

TEST_F(FilenameCtrlTest, TipsReachBothPartsTheErrorOnlyTheField)
{
    m_ctrl->SetToolTip("where the trace goes");
    EXPECT_EQ(m_ctrl->GetEditCtrl()->GetToolTipText(), "where the trace goes");
    EXPECT_EQ(Button()->GetToolTipText(), "where the trace goes");
    m_ctrl->SetErrorTip("no such folder");
    EXPECT_EQ(m_ctrl->GetEditCtrl()->GetBackgroundColour(), wxColour(255, 200, 200));
    // The button gets no background of its own and keeps the earlier tip.
    EXPECT_FALSE(Button()->UseBackgroundColour());
    EXPECT_EQ(Button()->GetToolTipText(), "where the trace goes");

    m_ctrl->SetValue("a", "a");
    EXPECT_TRUE(m_ctrl->IsDefaultValue());
    EXPECT_EQ(m_ctrl->GetDefaultValue(), "a");
}
