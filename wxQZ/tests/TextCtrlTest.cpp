/*
 * Drives a text control in a frame and checks when an edit becomes the committed value and when
 * that is announced. Typing is imitated by changing the text through the toolkit's base class,
 * which leaves the control's own value behind; Return, Escape, loss of focus or an explicit call
 * then settles the difference. The fixture counts the resulting signals beside the plain text
 * events, so a test can tell a silent change from an announced one. Later tests attach extensions,
 * one that logs its lifetime and one that steps the digit at the caret.
 */
#include "wxQZ/UI/TextCtrl.h"

#include "EditTestSupport.h"
#include "rtest/WxTest.h"
#include "wxQZ/UI/DoubleTextCtrlExtension.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/frame.h>
#include <wx/panel.h>

using wxQZ::TextCtrl;

namespace {

class TextCtrlTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        m_frame = new wxFrame(nullptr, wxID_ANY, "text");
        m_ctrl = new TextCtrl(m_frame, wxID_ANY, "", wxDefaultPosition, wxSize(200, 21), 0);
        m_ctrl->textChangedSignal().connect([this] { ++m_signals; });
        // Skip passes the event on, so that counting it here does not keep it from other handlers.
        m_ctrl->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
            ++m_textEvents;
            event.Skip();
        });
    }

    // What the user types: the text changes, the control's value does not yet.
    void Type(const wxString& text) { m_ctrl->wxTextCtrl::ChangeValue(text); }

    // Font style and colour must both match. This is not the plain opposite of LooksNormal: a
    // half-applied style satisfies neither.
    bool LooksDefault() const
    {
        return m_ctrl->GetFont().GetStyle() == wxFONTSTYLE_ITALIC
            && m_ctrl->GetForegroundColour() == wxColour(100, 100, 100);
    }
    bool LooksNormal() const
    {
        return m_ctrl->GetFont().GetStyle() == wxFONTSTYLE_NORMAL
            && m_ctrl->GetForegroundColour() == *wxBLACK;
    }

    wxFrame* m_frame = nullptr;
    TextCtrl* m_ctrl = nullptr;
    int m_signals = 0;
    int m_textEvents = 0;
};

} // namespace

TEST_F(TextCtrlTest, AnEmptyControlShowsTheEmptyDefault)
{
    EXPECT_TRUE(m_ctrl->IsDefaultValue());
    EXPECT_TRUE(LooksDefault());
    EXPECT_EQ(m_ctrl->GetFont().GetPointSize(), 9);
    EXPECT_EQ(m_ctrl->GetFont().GetFamily(), wxFONTFAMILY_TELETYPE);
    EXPECT_TRUE(m_ctrl->HasFlag(wxTE_PROCESS_ENTER));
}

TEST_F(TextCtrlTest, ReturnCommitsAChangeOnceAndRestyles)
{
    // The second argument is the default. Value and default are equal here, hence the default
    // look.
    m_ctrl->SetValue("5", "5");
    EXPECT_TRUE(LooksDefault());
    Type("7");
    EXPECT_TRUE(LooksDefault()) << "typing keeps the look until the commit";
    EXPECT_TRUE(PressKey(m_ctrl, WXK_RETURN));
    EXPECT_EQ(m_signals, 1);
    EXPECT_TRUE(LooksNormal());
    // The key counts as handled even when there is nothing to commit; just the signal stays away.
    EXPECT_TRUE(PressKey(m_ctrl, WXK_RETURN));
    EXPECT_EQ(m_signals, 1) << "nothing changed since";
    Type("8");
    EXPECT_TRUE(PressKey(m_ctrl, WXK_NUMPAD_ENTER));
    EXPECT_EQ(m_signals, 2);
    EXPECT_EQ(m_ctrl->GetValue(), "8");
}

TEST_F(TextCtrlTest, TheDefaultIsComparedExactly)
{
    // The comparison is by text and not by number: "1.0" differs from the default "1".
    m_ctrl->SetValue("1.0", "1");
    EXPECT_FALSE(m_ctrl->IsDefaultValue());
    EXPECT_TRUE(LooksNormal());
    // Focus has to come before the typing, because gaining it accepts the text present at that
    // moment. The "1" typed afterwards then differs from "1.0" and is committed on leaving.
    Focus(m_ctrl, true);
    Type("1");
    Focus(m_ctrl, false);
    EXPECT_EQ(m_signals, 1);
    EXPECT_TRUE(m_ctrl->IsDefaultValue());
    EXPECT_TRUE(LooksDefault());
}

TEST_F(TextCtrlTest, EscapePutsANonEmptyDefaultBackEveryTime)
{
    m_ctrl->SetValue("7", "5");
    EXPECT_TRUE(PressKey(m_ctrl, WXK_ESCAPE));
    EXPECT_EQ(m_ctrl->GetValue(), "5");
    EXPECT_TRUE(LooksDefault());
    // The value is already "5", yet a second Escape is handled and signals again, which makes two
    // signals.
    EXPECT_TRUE(PressKey(m_ctrl, WXK_ESCAPE));
    EXPECT_EQ(m_signals, 2);

    m_ctrl->SetValue("7", "");
    // With an empty default Escape is not handled and the value stays.
    EXPECT_FALSE(PressKey(m_ctrl, WXK_ESCAPE)) << "passed on, so a dialog may close";
    EXPECT_EQ(m_ctrl->GetValue(), "7");
    EXPECT_EQ(m_signals, 2);
}

