/*
 * Checks the summary list, which gives each element of a document a row with its name and editors,
 * and the choice of the parameters such a row offers. A test loads a document from XML, rebuilds
 * the list from it and reads back the rows in sight, because the list makes windows for little
 * more than those. The frame's size therefore decides how many rows there are to read. Edits are
 * typed into the editors and then looked for in two places, the element's parameter and the
 * command history of the document the element belongs to.
 */
#include "UI/PnlElemPropList.h"

#include "PanelTestSupport.h"
#include "edit/CMD_RemoveElements.h"

#include <ResonaraModel/ABCDElementManager.h>
#include <ResonaraModel/ABCDFile.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <tinyxml.h>
#include <wx/cmdproc.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wxQZ/UI/TextCtrl.h>

using paneltest::ElementPanelTest;

namespace {

// Returns a copy of the root, children included, because the root itself belongs to the local
// document and is destroyed with it on return. A text without a root element gives null.
std::unique_ptr<TiXmlElement> Layout(const char* xml)
{
    TiXmlDocument document;
    document.Parse(xml);
    const TiXmlElement* root = document.RootElement();
    return root ? std::make_unique<TiXmlElement>(*root) : nullptr;
}

// Writes the entries in the order found, each followed by a blank, so one comparison covers
// choice, order and captions. Expected texts therefore end in a blank too.
std::string Names(const std::vector<ListedParameter>& listed)
{
    std::string text;
    for (const ListedParameter& entry : listed)
        text += entry.name.utf8_string() + "=" + entry.caption.utf8_string() + " ";
    return text;
}

// S1 G(G1 E()) S3: a group whose layout lists nothing, with an empty group inside.
const char* const Tree = "<elem typeid=\"Elem_Space\" id=\"2\" name=\"S1\" L=\"1000\" index=\"1\"/>\n"
                         "<elem typeid=\"Group\" id=\"4\" name=\"Group with a long name\">\n"
                         "  <elem typeid=\"Elem_ThinLens\" id=\"5\" name=\"G1\" R1=\"100\" R2=\"-100\"/>\n"
                         "  <elem typeid=\"Group\" id=\"6\" name=\"E\"/>\n"
                         "</elem>\n"
                         "<elem typeid=\"Elem_Space\" id=\"8\" name=\"S3\" L=\"20\"/>\n";

} // namespace

// Two of the nine entries are taken. "0" is zero, "x" and "1x" are not integers as a whole,
// "absent" has no list value, "str" is no number, one entry has no name and one stands under info.
// "-2" counts because it is not zero, although it lies inside a group; having no caption, it is
// listed under its name, as minus=minus.
TEST(ListedParameters, TakeNamedNumbersWhoseListValueIsANonZeroInteger)
{
    const auto layout = Layout("<element typeid=\"T\">"
                               "  <double name=\"zero\" list=\"0\"/>"
                               "  <double name=\"text\" list=\"x\"/>"
                               "  <double name=\"half\" list=\"1x\"/>"
                               "  <double name=\"absent\"/>"
                               "  <double name=\"one\" list=\"1\" caption=\"Eins \xC2\xB5\"/>"
                               "  <string name=\"str\" list=\"1\"/>"
                               "  <double list=\"1\"/>"
                               "  <group caption=\"g\"><vars><int name=\"minus\" list=\"-2\"/></vars></group>"
                               "  <info><double name=\"info\" list=\"1\"/></info>"
                               "</element>");
    EXPECT_EQ(Names(ListedParameters(layout.get())), "one=Eins \xC2\xB5 minus=minus ");
    EXPECT_TRUE(ListedParameters(nullptr).empty());
}

class PnlElemPropListTest : public ElementPanelTest {
protected:
    // The base class goes first, since the frame used below comes from it. The final Layout gives
    // the list its size before a test rebuilds it, and that size decides how many rows get
    // windows.
    void SetUp() override
    {
        ElementPanelTest::SetUp();
        list = new PnlElemPropList(frame);
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        frame->GetSizer()->Add(list, 1, wxEXPAND);
        frame->Layout();
    }

    // The list's row windows, those in sight and those kept for later.
    size_t RowWindows() const
    {
        size_t rows = 0;
        for (const wxWindow* child : list->GetChildren())
            rows += dynamic_cast<const ABCDDoubleCtrl*>(child) != nullptr;
        return rows;
    }

