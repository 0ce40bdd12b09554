/*
 * Tests the builder that fills a scrolled window with captions on the left and value controls on
 * the right. It keeps a running y: a caption leaves it alone, and a value control moves it down by
 * its real height and a gap. Named controls are found again through getControls(), and their
 * events go to handler methods on one object, here the recorder. After the last control,
 * finishLayout() fits the scroll range to what was added.
 */
#include "UI/LayoutBuilder.h"

#include "LayoutTestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wxQZ/UI/DoubleTextCtrlExtension.h>
#include <wxQZ/UI/TextCtrl.h>

using layouttest::LayoutWindowTest;
using layouttest::Recorder;

namespace {

class LayoutBuilderTest : public LayoutWindowTest {
protected:
    void SetUp() override
    {
        LayoutWindowTest::SetUp();
        // The first number sets where the value column starts, 200 + 5, and the second is the
        // width of a text box.
        builder = std::make_unique<LayoutBuilder>(window, 200, 100);
        // The methods below are run on this object. The recorder counts each kind apart, so an
        // event wired to the wrong handler shows up in the wrong counter.
        builder->setEventHandler(&recorder);
        builder->setChangeHandler(wxEventHandler(Recorder::OnChange));
        builder->setBrowseHandler(wxEventHandler(Recorder::OnBrowse));
        builder->setChoiceHandler(wxEventHandler(Recorder::OnChoice));
        builder->setActionHandler(wxEventHandler(Recorder::OnAction));
    }

    std::unique_ptr<LayoutBuilder> builder;
};

} // namespace

TEST_F(LayoutBuilderTest, RowsStackInTwoColumnsByTheControlsRealHeights)
{
    wxStaticText* caption = builder->addLabel("Length");
    EXPECT_EQ(builder->getY(), 5) << "a caption leaves the row to its value";
    wxQZ::TextCtrl* text = builder->addTextCtrl("L");
    EXPECT_EQ(caption->GetPosition(), wxPoint(5, 5));
    EXPECT_EQ(text->GetPosition(), wxPoint(205, 5));
    EXPECT_EQ(text->GetSize().x, 100);
    EXPECT_GE(text->GetSize().y, 21);
    EXPECT_GE(text->GetSize().y, text->GetBestSize().y) << "a box lower than its best height cuts its text";
    EXPECT_TRUE(text->HasFlag(wxTE_PROCESS_ENTER));
    // Top margin, box height and gap: a box 24 high would put the combo box at 5 + 24 + 5 = 34.
    // Heights are asked from the control because they differ by platform and font.
    const int comboY = 5 + text->GetSize().y + 5;
    EXPECT_EQ(builder->getY(), comboY);

    wxArrayString entries;
    entries.push_back("x");
    wxComboBox* combo = builder->addComboBox("c", entries, true);
    EXPECT_EQ(combo->GetPosition(), wxPoint(205, comboY));
    // A combo box is 18 wider than a text box.
    EXPECT_EQ(combo->GetSize().x, 118);
    EXPECT_TRUE(combo->HasFlag(wxCB_READONLY));
    const int lineY = comboY + combo->GetSize().y + 5;
    EXPECT_EQ(builder->getY(), lineY);

    builder->addSeparator();
    wxStaticLine* line = nullptr;
    for (wxWindow* child : window->GetChildren())
        if (auto* l = dynamic_cast<wxStaticLine*>(child))
            line = l;
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetPosition(), wxPoint(10, lineY));
    EXPECT_EQ(line->GetSize(), wxSize(305, 2));
    // A separator moves the row by a fixed 10, whatever the line's own height.
    EXPECT_EQ(builder->getY(), lineY + 10);

    wxStaticText* value = builder->addInfoRow("Name:", "M1");
    EXPECT_EQ(value->GetPosition(), wxPoint(205, lineY + 10));
    EXPECT_EQ(value->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    // Info rows stand closer together, with a gap of 2 where edit rows have 5.
    EXPECT_EQ(builder->getY(), lineY + 10 + value->GetSize().y + 2);
    EXPECT_TRUE(Label("Name:"));
}

TEST_F(LayoutBuilderTest, AnInfoValueIsWideEnoughForItsWholeBoldText)
{
    const wxString type = "Spherical material interface";
    wxStaticText* value = builder->addInfoRow("Type:", type);
    wxClientDC dc(value);
    // The text has to be measured in the label's own bold font; in a normal weight it could come
    // out narrower and the check would pass too easily.
    dc.SetFont(value->GetFont());
    EXPECT_GE(value->GetSize().x, dc.GetTextExtent(type).x) << "the last letters are not cut";
}

