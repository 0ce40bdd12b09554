/*
 * Runs Action and ActionManager against real wxWidgets controls, a settings file and an icon
 * archive written to a temporary directory. The settings are loaded before the manager is first
 * asked for, because it reads its icon set when it is made. ActionTest supplies a frame and
 * unregisters the actions listed in m_names, while clicks are mostly imitated by sending events to
 * the controls. Counting handlers show which events arrive and how often. The singletons are shut
 * down after each test, so the next one starts with its own settings and manager.
 */
#include "wxQZ/Action.h"

#include "IconArchive.h"
#include "LogRecorder.h"
#include "ToolkitAsserts.h"
#include "rtest/WxTest.h"
#include "wxQZ/ActionManager.h"
#include "wxQZ/Config.h"
#include "wxQZ/MasterManager.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/tooltip.h>

namespace {

using wxQZ::Action;
using wxQZ::ActionManager;

// A handler object that counts command and update-UI events and can look at the
// world when it is called.
class Counter : public wxEvtHandler {
public:
    Counter()
    {
        // The event is not skipped, so it counts as handled. The test of global events depends on
        // this to see where an event stops.
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent&) { ++updates; });
    }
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

// The cast to the base's method type holds only as long as the action calls it on a Counter, so it
// is registered together with a pointer to one.
const Action::Method DO = static_cast<Action::Method>(&Counter::OnDo);

// The settings of a test run: an icon set with the pictures "Plain" (red) and "Blue",
// named by "/actions/icons", and per-action overrides.
std::string WriteSettings(const std::string& iconsValue, const std::string& iconsFile)
{
    // iconsValue is the archive name written into the settings and iconsFile the name the archive
    // really gets. Tests pass two different names to get a set that is missing, damaged or found
    // under a name without extension.
    const std::string dir = rtest::MakeTempDir("settings");
    const std::string icons = dir + "/" + iconsFile;
    EXPECT_TRUE(rtest::WriteFile(
        icons, Zip({ { "Plain.png", Png(2, 2, 255, 0, 0) }, { "Blue.png", Png(2, 2, 0, 0, 255) } })));
    const std::string settings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n"
                                 "  <actions icons=\""
        + dir + "/" + iconsValue
        + "\">\n"
          "    <Overridden label=\"My label\" tip=\"My tip\" key=\"F9\" icon=\"Blue\"/>\n"
          "    <NoIcon icon=\"\"/>\n"
          "    <OwnBadIcon badicon=\"Plain\"/>\n"
          "  </actions>\n</config>\n";
    EXPECT_TRUE(rtest::WriteFile(dir + "/Resonara.config", settings));
    return dir;
}

void LoadSettings(const std::string& iconsValue, const std::string& iconsFile)
{
    const std::string dir = WriteSettings(iconsValue, iconsFile);
    EXPECT_TRUE(wxQZ::Config::Load(wxString::FromUTF8(dir + "/Resonara.config"), nullptr));
}

// The next test starts with settings and a manager of its own.
void FreeSingletons()
{
    wxQZ::MasterManager::ShutDown();
    wxQZ::Config::M_fileName.clear();
    wxQZ::Config::M_filePath.clear();
}

class ActionTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        // Must come before the first Manager() call, since the manager takes the icon set and the
        // overrides from these settings.
        LoadSettings("set.zip", "set.zip");
        m_frame = new wxFrame(nullptr, wxID_ANY, "actions");
        m_frame->Show();
    }

    void TearDown() override
    {
        // Runs while the manager still exists; the singletons go last. A name may be in the list
        // twice, or may already have been unregistered by its test, so UnRegisterAction has to put
        // up with unknown names.
        for (const wxString& name : m_names)
            Manager().UnRegisterAction(name);
        m_frame->Destroy();
        rtest::WxTest::TearDown();
        FreeSingletons();
    }

    static ActionManager& Manager() { return ActionManager::Get(); }

    Action* Register(const wxString& name, Counter& counter)
    {
        // Noted before registering, so a name that turns out to be taken is listed too.
        m_names.push_back(name);
        return Manager().RegisterAction(name, &counter, DO);
    }

    // Sends the event that a user's click would cause, through the control's handler stack. It
    // does not change the control's own state, so a check box has to be set separately if that
    // matters.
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
    // A control is taken on once; the second attempt is refused. Taking it on has already given it
    // the action's label, which is the name as long as no other is set.
    EXPECT_FALSE(action->HandleButton(button));
    EXPECT_EQ("LockTest", button->GetLabel());

    // Locks are counted: after two of them the first Unlock still holds the changes back, and the
    // second passes them on. The button goes straight from "LockTest" to "Second".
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
    // Set before the widgets are added, so that the menu item and the tool are made as ones that
    // can be checked.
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
    // Looks at all four states from inside the handler. Checking after the click would not show
    // whether the widgets were already in step when the handler ran.
    counter.onCall = [&] {
        seen = { action->IsChecked(), menu->IsChecked(action->GetId()), tools->GetToolState(action->GetId()),
            checkBox->GetValue() };
    };
    checkBox->SetValue(true);
    Click(checkBox, wxEVT_CHECKBOX, 1);
    EXPECT_EQ(1, counter.calls);
    EXPECT_EQ(std::vector<bool>({ true, true, true, true }), seen);

    // The box itself is not cleared here and still shows a tick. That the handler finds it false
    // proves that the action sets the box from the event's value.
    Click(checkBox, wxEVT_CHECKBOX, 0);
    EXPECT_EQ(std::vector<bool>({ false, false, false, false }), seen);
}

TEST_F(ActionTest, PlainActionIgnoresTheValueOfItsCheckBox)
{
    Counter counter;
    Action* action = Register("PlainTest", counter);
    auto* checkBox = new wxCheckBox(m_frame, wxID_ANY, "x");
    action->HandleCheckBox(checkBox);
    // The click carries 1, but an action that is not checkable only calls its handler.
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
    // The text holds label, key and tip, separated by tabs. A part that is missing or empty keeps
    // its old value: "Undo\t\tTake it back" has an empty key, so "old key" stays. The caption
    // joins label and key only.
    const Case cases[] = {
        { "Undo\tCtrl-Z", "Undo", "Ctrl-Z", "old tip", "Undo\tCtrl-Z" },
        { "Undo", "Undo", "old key", "old tip", "Undo\told key" },
        { "Undo\t\tTake it back", "Undo", "old key", "Take it back", "Undo\told key" },
        { "Save as ...\tCtrl-Shift-S\tSave under a new name", "Save as ...", "Ctrl-Shift-S",
            "Save under a new name", "Save as ...\tCtrl-Shift-S" },
    };
    Counter counter;
    Action* action = Register("LabelTest", counter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Puts key and tip back to known values, so that a case cannot pass on what the one before
        // it left.
        action->SetAccelerator("old key").SetTip("old tip").SetExtendedLabel(c.text);
        EXPECT_EQ(c.label, action->GetLabel());
        EXPECT_EQ(c.key, action->GetAccelerator());
        EXPECT_EQ(c.tip, action->GetTip());
        EXPECT_EQ(c.caption, action->GetCaption());
    }
    // With no key the caption is the label alone, without a trailing tab.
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
    // The changed text becomes the action's label, which is then written to the other control. The
    // single call shows that this second change does not come back as another event for the
    // handler.
    typing->AppendText("!");
    EXPECT_EQ("TextTest!", action->GetLabel());
    EXPECT_EQ("TextTest!", other->GetValue());
    EXPECT_EQ("TextTest!", typing->GetValue());
    EXPECT_EQ(1, counter.calls);
}

TEST_F(ActionTest, EnablingNeedsAHandlerUnlessForced)
{
    m_names.push_back("NoHandler");
    // An empty function makes an action without a handler, which Enable alone cannot switch on.
    Action* action = Manager().RegisterAction("NoHandler", std::function<void()>());
    ASSERT_TRUE(action);
    action->Enable(true);
    EXPECT_FALSE(action->IsEnabled());
    action->ForceEnabled(true);
    EXPECT_TRUE(action->IsEnabled());
    // Taking the force back does not disable the action again.
    action->ForceEnabled(false);
    EXPECT_TRUE(action->IsEnabled());
}