    // The names of the rows in sight; `consecutive` tells whether they follow one
    // another as in the list.
    std::string ShownNames(bool& consecutive) const
    {
        const std::vector<ABCDDoubleCtrl*> shown = list->GetShownRows();
        size_t first = 0;
        // Looks for the place in the list of the first row in sight. If that is 5, the loop below
        // expects the shown rows to be rows 5, 6, 7 and so on; if no row matches, the index ends
        // at the row count and the order counts as broken.
        while (!shown.empty() && first < list->GetRowCount() && list->GetRowElement(first) != shown[0]->GetElement())
            ++first;
        std::string names;
        // Stays true when nothing is in sight, so a test that needs rows has to check for them
        // itself.
        consecutive = true;
        for (size_t k = 0; k < shown.size(); ++k) {
            consecutive = consecutive && first + k < list->GetRowCount()
                && list->GetRowElement(first + k) == shown[k]->GetElement();
            names += shown[k]->GetNameLabel()->GetLabel().utf8_string() + " ";
        }
        return names;
    }

    // Sends the event a scroll bar would send. It is handled before the call returns, so a test
    // can read the new rows at once without pumping events.
    void ScrollBy(wxEventType type)
    {
        wxScrollWinEvent event(type, 0, wxVERTICAL);
        event.SetEventObject(list);
        list->ProcessWindowEvent(event);
    }

    // Editors are written in the order of the row's map, not as they stand on the screen. A row
    // without editors reads as its name and empty brackets.
    std::string Rows() const
    {
        std::string text;
        for (const ABCDDoubleCtrl* row : list->GetShownRows()) {
            text += row->GetNameLabel()->GetLabel().utf8_string() + "[";
            for (const auto& [name, editor] : row->GetEditors())
                text += name.utf8_string() + "=" + editor->GetValue().utf8_string() + " ";
            text += "] ";
        }
        return text;
    }

    // The row is counted among those in sight, so after scrolling 0 means the topmost shown row,
    // not the document's first element. An absent row or name throws, which ends the test as
    // failed.
    wxQZ::TextCtrl* Editor(size_t row, const wxString& name) const
    {
        return list->GetShownRows().at(row)->GetEditors().at(name);
    }

    // The frame is its parent and destroys it, so the fixture never deletes it.
    PnlElemPropList* list = nullptr;
};

TEST_F(PnlElemPropListTest, RowsFollowTheTreeDepthFirstWithAlignedLabels)
{
    list->Rebuild(nullptr);
    EXPECT_EQ(list->GetRowCount(), 0u);
    EXPECT_TRUE(list->GetShownRows().empty());
    ABCDFile* file = Load("a.abcd", Tree);
    list->Rebuild(file);
    // A group comes before its members, and an empty group still has a row. S3 stores no index,
    // yet its editor shows 1: an editor can show a value that the document's text does not hold.
    EXPECT_EQ(Rows(),
        "S1[L=1000 index=1 ] Group with a long name[] G1[R1=100 R2=-100 ] E[] S3[L=20 index=1 ] ");
    int width = -1;
    int editorX = -1;
    for (const ABCDDoubleCtrl* row : list->GetShownRows()) {
        // The first row sets the width all others have to match; -1 stands for not yet measured.
        if (width < 0)
            width = row->GetNameLabel()->GetMinSize().x;
        EXPECT_EQ(row->GetNameLabel()->GetMinSize().x, width);
        // The editors start in one column, right of the widest name.
        if (!row->GetEditors().empty()) {
            const int x = row->GetEditors().begin()->second->GetScreenPosition().x;
            if (editorX < 0)
                editorX = x;
            EXPECT_EQ(x, editorX);
        }
    }
    const wxStaticText* longest = list->GetShownRows()[1]->GetNameLabel();
    EXPECT_GE(width, longest->GetTextExtent(longest->GetLabel()).x);
}

