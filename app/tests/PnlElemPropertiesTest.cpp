/*
 * Checks the pane that shows the selected element, or the document when no element is selected:
 * its editors, computed information rows, condition page and summary list. A test loads a
 * document, selects something in it and reaches the fields through the pane's maps, by parameter
 * name or, for information, by formula. An edit goes from the field to the element's parameter as
 * one step in the history of the element's own document, either when it is committed or when
 * another selection finds it pending. Changes made elsewhere come back into the fields by a
 * refresh. Where the look is tested, sizes and scroll positions may arrive only on a later turn of
 * the event loop, so those tests pump events until they do.
 */
#include "UI/PnlElemProperties.h"

#include "FileManagerTestSupport.h"
#include "LayoutTestSupport.h"
#include "PanelTestSupport.h"
#include "UI/PnlElemPropList.h"
#include "UI/PropertiesLayoutBuilder.h"
#include "edit/CMD_RemoveElements.h"

#include <ResonaraModel/ABCDFile.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <rtest/KeyPress.h>
#include <rtest/TestHome.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wxQZ/Config.h>
#include <wxQZ/UI/TextCtrl.h>

using paneltest::ElementPanelTest;

namespace {

// The width in pixels that the user gave the caption column. The settings are shared by the whole
// process, so a test that sets this has to remove it again.
const char* const CaptionWidthKey = "/layout/PnlElemProperties/captionWidth";

// Elements whose layouts hold long captions: a bool, choices, numbers and info rows.
const char* const LongCaptions
    = "<elem typeid=\"Elem_Toroid\" id=\"2\" name=\"M\"/>\n"
      "<elem typeid=\"Elem_SphericalMaterialInterface\" id=\"3\" name=\"I\"/>\n"
      "<elem typeid=\"Elem_ThinLens\" id=\"4\" name=\"L\" R1=\"100\" R2=\"-224.8154949301234\"/>\n";

// The texts in the caption column of the "Properties" page.
std::vector<wxStaticText*> Captions(const wxWindow* page)
{
    // A caption is known only by its left edge at 5, which leaves out texts in the value column.
    // If that margin changed, nothing would be found, so tests also check that captions turned up.
    std::vector<wxStaticText*> captions;
    for (wxWindow* child : page->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->GetPosition().x == 5)
            captions.push_back(text);
    return captions;
}

// Where the value column of the page starts.
int ValueColumn(const PnlElemProperties& panel)
{
    // Positions are relative to the parent, so controls on other pages, such as the condition
    // field, must not count. INT_MAX comes back when the page has no control.
    int x = INT_MAX;
    for (const auto& [name, window] : panel.GetControls())
        if (window->GetParent() == panel.GetPropertiesPage())
            x = std::min(x, window->GetPosition().x);
    return x;
}

// The character at the left edge of a field, what the user reads first, once the field
// has scrolled to show its start (the toolkit does that on a later turn).
long FirstVisible(wxTextCtrl* field)
{
    // Stays -1 if the field is never hit. After a timeout the last character found is returned, so
    // the caller's comparison with 0 fails and shows where the field stood.
    long first = -1;
    rtest::PumpUntil(
        [&] {
            return field->IsShownOnScreen()
                && field->HitTest(wxPoint(1, field->GetSize().y / 2), &first) != wxTE_HT_UNKNOWN
                && first == 0;
        },
        3000);
    return first;
}

// Raises `destroyed` when the window is destroyed.
void WatchDestruction(wxWindow* window, bool& destroyed)
{
    // A destroy event also travels up from child windows, so only one sent by the window itself
    // counts. Skip lets the toolkit's own handling go on. The flag is held by reference and has to
    // outlive the window.
    window->Bind(wxEVT_DESTROY, [window, &destroyed](wxWindowDestroyEvent& event) {
        destroyed = destroyed || event.GetEventObject() == window;
        event.Skip();
    });
}

// Two elements of one kind, which therefore share a set of editors, with different lengths so that
// a value shown for or written to the wrong one stands out.
const char* const Spaces = "<elem typeid=\"Elem_Space\" id=\"2\" name=\"S1\" L=\"1000\" index=\"1\"/>\n"
                           "<elem typeid=\"Elem_Space\" id=\"3\" name=\"S2\" L=\"500\" index=\"1\"/>\n";

} // namespace

class PnlElemPropertiesTest : public ElementPanelTest {
protected:
    // The base class goes first, since the frame comes from it. The frame owns the pane, and
    // Layout gives the pane its size before anything is selected.
    void SetUp() override
    {
        ElementPanelTest::SetUp();
        panel = new PnlElemProperties(frame);
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        frame->GetSizer()->Add(panel, 1, wxEXPAND);
        frame->Layout();
    }

    // Gives null when no control has the name or the control is no text editor, so tests can ask
    // for absence as well. Look the editor up again after the page may have been rebuilt, as an
    // earlier pointer can then be dead.
    wxQZ::TextCtrl* Editor(const wxString& name) const
    {
        const auto& controls = panel->GetControls();
        const auto found = controls.find(name);
        return found == controls.end() ? nullptr : dynamic_cast<wxQZ::TextCtrl*>(found->second);
    }

    // The key is the formula, not the caption. The text for an absent row is no number, so a
    // conversion fails and the message shows why.
    wxString Info(const wxString& formula) const
    {
        const auto& info = panel->GetInfoControls();
        const auto found = info.find(formula);
        auto* label = found == info.end() ? nullptr : dynamic_cast<wxStaticText*>(found->second);
        return label ? label->GetLabel() : wxString("(none)");
    }