TEST_F(TextCtrlTest, SettingFromCodeDuringAnEditNeverFires)
{
    m_ctrl->SetValue("1");
    m_textEvents = 0;
    Type("pending");
    m_textEvents = 0;
    // Replaces the pending text and the committed value together without a text event, so the loss
    // of focus below finds no difference to announce.
    m_ctrl->ChangeValue("other");
    EXPECT_EQ(m_textEvents, 0);
    Focus(m_ctrl, false);
    EXPECT_EQ(m_signals, 0);

    Type("typed");
    m_textEvents = 0;
    // The new default equals the typed text, which thereby becomes the committed value: one text
    // event, but no signal now or on the Return below.
    m_ctrl->SetDefaultValue("typed");
    EXPECT_EQ(m_ctrl->GetValue(), "typed");
    EXPECT_TRUE(LooksDefault());
    EXPECT_EQ(m_textEvents, 1);
    PressKey(m_ctrl, WXK_RETURN);
    EXPECT_EQ(m_signals, 0) << "the typed text became the committed value";
}

TEST_F(TextCtrlTest, GainingTheFocusAcceptsWhatTheFieldHolds)
{
    // Typed before the focus arrives, so "x" is accepted as the starting value and leaving the
    // field announces nothing. The later "y" differs from it and is signalled.
    Type("x");
    Focus(m_ctrl, true);
    Focus(m_ctrl, false);
    EXPECT_EQ(m_signals, 0);
    Type("y");
    m_ctrl->applyValueAndNotify();
    EXPECT_EQ(m_signals, 1);
}

TEST_F(TextCtrlTest, TheErrorTipCoversTheToolTipInEitherOrder)
{
    m_ctrl->SetToolTip("A");
    m_ctrl->SetErrorTip("B");
    EXPECT_EQ(m_ctrl->GetToolTipText(), "B");
    EXPECT_EQ(m_ctrl->GetBackgroundColour(), wxColour(255, 200, 200));
    m_ctrl->SetErrorTip("");
    EXPECT_EQ(m_ctrl->GetToolTipText(), "A");
    // Clearing the error removes the background colour altogether instead of setting another one.
    EXPECT_FALSE(m_ctrl->UseBackgroundColour());

    m_ctrl->SetErrorTip("B");
    // The tip set last is the one shown, but the error itself still stands, so its background
    // remains until the error tip is cleared.
    m_ctrl->SetToolTip("D");
    EXPECT_EQ(m_ctrl->GetToolTipText(), "D");
    EXPECT_EQ(m_ctrl->GetBackgroundColour(), wxColour(255, 200, 200));
    m_ctrl->SetValue("restyled");
    EXPECT_EQ(m_ctrl->GetBackgroundColour(), wxColour(255, 200, 200)) << "a restyle keeps the error";
    m_ctrl->SetErrorTip("");
    EXPECT_EQ(m_ctrl->GetToolTipText(), "D");
    EXPECT_FALSE(m_ctrl->UseBackgroundColour());

    // White space at the two ends of the whole text is trimmed; the space that begins the second
    // line is inside it and stays.
    m_ctrl->SetErrorTip(" first\n second\n");
    EXPECT_EQ(m_ctrl->GetToolTipText(), "first\n second");
}