TEST_F(PnlElemPropListTest, ASecondEntryOfOneNameIsShownButOnlyTheLaterOneIsUsed)
{
    ABCDFile* file = Load("a.abcd", Tree);
    auto* row = new ABCDDoubleCtrl(frame, file->FindElementById(2));
    const auto layout = Layout("<element><double name=\"L\" list=\"1\"/><double name=\"L\" list=\"1\"/></element>");
    row->AddLayout(layout.get());
    row->RefreshValues();
    int editors = 0;
    for (const wxWindow* child : row->GetChildren())
        editors += dynamic_cast<const wxQZ::TextCtrl*>(child) != nullptr;
    EXPECT_EQ(editors, 2);
    ASSERT_EQ(row->GetEditors().size(), 1u);
    // Both entries made a window, but the map has one place per name and the later editor holds
    // it. Children are kept in the order they were made, so that editor is the last child.
    EXPECT_EQ(row->GetEditors().at("L"), row->GetChildren().back());
    EXPECT_EQ(row->GetEditors().at("L")->GetValue(), "1000");
}

TEST_F(PnlElemPropListTest, ACommittedRowEditIsOneStepInTheElementsDocument)
{
    ABCDFile* a = Load("a.abcd", Tree);
    ABCDFile* b = Load("b.abcd", Tree); // active
    // The list shows the document that is not active, so a step recorded in the active document's
    // history would be caught.
    list->Rebuild(a);
    Type(Editor(0, "L"), "12");
    EXPECT_EQ(Parameter(a->FindElementById(2), "L"), "12");
    EXPECT_EQ(History(a).GetCommands().size(), 1u);
    EXPECT_TRUE(History(b).GetCommands().empty());
    // From no stored text to a value and back: the row of a parameter no element reads.
    auto* row = new ABCDDoubleCtrl(frame, a->FindElementById(8));
    const auto layout = Layout("<element><double name=\"extra\" list=\"1\"/></element>");
    row->AddLayout(layout.get());
    row->RefreshValues();
    EXPECT_EQ(row->GetEditors().at("extra")->GetValue(), "");
    Type(row->GetEditors().at("extra"), "1.5");
    EXPECT_EQ(Parameter(a->FindElementById(8), "extra"), "1.5");
    ASSERT_TRUE(History(a).Undo());
    std::string extra = "none";
    // Undo leaves the parameter present with an empty text. The starting value "none" tells a text
    // that was read as empty from one that was never written.
    EXPECT_TRUE(a->FindElementById(8)->GetParameter("extra", extra, false));
    EXPECT_EQ(extra, "");
    ASSERT_TRUE(History(a).Undo());
    EXPECT_EQ(Parameter(a->FindElementById(2), "L"), "1000");
    ASSERT_TRUE(History(a).Redo());
    EXPECT_EQ(Parameter(a->FindElementById(2), "L"), "12");
    list->RefreshValues();
    EXPECT_EQ(Editor(0, "L")->GetValue(), "12");
}

TEST_F(PnlElemPropListTest, NonAsciiTextsRoundTrip)
{
    ABCDFile* file = Load("a.abcd", Tree);
    list->Rebuild(file);
    const wxString micro = wxString::FromUTF8("2*\xC2\xB5");
    Type(Editor(0, "L"), micro);
    EXPECT_EQ(Parameter(file->FindElementById(2), "L"), "2*\xC2\xB5");
    list->RefreshValues();
    EXPECT_EQ(Editor(0, "L")->GetValue(), micro);
    // Typing what is already stored must add no step. The count stays at one only if the text
    // survives the way to UTF-8 and back, as a changed byte would look like a new value.
    Type(Editor(0, "L"), micro);
    EXPECT_EQ(History(file).GetCommands().size(), 1u);
}

TEST_F(PnlElemPropListTest, RowsOfRemovedElementsAreDroppedBeforeAnyRefresh)
{
    ABCDFile* file = Load("a.abcd", Tree);
    list->Rebuild(file);
    ASSERT_TRUE(manager().PushCommand(new CMD_RemoveElements({ file->FindElementById(4) }, file), wxString()));
    // Removing group 4 takes G1 and E along, so three of the five rows stood for removed elements.
    // There is no Rebuild here: the refresh has to find the list already without them.
    list->RefreshValues();
    EXPECT_EQ(Rows(), "S1[L=1000 index=1 ] S3[L=20 index=1 ] ");
}

