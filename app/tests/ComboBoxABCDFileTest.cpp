/*
 * Tests the combo box that lists a document's elements and their numeric parameters as an indented
 * tree. SetFile fills the list, after which each entry leads back to an element and, for parameter
 * rows, a parameter name; the tests compare the texts, these links and the selection after
 * refills, removals and filtering. Equal texts occur on purpose, so the checks go by entry
 * position. The last two tests cover drawing, by reading back pixels, and a long chain of elements
 * that all read alike.
 */
#include "UI/ComboBoxABCDFile.h"

#include "PlotTestSupport.h"
#include "ResonaraModel/ABCDGroup.h"
#include "rtest/TestHome.h"
#include "rtest/WxTest.h"

#include <fstream>
#include <gtest/gtest.h>
#include <algorithm>
#include <wx/dcmemory.h>
#include <wx/frame.h>

using plottest::Find;

namespace {

// Entries of the same element name and type read alike: the list tells them apart by
// their place.
const std::vector<std::string> AllEntries = {
    "A (Space)",
    "    L",
    "    index",
    "    steps",
    "A (Space)", // the same name and type again
    "    L",
    "    index",
    "    steps",
    "G (Group)",
    "    d", // the group's own numbers: its "vars" node is its layout
    "      n",
    "  B (Thin Lens)",
    "      R1",
    "      R2",
    "  H (Group)",
    "    K (Group)",
    "      Deep (Space)",
    "          L",
    "          index",
    "          steps",
    "Strahlengang µ (Space)",
    "    L",
    "    index",
    "    steps",
};

// The boxes are children of the frame, which destroys them, so the tests never delete one.
class ComboBoxABCDFileTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        file = plottest::Open("combo.abcd");
        frame = new wxFrame(nullptr, wxID_ANY, "combo", wxDefaultPosition, wxSize(400, 200));
    }
    ComboBoxABCDFile* Make(unsigned char options) { return new ComboBoxABCDFile(options, frame, wxID_ANY); }
    std::vector<std::string> Strings(ComboBoxABCDFile* box)
    {
        std::vector<std::string> texts;
        for (unsigned i = 0; i < box->GetCount(); ++i)
            texts.push_back(box->GetString(i).utf8_string());
        return texts;
    }
    std::unique_ptr<ABCDFile> file;
    wxFrame* frame = nullptr;
};

} // namespace

TEST_F(ComboBoxABCDFileTest, ElementsAndTheirNumericParametersAsAnIndentedTree)
{
    ComboBoxABCDFile* box = Make(0);
    box->SetFile(file.get());
    EXPECT_EQ(Strings(box), AllEntries);
    ASSERT_EQ(box->GetCount(), AllEntries.size());
    EXPECT_EQ(box->GetElement(0), Find(*file, "A"));
    EXPECT_TRUE(box->GetParameter(0).empty());
    // Entries 4 to 7 belong to the second "A", so entry 5 must lead to the element with id 3,
    // although entry 1 has the same text.
    EXPECT_EQ(box->GetElement(5), file->FindElementById(3));
    EXPECT_EQ(box->GetParameter(5), "L");
    EXPECT_EQ(box->GetElement(10), Find(*file, "G"));
    EXPECT_EQ(box->GetParameter(10), "n");
}

TEST_F(ComboBoxABCDFileTest, ElementsOnlyWithAnEmptyFirstEntry)
{
    ComboBoxABCDFile* box = Make(ComboBoxABCDFile::ELEMENTS_ONLY | ComboBoxABCDFile::EMPTY_ENTRY);
    box->SetFile(file.get());
    const std::vector<std::string> expected = { "", "A (Space)", "A (Space)", "G (Group)", "  B (Thin Lens)",
        "  H (Group)", "    K (Group)", "      Deep (Space)", "Strahlengang µ (Space)" };
    EXPECT_EQ(Strings(box), expected);
    EXPECT_EQ(box->GetElement(0), nullptr);
}