TEST_F(ActionTest, CallingDisabledUnknownAndCheckActions)
{
    Counter counter;
    Action* action = Register("CallTest", counter);
    action->Checkable(true).Check(true);
    // Call leaves the check state alone, in contrast to PostCall, which unchecks a checked action.
    EXPECT_TRUE(Manager().Call("CallTest"));
    EXPECT_EQ(1, counter.calls);
    EXPECT_TRUE(action->IsChecked());

    action->Enable(false);
    // The result tells whether the name is known, not whether the handler ran: a disabled action
    // gives true and calls nothing.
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
    // Posting only queues the call, so nothing has run until events are pumped.
    EXPECT_EQ(0, counter.calls);
    EXPECT_TRUE(rtest::PumpUntil([&] { return counter.calls > 0; }));
    // Drains the queue after the first call, so that a second one would show up in the count.
    ASSERT_TRUE(rtest::PumpQueued());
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
    // EnableAll reaches the widgets but leaves each action's own state as it was. That is how the
    // later EnableAll(true) knows to bring back the first button and leave the second disabled.
    EXPECT_TRUE(on->IsEnabled());
    // While everything is disabled, a posted call is dropped even though the action itself is
    // enabled.
    Manager().PostCall("EnabledOne");
    ASSERT_TRUE(rtest::PumpQueued());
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
    // The newcomer gets null and the first action keeps its handler, so a caller has to check the
    // result before using it.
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
    // This handler is known to the manager twice over, as the target of an action and as a
    // registered handler, and must still get one event per update.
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
    // Unregistering has to take the action's binding off the button, which lives on; the next
    // click would otherwise go to a destroyed action.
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
    // Deletes the button while the action still handles it. The label change after it would write
    // through a dangling pointer if the action had not dropped the control.
    delete button;
    action->SetLabel("still fine");
    EXPECT_TRUE(Manager().UnRegisterAction("Outlived"));
}

TEST_F(ActionTest, HandledControlsAreMadeForRegisteredNamesOnly)
{
    Counter counter;
    Action* action = Register("Plain", counter);
    action->SetLabel("Press");
    wxButton* button = Manager().CreateHandledButton(m_frame, "Plain");
    ASSERT_TRUE(button);
    // The control is made with the action's id and starts with its label; in a text control the
    // label is the value.
    EXPECT_EQ(action->GetId(), button->GetId());
    EXPECT_EQ("Press", button->GetLabel());
    Click(button, wxEVT_BUTTON);
    EXPECT_EQ(1, counter.calls);
    wxTextCtrl* text = Manager().CreateHandledTextCtrl(m_frame, "Plain");
    ASSERT_TRUE(text);
    EXPECT_EQ("Press", text->GetValue());
    wxCheckBox* checkBox = Manager().CreateHandledCheckBox(m_frame, "Plain");
    ASSERT_TRUE(checkBox);
    EXPECT_EQ("Press", checkBox->GetLabel());

    // Counting the frame's children shows that for an unknown name no control is made at all, not
    // merely that none is returned.
    const size_t children = m_frame->GetChildren().size();
    EXPECT_EQ(nullptr, Manager().CreateHandledButton(m_frame, "NoSuchAction"));
    EXPECT_EQ(nullptr, Manager().CreateHandledCheckBox(m_frame, "NoSuchAction"));
    EXPECT_EQ(nullptr, Manager().CreateHandledTextCtrl(m_frame, "NoSuchAction"));
    EXPECT_EQ(children, m_frame->GetChildren().size());
}

TEST_F(ActionTest, ConnectedEventsReachTheActionWhileItLives)
{
    Counter counter;
    Register("Connected", counter);
    wxEvtHandler source;
    Manager().Connect("Connected", &source, 77, wxEVT_BUTTON);
    // Connecting an unknown name binds nothing, so the event with id 78 stays unhandled below.
    Manager().Connect("NoSuchAction", &source, 78, wxEVT_BUTTON);
    wxCommandEvent click(wxEVT_BUTTON, 77);
    source.ProcessEvent(click);
    EXPECT_EQ(1, counter.calls);
    wxCommandEvent other(wxEVT_BUTTON, 78);
    EXPECT_FALSE(source.ProcessEvent(other));

    ASSERT_TRUE(Manager().UnRegisterAction("Connected"));
    // Unregistering also removes the connection, so the same event now finds no one in a source
    // that outlives the action.
    EXPECT_FALSE(source.ProcessEvent(click));
    EXPECT_EQ(1, counter.calls);
}