TEST_F(PnlElemPropListTest, AHundredThousandElementsHaveWindowsOnlyForTheRowsInSight)
{
    const int count = 100000;
    ABCDFile* file = Load("big.abcd", filetest::ManySpaces(count));
    list->Rebuild(file);
    ASSERT_EQ(list->GetRowCount(), static_cast<size_t>(count));
    // The rows that fit, rounded down, plus one cut off at each end. A height of 310 with rows of
    // 30 would allow 10 + 2 = 12.
    const size_t inSight = static_cast<size_t>(list->GetClientSize().y / list->GetRowHeight()) + 2;
    ASSERT_GT(list->GetShownRows().size(), 3u);
    EXPECT_LE(list->GetShownRows().size(), inSight);
    bool consecutive = false;
    EXPECT_EQ(ShownNames(consecutive).substr(0, 9), "S1 S2 S3 ");
    EXPECT_TRUE(consecutive);
    EXPECT_EQ(Editor(0, "L")->GetValue(), "1");

    // The scroll bar brings other rows into sight, in the same few windows.
    ScrollBy(wxEVT_SCROLLWIN_PAGEDOWN);
    EXPECT_NE(list->GetShownRows().front()->GetElement(), list->GetRowElement(0));
    ShownNames(consecutive);
    EXPECT_TRUE(consecutive);

    ScrollBy(wxEVT_SCROLLWIN_BOTTOM);
    const std::vector<ABCDDoubleCtrl*> last = list->GetShownRows();
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back()->GetNameLabel()->GetLabel(), "S100000");
    EXPECT_EQ(last.back()->GetEditors().at("L")->GetValue(), "100000");
    ShownNames(consecutive);
    EXPECT_TRUE(consecutive);
    EXPECT_LE(RowWindows(), inSight);

    // An edit down there is one step; one typed but not committed is committed when
    // its row goes out of sight.
    ABCD::Element* lastElement = last.back()->GetElement();
    Type(last.back()->GetEditors().at("L"), "7");
    EXPECT_EQ(Parameter(lastElement, "L"), "7");
    // The element is kept rather than read from its row later, because scrolling hands the row's
    // window on to another element.
    ABCD::Element* aboveLast = last[last.size() - 2]->GetElement();
    // Sets the text without sending a change event, so the edit stays pending until something
    // commits it.
    last[last.size() - 2]->GetEditors().at("L")->wxTextCtrl::ChangeValue("8");
    ScrollBy(wxEVT_SCROLLWIN_TOP);
    EXPECT_EQ(Parameter(aboveLast, "L"), "8");
    EXPECT_EQ(History(file).GetCommands().size(), 2u);
    EXPECT_EQ(ShownNames(consecutive).substr(0, 9), "S1 S2 S3 ");
    EXPECT_EQ(Editor(0, "L")->GetValue(), "1");
    EXPECT_LE(RowWindows(), inSight);
}

TEST_F(PnlElemPropListTest, RowsHandedOnToAnotherKindOfElementKeepTheEditorsInOneColumn)
{
    std::string elements;
    // Spaces at odd numbers alternate with lenses at even ones, whose names and values are longer,
    // so columns laid out from a row's own texts would not line up.
    for (int i = 1; i <= 200; ++i)
        elements += i % 2 ? "<elem typeid=\"Elem_Space\" id=\"" + std::to_string(i + 1) + "\" name=\"S" + std::to_string(i) + "\"/>\n"
                          : "<elem typeid=\"Elem_ThinLens\" id=\"" + std::to_string(i + 1) + "\" name=\"Lens number "
                + std::to_string(i) + "\" R2=\"-224.8154949301234\"/>\n";
    list->Rebuild(Load("mixed.abcd", elements));
    const wxRect shown(list->GetScreenPosition(), list->GetClientSize());
    for (int page = 0; page < 3; ++page) {
        ScrollBy(wxEVT_SCROLLWIN_PAGEDOWN);
        // Per row its name and its editors from left to right, as on the screen.
        std::vector<std::vector<wxRect>> rows;
        for (const ABCDDoubleCtrl* row : list->GetShownRows()) {
            std::vector<wxRect> boxes { wxRect(row->GetNameLabel()->GetScreenPosition(), row->GetNameLabel()->GetSize()) };
            for (const auto& [name, editor] : row->GetEditors())
                boxes.push_back(wxRect(editor->GetScreenPosition(), editor->GetSize()));
            // The map does not give the order on the screen, so the editors are sorted by
            // position. The name's box stays first, as the later loops expect.
            std::sort(boxes.begin() + 1, boxes.end(), [](const wxRect& a, const wxRect& b) { return a.x < b.x; });
            rows.push_back(boxes);
        }
        ASSERT_GT(rows.size(), 4u);
        const std::vector<wxRect>& first = rows[0];
        ASSERT_GE(first.size(), 3u);
        for (const std::vector<wxRect>& boxes : rows) {
            // One column per editor: the k-th editor of every row stands where that of the
            // first row does, and all are alike wide.
            ASSERT_EQ(boxes.size(), first.size()) << page;
            // Starts at 1 to leave out the names.
            for (size_t k = 1; k < boxes.size(); ++k) {
                EXPECT_EQ(boxes[k].x, first[k].x) << page << " editor " << k;
                EXPECT_EQ(boxes[k].width, first[1].width) << page << " editor " << k;
            }
            // Nothing overlaps, and every row is whole in the list's width.
            for (size_t k = 0; k < boxes.size(); ++k) {
                EXPECT_GE(boxes[k].x, shown.x) << page;
                EXPECT_LE(boxes[k].GetRight(), shown.GetRight()) << page;
                for (size_t m = k + 1; m < boxes.size(); ++m)
                    EXPECT_FALSE(boxes[k].Intersects(boxes[m])) << page << " " << k << " " << m;
            }
        }
    }
}