    PnlElemProperties* panel = nullptr;
};

TEST_F(PnlElemPropertiesTest, TheSameElementAgainKeepsTheEditorsAndForceRebuildsThem)
{
    ABCDFile* file = Load("a.abcd", Spaces);
    ABCD::Element* s1 = file->FindElementById(2);
    Select(file, s1);
    wxQZ::TextCtrl* editor = Editor("L");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->GetValue(), "1000");
    bool destroyed = false;
    WatchDestruction(editor, destroyed);
    Select(file, s1);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(Editor("L"), editor);
    // The third argument forces a rebuild even for the element already shown. The old pointer is
    // dead afterwards, which is why the next line looks the editor up anew.
    panel->SetElement(file, s1, true);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Editor("L")->GetValue(), "1000");
}

TEST_F(PnlElemPropertiesTest, AnotherElementOfTheKindShownKeepsTheEditorsWithItsOwnValues)
{
    ABCDFile* file = Load("a.abcd",
        "<elem typeid=\"Elem_Space\" id=\"2\" name=\"S1\" L=\"1,5\" index=\"1\"/>\n"
        "<elem typeid=\"Elem_Space\" id=\"3\" name=\"S2\" L=\"500\" index=\"1\" condition=\"1\"/>\n"
        "<elem typeid=\"Elem_Toroid\" id=\"4\" name=\"M\"/>\n");
    const wxColour lightRed(255, 200, 200);
    ABCD::Element* s1 = file->FindElementById(2);
    Select(file, s1);
    wxQZ::TextCtrl* editor = Editor("L");
    ASSERT_TRUE(editor);
    // "1,5" cannot be evaluated, and a field with such a text is light red.
    EXPECT_EQ(editor->GetBackgroundColour(), lightRed);
    bool destroyed = false;
    WatchDestruction(editor, destroyed);
    // An edit left pending in S1's page goes to S1, as one step.
    Editor("index")->wxTextCtrl::ChangeValue("1.5");

    // The pending 1.5 has to be committed before the shared editors take S2's values; the other
    // way round it would be lost or end up in S2.
    Select(file, file->FindElementById(3));
    EXPECT_FALSE(destroyed);
    ASSERT_EQ(Editor("L"), editor);
    EXPECT_EQ(editor->GetValue(), "500");
    // The colour belongs to the text, not to the window, so S1's red must not stay on the reused
    // editor.
    EXPECT_NE(editor->GetBackgroundColour(), lightRed);
    EXPECT_EQ(Editor("index")->GetValue(), "1");
    EXPECT_EQ(panel->GetNameLabel()->GetLabel(), "S2");
    const auto condition = panel->GetControls().find("condition");
    ASSERT_NE(condition, panel->GetControls().end());
    EXPECT_EQ(static_cast<wxTextCtrl*>(condition->second)->GetValue(), "1");
    EXPECT_EQ(Parameter(s1, "index"), "1.5");
    // One step, for the pending index. Filling the editors with S2's values must not count as an
    // edit.
    EXPECT_EQ(History(file).GetCommands().size(), 1u);

    // An edit now goes to S2.
    Type(Editor("L"), "750");
    EXPECT_EQ(Parameter(file->FindElementById(3), "L"), "750");
    EXPECT_EQ(Parameter(s1, "L"), "1,5");

    // Another kind gets editors of its own.
    Select(file, file->FindElementById(4));
    // A Toroid has other parameters than a space, so here the page is rebuilt and the watched
    // editor goes.
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(Editor("L"));
    EXPECT_TRUE(Editor("R_s"));
}

TEST_F(PnlElemPropertiesTest, EachCommittedEditIsOneUndoStep)
{
    ABCDFile* file = Load("a.abcd", Spaces);
    ABCD::Element* s1 = file->FindElementById(2);
    Select(file, s1);
    wxCommandProcessor& history = History(file);

    // Typing alone changes nothing; Return commits.
    Editor("L")->wxTextCtrl::ChangeValue("25");
    Editor("L")->wxTextCtrl::ChangeValue("250");
    EXPECT_EQ(Parameter(s1, "L"), "1000");
    layouttest::PressKey(Editor("L"), WXK_RETURN);
    EXPECT_EQ(Parameter(s1, "L"), "250");
    EXPECT_EQ(history.GetCommands().size(), 1u);
    EXPECT_EQ(history.GetCurrentCommand()->GetName(), "change parameter");

    // The same text again is no step; a stepping key is one.
    Type(Editor("L"), "250");
    EXPECT_EQ(history.GetCommands().size(), 1u);
    // The caret stands behind the 2 of 250, the hundreds digit, so the Up key adds 100 and gives
    // 350.
    Editor("L")->SetInsertionPoint(1);
    layouttest::PressKey(Editor("L"), WXK_UP);
    EXPECT_EQ(Parameter(s1, "L"), "350");
    EXPECT_EQ(history.GetCommands().size(), 2u);

    // The first undo takes back the key's step, 350 to 250, the second the typed edit, 250 to
    // 1000. The editor follows without a new selection.
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Parameter(s1, "L"), "1000");
    EXPECT_EQ(Editor("L")->GetValue(), "1000");
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(Editor("L")->GetValue(), "250");
}