TEST_F(ActionTest, SettingsOverrideTextsKeyAndIcons)
{
    Counter counter;
    m_names.push_back("Overridden");
    // The text passed here sets label, key and tip, yet the settings win for all three.
    Action* action = Manager().RegisterAction("Overridden", "Code label\tCtrl-K\tCode tip", &counter, DO);
    ASSERT_TRUE(action);
    EXPECT_EQ("My label", action->GetLabel());
    EXPECT_EQ("My label", Manager().GetLabel("Overridden"));
    EXPECT_EQ("My tip", action->GetTip());
    EXPECT_EQ("F9", action->GetAccelerator());
    EXPECT_EQ(wxColour(0, 0, 255), Pixel(action->GetIcon()));
    // With no bad icon of its own in the settings, the action uses its icon's name with "#" in
    // front. "Blue" therefore leads to "#Blue", although the action is called "Overridden".
    EXPECT_TRUE(action->GetBadIcon().IsSameAs(Manager().GetBitmap("#Blue")));

    // Without overrides the code's texts stay and the icons follow the name.
    Action* plain = Manager().RegisterAction("Plain", "Code label\tCtrl-K\tCode tip", &counter, DO);
    m_names.push_back("Plain");
    EXPECT_EQ("Code label", plain->GetLabel());
    EXPECT_EQ("Code tip", plain->GetTip());
    EXPECT_EQ("Ctrl-K", plain->GetAccelerator());
    EXPECT_EQ(wxColour(255, 0, 0), Pixel(plain->GetIcon()));
    EXPECT_TRUE(plain->GetBadIcon().IsSameAs(Manager().GetBitmap("#Plain")));
}

TEST_F(ActionTest, EmptyIconSettingKeepsTheNameIconAndSetsNoBadIcon)
{
    Counter counter;
    Action* noIcon = Register("NoIcon", counter);
    // The archive has no picture called "NoIcon", so the default is shown. The empty setting does
    // have an effect on the bad icon, of which there is none.
    EXPECT_TRUE(noIcon->GetIcon().IsSameAs(Manager().GetBitmap("")));
    EXPECT_FALSE(noIcon->GetBadIcon().IsOk());

    Action* ownBad = Register("OwnBadIcon", counter);
    EXPECT_TRUE(ownBad->GetIcon().IsSameAs(Manager().GetBitmap("")));
    // The setting names "Plain" without "#", so the bad icon is the red picture itself.
    EXPECT_EQ(wxColour(255, 0, 0), Pixel(ownBad->GetBadIcon()));
}

TEST_F(ActionTest, AnActionWithoutPictureReadsTheDefaultOnlyWhenItIsShown)
{
    // Kept so that it can be put back at the end of the test.
    const wxBitmap stock = Manager().GetBitmap("");
    int made = 0;
    wxImage yellow(2, 2);
    yellow.SetRGB(wxRect(0, 0, 2, 2), 255, 255, 0);
    // Counts how often the default picture is made. It must be made when first shown, not when an
    // action is registered, and then be reused.
    Manager().RegisterBitmap("", [&made, &yellow] {
        ++made;
        return wxBitmap(yellow);
    });
    Counter counter;
    Action* action = Register("Pictureless", counter);
    EXPECT_EQ(0, made) << "registering reads no picture";

    wxToolBar* tools = m_frame->CreateToolBar();
    ASSERT_TRUE(action->AppendToToolbar(tools));
    tools->Realize();
    EXPECT_EQ(1, made);
    const wxToolBarToolBase* tool = tools->FindById(action->GetId());
    ASSERT_TRUE(tool);
    EXPECT_EQ(wxColour(255, 255, 0), Pixel(tool->GetNormalBitmap()));
    EXPECT_EQ(wxColour(255, 255, 0), Pixel(tool->GetDisabledBitmap())) << "no \"#Pictureless\" either";
    EXPECT_TRUE(action->GetIcon().IsSameAs(Manager().GetBitmap("")));
    EXPECT_EQ(1, made);
    // The function registered above refers to local variables of this test, while the manager
    // lives until TearDown. It is therefore replaced before they go out of scope.
    Manager().RegisterBitmap("", stock);
}

