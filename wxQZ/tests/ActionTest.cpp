#include "wxQZ/Action.h"
#include "wxQZ/ActionManager.h"

#include "rtest/WxTest.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/tooltip.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using wxQZ::Action;
using wxQZ::ActionManager;

// A handler object that counts command and update-UI events and can look at the
// world when it is called.
class Counter : public wxEvtHandler {
public:
    Counter() { Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent&) { ++updates; }); }
    void OnDo(wxCommandEvent&)
    {
        ++calls;
        if (onCall)
            onCall();
    }
    int calls = 0;
    int updates = 0;
    std::function<void()> onCall;
};

const Action::Method DO = static_cast<Action::Method>(&Counter::OnDo);

class ActionTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        m_frame = new wxFrame(nullptr, wxID_ANY, "actions");
        m_frame->Show();
    }

    void TearDown() override
    {
        for (const wxString& name : m_names)
            Manager().UnRegisterAction(name);
        m_frame->Destroy();
        rtest::WxTest::TearDown();
    }

    static ActionManager& Manager() { return ActionManager::Get(); }

    Action* Register(const wxString& name, Counter& counter)
    {
        m_names.push_back(name);
        return Manager().RegisterAction(name, &counter, DO);
    }

    static void Click(wxWindow* control, wxEventType type, int value = 0)
    {
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        event.SetInt(value);
        control->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* m_frame = nullptr;
    std::vector<wxString> m_names;
};

TEST_F(ActionTest, LockedChangesReachTheWidgetsInOnePassAtTheLastUnlock)
{
    Counter counter;
    Action* action = Register("LockTest", counter);
    auto* button = new wxButton(m_frame, wxID_ANY, "x");
    ASSERT_TRUE(action->HandleButton(button));
    EXPECT_FALSE(action->HandleButton(button));
    EXPECT_EQ("LockTest", button->GetLabel());

    action->Lock();
    action->Lock();
    action->SetLabel("First").SetLabel("Second").SetTip("Tip");
    action->Unlock();
    EXPECT_EQ("LockTest", button->GetLabel());
    action->Unlock();
    EXPECT_EQ("Second", button->GetLabel());
    ASSERT_TRUE(button->GetToolTip());
    EXPECT_EQ("Tip", button->GetToolTip()->GetTip());
}

TEST_F(ActionTest, CheckActionKeepsMenuToolAndCheckBoxInStepBeforeItsHandlerRuns)
{
    Counter counter;
    Action* action = Register("CheckTest", counter);
    action->Checkable(true);

    auto* menu = new wxMenu;
    auto* bar = new wxMenuBar;
    bar->Append(menu, "View");
    m_frame->SetMenuBar(bar);
    wxToolBar* tools = m_frame->CreateToolBar();
    auto* checkBox = new wxCheckBox(m_frame, wxID_ANY, "x");
    ASSERT_TRUE(action->AppendToMenu(menu));
    EXPECT_FALSE(action->AppendToMenu(menu));
    ASSERT_TRUE(action->AppendToToolbar(tools));
    tools->Realize();
    ASSERT_TRUE(action->HandleCheckBox(checkBox));

    std::vector<bool> seen;
    counter.onCall = [&] {
        seen = {action->IsChecked(), menu->IsChecked(action->GetId()), tools->GetToolState(action->GetId()),
                checkBox->GetValue()};
    };
    checkBox->SetValue(true);
    Click(checkBox, wxEVT_CHECKBOX, 1);
    EXPECT_EQ(1, counter.calls);
    EXPECT_EQ(std::vector<bool>({true, true, true, true}), seen);

    Click(checkBox, wxEVT_CHECKBOX, 0);
    EXPECT_EQ(std::vector<bool>({false, false, false, false}), seen);
}

TEST_F(ActionTest, PlainActionIgnoresTheValueOfItsCheckBox)
{
    Counter counter;
    Action* action = Register("PlainTest", counter);
    auto* checkBox = new wxCheckBox(m_frame, wxID_ANY, "x");
    action->HandleCheckBox(checkBox);
    Click(checkBox, wxEVT_CHECKBOX, 1);
    EXPECT_EQ(1, counter.calls);
    EXPECT_FALSE(action->IsChecked());
}

TEST_F(ActionTest, ExtendedLabelSetsLabelKeyAndTip)
{
    struct Case {
        const char* text;
        const char* label;
        const char* key;
        const char* tip;
        const char* caption;
    };
    const Case cases[] = {
        {"Undo\tCtrl-Z", "Undo", "Ctrl-Z", "old tip", "Undo\tCtrl-Z"},
        {"Undo", "Undo", "old key", "old tip", "Undo\told key"},
        {"Undo\t\tTake it back", "Undo", "old key", "Take it back", "Undo\told key"},
        {"Save as ...\tCtrl-Shift-S\tSave under a new name", "Save as ...", "Ctrl-Shift-S", "Save under a new name",
         "Save as ...\tCtrl-Shift-S"},
    };
    Counter counter;
    Action* action = Register("LabelTest", counter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        action->SetAccelerator("old key").SetTip("old tip").SetExtendedLabel(c.text);
        EXPECT_EQ(c.label, action->GetLabel());
        EXPECT_EQ(c.key, action->GetAccelerator());
        EXPECT_EQ(c.tip, action->GetTip());
        EXPECT_EQ(c.caption, action->GetCaption());
    }
    action->SetAccelerator("");
    EXPECT_EQ("Save as ...", action->GetCaption());
}