TEST_F(ComboBoxABCDFileTest, HiddenGroupKeepsItsOwnEntriesButNotItsChildren)
{
    // Set before the box is filled. B, H, K and Deep lie inside G, so four of the eight elements
    // remain.
    dynamic_cast<ABCD::Group*>(Find(*file, "G"))->SetHidden(true);
    ComboBoxABCDFile* box = Make(ComboBoxABCDFile::ELEMENTS_ONLY);
    box->SetFile(file.get());
    const std::vector<std::string> expected = { "A (Space)", "A (Space)", "G (Group)", "Strahlengang µ (Space)" };
    EXPECT_EQ(Strings(box), expected);
}

TEST_F(ComboBoxABCDFileTest, ChoiceSurvivesARefillWhileItsEntryExists)
{
    ComboBoxABCDFile* box = Make(0);
    box->SetFile(file.get());
    EXPECT_EQ(Strings(box), AllEntries);
    // Element rows carry an icon, parameter rows don't.
    EXPECT_TRUE(box->GetIcon(0).IsOk());
    EXPECT_FALSE(box->GetIcon(1).IsOk());
    EXPECT_EQ(box->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(box->GetSelectedElement(), nullptr);

    ABCD::Element* second = file->FindElementById(3);
    box->Select(second, "index");
    // The second "A" is entry 4 and its "index" two rows below, hence 6; the first element's
    // "index" at 2 reads the same and must not be chosen.
    EXPECT_EQ(box->GetSelection(), 6);
    second->SetParameter("L", "300");
    // The refill builds the list anew, and the choice is found again by element and parameter.
    box->SetFile(file.get());
    EXPECT_EQ(box->GetSelectedElement(), second);
    EXPECT_EQ(box->GetSelectedParameter(), "index");

    // An absent choice leaves the selection of a box without empty entry as it is.
    box->Select(Find(*file, "G"), "nothing");
    EXPECT_EQ(box->GetSelection(), 6);
    box->Select(Find(*file, "G"), wxString());
    EXPECT_EQ(box->GetSelection(), 8);

    // The chosen element goes: nothing is chosen after the refill.
    box->Select(second, "L");
    ASSERT_TRUE(file->RemoveElement(second));
    box->SetFile(file.get());
    EXPECT_EQ(box->GetSelection(), wxNOT_FOUND);
    // The element takes its own row and its three parameter rows along: 24 entries become 20.
    EXPECT_EQ(box->GetCount(), AllEntries.size() - 4);

    box->SetFile(nullptr);
    EXPECT_EQ(box->GetCount(), 0u);
    EXPECT_EQ(box->GetSelectedElement(), nullptr);
    EXPECT_TRUE(box->GetSelectedParameter().empty());
}

TEST_F(ComboBoxABCDFileTest, EmptyEntryIsTheFallback)
{
    ComboBoxABCDFile* box = Make(ComboBoxABCDFile::ELEMENTS_ONLY | ComboBoxABCDFile::EMPTY_ENTRY);
    box->SetFile(file.get());
    EXPECT_EQ(box->GetSelection(), 0);
    EXPECT_EQ(box->GetSelectedElement(), nullptr);
    EXPECT_TRUE(box->GetSelectedParameter().empty());
    EXPECT_FALSE(box->GetIcon(0).IsOk());

    ABCD::Element* deep = Find(*file, "Deep");
    box->Select(deep, wxString());
    EXPECT_EQ(box->GetSelectedElement(), deep);
    // Here an absent choice moves the selection to the empty entry; a box without that entry keeps
    // its old selection instead.
    box->Select(deep, "L"); // no parameter entries in this box
    EXPECT_EQ(box->GetSelection(), 0);

    box->Select(deep, wxString());
    // H holds K, which holds Deep, so the chosen element goes along with its ancestor.
    ASSERT_TRUE(file->RemoveElement(Find(*file, "H")));
    box->SetFile(file.get());
    EXPECT_EQ(box->GetSelection(), 0);

    box->SetFile(nullptr);
    // Without a document not even the empty entry remains, so there is no fallback to select.
    EXPECT_EQ(box->GetCount(), 0u);
    EXPECT_EQ(box->GetSelection(), wxNOT_FOUND);
}

TEST_F(ComboBoxABCDFileTest, RetainElementsKeepsTheListedOnesAndTheEmptyEntry)
{
    ComboBoxABCDFile* parameters = Make(0);
    parameters->SetFile(file.get());
    ABCD::Element* group = Find(*file, "G");
    parameters->Select(group, "n");
    // Keeps the rows of G itself but not those of its children B and H, which aren't listed. The
    // chosen "n" moves from entry 10 to entry 2 and stays chosen.
    parameters->RetainElements({ group });
    const std::vector<std::string> kept = { "G (Group)", "    d", "      n" };
    EXPECT_EQ(Strings(parameters), kept);
    EXPECT_EQ(parameters->GetSelectedElement(), group);
    EXPECT_EQ(parameters->GetSelectedParameter(), "n");
    parameters->RetainElements({});
    EXPECT_EQ(parameters->GetCount(), 0u);
    EXPECT_EQ(parameters->GetSelection(), wxNOT_FOUND);

    ComboBoxABCDFile* elements = Make(ComboBoxABCDFile::ELEMENTS_ONLY | ComboBoxABCDFile::EMPTY_ENTRY);
    elements->SetFile(file.get());
    elements->Select(Find(*file, "B"), wxString());
    // The chosen B is dropped, and the selection falls back to the empty entry, which survives an
    // empty list.
    elements->RetainElements({});
    EXPECT_EQ(Strings(elements), std::vector<std::string> { "" });
    EXPECT_EQ(elements->GetSelection(), 0);
}

TEST_F(ComboBoxABCDFileTest, DeepEntryDrawsItsIconAfterItsIndentAndItsTextAColumnFurther)
{
    ComboBoxABCDFile* box = Make(ComboBoxABCDFile::ELEMENTS_ONLY);
    box->SetFile(file.get());
    const std::vector<std::string> texts = Strings(box);
    const int deep = static_cast<int>(std::find(texts.begin(), texts.end(), "      Deep (Space)") - texts.begin());
    ASSERT_LT(deep, static_cast<int>(texts.size()));
    ASSERT_TRUE(box->GetIcon(deep).IsOk());
    EXPECT_GE(box->OnMeasureItem(deep), 32);
    EXPECT_GT(box->OnMeasureItemWidth(deep), 37);
    // Out of range, nothing to measure or draw.
    EXPECT_EQ(box->OnMeasureItem(99), -1);

    wxBitmap bitmap(300, 40);
    wxMemoryDC dc(bitmap);
    // The text widths measured below depend on the font, so the DC needs the one the box uses.
    dc.SetFont(box->GetFont());
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // The row starts at x = 10 rather than 0, so a placement that forgets the row's own offset
    // shows up.
    const wxRect row(10, 0, 290, 40);
    const int sixSpaces = dc.GetTextExtent("      ").x;
    ASSERT_GT(sixSpaces, 0);
    // Works out the places without drawing. The indent is cut from the label and turned into an
    // offset: the icon starts six spaces' width into the row, the text 37 pixels after it, and the
    // icon is centred in the height of 40.
    const auto placement
        = ComboBoxABCDFile::PlaceItem(dc, box->GetString(deep), row, box->GetIcon(deep));
    EXPECT_EQ(placement.label, "Deep (Space)");
    EXPECT_EQ(placement.icon.x, 10 + sixSpaces);
    EXPECT_EQ(placement.text.x, 10 + sixSpaces + 37);
    EXPECT_EQ(placement.icon.y, (40 - box->GetIcon(deep).GetHeight()) / 2);

    box->OnDrawItem(dc, row, 99, 0);
    // The bitmap has to be released from the DC before its pixels are read.
    dc.SelectObject(wxNullBitmap);
    const wxImage untouched = bitmap.ConvertToImage();
    // Samples every third pixel along the middle of the row; all must still be white after the
    // out-of-range draw.
    for (int x = 0; x < 300; x += 3)
        ASSERT_EQ(plottest::Pixel(untouched, x, 20), 0xFFFFFFu) << x;

    // A new DC starts without the font set on the first one, so it is set again; otherwise the
    // drawing might not match the placement computed above.
    wxMemoryDC again(bitmap);
    again.SetFont(box->GetFont());
    again.SetTextForeground(*wxBLACK);
    box->OnDrawItem(again, row, deep, 0);
    again.SelectObject(wxNullBitmap);
    const wxImage drawn = bitmap.ConvertToImage();
    // Nothing left of the icon column; ink from the text's column on.
    int firstInk = -1, textInk = 0;
    // Goes column by column, so the first pixel that isn't white gives the leftmost inked column.
    // Pixels from the text's column on are counted separately, because the icon alone would
    // already satisfy the check on the left edge.
    for (int x = 0; x < 300; ++x)
        for (int y = 0; y < 40; ++y)
            if (plottest::Pixel(drawn, x, y) != 0xFFFFFFu) {
                if (firstInk < 0)
                    firstInk = x;
                textInk += x >= placement.text.x;
            }
    EXPECT_GE(firstInk, placement.icon.x);
    EXPECT_GT(textInk, 20);
}

// A long chain of elements of one type and name lists the same texts once per element:
// the entry the user picks is the one chosen, whatever its text, and no text grows with
// the chain.
TEST_F(ComboBoxABCDFileTest, ALongChainsEntriesAreToldApartByTheirPlace)
{
    const int count = 300;
    std::string xml = "<?xml version=\"1.0\" ?>\n<ABCDFile version=\"2.0\" creator=\"test\">\n";
    // Ids run from 2 to 301; name, type and length are the same throughout.
    for (int i = 0; i < count; ++i)
        xml += "<elem typeid=\"Elem_Space\" id=\"" + std::to_string(i + 2) + "\" name=\"S\" L=\"1\"/>\n";
    xml += "</ABCDFile>\n";
    const std::string path = rtest::MakeTempDir("chain") + "/chain.abcd";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is loaded.
    std::ofstream(path) << xml;
    ABCDFile chain;
    ASSERT_TRUE(chain.LoadFromFile(path)) << chain.GetError();

    ComboBoxABCDFile* box = Make(0);
    box->SetFile(&chain);
    const std::vector<std::string> labels = { "S (Space)", "    L", "    index", "    steps" };
    ASSERT_EQ(box->GetCount(), count * labels.size());
    for (unsigned i = 0; i < box->GetCount(); ++i)
        ASSERT_EQ(box->GetString(i).utf8_string(), labels[i % labels.size()]) << "entry " << i;

    // Copied into a vector so that an entry's element can be looked up by number.
    const std::vector<ABCD::Element*> elements(chain.elements().begin(), chain.elements().end());
    std::vector<int> told;
    box->Bind(wxEVT_COMBOBOX, [&told](wxCommandEvent& event) { told.push_back(event.GetInt()); });
    // With four rows per element, entry / 4 gives the element and entry % 4 the row. Entry 1001 is
    // row 1 of element 250, its "L"; entry 1198 is row 2 of element 299, its "index".
    for (const int entry : { 4 * 5 + 1, 4 * 250 + 1, 4 * 299 + 2 }) {
        box->Choose(entry);
        EXPECT_EQ(box->GetSelection(), entry);
        EXPECT_EQ(box->GetSelectedElement(), elements[static_cast<std::size_t>(entry / 4)]);
        EXPECT_EQ(box->GetSelectedParameter(), entry % 4 == 1 ? "L" : "index");
    }
    // Each choice was announced exactly once, with the entry's position.
    EXPECT_EQ(told, (std::vector<int> { 4 * 5 + 1, 4 * 250 + 1, 4 * 299 + 2 }));
    // The box belongs to the frame and outlives the local document, so it has to let go of it
    // first.
    box->SetFile(nullptr);
}
