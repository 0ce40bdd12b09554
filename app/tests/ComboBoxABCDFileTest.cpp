#include "UI/ComboBoxABCDFile.h"

#include "PlotTestSupport.h"
#include "ResonaraModel/ABCDGroup.h"
#include "rtest/TestHome.h"
#include "rtest/WxTest.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <wx/dcmemory.h>
#include <wx/frame.h>

using plottest::Find;

namespace {

std::vector<std::string> Texts(const std::vector<ComboBoxABCDFile::Entry>& entries)
{
    std::vector<std::string> texts;
    for (const auto& e : entries)
        texts.push_back(e.text.utf8_string());
    return texts;
}

const std::vector<std::string> AllEntries = {
    "A (Space)",
    "    L",
    "    index",
    "    steps",
    "A (Space) ", // the same name and type again
    "    L ",
    "    index ",
    "    steps ",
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
    "    L  ",
    "    index  ",
    "    steps  ",
};

class ComboBoxEntries : public ::testing::Test {
protected:
    void SetUp() override { file = plottest::Open("combo.abcd"); }
    std::unique_ptr<ABCDFile> file;
};

} // namespace

TEST_F(ComboBoxEntries, ElementsAndTheirNumericParametersAsAnIndentedTree)
{
    const auto entries = ComboBoxABCDFile::BuildEntries(*file, 0);
    EXPECT_EQ(Texts(entries), AllEntries);
    ASSERT_EQ(entries.size(), AllEntries.size());
    EXPECT_EQ(entries[0].element, Find(*file, "A"));
    EXPECT_TRUE(entries[0].parameter.empty());
    EXPECT_EQ(entries[5].element, file->FindElementById(3));
    EXPECT_EQ(entries[5].parameter, "L");
    EXPECT_EQ(entries[10].element, Find(*file, "G"));
    EXPECT_EQ(entries[10].parameter, "n");
}

TEST_F(ComboBoxEntries, ElementsOnlyWithAnEmptyFirstEntry)
{
    const auto entries = ComboBoxABCDFile::BuildEntries(
        *file, ComboBoxABCDFile::ELEMENTS_ONLY | ComboBoxABCDFile::EMPTY_ENTRY);
    const std::vector<std::string> expected = { "", "A (Space)", "A (Space) ", "G (Group)", "  B (Thin Lens)",
        "  H (Group)", "    K (Group)", "      Deep (Space)", "Strahlengang µ (Space)" };
    EXPECT_EQ(Texts(entries), expected);
    EXPECT_EQ(entries[0].element, nullptr);
}

TEST_F(ComboBoxEntries, HiddenGroupKeepsItsOwnEntriesButNotItsChildren)
{
    dynamic_cast<ABCD::Group*>(Find(*file, "G"))->SetHidden(true);
    const auto entries = ComboBoxABCDFile::BuildEntries(*file, ComboBoxABCDFile::ELEMENTS_ONLY);
    const std::vector<std::string> expected
        = { "A (Space)", "A (Space) ", "G (Group)", "Strahlengang µ (Space)" };
    EXPECT_EQ(Texts(entries), expected);
}