TEST_F(LayoutBuilderTest, TheMapHoldsValueControlsAndTheLastOfTwinNames)
{
    // Five controls are made but only three are mapped: the two named "a" share one entry, and the
    // file button has no entry of its own.
    wxQZ::TextCtrl* first = builder->addTextCtrl("a");
    wxQZ::TextCtrl* second = builder->addNumberCtrl("a");
    wxButton* browse = builder->addFileButton(second);
    wxStaticText* value = builder->addValueLabel("Bs*1000");
    wxButton* action = builder->addButton("Brewster", "Set to Brewster angle ...");

    EXPECT_TRUE(first->IsShown()) << "the first control stays on screen";
    const auto& controls = builder->getControls();
    EXPECT_EQ(controls.size(), 3u);
    EXPECT_EQ(controls.at("a"), second);
    EXPECT_EQ(controls.at("Bs*1000"), value);
    EXPECT_EQ(controls.at("Brewster"), action);
    EXPECT_EQ(action->GetLabel(), "Set to Brewster angle ...");
    // The extension is what sets a number box apart from a plain text box, and it must be attached
    // just once.
    ASSERT_EQ(second->extensions().size(), 1u);
    EXPECT_TRUE(dynamic_cast<wxQZ::DoubleTextCtrlExtension*>(second->extensions()[0].get()));

    // The button carries its text box as client data, so a browse handler can tell which box to
    // fill.
    EXPECT_EQ(browse->GetClientData(), second);
    // GetRight() is the last pixel inside the box, so the button touches it: a box at 205 with
    // width 100 ends at 304, and the button starts at 305.
    EXPECT_EQ(browse->GetPosition(), wxPoint(second->GetRect().GetRight() + 1, second->GetPosition().y));
    EXPECT_GE(browse->GetSize().y, 21);
    EXPECT_EQ(browse->GetLabel(), "...");
}

TEST_F(LayoutBuilderTest, ClicksAndChoicesReachTheirHandlerMethods)
{
    wxQZ::TextCtrl* edit = builder->addTextCtrl("file");
    wxButton* browse = builder->addFileButton(edit);
    wxButton* action = builder->addButton("Brewster", "Brewster");
    wxComboBox* combo = builder->addComboBox("material", wxArrayString(), false);

    // A hand-made event has no event object until one is set, and a handler asking for the sender
    // would get null. ProcessEvent runs the handlers before it returns, so the counters can be
    // read at once.
    const auto send = [](wxWindow* w, wxEventType type) {
        wxCommandEvent event(type, w->GetId());
        event.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(event);
    };
    send(browse, wxEVT_BUTTON);
    EXPECT_EQ(recorder.browses, 1);
    EXPECT_EQ(recorder.last, browse);
    send(action, wxEVT_BUTTON);
    EXPECT_EQ(recorder.actions, 1);
    send(combo, wxEVT_COMBOBOX);
    send(combo, wxEVT_TEXT_ENTER);
    // Picking an entry and pressing Enter both count as a choice; leaving the combo box is
    // reported as a change instead.
    EXPECT_EQ(recorder.choices, 2);
    layouttest::LoseFocus(combo);
    EXPECT_EQ(recorder.changes, 1);
    EXPECT_EQ(recorder.last, combo);
}

TEST_F(LayoutBuilderTest, ANumberBoxReportsCommittedEditsOnly)
{
    wxQZ::TextCtrl* number = builder->addNumberCtrl("L");
    // Sets the committed value that later edits are compared with, and reports no change itself.
    number->SetValue("1");

    number->wxTextCtrl::ChangeValue("1");
    number->wxTextCtrl::ChangeValue("12");
    EXPECT_EQ(recorder.changes, 0) << "keystrokes are no edits";
    layouttest::PressKey(number, WXK_RETURN);
    EXPECT_EQ(recorder.changes, 1);
    EXPECT_EQ(recorder.last, number);
    layouttest::PressKey(number, WXK_RETURN);
    EXPECT_EQ(recorder.changes, 1) << "nothing new to commit";

    // The cursor is put at a known place before stepping. Up and Down each commit at once, and
    // together they lead back to "12".
    number->SetInsertionPoint(1);
    layouttest::PressKey(number, WXK_UP);
    EXPECT_EQ(recorder.changes, 2);
    layouttest::PressKey(number, WXK_DOWN);
    EXPECT_EQ(recorder.changes, 3);
    EXPECT_EQ(number->GetValue(), "12");

    layouttest::LoseFocus(number);
    EXPECT_EQ(recorder.changes, 3) << "leaving an unchanged field";
    // Unfinished input such as "1e" is still reported on leaving the box, so a change handler must
    // cope with text that is no complete number.
    number->wxTextCtrl::ChangeValue("1e");
    layouttest::LoseFocus(number);
    EXPECT_EQ(recorder.changes, 4);

    // The second argument is the default that Escape returns to.
    number->SetValue("7", "5");
    layouttest::PressKey(number, WXK_ESCAPE);
    EXPECT_EQ(recorder.changes, 5) << "Escape puts the default back";
    EXPECT_EQ(number->GetValue(), "5");
}

TEST_F(LayoutBuilderTest, FinishingSetsTheScrollRangeFromAllChildren)
{
    builder->finishLayout();
    EXPECT_EQ(window->GetVirtualSize(), window->GetClientSize()) << "nothing to scroll on an empty window";
    int x = 0, y = 0;
    window->GetScrollPixelsPerUnit(&x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);

    // Moves the next row far down, so that the content is likely to be taller than the window.
    builder->setY(1000);
    wxQZ::TextCtrl* far = builder->addTextCtrl("far");
    // Finishing again after adding controls is allowed and works out the range anew.
    builder->finishLayout();
    const wxRect r = far->GetRect();
    // The height ends exactly at the lowest control, while the width is only bounded from below
    // because the window may be wider than its content.
    EXPECT_EQ(window->GetVirtualSize().y, r.GetBottom());
    EXPECT_GE(window->GetVirtualSize().x, r.GetRight());

    builder.reset();
    EXPECT_TRUE(far->IsShown()) << "the controls belong to the window";
}
