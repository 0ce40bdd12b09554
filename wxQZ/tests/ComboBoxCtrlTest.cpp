/*
 * Drives the combo boxes with simulated keys, focus changes, wheel turns and list events, and
 * checks when a text counts as committed, how a default value is shown and how an index maps to an
 * entry. The fixture counts the text-changed signals of the plain combo box, and most checks
 * compare that count before and after an input. The second argument of SetValue() is the default
 * against which the current text is judged.
 */
#include "wxQZ/UI/ComboBoxCtrl.h"

#include "EditTestSupport.h"
#include "rtest/WxTest.h"
#include "wxQZ/UI/DoubleTextCtrlExtension.h"

#include <gtest/gtest.h>
#include <memory>
#include <wx/frame.h>

using wxQZ::ComboBoxCtrl;
using wxQZ::IndexComboBoxCtrl;

namespace {

class ComboBoxCtrlTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        m_frame = new wxFrame(nullptr, wxID_ANY, "combo");
        wxArrayString choices;
        for (const char* choice : { "a", "b", "c" })
            choices.Add(choice);
        m_combo = new ComboBoxCtrl(m_frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, choices, 0);
        // Only the plain combo box is counted; the index one has no part in m_signals.
        m_combo->textChangedSignal().connect([this] { ++m_signals; });
        m_index = new IndexComboBoxCtrl(m_frame, wxID_ANY, "1", wxDefaultPosition, wxDefaultSize, choices, 0);
    }

    // A default value shows by italics and grey together; either one alone does not count.
    bool LooksDefault(const ComboBoxCtrl* ctrl) const
    {
        return ctrl->GetFont().GetStyle() == wxFONTSTYLE_ITALIC
            && ctrl->GetForegroundColour() == wxColour(100, 100, 100);
    }

    wxFrame* m_frame = nullptr;
    ComboBoxCtrl* m_combo = nullptr;
    IndexComboBoxCtrl* m_index = nullptr;
    int m_signals = 0;
};

} // namespace

TEST_F(ComboBoxCtrlTest, EscapePutsTheDefaultBackOrPassesTheKeyOn)
{
    m_combo->SetValue("B", "A");
    EXPECT_FALSE(LooksDefault(m_combo));
    EXPECT_TRUE(PressKey(m_combo, WXK_ESCAPE));
    EXPECT_EQ(m_combo->GetValue(), "A");
    EXPECT_TRUE(LooksDefault(m_combo));
    EXPECT_EQ(m_signals, 1);

    // With an empty default there is nothing to go back to, so Escape is not consumed and the text
    // stays.
    m_combo->SetValue("B", "");
    EXPECT_FALSE(PressKey(m_combo, WXK_ESCAPE));
    EXPECT_EQ(m_combo->GetValue(), "B");
    EXPECT_EQ(m_signals, 1);
}

TEST_F(ComboBoxCtrlTest, ReturnCommitsOnlyWhileTheListIsClosed)
{
    m_combo->SetValue("x");
    // The list state follows the dropdown and closeup events, so sending them is enough and no
    // real list has to open.
    SendCommand(m_combo, wxEVT_COMBOBOX_DROPDOWN);
    EXPECT_FALSE(PressKey(m_combo, WXK_RETURN)) << "the open list gets the key";
    EXPECT_FALSE(PressKey(m_combo, WXK_ESCAPE));
    EXPECT_EQ(m_signals, 0);
    SendCommand(m_combo, wxEVT_COMBOBOX_CLOSEUP);
    EXPECT_TRUE(PressKey(m_combo, WXK_RETURN));
    EXPECT_EQ(m_signals, 1) << "also without a change";
    EXPECT_TRUE(PressKey(m_combo, WXK_NUMPAD_ENTER));
    EXPECT_TRUE(PressKey(m_combo, WXK_NUMPAD_EQUAL));
    EXPECT_EQ(m_signals, 3);
}

TEST_F(ComboBoxCtrlTest, LeavingFiresOnlyAfterAChange)
{
    m_combo->SetValue("x", "y");
    Focus(m_combo, true);
    Focus(m_combo, false);
    EXPECT_EQ(m_signals, 0);
    Focus(m_combo, true);
    // The call goes to the base class on purpose: it changes the text as typing would, while the
    // default "y" set before stays in force.
    m_combo->wxComboBox::SetValue("y");
    Focus(m_combo, false);
    EXPECT_EQ(m_signals, 1);
    EXPECT_TRUE(LooksDefault(m_combo)) << "restyled on leaving";
}

TEST_F(ComboBoxCtrlTest, APickFromTheListCommitsAndRestyles)
{
    m_combo->SetValue("a", "b");
    // SetSelection() sends no event in wxWidgets, so the pick has to be announced separately.
    m_combo->SetSelection(1);
    SendCommand(m_combo, wxEVT_COMBOBOX);
    EXPECT_EQ(m_combo->GetValue(), "b");
    EXPECT_TRUE(LooksDefault(m_combo));
    EXPECT_EQ(m_signals, 1);
}

TEST_F(ComboBoxCtrlTest, TheNumberStepSwallowsArrowsAndChangesNothing)
{
    m_combo->extend(std::make_unique<wxQZ::DoubleTextCtrlExtension>());
    m_combo->SetValue("12");
    // The extension takes the key and the wheel, as the true results show, but neither steps the
    // number nor fires the signal.
    EXPECT_TRUE(PressKey(m_combo, WXK_UP));
    EXPECT_TRUE(TurnWheel(m_combo, 120));
    EXPECT_EQ(m_combo->GetValue(), "12");
    EXPECT_EQ(m_signals, 0);
}

TEST_F(ComboBoxCtrlTest, AnIndexComboBoxSelectsByTheLeadingIndex)
{
    EXPECT_EQ(m_index->GetValue(), "1") << "the initial value is an index";
    EXPECT_EQ(m_index->GetStringSelection(), "b");
    EXPECT_TRUE(m_index->HasFlag(wxCB_READONLY));
    struct Case {
        const char* text;
        int selection;
    };
    // The choices have the indices 0 to 2. "2x" counts as 2 because its leading digits are read,
    // while "7" is beyond the end, and "x", "-1" and the empty text give no valid index. All of
    // these end at -1, no selection, which GetValue() returns as the text "-1".
    for (const Case& c : { Case { "2", 2 }, Case { "2x", 2 }, Case { "0", 0 }, Case { "x", -1 },
             Case { "7", -1 }, Case { "-1", -1 }, Case { "", -1 } }) {
        m_index->SetValue(c.text);
        EXPECT_EQ(m_index->GetSelection(), c.selection) << c.text;
        EXPECT_EQ(m_index->GetValue(), wxString::Format("%d", c.selection)) << c.text;
    }
    m_index->SetValue("0", "0");
    EXPECT_TRUE(m_index->IsDefaultValue());
    EXPECT_TRUE(LooksDefault(m_index));
    // No event is sent here, so the answer has to come from the current selection: "2" differs
    // from the default "0".
    m_index->SetSelection(2);
    EXPECT_FALSE(m_index->IsDefaultValue());
}