namespace {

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

TEST_F(ComboBoxABCDFileTest, ChoiceSurvivesARefillWhileItsEntryExists)
{
    ComboBoxABCDFile* box = Make(0);
    box->SetFile(file.get());
    EXPECT_EQ(Strings(box), AllEntries);
    ASSERT_EQ(box->GetItems().size(), AllEntries.size());
    EXPECT_TRUE(box->GetItems()[0].icon.IsOk());
    EXPECT_FALSE(box->GetItems()[1].icon.IsOk());
    EXPECT_EQ(box->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(box->GetSelectedElement(), nullptr);

    ABCD::Element* second = file->FindElementById(3);
    box->Select(second, "index");
    EXPECT_EQ(box->GetSelection(), 6);
    second->SetParameter("L", "300");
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
    EXPECT_EQ(box->GetCount(), AllEntries.size() - 4);

    box->SetFile(nullptr);
    EXPECT_EQ(box->GetCount(), 0u);
    EXPECT_TRUE(box->GetItems().empty());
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
    EXPECT_FALSE(box->GetItems()[0].icon.IsOk());

    ABCD::Element* deep = Find(*file, "Deep");
    box->Select(deep, wxString());
    EXPECT_EQ(box->GetSelectedElement(), deep);
    box->Select(deep, "L"); // no parameter entries in this box
    EXPECT_EQ(box->GetSelection(), 0);

    box->Select(deep, wxString());
    ASSERT_TRUE(file->RemoveElement(Find(*file, "H")));
    box->SetFile(file.get());
    EXPECT_EQ(box->GetSelection(), 0);

    box->SetFile(nullptr);
    EXPECT_EQ(box->GetCount(), 0u);
    EXPECT_EQ(box->GetSelection(), wxNOT_FOUND);
}

TEST_F(ComboBoxABCDFileTest, RetainElementsKeepsTheListedOnesAndTheEmptyEntry)
{
    ComboBoxABCDFile* parameters = Make(0);
    parameters->SetFile(file.get());
    ABCD::Element* group = Find(*file, "G");
    parameters->Select(group, "n");
    parameters->RetainElements({ group });
    const std::vector<std::string> kept = { "G (Group)", "    d", "      n" };
    EXPECT_EQ(Strings(parameters), kept);
    EXPECT_EQ(parameters->GetItems().size(), 3u);
    EXPECT_EQ(parameters->GetSelectedElement(), group);
    EXPECT_EQ(parameters->GetSelectedParameter(), "n");
    parameters->RetainElements({});
    EXPECT_EQ(parameters->GetCount(), 0u);
    EXPECT_EQ(parameters->GetSelection(), wxNOT_FOUND);

    ComboBoxABCDFile* elements = Make(ComboBoxABCDFile::ELEMENTS_ONLY | ComboBoxABCDFile::EMPTY_ENTRY);
    elements->SetFile(file.get());
    elements->Select(Find(*file, "B"), wxString());
    elements->RetainElements({});
    EXPECT_EQ(Strings(elements), std::vector<std::string> { "" });
    EXPECT_EQ(elements->GetSelection(), 0);
}

TEST_F(ComboBoxABCDFileTest, DeepEntryDrawsItsIconAfterItsIndentAndItsTextAColumnFurther)
{
    ComboBoxABCDFile* box = Make(ComboBoxABCDFile::ELEMENTS_ONLY);
    box->SetFile(file.get());
    const int deep = box->FindString("      Deep (Space)", true);
    ASSERT_GE(deep, 0);
    ASSERT_TRUE(box->GetItems()[deep].icon.IsOk());
    EXPECT_GE(box->OnMeasureItem(deep), 32);
    EXPECT_GT(box->OnMeasureItemWidth(deep), 37);
    // Out of range, nothing to measure or draw.
    EXPECT_EQ(box->OnMeasureItem(99), -1);

    wxBitmap bitmap(300, 40);
    wxMemoryDC dc(bitmap);
    dc.SetFont(box->GetFont());
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const wxRect row(10, 0, 290, 40);
    const int sixSpaces = dc.GetTextExtent("      ").x;
    ASSERT_GT(sixSpaces, 0);
    const auto placement
        = ComboBoxABCDFile::PlaceItem(dc, box->GetString(deep), row, box->GetItems()[deep].icon);
    EXPECT_EQ(placement.label, "Deep (Space)");
    EXPECT_EQ(placement.icon.x, 10 + sixSpaces);
    EXPECT_EQ(placement.text.x, 10 + sixSpaces + 37);
    EXPECT_EQ(placement.icon.y, (40 - box->GetItems()[deep].icon.GetHeight()) / 2);

    box->OnDrawItem(dc, row, 99, 0);
    dc.SelectObject(wxNullBitmap);
    const wxImage untouched = bitmap.ConvertToImage();
    for (int x = 0; x < 300; x += 3)
        ASSERT_EQ(plottest::Pixel(untouched, x, 20), 0xFFFFFFu) << x;

    wxMemoryDC again(bitmap);
    again.SetFont(box->GetFont());
    again.SetTextForeground(*wxBLACK);
    box->OnDrawItem(again, row, deep, 0);
    again.SelectObject(wxNullBitmap);
    const wxImage drawn = bitmap.ConvertToImage();
    // Nothing left of the icon column; ink from the text's column on.
    int firstInk = -1, textInk = 0;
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

// A long chain of elements of one type and name lists each text once per element. The
// entries stay unique, so that the toolkit, which finds a choice by its text, picks the
// one the user clicked; the first seventeen of a text keep their trailing spaces, the
// later ones a short code that is drawn as nothing, and no text grows with the chain.
TEST_F(ComboBoxABCDFileTest, ALongChainsEntriesStayUniqueAndShort)
{
    const int count = 300;
    std::string xml = "<?xml version=\"1.0\" ?>\n<ABCDFile version=\"2.0\" creator=\"test\">\n";
    for (int i = 0; i < count; ++i)
        xml += "<elem typeid=\"Elem_Space\" id=\"" + std::to_string(i + 2) + "\" name=\"S\" L=\"1\"/>\n";
    xml += "</ABCDFile>\n";
    const std::string path = rtest::MakeTempDir("chain") + "/chain.abcd";
    std::ofstream(path) << xml;
    ABCDFile chain;
    ASSERT_TRUE(chain.LoadFromFile(path)) << chain.GetError();

    const auto entries = ComboBoxABCDFile::BuildEntries(chain, 0);
    const std::vector<std::string> labels = { "S (Space)", "    L", "    index", "    steps" };
    ASSERT_EQ(entries.size(), count * labels.size());
    std::set<wxString> texts;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t repeat = i / labels.size();
        const std::string& label = labels[i % labels.size()];
        const wxString& text = entries[i].text;
        EXPECT_TRUE(texts.insert(text).second) << "entry " << i << " is listed twice";
        EXPECT_EQ(wxString(text).Trim(true).utf8_string(), label) << "entry " << i;
        if (repeat <= 16) {
            EXPECT_EQ(text.utf8_string(), label + std::string(repeat, ' ')) << "entry " << i;
        }
        EXPECT_LE(text.length(), label.size() + 16) << "entry " << i;
    }

    ComboBoxABCDFile* box = Make(0);
    box->SetFile(&chain);
    const std::vector<ABCD::Element*> elements(chain.elements().begin(), chain.elements().end());
    for (const int entry : { 4 * 5 + 1, 4 * 250 + 1, 4 * 299 + 2 }) {
        box->SetStringSelection(box->GetString(static_cast<unsigned>(entry)));
        EXPECT_EQ(box->GetSelection(), entry);
        EXPECT_EQ(box->GetSelectedElement(), elements[static_cast<std::size_t>(entry / 4)]);
    }
    wxMemoryDC dc;
    const ComboBoxABCDFile::ItemPlacement placement
        = ComboBoxABCDFile::PlaceItem(dc, box->GetString(4 * 250 + 1), wxRect(0, 0, 300, 40), wxIcon());
    EXPECT_EQ(placement.label, "L");
}