TEST_F(PnlElemPropertiesTest, APendingEditGoesToThePreviousElementAndItsOwnDocument)
{
    ABCDFile* a = Load("a.abcd", Spaces);
    ABCDFile* b = Load("b.abcd", Spaces);
    Select(a, a->FindElementById(2));
    Editor("L")->wxTextCtrl::ChangeValue("333");
    // Makes B active while A's edit is still pending, so a commit that went by the active document
    // would land in B.
    ASSERT_TRUE(manager().Activate(wxString::FromUTF8(Path("b.abcd"))));
    Select(b, b->FindElementById(3));
    EXPECT_EQ(Parameter(a->FindElementById(2), "L"), "333");
    // Both documents use the same ids, so an element looked up by id in the wrong document would
    // show the 333 here.
    EXPECT_EQ(Parameter(b->FindElementById(2), "L"), "1000");
    EXPECT_EQ(History(a).GetCommands().size(), 1u);
    EXPECT_TRUE(History(b).GetCommands().empty());

    // With A gone, B's history holds nothing of A's.
    ASSERT_TRUE(manager().Close(wxString::FromUTF8(Path("a.abcd")), ABCDFileManager::CLOSE_FORCE));
    // A step on an element of A left in B's history would point at an element destroyed with A.
    EXPECT_FALSE(History(b).CanUndo());
    Type(Editor("L"), "7");
    ASSERT_TRUE(History(b).Undo());
    EXPECT_EQ(Parameter(b->FindElementById(3), "L"), "500");
}

TEST_F(PnlElemPropertiesTest, AnotherDocumentKeepsTheEditorsWithItsOwnValuesAndSummary)
{
    ABCDFile* a = Load("a.abcd", Spaces);
    ABCDFile* b = Load("b.abcd", "<elem typeid=\"Elem_Space\" id=\"2\" name=\"T\" L=\"7\" index=\"1\"/>\n");
    // Set directly on the documents, not by a command, so the histories start empty and the counts
    // below cover only edits made in the pane.
    a->SetParameter("description", "first");
    b->SetParameter("description", "second");
    // A null element selects the document itself.
    Select(a, nullptr);
    wxQZ::TextCtrl* editor = Editor("description");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->GetValue(), "first");
    bool destroyed = false;
    WatchDestruction(editor, destroyed);
    // An edit left pending in A's page goes to A.
    editor->wxTextCtrl::ChangeValue("first, edited");

    Select(b, nullptr);
    EXPECT_FALSE(destroyed);
    ASSERT_EQ(Editor("description"), editor);
    EXPECT_EQ(editor->GetValue(), "second");
    EXPECT_EQ(panel->GetFile(), b);
    EXPECT_EQ(Parameter(a, "description"), "first, edited");
    EXPECT_EQ(History(a).GetCommands().size(), 1u);
    EXPECT_TRUE(History(b).GetCommands().empty());
    // The summary is B's.
    panel->GetNotebook()->SetSelection(2);
    const std::vector<ABCDDoubleCtrl*> rows = panel->GetPropList()->GetShownRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->GetNameLabel()->GetLabel(), "T");

    // An edit now goes to B.
    Type(editor, "second, edited");
    EXPECT_EQ(Parameter(b, "description"), "second, edited");
    EXPECT_EQ(Parameter(a, "description"), "first, edited");

    // An element of B gets editors of its own.
    Select(b, b->FindElementById(2));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Editor("L")->GetValue(), "7");
}

TEST_F(PnlElemPropertiesTest, OnlyChangedValuesRefreshTheEditors)
{
    ABCDFile* file = Load("a.abcd", Spaces);
    ABCD::Element* s1 = file->FindElementById(2);
    Select(file, s1);
    // Setting the parameter directly does not refresh the pane, so the editor goes on showing 1000
    // until a suitable notice arrives.
    s1->SetParameter("L", "42");
    // The notice is taken as a number, not as a set of bits: 3 contains the bit of 1 and still
    // must not refresh the editors.
    for (const int flags : { 2, 3 }) {
        manager().SetModified(file, flags);
        EXPECT_EQ(Editor("L")->GetValue(), "1000") << flags;
    }
    manager().SetModified(file, 1);
    EXPECT_EQ(Editor("L")->GetValue(), "42");
}

TEST_F(PnlElemPropertiesTest, TheDocumentShownAloneHasItsOwnEditorsOnly)
{
    ABCDFile* file = Load("a.abcd", Spaces);
    Select(file, nullptr);
    EXPECT_EQ(panel->GetFile(), file);
    // Only the description remains: there are no information rows, and page 1, which holds an
    // element's condition, is empty.
    ASSERT_EQ(panel->GetControls().size(), 1u);
    EXPECT_TRUE(Editor("description"));
    EXPECT_TRUE(panel->GetInfoControls().empty());
    EXPECT_TRUE(panel->GetNotebook()->GetPage(1)->GetChildren().empty());
    Type(Editor("description"), wxString::FromUTF8("Spiegel \xC2\xB5"));
    std::string description;
    file->GetParameter("description", description, false);
    EXPECT_EQ(description, "Spiegel \xC2\xB5");
    EXPECT_EQ(History(file).GetCommands().size(), 1u);
}