TEST_F(ActionTest, TextActionWithoutHandlerStaysEnabled)
{
    m_names.push_back("Search");
    // No handler is given. A text action can be enabled regardless, where one from RegisterAction
    // would need ForceEnabled.
    Action* text = Manager().RegisterText("Search", "find me", nullptr, nullptr);
    ASSERT_TRUE(text);
    EXPECT_EQ("find me", text->GetLabel());
    EXPECT_TRUE(text->IsEnabled());
    text->Enable(false);
    text->Enable(true);
    EXPECT_TRUE(text->IsEnabled());
}

TEST_F(ActionTest, UnmatchedUnlockIsReportedAndLaterUpdatesStillArrive)
{
    Counter counter;
    Action* action = Register("Unmatched", counter);
    auto* button = new wxButton(m_frame, wxID_ANY, "x");
    action->HandleButton(button);
    {
        // Lives only around the unmatched call, which has to give exactly one report.
        ToolkitAsserts asserts;
        action->Unlock();
        EXPECT_EQ(1u, ToolkitAsserts::Messages().size());
    }
    // Shows that the extra Unlock has not upset the lock count: a change made without a lock still
    // reaches the button at once.
    action->SetLabel("After");
    EXPECT_EQ("After", button->GetLabel());
}

TEST_F(ActionTest, MenuItemShowsItsIconOnlyOnceAnIconIsSet)
{
    Counter counter;
    Action* plain = Register("MenuIcon", counter);
    Action* check = Register("MenuCheck", counter);
    check->Checkable(true);
    auto* menu = new wxMenu;
    // The items before and after give the two actions fixed positions, 1 and 2, so that a move
    // would be noticed.
    menu->Append(wxID_ANY, "before");
    auto* bar = new wxMenuBar;
    bar->Append(menu, "Menu");
    m_frame->SetMenuBar(bar);
    ASSERT_TRUE(plain->AppendToMenu(menu));
    ASSERT_TRUE(check->AppendToMenu(menu));
    menu->Append(wxID_ANY, "after");
    EXPECT_FALSE(menu->FindItem(plain->GetId())->GetBitmap().IsOk());

    // Setting an icon must raise no assertion, neither on the plain item nor on the checkable one.
    ToolkitAsserts asserts;
    plain->SetIcon("Blue");
    check->SetIcon("Blue");
    EXPECT_TRUE(ToolkitAsserts::Messages().empty());
    // Looked up after the icon is set, and then used to check that the position and later label
    // changes still belong to this item.
    wxMenuItem* item = menu->FindItem(plain->GetId());
    ASSERT_TRUE(item);
    EXPECT_EQ(wxColour(0, 0, 255), Pixel(item->GetBitmap()));
    // The item keeps its place among the others.
    EXPECT_EQ(item, menu->FindItemByPosition(1));
    EXPECT_EQ(menu->FindItem(check->GetId()), menu->FindItemByPosition(2));
    plain->SetLabel("Renamed");
    EXPECT_EQ("Renamed", item->GetItemLabelText());
}

TEST_F(ActionTest, UntrackedMenuItemsBelongToTheirMenu)
{
    Counter counter;
    Action* action = Register("Untracked", counter);
    wxMenu menu;
    // With true as the last argument the item is added but not followed. Such items may be
    // repeated until a followed one is in the menu; from then on both kinds are refused.
    ASSERT_TRUE(action->InsertIntoMenu(&menu, 0, true));
    ASSERT_TRUE(action->InsertIntoMenu(&menu, 0, true));
    ASSERT_TRUE(action->InsertIntoMenu(&menu, 0));
    EXPECT_EQ(nullptr, action->InsertIntoMenu(&menu, 0));
    EXPECT_EQ(nullptr, action->InsertIntoMenu(&menu, 0, true));
    EXPECT_EQ(3u, menu.GetMenuItemCount());

    action->SetLabel("Tracked");
    // The followed item was inserted last at position 0, so it stands first and is the only one to
    // take the new label.
    EXPECT_EQ("Tracked", menu.FindItemByPosition(0)->GetItemLabelText());
    EXPECT_EQ("Untracked", menu.FindItemByPosition(1)->GetItemLabelText());
    // Removes the followed item and leaves the two others, which the menu owns.
    action->Clear();
    EXPECT_EQ(2u, menu.GetMenuItemCount());
}