TEST_F(ActionTest, TypingIntoATextControlRelabelsTheOthers)
{
    Counter counter;
    Action* action = Register("TextTest", counter);
    auto* typing = new wxTextCtrl(m_frame, wxID_ANY);
    auto* other = new wxTextCtrl(m_frame, wxID_ANY);
    action->HandleTextControl(typing);
    action->HandleTextControl(other);
    EXPECT_EQ("TextTest", other->GetValue());

    typing->SetInsertionPointEnd();
    typing->AppendText("!");
    EXPECT_EQ("TextTest!", action->GetLabel());
    EXPECT_EQ("TextTest!", other->GetValue());
    EXPECT_EQ("TextTest!", typing->GetValue());
    EXPECT_EQ(1, counter.calls);
}

TEST_F(ActionTest, EnablingNeedsAHandlerUnlessForced)
{
    m_names.push_back("NoHandler");
    Action* action = Manager().RegisterAction("NoHandler", std::function<void()>());
    ASSERT_TRUE(action);
    action->Enable(true);
    EXPECT_FALSE(action->IsEnabled());
    action->ForceEnabled(true);
    EXPECT_TRUE(action->IsEnabled());
    action->ForceEnabled(false);
    EXPECT_TRUE(action->IsEnabled());
}

TEST_F(ActionTest, CallingDisabledUnknownAndCheckActions)
{
    Counter counter;
    Action* action = Register("CallTest", counter);
    action->Checkable(true).Check(true);
    EXPECT_TRUE(Manager().Call("CallTest"));
    EXPECT_EQ(1, counter.calls);
    EXPECT_TRUE(action->IsChecked());

    action->Enable(false);
    EXPECT_TRUE(Manager().Call("CallTest"));
    EXPECT_EQ(1, counter.calls);
    EXPECT_FALSE(Manager().Call("NoSuchAction"));
    EXPECT_FALSE(Manager().PostCall("NoSuchAction"));
    EXPECT_EQ(nullptr, Manager().GetAction("NoSuchAction"));
    EXPECT_EQ("", Manager().GetLabel("NoSuchAction"));
}

TEST_F(ActionTest, PostingACheckedActionUnchecksItAndCallsOnce)
{
    Counter counter;
    Action* action = Register("PostTest", counter);
    action->Checkable(true).Check(true);
    ASSERT_TRUE(Manager().PostCall("PostTest"));
    EXPECT_EQ(0, counter.calls);
    rtest::PumpEvents(100);
    EXPECT_EQ(1, counter.calls);
    EXPECT_FALSE(action->IsChecked());
}

TEST_F(ActionTest, EnableAllDisablesEveryWidgetAndRestoresThem)
{
    Counter counter;
    Action* on = Register("EnabledOne", counter);
    Action* off = Register("DisabledOne", counter);
    off->Enable(false);
    auto* onButton = new wxButton(m_frame, wxID_ANY, "on");
    auto* offButton = new wxButton(m_frame, wxID_ANY, "off");
    on->HandleButton(onButton);
    off->HandleButton(offButton);
    EXPECT_TRUE(onButton->IsEnabled());
    EXPECT_FALSE(offButton->IsEnabled());

    Manager().EnableAll(false);
    EXPECT_FALSE(onButton->IsEnabled());
    EXPECT_TRUE(on->IsEnabled());
    Manager().PostCall("EnabledOne");
    rtest::PumpEvents(100);
    EXPECT_EQ(0, counter.calls);

    Manager().EnableAll(true);
    EXPECT_TRUE(onButton->IsEnabled());
    EXPECT_FALSE(offButton->IsEnabled());
}

TEST_F(ActionTest, RegisteringATakenNameKeepsTheFirstAction)
{
    Counter first;
    Counter second;
    ASSERT_TRUE(Register("Twice", first));
    EXPECT_EQ(nullptr, Manager().RegisterAction("Twice", &second, DO));
    Manager().Call("Twice");
    EXPECT_EQ(1, first.calls);
    EXPECT_EQ(0, second.calls);
}

TEST_F(ActionTest, AHandlerRegisteredTwiceIsServedOnce)
{
    Counter global;
    Counter owner;
    Register("Owned", owner);
    Manager().RegisterEventHandler(&global);
    Manager().RegisterEventHandler(&global);
    Manager().RegisterEventHandler(&owner);
    int signalled = 0;
    Manager().updateUiSignal().connect([&] { ++signalled; });
    Manager().UpdateUI();
    Manager().UnregisterEventHandler(&global);
    Manager().UnregisterEventHandler(&owner);
    global.SetNextHandler(nullptr);
    owner.SetNextHandler(nullptr);
    EXPECT_EQ(1, global.updates);
    EXPECT_EQ(1, owner.updates);
    EXPECT_EQ(1, signalled);
}

TEST_F(ActionTest, ClickingTheButtonOfADestroyedActionReachesNoAction)
{
    Counter counter;
    Register("Gone", counter);
    auto* button = new wxButton(m_frame, wxID_ANY, "x");
    int otherClicks = 0;
    // Someone else's binding of the same control stays when the action goes.
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
        ++otherClicks;
        event.Skip();
    });
    ASSERT_TRUE(Manager().HandleButton(button, "Gone"));
    ASSERT_TRUE(Manager().UnRegisterAction("Gone"));
    Click(button, wxEVT_BUTTON);
    EXPECT_EQ(0, counter.calls);
    EXPECT_EQ(1, otherClicks);
}

TEST_F(ActionTest, AControlDestroyedBeforeItsActionIsForgotten)
{
    Counter counter;
    Action* action = Register("Outlived", counter);
    auto* button = new wxButton(m_frame, wxID_ANY, "x");
    action->HandleButton(button);
    delete button;
    action->SetLabel("still fine");
    EXPECT_TRUE(Manager().UnRegisterAction("Outlived"));
}

} // namespace