TEST_F(PnlElemPropertiesTest, AFailingTextIsRedWheneverItIsShownAndToldOnce)
{
    // Made before the document is loaded, so that warnings given during loading are collected too.
    filetest::ApplicationLog log;
    ABCDFile* file = Load("bad.abcd",
        "<elem typeid=\"Elem_Space\" id=\"2\" name=\"Arm\" L=\"1,5\" index=\"1\"/>\n"
        "<elem typeid=\"Group\" id=\"3\" name=\"G\" f=\"\"><vars><double name=\"f\" default=\"250\"/></vars>"
        "<elem typeid=\"Elem_Space\" id=\"4\" name=\"Inner\" L=\"f\" index=\"1\"/></elem>\n");
    const wxColour lightRed(255, 200, 200);
    // The second round shows both elements again: the fields have to be red again, while the
    // warnings stay at the two of the first round.
    for (int shown = 0; shown < 2; ++shown) {
        SCOPED_TRACE(shown);
        Select(file, file->FindElementById(2));
        ASSERT_TRUE(Editor("L"));
        EXPECT_EQ(Editor("L")->GetValue(), "1,5");
        EXPECT_EQ(Editor("L")->GetBackgroundColour(), lightRed);
        Select(file, file->FindElementById(3));
        ASSERT_TRUE(Editor("f"));
        EXPECT_EQ(Editor("f")->GetBackgroundColour(), lightRed);
    }
    // Positions count from 0, so in "1,5" the comma is at 1 and the rest from there is reported.
    // The group stores an empty f, which is a text of its own: the default of 250 does not step
    // in, and the warning says there is no formula.
    const std::vector<std::string> told = {
        "WARNING bad.abcd: element 'Arm': parameter 'L' = '1,5' is not used: Position 1: extra characters "
        "',5'",
        "WARNING bad.abcd: element 'G': parameter 'f' = '' is not used: no formula",
    };
    EXPECT_EQ(log.Warnings(), told);

    // The user's text stays theirs; a new failing text is told, a good one is not.
    Select(file, file->FindElementById(2));
    Type(Editor("L"), "2,5");
    EXPECT_EQ(Parameter(file->FindElementById(2), "L"), "2,5");
    EXPECT_EQ(Editor("L")->GetBackgroundColour(), lightRed);
    Type(Editor("L"), "250");
    EXPECT_NE(Editor("L")->GetBackgroundColour(), lightRed);
    // The third warning is for "2,5". The valid 250 typed after it adds none.
    ASSERT_EQ(log.Warnings().size(), 3u);
    EXPECT_EQ(log.Warnings()[2],
        "WARNING bad.abcd: element 'Arm': parameter 'L' = '2,5' is not used: Position 1: extra characters "
        "',5'");
}

TEST_F(PnlElemPropertiesTest, ThinLensInformationIsItsFocalLengthAtTheTypedWavelength)
{
    ABCDFile* file = Load("a.abcd",
        "<elem typeid=\"Elem_ThinLens\" id=\"2\" name=\"L1\" R1=\"1000\" R2=\"-1000\" material=\"Fused "
        "Silica\"/>\n"
        "<elem typeid=\"Elem_ThinLens\" id=\"3\" name=\"L2\" R1=\"500\" R2=\"-500\" material=\"Fused "
        "Silica\"/>\n");
    Select(file, file->FindElementById(2));
    // Lens maker's equation 1/f = (n - 1)(1/R1 - 1/R2) with n(800 nm) = 1.453317 from
    // Malitson's Sellmeier fit of fused silica: f = 1102.98 mm (tests/data/thin_lens_focal.py).
    double f = 0;
    // Reads the number with a decimal point whatever the locale of the machine.
    ASSERT_TRUE(Info("-1000/Cs").ToCDouble(&f)) << Info("-1000/Cs");
    EXPECT_NEAR(f, 1102.98, 0.01);

    // At 1064 nm, n = 1.449631: f = 1112.02 mm; the next element keeps the wavelength.
    Type(dynamic_cast<wxQZ::TextCtrl*>(panel->GetInfoControls().at("wavelength")), "1064");
    ASSERT_TRUE(Info("-1000/Cs").ToCDouble(&f));
    EXPECT_NEAR(f, 1112.02, 0.01);
    Select(file, file->FindElementById(3));
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(panel->GetInfoControls().at("wavelength"))->GetValue(), "1064");
    ASSERT_TRUE(Info("-1000/Cs").ToCDouble(&f));
    // Both radii are half those of the first lens, so the focal length is half as well: 1112.02 /
    // 2 = 556.01.
    EXPECT_NEAR(f, 556.01, 0.01);
}

TEST_F(PnlElemPropertiesTest, AFlatMirrorsFocalLengthReadsAsDocumentsWriteAFlatSurface)
{
    // f = -R/2: a flat mirror's focal length is infinite, a mirror of R = 2000 mm focuses
    // at 1000 mm (the formula's sign: -1000/C with C = -2/R per metre).
    ABCDFile* file = Load("a.abcd",
        "<elem typeid=\"Elem_Toroid\" id=\"2\" name=\"Flat\" R_s=\"INF\" R_t=\"INF\" alpha=\"0\"/>\n"
        "<elem typeid=\"Elem_Toroid\" id=\"3\" name=\"Curved\" R_s=\"2000\" R_t=\"INF\" alpha=\"0\"/>\n");
    Select(file, file->FindElementById(2));
    // The curvature is zero here and the formula divides by it; the row has to show the infinite
    // result as INF, the way the document writes the radius.
    EXPECT_EQ(Info("-1000/Cs"), "INF");
    EXPECT_EQ(Info("-1000/Ct"), "INF");
    Select(file, file->FindElementById(3));
    // R is 2 m, so C = -2/2 = -1 and -1000/-1 = 1000.
    EXPECT_EQ(Info("-1000/Cs"), "1000");
    EXPECT_EQ(Info("-1000/Ct"), "INF");
}

