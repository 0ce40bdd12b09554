#include "UI/PnlElemPropList.h"

#include "PanelTestSupport.h"
#include "edit/CMD_RemoveElements.h"

#include <ResonaraModel/ABCDElementManager.h>
#include <ResonaraModel/ABCDFile.h>
#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/cmdproc.h>
#include <wx/stattext.h>
#include <wxQZ/UI/TextCtrl.h>

using paneltest::ElementPanelTest;

namespace {

std::unique_ptr<TiXmlElement> Layout(const char* xml)
{
    TiXmlDocument document;
    document.Parse(xml);
    const TiXmlElement* root = document.RootElement();
    return root ? std::make_unique<TiXmlElement>(*root) : nullptr;
}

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
    void SetUp() override
    {
        ElementPanelTest::SetUp();
        list = new PnlElemPropList(frame);
    }

    std::string Rows() const
    {
        std::string text;
        for (const ABCDDoubleCtrl* row : list->GetRows()) {
            text += row->GetNameLabel()->GetLabel().utf8_string() + "[";
            for (const auto& [name, editor] : row->GetEditors())
                text += name.utf8_string() + "=" + editor->GetValue().utf8_string() + " ";
            text += "] ";
        }
        return text;
    }

    wxQZ::TextCtrl* Editor(size_t row, const wxString& name) const
    {
        return list->GetRows().at(row)->GetEditors().at(name);
    }

    PnlElemPropList* list = nullptr;
};

TEST_F(PnlElemPropListTest, RowsFollowTheTreeDepthFirstWithAlignedLabels)
{
    list->Rebuild(nullptr);
    EXPECT_TRUE(list->GetRows().empty());
    ABCDFile* file = Load("a.abcd", Tree);
    list->Rebuild(file);
    EXPECT_EQ(Rows(),
        "S1[L=1000 index=1 ] Group with a long name[] G1[R1=100 R2=-100 ] E[] S3[L=20 index=1 ] ");
    int width = -1;
    for (const ABCDDoubleCtrl* row : list->GetRows()) {
        if (width < 0)
            width = row->GetNameLabel()->GetMinSize().x;
        EXPECT_EQ(row->GetNameLabel()->GetMinSize().x, width);
    }
    EXPECT_GE(width, list->GetRows()[1]->GetNameLabel()->GetBestSize().x);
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
    EXPECT_EQ(row->GetEditors().at("L"), row->GetChildren().back());
    EXPECT_EQ(row->GetEditors().at("L")->GetValue(), "1000");
}

TEST_F(PnlElemPropListTest, ACommittedRowEditIsOneStepInTheElementsDocument)
{
    ABCDFile* a = Load("a.abcd", Tree);
    ABCDFile* b = Load("b.abcd", Tree); // active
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
    Type(Editor(0, "L"), micro);
    EXPECT_EQ(History(file).GetCommands().size(), 1u);
}

TEST_F(PnlElemPropListTest, RowsOfRemovedElementsAreDroppedBeforeAnyRefresh)
{
    ABCDFile* file = Load("a.abcd", Tree);
    list->Rebuild(file);
    ASSERT_TRUE(manager().PushCommand(new CMD_RemoveElements({ file->FindElementById(4) }, file), wxString()));
    list->RefreshValues();
    EXPECT_EQ(Rows(), "S1[L=1000 index=1 ] S3[L=20 index=1 ] ");
}