TEST_F(ActionTest, ReleasedMenusOfEveryLevelAreNoLongerTouched)
{
    Counter counter;
    Action* top = Register("TopItem", counter);
    Action* nested = Register("NestedItem", counter);
    wxMenu menu;
    auto* sub = new wxMenu;
    auto* subSub = new wxMenu;
    sub->AppendSubMenu(subSub, "deeper");
    menu.AppendSubMenu(sub, "sub");
    top->AppendToMenu(&menu);
    nested->AppendToMenu(subSub);

    // Called for the outermost menu only; the item two levels further down must be forgotten as
    // well.
    Manager().ReleaseMenu(&menu);
    top->SetLabel("changed");
    nested->SetLabel("changed");
    // The old labels prove that neither action still writes to its item.
    EXPECT_EQ("TopItem", menu.FindItem(top->GetId())->GetItemLabelText());
    EXPECT_EQ("NestedItem", subSub->FindItem(nested->GetId())->GetItemLabelText());
    // Forgotten items stay in their menus when the action goes.
    Manager().UnRegisterAction("NestedItem");
    EXPECT_EQ(1u, subSub->GetMenuItemCount());
}

TEST_F(ActionTest, ToolShowsTheIconFromItsCreationAndFollowsTheAction)
{
    Counter counter;
    Action* action = Register("Plain", counter);
    wxToolBar* tools = m_frame->CreateToolBar();
    ASSERT_TRUE(action->AppendToToolbar(tools));
    EXPECT_FALSE(action->AppendToToolbar(tools));
    tools->Realize();
    EXPECT_EQ(wxColour(255, 0, 0), Pixel(tools->FindById(action->GetId())->GetNormalBitmap()));
    // Tip and enabled state reach the tool that is already in the bar, without another Realize.
    action->SetTip("tool tip").Enable(false);
    EXPECT_EQ("tool tip", tools->GetToolShortHelp(action->GetId()));
    EXPECT_FALSE(tools->GetToolEnabled(action->GetId()));

    // A click on a disabled tool calls nothing; once enabled it calls the handler.
    wxCommandEvent click(wxEVT_MENU, action->GetId());
    // Sent straight to the toolbar, so it is the action that has to refuse the click while
    // disabled.
    tools->ProcessWindowEvent(click);
    EXPECT_EQ(0, counter.calls);
    action->Enable(true);
    tools->ProcessWindowEvent(click);
    EXPECT_EQ(1, counter.calls);

    // Read beforehand, because the action is gone once it has been unregistered.
    const long id = action->GetId();
    Manager().UnRegisterAction("Plain");
    m_names.clear();
    EXPECT_EQ(nullptr, tools->FindById(id));
}

TEST_F(ActionTest, GlobalEventStopsAtTheFirstHandlerUnlessSentToAll)
{
    Counter first;
    Counter second;
    Manager().RegisterEventHandler(&first);
    Manager().RegisterEventHandler(&second);
    wxUpdateUIEvent once(0);
    // With false the event ends at the first handler that deals with it. With true each registered
    // handler gets it, so the counts end at 2 and 1.
    EXPECT_TRUE(Manager().ProcessGlobalEvent(once, false));
    EXPECT_EQ(1, first.updates);
    EXPECT_EQ(0, second.updates);
    wxUpdateUIEvent all(0);
    EXPECT_TRUE(Manager().ProcessGlobalEvent(all, true));
    EXPECT_EQ(2, first.updates);
    EXPECT_EQ(1, second.updates);
    // Neither counter binds button events, so the result is false even when the event is sent to
    // all.
    wxCommandEvent nobody(wxEVT_BUTTON, 0);
    EXPECT_FALSE(Manager().ProcessGlobalEvent(nobody, true));
    Manager().UnregisterEventHandler(&first);
    Manager().UnregisterEventHandler(&second);
    EXPECT_EQ(nullptr, first.GetNextHandler());
    EXPECT_EQ(nullptr, second.GetNextHandler());
    EXPECT_EQ(nullptr, Manager().GetAction(-12345));
}