TEST_F(PnlElemPropertiesTest, ValueFieldsGrowWithThePaneWholeAndApart)
{
    ABCDFile* file = Load("a.abcd",
        "<elem typeid=\"Elem_Toroid\" id=\"2\" name=\"M\" transmit=\"0\"/>\n"
        "<elem typeid=\"Elem_ThinLens\" id=\"3\" name=\"L\" material=\"Fused Silica\"/>\n");
    const wxWindow* page = panel->GetPropertiesPage();
    // Measuring the narrowest field lets one number speak for all: when it has grown by the
    // expected amount, no field was left behind.
    auto narrowestField = [&] {
        int narrowest = INT_MAX;
        for (const auto& [name, window] : panel->GetControls())
            if (window->GetParent() == page)
                narrowest = std::min(narrowest, window->GetSize().x);
        return narrowest;
    };
    // Every window of the page but the captions lies whole inside the page and overlaps
    // no other.
    auto expectWholeAndApart = [&](const char* when) {
        const wxRect inside(wxPoint(0, 0), page->GetClientSize());
        std::vector<wxRect> rects;
        for (const wxWindow* child : page->GetChildren())
            if (!dynamic_cast<const wxStaticText*>(child))
                rects.push_back(child->GetRect());
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_TRUE(inside.Contains(rects[i])) << when << " " << rects[i].x << "+" << rects[i].width;
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(rects[i].Intersects(rects[j])) << when << " " << i << " " << j;
        }
    };
    for (ABCD::Element* element : { file->FindElementById(2), file->FindElementById(3) }) {
        frame->SetClientSize(500, 600);
        frame->Layout();
        Select(file, element);
        ASSERT_EQ(panel->GetElement(), element);
        // The new size reaches the page on a later turn, and measuring earlier could take the old
        // width for the narrow one.
        ASSERT_TRUE(rtest::PumpUntil([&] { return page->GetClientSize().x <= 500; }));
        const int narrow = narrowestField();
        expectWholeAndApart("narrow");
        frame->SetClientSize(900, 600);
        frame->Layout();
        // The frame gains 400 pixels, from 500 to 900; the fields have to take at least 390 of
        // them, which leaves ten for rounding and borders.
        EXPECT_TRUE(rtest::PumpUntil([&] { return narrowestField() >= narrow + 390; }))
            << narrowestField() << " after " << narrow;
        expectWholeAndApart("wide");
    }
}

TEST_F(PnlElemPropertiesTest, AnActionButtonRunsTheElementsActionAsOneUndoStepAndShowsItsResult)
{
    ABCDFile* file = Load("a.abcd",
        "<elem typeid=\"Elem_Plate\" id=\"2\" name=\"P\" alpha=\"0\" length=\"1\" index=\"1.5\"/>\n");
    ABCD::Element* plate = file->FindElementById(2);
    Select(file, plate);
    wxCommandProcessor& history = History(file);
    Editor("alpha")->wxTextCtrl::ChangeValue("10");
    layouttest::PressKey(Editor("alpha"), WXK_RETURN);
    ASSERT_EQ(Parameter(plate, "alpha"), "10");

    auto* button = dynamic_cast<wxButton*>(panel->GetControls().at("Brewster"));
    ASSERT_TRUE(button);
    // Imitates a click. The event object is set because an event built by hand does not carry its
    // button by itself.
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
    const auto shownAlpha = [&](double expected) {
        // The editor is looked up on every turn, since the page may be rebuilt while waiting. The
        // tolerance covers the rounding of the text shown.
        return rtest::PumpUntil([&] {
            double alpha = 0;
            wxQZ::TextCtrl* editor = Editor("alpha");
            return editor && editor->GetValue().ToCDouble(&alpha) && std::abs(alpha - expected) < 1e-3;
        });
    };
    // Brewster's angle atan(1.5) = 56.3099 degrees.
    EXPECT_TRUE(shownAlpha(56.3099));
    // The angle is stored with six significant digits.
    EXPECT_EQ(Parameter(plate, "alpha"), "56.3099");
    EXPECT_EQ(Parameter(plate, "index"), "1.5");
    // The typed 10 is the first step and the action the second, however the action writes its
    // result.
    ASSERT_EQ(history.GetCommands().size(), 2u);

    // Undo gives back the typed angle, not the one before it, and redo the action's.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Parameter(plate, "alpha"), "10");
    EXPECT_TRUE(shownAlpha(10));
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(Parameter(plate, "alpha"), "56.3099");
    EXPECT_TRUE(shownAlpha(56.3099));
}

TEST_F(PnlElemPropertiesTest, TheParameterOfAWindowIsThatOfItsNearestEditor)
{
    ABCDFile* file = Load("a.abcd", Spaces);
    EXPECT_EQ(panel->GetParameterOfWindow(frame), "");
    Select(file, file->FindElementById(2));
    EXPECT_EQ(panel->GetParameterOfWindow(Editor("L")), "L");
    // The field of the "Condition" page stands beside the editor of the same name.
    wxWindow* conditionPage = panel->GetNotebook()->GetPage(1);
    ASSERT_FALSE(conditionPage->GetChildren().empty());
    EXPECT_EQ(panel->GetParameterOfWindow(conditionPage->GetChildren().back()), "condition");
    // The page itself lies around the editors and belongs to none, so it gives an empty name, as
    // does a window outside the pane.
    EXPECT_EQ(panel->GetParameterOfWindow(panel->GetPropertiesPage()), "");
    EXPECT_EQ(panel->GetParameterOfWindow(frame), "");
}