// Scrolling hands the rows that leave the sight on to those that come into it. A row
// handed on to an element of the kind it showed keeps its editors: making editors anew
// for every line scrolled made a long summary scroll by jerks. A few spare rows out of
// sight hold one of each kind that comes and goes.
TEST_F(PnlElemPropListTest, ScrollingHandsRowsOnToElementsOfTheirKind)
{
    ABCDFile* file = Load("alternating.abcd", paneltest::SpacesAndMirrors(400));
    // Counts, over both heights, the windows still in sight after a scroll, those whose editor
    // names changed and those that kept the same editor windows.
    int inSightAgain = 0, changedKind = 0, keptEditors = 0;
    // Whether the rows that leave and those that come are of one kind depends on how many
    // rows are in sight: an even number and an odd one.
    for (int rows : { 12, 13 }) {
        frame->SetClientSize(wxSize(800, rows * list->GetRowHeight()));
        frame->Layout();
        list->Rebuild(file);
        list->Scroll(0, 0);
        std::map<const ABCDDoubleCtrl*, std::map<wxString, const wxQZ::TextCtrl*>> before;
        for (int step = 0; step < 40; ++step) {
            for (const ABCDDoubleCtrl* row : list->GetShownRows()) {
                const auto known = before.find(row);
                if (known == before.end())
                    continue;
                ++inSightAgain;
                const auto& editors = row->GetEditors();
                // Of one kind means the same editor names in the same order; whether the editor
                // windows are the same too is asked separately below.
                const bool sameKind = editors.size() == known->second.size()
                    && std::equal(editors.begin(), editors.end(), known->second.begin(),
                        [](const auto& a, const auto& b) { return a.first == b.first; });
                changedKind += !sameKind;
                keptEditors += sameKind
                    && std::equal(editors.begin(), editors.end(), known->second.begin(),
                        [](const auto& a, const auto& b) { return a.second == b.second; });
            }
            // Only the rows from just before the next scroll are compared, so the first step at
            // each height finds nothing known and counts nothing.
            before.clear();
            for (const ABCDDoubleCtrl* row : list->GetShownRows())
                before[row] = { row->GetEditors().begin(), row->GetEditors().end() };
            // Three lines, as one turn of the mouse wheel scrolls.
            for (int line = 0; line < 3; ++line)
                ScrollBy(wxEVT_SCROLLWIN_LINEDOWN);
        }
        EXPECT_LE(RowWindows(), list->GetShownRows().size() + 4) << rows << " rows in sight";
    }
    // Keeps the checks below from passing on nothing. Each height has 39 compared steps, 78 in
    // all, so more than 400 means over five rows per step on average.
    ASSERT_GT(inSightAgain, 400);
    EXPECT_EQ(changedKind, 0) << "of " << inSightAgain << " rows in sight after a scroll";
    EXPECT_EQ(keptEditors, inSightAgain - changedKind);
}