namespace {

// Lives outside the editor, so a test can still read what was committed after deleting the panel.
std::vector<std::string> g_seen;

// A panel that keeps what its field commits in a member of its own.
class Editor : public wxPanel {
public:
    explicit Editor(wxWindow* parent)
        : wxPanel(parent)
        , m_field(new TextCtrl(this, wxID_ANY, "1", wxDefaultPosition, wxDefaultSize, 0))
    {
        m_field->textChangedSignal().connect([this] {
            m_values.push_back(m_field->GetValue().utf8_string());
            g_seen = m_values;
        });
    }
    TextCtrl* m_field;
    // Destroyed before the wxPanel base destroys the child field. A slot run during the field's
    // destruction would therefore touch a dead vector, which is why a pending edit must not be
    // committed then.
    std::vector<std::string> m_values;
};

// Records when it is attached and detached, and whether its window still lived then.
class Probe : public wxQZ::AEditCtrl::IExtension {
public:
    // Keeps a reference to the log, which must outlive the field that owns the probe.
    Probe(std::string name, std::vector<std::string>& log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    void activate(wxQZ::AEditCtrl&) override { m_log.push_back("activate " + m_name); }
    void deactivate(wxQZ::AEditCtrl& ctrl) override
    {
        // The parent pointer serves as the sign of life: it is still set when the window has not
        // been taken apart yet.
        m_log.push_back("deactivate " + m_name + (ctrl.GetEditCtrl()->GetParent() ? " alive" : " gone"));
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

} // namespace

TEST_F(TextCtrlTest, DestroyingAPanelWithAnEditPendingRunsNoSlot)
{
    g_seen.clear();
    std::vector<std::string> log;
    auto* editor = new Editor(m_frame);
    editor->m_field->extend(std::make_unique<Probe>("A", log));
    editor->m_field->extend(std::make_unique<Probe>("B", log));
    editor->m_field->wxTextCtrl::ChangeValue("pending");
    delete editor;
    EXPECT_TRUE(g_seen.empty());
    // Extensions are detached in the order they were attached, while the field still has its
    // parent.
    EXPECT_EQ(log,
        (std::vector<std::string> {
            "activate A", "activate B", "deactivate A alive", "deactivate B alive" }));

    // The counterpart: an edit committed before the deletion does reach the slot, so the empty
    // result above is not due to a missing connection.
    auto* keeper = new Editor(m_frame);
    keeper->m_field->wxTextCtrl::ChangeValue("kept");
    keeper->m_field->applyValueAndNotify();
    delete keeper;
    EXPECT_EQ(g_seen, std::vector<std::string> { "kept" });
}

TEST_F(TextCtrlTest, ArrowKeysAndTheWheelStepTheNumberWithOneSignalEach)
{
    m_ctrl->extend(std::make_unique<wxQZ::DoubleTextCtrlExtension>());
    m_ctrl->SetValue("12.5");
    // The caret picks the digit to its left. Behind "12.5" that is the tenths digit, so one step
    // changes the value by 0.1.
    m_ctrl->SetInsertionPointEnd();

    EXPECT_TRUE(PressKey(m_ctrl, WXK_UP));
    EXPECT_EQ(m_ctrl->GetValue(), "12.6");
    EXPECT_EQ(m_signals, 1);
    EXPECT_TRUE(PressKey(m_ctrl, WXK_DOWN));
    EXPECT_TRUE(PressKey(m_ctrl, WXK_DOWN));
    EXPECT_EQ(m_ctrl->GetValue(), "12.4");
    EXPECT_TRUE(TurnWheel(m_ctrl, 120));
    EXPECT_EQ(m_ctrl->GetValue(), "12.5");
    EXPECT_TRUE(TurnWheel(m_ctrl, -120));
    EXPECT_EQ(m_ctrl->GetValue(), "12.4");
    // One step up, two down and two turns of the wheel make five signals.
    EXPECT_EQ(m_signals, 5);
    EXPECT_EQ(m_ctrl->GetInsertionPoint(), 4);
    Focus(m_ctrl, false);
    EXPECT_EQ(m_signals, 5) << "each step was committed";
    EXPECT_FALSE(PressKey(m_ctrl, 'A'));

    // The carry lengthens the text from "9.9" to "10.0", and the caret moves from 3 to 4 to stay
    // behind the tenths digit.
    m_ctrl->SetValue("9.9");
    m_ctrl->SetInsertionPointEnd();
    PressKey(m_ctrl, WXK_UP);
    EXPECT_EQ(m_ctrl->GetValue(), "10.0");
    EXPECT_EQ(m_ctrl->GetInsertionPoint(), 4);

    m_ctrl->SetValue("123");
    // The selection covers the "2" of "123", so the step adds ten and the same digit place stays
    // selected.
    m_ctrl->SetSelection(1, 2);
    PressKey(m_ctrl, WXK_UP);
    EXPECT_EQ(m_ctrl->GetValue(), "133");
    long from = 0;
    long to = 0;
    m_ctrl->GetSelection(&from, &to);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 2);

    m_ctrl->SetValue("-5");
    // The caret stands between the sign and the digit. The key is still handled, but there is
    // nothing to step.
    m_ctrl->SetInsertionPoint(1);
    const int before = m_signals;
    EXPECT_TRUE(PressKey(m_ctrl, WXK_UP));
    EXPECT_EQ(m_ctrl->GetValue(), "-5");
    EXPECT_EQ(m_signals, before) << "no digit before the caret: nothing to announce";
}

// A field that shows a text it cannot hold whole takes no typing: the stepping keys and
// the wheel leave it alone too, or a step would commit the part it shows.
TEST_F(TextCtrlTest, AReadOnlyFieldIsNotSteppedByTheKeysOrTheWheel)
{
    m_ctrl->extend(std::make_unique<wxQZ::DoubleTextCtrlExtension>());
    m_ctrl->SetValue("12.5");
    m_ctrl->SetEditable(false);
    m_ctrl->SetInsertionPointEnd();
    // The results of the key and wheel calls are left unchecked; what matters is that text and
    // signal count stay as they were.
    PressKey(m_ctrl, WXK_UP);
    PressKey(m_ctrl, WXK_DOWN);
    TurnWheel(m_ctrl, 120);
    EXPECT_EQ(m_ctrl->GetValue(), "12.5");
    EXPECT_EQ(m_signals, 0);
}