TEST_F(PnlElemPropertiesTest, ARemovedElementIsNeverTouchedAndTheDocumentIsShown)
{
    ABCDFile* file = Load("a.abcd", Spaces);
    Select(file, file->FindElementById(3));
    ASSERT_EQ(panel->GetPropList()->GetRowCount(), 2u);
    // Leaves an edit pending on the very element that is removed next.
    Editor("L")->wxTextCtrl::ChangeValue("77");
    ASSERT_TRUE(
        manager().PushCommand(new CMD_RemoveElements({ file->FindElementById(3) }, file), wxString()));
    // With its element gone, the pane falls back to the document, and the summary loses the row
    // without a call from the test.
    EXPECT_EQ(panel->GetFile(), file);
    EXPECT_EQ(panel->GetElement(), nullptr);
    EXPECT_EQ(panel->GetPropList()->GetRowCount(), 1u);
    // A later value change anywhere refreshes what is shown now.
    manager().SetModified(file, 1);
    ASSERT_TRUE(History(file).Undo());
    // The element comes back with 500, not 77: the pending text was not written into it on its
    // removal.
    EXPECT_EQ(Parameter(file->FindElementById(3), "L"), "500");
    EXPECT_EQ(panel->GetPropList()->GetRowCount(), 2u);
}

TEST_F(PnlElemPropertiesTest, CaptionsAreShownWholeWithTheirTextAsTip)
{
    ABCDFile* file = Load("a.abcd", LongCaptions);
    for (const std::uint32_t id : { 2u, 3u, 4u }) {
        Select(file, file->FindElementById(id));
        const int valueX = ValueColumn(*panel);
        const std::vector<wxStaticText*> captions = Captions(panel->GetPropertiesPage());
        // Makes sure that the loop below has captions to look at.
        ASSERT_GT(captions.size(), 4u) << id;
        for (const wxStaticText* caption : captions) {
            const wxString text = caption->GetLabel();
            const int needed = caption->GetTextExtent(text).x;
            EXPECT_GE(caption->GetSize().x, needed) << text;
            // Judged by the width of the text, not of the window, so a caption cannot run into the
            // values even where its window is wide enough.
            EXPECT_LT(caption->GetPosition().x + needed, valueX) << text;
            // These two lines are left out of the check on tips.
            if (text != "Name:" && text != "Type:") {
                EXPECT_EQ(caption->GetToolTipText(), text);
            }
        }
    }
}

TEST_F(PnlElemPropertiesTest, ACaptionTooLongForThePaneIsCutAndTheValuesStayInSight)
{
    frame->SetClientSize(500, 600);
    frame->Layout();
    ABCDFile* file = Load("a.abcd", LongCaptions);
    Select(file, file->FindElementById(3));
    const wxWindow* page = panel->GetPropertiesPage();
    ASSERT_TRUE(rtest::PumpUntil([&] { return page->GetClientSize().x <= 500; }));
    // Goes to another kind of element and back, so that the page is built anew now that the narrow
    // size has arrived.
    Select(file, file->FindElementById(2));
    Select(file, file->FindElementById(3));
    const int width = page->GetClientSize().x;
    for (const auto& [name, control] : panel->GetControls())
        if (control->GetParent() == page) {
            EXPECT_LE(control->GetPosition().x + control->GetSize().x, width) << name;
        }
    const wxString longest = "Material after (empty: back to the medium before the entry)";
    bool cut = false;
    for (const wxStaticText* caption : Captions(page))
        if (caption->GetLabel() == longest) {
            cut = true;
            // The window is narrower than its text, so the end is cut off; the label and the tip
            // still hold all of it.
            EXPECT_LT(caption->GetSize().x, caption->GetTextExtent(longest).x);
            EXPECT_EQ(caption->GetToolTipText(), longest);
        }
    EXPECT_TRUE(cut);
}

TEST_F(PnlElemPropertiesTest, TheWheelOverAListScrollsThePaneAndNeverPicksAnEntry)
{
    // A pane lower than the page, so that there is something to scroll.
    frame->SetClientSize(600, 200);
    frame->Layout();
    ABCDFile* file = Load("a.abcd", LongCaptions);
    ABCD::Element* surface = file->FindElementById(3);
    Select(file, surface);
    wxScrolledWindow* page = panel->GetPropertiesPage();
    auto* list = dynamic_cast<wxComboBox*>(panel->GetControls().at("material1"));
    ASSERT_TRUE(list);
    // Waits for the low pane as well, because a page that had not shrunk yet might have nothing to
    // scroll.
    ASSERT_TRUE(rtest::PumpUntil([&] { return list->IsShownOnScreen() && page->GetClientSize().y < 200; }));
    const wxString before = Parameter(surface, "material1");
    const int top = page->GetViewStart().y;
    for (int turn = 0; turn < 3; ++turn)
        ASSERT_TRUE(rtest::TurnWheel(list, true));
    EXPECT_TRUE(rtest::PumpUntil([&] { return page->GetViewStart().y > top; })) << top;
    // A list that took the wheel would step to another entry, which could show in the parameter,
    // in the list's text or as a step in the history, so all three are checked.
    EXPECT_EQ(Parameter(surface, "material1"), before);
    EXPECT_EQ(list->GetValue(), before);
    EXPECT_TRUE(History(file).GetCommands().empty());
    EXPECT_FALSE(file->IsModified());
}