TEST_F(ActionTest, ManagerLeavesTheHandlerChainsItJoinedWhenItGoes)
{
    Counter handler;
    auto* window = new wxWindow(m_frame, wxID_ANY);
    Manager().RegisterEventHandler(&handler);
    // A plain handler is linked in front of the manager, so events it does not handle go on to the
    // manager. Freeing the manager has to undo this link, or the handler would point at a
    // destroyed object.
    EXPECT_EQ(&Manager(), handler.GetNextHandler());
    wxQZ::Manager<ActionManager>::Free();
    EXPECT_EQ(nullptr, handler.GetNextHandler());
    // A window that had the manager on its handler stack gets its own handler back.
    Manager().RegisterEventHandler(window);
    // For a window the manager is pushed onto the handler stack instead, where it becomes the
    // handler that receives the window's events first.
    EXPECT_EQ(&Manager(), window->GetEventHandler());
    wxQZ::Manager<ActionManager>::Free();
    EXPECT_EQ(window, window->GetEventHandler());
}

// The icon set named in the settings: with or without extension, and a damaged one.
class ActionManagerIconsTest : public rtest::WxTest {
protected:
    void TearDown() override
    {
        rtest::WxTest::TearDown();
        FreeSingletons();
    }
};

TEST_F(ActionManagerIconsTest, SetNamedWithExtensionIsFoundWithoutIt)
{
    // The settings say "icons.zip", but the file on disk is called "icons".
    LoadSettings("icons.zip", "icons");
    EXPECT_EQ(wxColour(0, 0, 255), Pixel(ActionManager::Get().GetBitmap("Blue")));
    // The default picture and its "#" form are there besides those of the archive.
    EXPECT_TRUE(ActionManager::Get().HasBitmap("default"));
    EXPECT_TRUE(ActionManager::Get().HasBitmap("#default"));
}

TEST_F(ActionManagerIconsTest, DamagedSetIsLoggedAndMissingSetIsNot)
{
    // Writes an intact archive under a name that the settings do not use, then puts a file that is
    // no archive where they point.
    const std::string dir = WriteSettings("broken.zip", "unused.zip");
    ASSERT_TRUE(rtest::WriteFile(dir + "/broken.zip", "QZ no archive"));
    ASSERT_TRUE(wxQZ::Config::Load(wxString::FromUTF8(dir + "/Resonara.config"), nullptr));
    LogRecorder log;
    // Registered before the manager is made, since loading the icons in Get is what writes the
    // message.
    log.Register();
    ActionManager::Get();
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_EQ(wxQZ::Log::ERROR, log.messages[0].type);
    EXPECT_EQ(wxQZ::Log::CONTEXT_APPLICATION, log.messages[0].context);
    EXPECT_THAT(log.messages[0].text,
        testing::HasSubstr("ActionManager: unable to load icons from archive '" + dir + "/broken.zip'"));
    EXPECT_FALSE(ActionManager::Get().HasBitmap("Blue"));
}

TEST_F(ActionManagerIconsTest, MissingSetLeavesTheFallBacks)
{
    // Nothing is written under the name in the settings, and this counts as having no icon set,
    // not as an error.
    LoadSettings("absent.zip", "unused.zip");
    LogRecorder log;
    log.Register();
    ActionManager& manager = ActionManager::Get();
    EXPECT_TRUE(log.messages.empty());
    wxArrayString names;
    manager.GetBitmaps(names);
    // The list names "default" without its "#" form, although HasBitmap knows both.
    EXPECT_EQ(wxArrayString(1, "default"), names);
    EXPECT_TRUE(manager.GetBitmap("FileOpen").IsSameAs(manager.GetBitmap("")));
}

} // namespace