TEST_F(PnlElemPropertiesTest, TheUsersCaptionWidthHoldsAndCutCaptionsTellTheirTextAsTip)
{
    wxQZ::Config& settings = wxQZ::Manager<wxQZ::Config>::Get();
    // Set before the selection, since the page reads the width when it is laid out.
    settings.setInt(CaptionWidthKey, 80);
    // Removes the setting when the test ends, also when a failing assertion returns early, so that
    // later tests get the usual width.
    struct Restore {
        wxQZ::Config& settings;
        ~Restore() { settings.removeParam(CaptionWidthKey); }
    } restore { settings };
    ABCDFile* file = Load("a.abcd", LongCaptions);
    Select(file, file->FindElementById(2));
    // The captions start at 5 and take 80, so the values begin at 85.
    EXPECT_EQ(ValueColumn(*panel), 5 + 80);
    bool cut = false;
    for (const wxStaticText* caption : Captions(panel->GetPropertiesPage())) {
        EXPECT_LE(caption->GetPosition().x + caption->GetSize().x, 5 + 80) << caption->GetLabel();
        if (caption->GetLabel() == "Transmit (ray trace goes straight on)") {
            cut = true;
            EXPECT_LT(caption->GetSize().x, caption->GetTextExtent(caption->GetLabel()).x);
            EXPECT_EQ(caption->GetToolTipText(), caption->GetLabel());
        }
    }
    EXPECT_TRUE(cut);
}

TEST_F(PnlElemPropertiesTest, AValueWiderThanItsFieldShowsFromItsFirstCharacter)
{
    // A pane too narrow for the value: its field keeps its least width.
    frame->SetClientSize(320, 600);
    frame->Layout();
    ABCDFile* file = Load("a.abcd", LongCaptions);
    Select(file, file->FindElementById(4));
    wxQZ::TextCtrl* r2 = Editor("R2");
    ASSERT_TRUE(r2);
    ASSERT_EQ(r2->GetValue(), "-224.8154949301234");
    // A condition for what follows: in a field wide enough for the value, the first character
    // would be in sight anyway.
    ASSERT_LT(r2->GetSize().x, r2->GetTextExtent(r2->GetValue()).x) << "the value is wider than its field";
    // The caret counts as well, since a text field scrolls to keep its caret in sight.
    EXPECT_EQ(r2->GetInsertionPoint(), 0);
    EXPECT_EQ(FirstVisible(r2), 0);

    // Left at its end, as after typing, a refresh after an edit elsewhere shows it from
    // the start again.
    r2->SetInsertionPointEnd();
    // Committing R1 refreshes the other editors too, and that refresh has to put the caret of R2
    // back to the start although its value is the same.
    Type(Editor("R1"), "200");
    EXPECT_EQ(r2->GetInsertionPoint(), 0);
    EXPECT_EQ(FirstVisible(r2), 0);

    // So does the summary's field of the same value.
    panel->GetNotebook()->SetSelection(2);
    const std::vector<ABCDDoubleCtrl*> rows = panel->GetPropList()->GetShownRows();
    ASSERT_EQ(rows.size(), 3u);
    wxQZ::TextCtrl* summary = rows[2]->GetEditors().at("R2");
    EXPECT_EQ(summary->GetValue(), "-224.8154949301234");
    EXPECT_EQ(FirstVisible(summary), 0);
}

TEST_F(PnlElemPropertiesTest, TheSummaryMakesItsEditorsWhenItIsShown)
{
    ABCDFile* file = Load("a.abcd", Spaces);
    Select(file, file->FindElementById(2));
    PnlElemPropList* list = panel->GetPropList();
    // While another page is in front, the list knows its rows but has made no windows for them,
    // which spares that work on each selection.
    ASSERT_NE(panel->GetNotebook()->GetCurrentPage(), list);
    EXPECT_EQ(list->GetRowCount(), 2u);
    EXPECT_TRUE(list->GetShownRows().empty());

    // Changing the page makes the rows before the call returns, so they are read without pumping
    // events.
    panel->GetNotebook()->SetSelection(2);
    const std::vector<ABCDDoubleCtrl*> rows = list->GetShownRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->GetNameLabel()->GetLabel(), "S1");
    EXPECT_EQ(rows[1]->GetEditors().at("L")->GetValue(), "500");
}

TEST_F(PnlElemPropertiesTest, SelectingAnotherElementKeepsTheSummaryWhereItWas)
{
    ABCDFile* file = Load("a.abcd", filetest::ManySpaces(300));
    Select(file, file->FindElementById(2));
    panel->GetNotebook()->SetSelection(2);
    PnlElemPropList* list = panel->GetPropList();
    ASSERT_EQ(list->GetRowCount(), 300u);
    // Brings row 200 to the top. Were the list rebuilt from the start on the next selection, row 0
    // would stand there again.
    ASSERT_TRUE(list->ShowRow(200));
    Select(file, file->FindElementById(3));
    ASSERT_FALSE(list->GetShownRows().empty());
    EXPECT_EQ(list->GetShownRows().front()->GetElement(), list->GetRowElement(200));
    // Rows count from 0, so row 200 is the 201st space, and its length is its number.
    EXPECT_EQ(list->GetShownRows().front()->GetEditors().at("L")->GetValue(), "201") << "the 201st space";
}

// A group's information rows see the group's variables, as its members do: v = 21 gives
// v·2 = 42 and, through its member of length 10·v, an optical length of 210 mm. A row
// that cannot be computed shows no number, and why.
TEST_F(PnlElemPropertiesTest, AGroupsInformationRowsUseItsVariablesAndAFailingRowShowsWhy)
{
    ABCDFile* file = Load("g.abcd",
        "<elem typeid=\"Group\" id=\"2\" name=\"G\" v=\"21\"><vars><double name=\"v\" default=\"1\"/>"
        "<info><double caption=\"Twice v\" formula=\"v*2\"/>"
        "<double caption=\"Optical length [mm]\" formula=\"Bs*1000\"/>"
        "<double caption=\"Unknown\" formula=\"u*2\"/></info></vars>\n"
        "<elem typeid=\"Elem_Space\" id=\"3\" name=\"S\" L=\"v*10\" index=\"1\"/>\n</elem>\n");
    Select(file, file->FindElementById(2));
    EXPECT_EQ(Info("v*2"), "42");
    EXPECT_EQ(Info("Bs*1000"), "210");
    const wxString failing = Info("u*2");
    EXPECT_TRUE(failing.StartsWith("no value: ")) << failing;
    // A name that is no variable of the group is looked for among the functions, which is what the
    // message reports.
    EXPECT_NE(failing.Find("no function 'u'"), wxNOT_FOUND) << failing;
    // Computing the rows only reads the document and must not mark it as changed.
    EXPECT_FALSE(file->IsModified());
}

// A name is shown in the name line as the user typed it: an "&" is no mnemonic there.
TEST_F(PnlElemPropertiesTest, TheNameLineShowsAnAmpersandAsTyped)
{
    ABCDFile* file = Load("a.abcd",
        "<elem typeid=\"Elem_Space\" id=\"2\" name=\"Ring &amp; co\" L=\"1\"/>\n"
        "<elem typeid=\"Elem_Space\" id=\"3\" name=\"A &amp;&amp; B\" L=\"2\"/>\n");
    panel->SetElement(file, file->FindElementById(2), false);
    // GetLabelText takes mnemonics out: a single "&" vanishes and "&&" becomes "&". The typed name
    // comes back only if each "&" was doubled for the label, so "A && B" has to be set as "A &&&&
    // B".
    const auto name
        = [&] { return panel->GetNameLabel() ? panel->GetNameLabel()->GetLabelText() : "(none)"; };
    EXPECT_EQ(name(), "Ring & co");
    // Another space keeps the page and shows its own name.
    panel->SetElement(file, file->FindElementById(3), false);
    EXPECT_EQ(name(), "A && B");
    // A rename shows at the next refresh.
    file->FindElementById(3)->SetName("Ring & co & more");
    manager().SetModified(file, ABCD::Element::ParameterChanged);
    EXPECT_EQ(name(), "Ring & co & more");
}

// A "File" element shows its own fields, the set-up file and the hidden flags, and below
// them the variables the linked set-up declares, with the texts that set-up gives them,
// which are edited there and so cannot be typed into here.
TEST_F(PnlElemPropertiesTest, ALinkShowsItsOwnFieldsAndTheLinkedVariablesWithTheirTexts)
{
    // The linked set-up is written first, so that it exists when the document that links to it is
    // loaded.
    const std::string linked = Path("linked.abcd");
    ASSERT_TRUE(rtest::WriteFile(linked,
        "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<ABCDFile version=\"2.0\" v=\"250\" w=\"2*v\">"
        "<vars><double name=\"v\" caption=\"Length [mm]\" default=\"1000\"/><group caption=\"more\">"
        "<double name=\"w\" default=\"1\"/></group></vars>"
        "<elem typeid=\"Elem_Space\" id=\"2\" name=\"S\" L=\"v\"/></ABCDFile>\n"));
    ABCDFile* file = Load("a.abcd", "<elem typeid=\"File\" id=\"2\" file=\"" + linked + "\"/>\n" + Spaces);
    ABCD::Element* link = file->FindElementById(2);
    panel->SetElement(file, link, false);
    ASSERT_NE(Editor("file"), nullptr);
    EXPECT_EQ(Editor("file")->GetValue(), wxString::FromUTF8(linked));
    ASSERT_NE(Editor("hidden"), nullptr);
    // The link stores no hidden flags, so the field shows the default, and unlike the linked
    // variables it can be edited.
    EXPECT_EQ(Editor("hidden")->GetValue(), "-1");
    EXPECT_TRUE(Editor("hidden")->IsEditable());
    // Neither the link's fields nor its variables stand under the linked variables' names.
    EXPECT_EQ(Editor("v"), nullptr);
    // The texts are those the set-up gives, not the defaults it declares: 250 rather than 1000,
    // and 2*v as a formula rather than its value. As w has no caption, its name stands in.
    const struct {
        const char* variable;
        const char* caption;
        const char* text;
    } variables[] = { { "v", "Length [mm]", "250" }, { "w", "w", "2*v" } };
    std::vector<wxString> captions;
    for (const wxStaticText* caption : Captions(panel->GetPropertiesPage()))
        captions.push_back(caption->GetLabel());
    for (const auto& v : variables) {
        // Linked variables have keys of their own in the map, which keeps them apart from a field
        // of the link with the same name.
        wxQZ::TextCtrl* field = Editor(PropertiesLayoutBuilder::linkedKey(v.variable));
        ASSERT_NE(field, nullptr) << v.variable;
        EXPECT_EQ(field->GetValue(), v.text);
        EXPECT_FALSE(field->IsEditable());
        EXPECT_NE(std::find(captions.begin(), captions.end(), wxString(v.caption)), captions.end())
            << v.caption;
    }
    // The value of w, 2 × 250, is its tip.
    EXPECT_EQ(Editor(PropertiesLayoutBuilder::linkedKey("w"))->GetToolTipText(), "500");
    // Nothing is written back into the link or the linked set-up.
    panel->SetElement(file, file->FindElementById(3), false);
    // Leaving an element commits what is pending; the fields of the linked variables must add
    // nothing to that, neither a step nor a parameter v on the link.
    EXPECT_TRUE(History(file).GetCommands().empty());
    EXPECT_EQ(Parameter(link, "v"), "");
}
