#include "UI/DlgSetupGroup.h"

#include "FileManagerTestSupport.h"
#include "UI/ElementPayload.h"
#include "UI/PnlGroupVariable.h"
#include "UI/ShownName.h"
#include "edit/CMD_SetupGroup.h"
#include "edit/ParameterChange.h"

#include <ResonaraModel/ABCDElementManager.h>
#include <ResonaraModel/ABCDFile.h>
#include <ResonaraModel/ABCDGroup.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <tinyxml.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using filetest::FileManagerTest;

namespace {

const char* const GroupSetup = "<elem typeid=\"Group\" id=\"2\" name=\"G\">\n"
                               "  <vars>\n"
                               "    <double name=\"d\" caption=\"Länge µ\" default=\"3\"/>\n"
                               "    <group>\n"
                               "      <int name=\"a\"/>\n"
                               "      <string name=\"b\" caption=\"B\"/>\n"
                               "    </group>\n"
                               "    <bool name=\"flag\"/>\n"
                               "  </vars>\n"
                               "  <elem typeid=\"Elem_Space\" id=\"3\" name=\"S\" L=\"d*2\"/>\n"
                               "</elem>\n";

std::string Print(const TiXmlElement* node)
{
    if (!node)
        return "none";
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node->Accept(&printer);
    return printer.CStr();
}

} // namespace

class DlgSetupGroupTest : public FileManagerTest {
protected:
    void SetUp() override
    {
        FileManagerTest::SetUp();
        WriteSetup("g.abcd", GroupSetup);
        wxString name = wxString::FromUTF8(Path("g.abcd"));
        ASSERT_TRUE(manager().Load(name, true));
        file = manager().GetFile("");
        group = dynamic_cast<ABCD::Group*>(file->FindElementById(2));
        ASSERT_TRUE(group);
        dialog = new DlgSetupGroup(nullptr, group);
        tree = dialog->GetTree();
    }
    void TearDown() override
    {
        dialog->Destroy();
        FileManagerTest::TearDown();
    }

    std::string Vars() const { return Print(group->GetParameter()->FirstChildElement("vars")); }

    // What the set-up action does after OK: the dialog applies, and the group's node as it
    // was before and after is recorded as one step of the document.
    bool ApplyAsOneStep()
    {
        const auto before = std::make_unique<TiXmlElement>(*group->GetParameter());
        if (!dialog->Apply())
            return false;
        return manager().PushCommand(
            new CMD_SetupGroup(file, group->GetId(), before.get(), group->GetParameter()));
    }

    // The item of that label, depth-first from the root.
    wxTreeItemId Item(const wxString& label, wxTreeItemId from = wxTreeItemId()) const
    {
        if (!from.IsOk())
            from = tree->GetRootItem();
        if (tree->GetItemText(from) == label)
            return from;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(from, cookie); c.IsOk();
             c = tree->GetNextChild(from, cookie))
            if (wxTreeItemId found = Item(label, c); found.IsOk())
                return found;
        return wxTreeItemId();
    }

    // The labels below an item as "label(children)".
    std::string Outline(wxTreeItemId item = wxTreeItemId()) const
    {
        if (!item.IsOk())
            item = tree->GetRootItem();
        std::string text = tree->GetItemText(item).utf8_string();
        if (!tree->ItemHasChildren(item))
            return text;
        text += "(";
        wxTreeItemIdValue cookie;
        bool first = true;
        for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
             c = tree->GetNextChild(item, cookie)) {
            text += (first ? "" : " ") + Outline(c);
            first = false;
        }
        return text + ")";
    }

    void Press(const wxString& label)
    {
        for (wxWindow* child : dialog->GetChildren())
            if (child->GetLabel() == label && child->IsKindOf(wxCLASSINFO(wxButton))) {
                wxCommandEvent event(wxEVT_BUTTON, child->GetId());
                event.SetEventObject(child);
                child->GetEventHandler()->ProcessEvent(event);
                return;
            }
        ADD_FAILURE() << "no button " << label;
    }

    // The user ends the label edit of `item` with `label`; true when the tree takes it.
    bool Rename(const wxTreeItemId& item, const wxString& label)
    {
        if (tree->GetEditControl())
            tree->EndEditLabel(item, true);
        wxTreeEvent event(wxEVT_TREE_END_LABEL_EDIT, tree, item);
        event.SetLabel(label);
        tree->GetEventHandler()->ProcessEvent(event);
        if (!event.IsAllowed())
            return false;
        tree->SetItemText(item, label);
        return true;
    }

    // The dialog on `g` in place of the one open.
    void OpenDialog(ABCD::Group* g)
    {
        dialog->Destroy();
        dialog = new DlgSetupGroup(nullptr, g);
        tree = dialog->GetTree();
    }

    // The dialog on the group of id 2 of the document at `path`, which is opened; that
    // group, or null.
    ABCD::Group* OpenDialog(const std::string& path)
    {
        wxString name = wxString::FromUTF8(path);
        if (!manager().Load(name, true))
            return nullptr;
        auto* g = dynamic_cast<ABCD::Group*>(manager().GetFile(name)->FindElementById(2));
        if (g)
            OpenDialog(g);
        return g;
    }

    // Adds variables n<present> ... to the tree until it holds `room` that take room of
    // their own, and expects "add" to be refused then, with the bound told.
    void FillAndExpectAddRefused(std::size_t present, std::size_t room)
    {
        for (std::size_t i = present; i < room; ++i)
            tree->AppendItem(
                tree->GetRootItem(), "n" + std::to_string(i), -1, -1, new GroupVariableData(nullptr));
        tree->SelectItem(tree->GetRootItem());
        answers->Answer(wxOK);
        const std::size_t shown = answers->shown.size();
        Press("add");
        ASSERT_EQ(answers->shown.size(), shown + 1);
        EXPECT_EQ(answers->shown.back().message,
            "The group holds no more than " + std::to_string(room)
                + " variables: a file of more would not be read back.");
    }

    ABCDFile* file = nullptr;
    ABCD::Group* group = nullptr;
    DlgSetupGroup* dialog = nullptr;
    wxTreeCtrl* tree = nullptr;
};

TEST_F(DlgSetupGroupTest, OpensWithTheVariablesAndShowsTheSelectedOne)
{
    EXPECT_EQ(dialog->GetTitle(), "Setup group 'G' ...");
    EXPECT_EQ(Outline(), "variables(d Group(a b) flag)");
    PnlGroupVariable* editor = dialog->GetEditor();
    EXPECT_FALSE(editor->IsShown()) << "nothing is selected yet";
    EXPECT_FALSE(dialog->GetVariable(Item("Group")));

    tree->SelectItem(Item("d"));
    EXPECT_TRUE(editor->IsShown());
    EXPECT_EQ(editor->m_name->GetLabelText(), "d");
    EXPECT_EQ(editor->m_name->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(editor->m_type->GetStringSelection(), "double");
    EXPECT_EQ(editor->m_caption->GetValue(), wxString::FromUTF8("Länge µ"));
    tree->SelectItem(Item("a"));
    EXPECT_EQ(editor->m_name->GetLabelText(), "a");
    EXPECT_EQ(editor->m_type->GetStringSelection(), "int");
    EXPECT_EQ(editor->m_caption->GetValue(), "");
    tree->SelectItem(Item("flag"));
    EXPECT_EQ(editor->m_type->GetStringSelection(), "bool") << "an odd kind is kept";
    tree->SelectItem(Item("b"));
    EXPECT_EQ(editor->m_type->GetCount(), 4u) << "and offered with its own variable only";

    tree->SelectItem(Item("Group"));
    EXPECT_FALSE(editor->IsShown());
}

// One editor serves every variable: what the user chooses for one stays with it when
// another is shown, and OK writes each as it was left.
TEST_F(DlgSetupGroupTest, WhatIsChosenForAVariableStaysWithIt)
{
    PnlGroupVariable* editor = dialog->GetEditor();
    tree->SelectItem(Item("a"));
    editor->m_type->SetStringSelection("string");
    wxCommandEvent choice(wxEVT_CHOICE, editor->m_type->GetId());
    choice.SetEventObject(editor->m_type);
    editor->m_type->GetEventHandler()->ProcessEvent(choice);
    editor->m_caption->SetValue("A");
    tree->SelectItem(Item("d"));
    editor->m_caption->SetValue("");
    tree->SelectItem(Item("a"));
    EXPECT_EQ(editor->m_type->GetStringSelection(), "string");
    EXPECT_EQ(editor->m_caption->GetValue(), "A");

    ASSERT_TRUE(dialog->Apply());
    EXPECT_EQ(Vars(),
        "<vars><double name=\"d\" default=\"3\" /><group><string name=\"a\" caption=\"A\" /><string "
        "name=\"b\" caption=\"B\" /></group><bool name=\"flag\" /></vars>");
}

TEST_F(DlgSetupGroupTest, AddTakesTheFirstFreeNameInTheSelectedSubGroup)
{
    tree->SelectItem(tree->GetRootItem());
    Press("add");
    Press("add");
    ASSERT_TRUE(Rename(Item("var1"), "var2x"));
    Press("add");
    EXPECT_EQ(Outline(), "variables(d Group(a b) flag var2x var2 var1)");
    EXPECT_EQ(dialog->GetVariable(Item("var1"))->kind, "double");
    EXPECT_EQ(tree->GetSelection(), Item("var1"));
    EXPECT_EQ(dialog->GetEditor()->m_name->GetLabelText(), "var1");

    tree->SelectItem(Item("a"));
    Press("add");
    EXPECT_EQ(Outline(), "variables(d Group(a b var3) flag var2x var2 var1)");
}

TEST_F(DlgSetupGroupTest, NamesMustBeFreeAcrossSubGroupsAndReadableAsAttributes)
{
    tree->SelectItem(Item("d"));
    EXPECT_FALSE(Rename(Item("d"), "b"));
    EXPECT_FALSE(Rename(Item("d"), "a b"));
    EXPECT_EQ(dialog->GetEditor()->m_name->GetLabelText(), "d");
    EXPECT_TRUE(Rename(Item("d"), "e"));
    EXPECT_EQ(dialog->GetEditor()->m_name->GetLabelText(), "e");
    EXPECT_FALSE(Rename(tree->GetRootItem(), "vars"));
    EXPECT_TRUE(Rename(Item("Group"), "anything goes"));
}

TEST_F(DlgSetupGroupTest, OkRewritesTheTreeAndCancelLeavesTheGroupAlone)
{
    const std::string before = Vars();
    tree->SelectItem(Item("a"));
    Press("group");
    tree->SelectItem(tree->GetRootItem());
    Press("add");
    EXPECT_EQ(Outline(), "variables(d Group(a b ) flag var1)");
    EXPECT_EQ(Vars(), before) << "nothing changes before Apply";

    ASSERT_TRUE(dialog->Apply());
    EXPECT_EQ(Vars(),
        "<vars><double name=\"d\" caption=\"Länge µ\" default=\"3\" /><group><int name=\"a\" /><string "
        "name=\"b\" caption=\"B\" />"
        "</group><bool name=\"flag\" /><double name=\"var1\" /></vars>")
        << "the empty sub-group is dropped, the rest is as it was";
    EXPECT_TRUE(group->ResolveComplexVar("var1")) << "the group reads its new variable";
}

TEST_F(DlgSetupGroupTest, OkWithoutChangesKeepsEveryByteAndSoDoesCancel)
{
    const std::string before = Print(group->GetParameter());
    ASSERT_TRUE(Rename(Item("d"), "e"));
    OpenDialog(group);
    EXPECT_EQ(Print(group->GetParameter()), before) << "a dialog closed without OK changes nothing";

    ASSERT_TRUE(dialog->Apply());
    EXPECT_EQ(Print(group->GetParameter()), before);
}

// A layout of every kind of node the layout reader takes: what the tree does not show
// (information rows, the sweep's default, comments, nodes of no kind known) and what the
// user does not change (captions of sub-groups, defaults, list marks, choices) comes back
// as it was, in place. A renamed variable takes its text along; a deleted one's text goes.
TEST_F(DlgSetupGroupTest, WhatTheUserDidNotChangeIsWrittenAsItWas)
{
    const std::string layout
        = "<vars>"
          "<group caption=\"Arm lengths\">"
          "<double name=\"arm\" caption=\"Arm [mm]\" default=\"300\" list=\"1\" />"
          "</group>"
          "<string name=\"note\" default=\"built in lab 3\" />"
          "<!-- kept by hand -->"
          "<choice name=\"kind\" choices=\"a;b\" choicesSep=\";\" sorted=\"true\" default=\"b\" />"
          "<file name=\"data\" default=\"x.txt\" readonly=\"false\" />"
          "<info><double caption=\"Twice the arm [mm]\" formula=\"2*arm\" /></info>"
          "<loop default=\"arm\" />"
          "<element><int name=\"n\" default=\"2\" /></element>"
          "<future version=\"3\" />"
          "</vars>";
    WriteSetup("every.abcd",
        "<elem typeid=\"Group\" id=\"2\" name=\"R\" condition=\"\" arm=\"250\" note=\"built in lab 3\" "
        "kind=\"b\" "
        "data=\"x.txt\" n=\"2\">"
            + layout + "</elem>\n");
    ABCD::Group* g = OpenDialog(Path("every.abcd"));
    ASSERT_TRUE(g);
    EXPECT_EQ(Outline(), "variables(Group(arm) note kind data Group(n))");
    const std::string before = Print(g->GetParameter());
    ASSERT_EQ(before,
        "<elem typeid=\"Group\" id=\"2\" name=\"R\" condition=\"\" arm=\"250\" note=\"built in lab 3\" "
        "kind=\"b\" data=\"x.txt\" n=\"2\">"
            + layout + "</elem>");
    ASSERT_TRUE(dialog->Apply());
    EXPECT_EQ(Print(g->GetParameter()), before);

    OpenDialog(g);
    ASSERT_TRUE(Rename(Item("arm"), "length"));
    tree->SelectItem(Item("note"));
    dialog->GetEditor()->m_caption->SetValue("Note");
    tree->SelectItem(Item("length"));
    Press("add");
    tree->Delete(Item("data"));
    ASSERT_TRUE(dialog->Apply());
    EXPECT_EQ(Print(g->GetParameter()),
        "<elem typeid=\"Group\" id=\"2\" name=\"R\" condition=\"\" length=\"250\" note=\"built in lab 3\" "
        "kind=\"b\" n=\"2\" var1=\"0\"><vars>"
        "<group caption=\"Arm lengths\">"
        "<double name=\"length\" caption=\"Arm [mm]\" default=\"300\" list=\"1\" />"
        "<double name=\"var1\" />"
        "</group>"
        "<string name=\"note\" default=\"built in lab 3\" caption=\"Note\" />"
        "<!-- kept by hand -->"
        "<choice name=\"kind\" choices=\"a;b\" choicesSep=\";\" sorted=\"true\" default=\"b\" />"
        "<info><double caption=\"Twice the arm [mm]\" formula=\"2*arm\" /></info>"
        "<loop default=\"arm\" />"
        "<element><int name=\"n\" default=\"2\" /></element>"
        "<future version=\"3\" />"
        "</vars></elem>");
    ASSERT_TRUE(g->ResolveComplexVar("length"));
    EXPECT_EQ(g->ResolveComplexVar("length")->real(), 250.0);
    std::string text;
    EXPECT_FALSE(g->ResolveStringVar("data", text));
}

// A hand-written layout may declare one name in two sub-groups. Renaming one of the two
// leaves the name to the other, which keeps its text, and the element that reads the
// name keeps its value; the new name starts from the same text.
TEST_F(DlgSetupGroupTest, RenamingOneOfTwoDeclarationsOfANameChangesNoOtherValue)
{
    WriteSetup("twice.abcd",
        "<elem typeid=\"Group\" id=\"2\" name=\"T\" condition=\"\" a=\"11\">"
        "<vars><group caption=\"one\"><double name=\"a\" /></group>"
        "<group caption=\"two\"><double name=\"a\" /></group></vars>"
        "<elem typeid=\"Elem_Space\" id=\"3\" name=\"S\" L=\"a\"/></elem>\n");
    ABCD::Group* g = OpenDialog(Path("twice.abcd"));
    ASSERT_TRUE(g);
    ABCD::Element* space = g->elements().front();
    ASSERT_EQ(space->ConfigDouble("L", 0.0, false), 11.0);
    ASSERT_TRUE(Rename(Item("a"), "a2"));
    ASSERT_TRUE(dialog->Apply());
    EXPECT_EQ(Print(g->GetParameter()),
        "<elem typeid=\"Group\" id=\"2\" name=\"T\" condition=\"\" a=\"11\" a2=\"11\">"
        "<vars><group caption=\"one\"><double name=\"a2\" /></group>"
        "<group caption=\"two\"><double name=\"a\" /></group></vars></elem>");
    ASSERT_TRUE(g->ResolveComplexVar("a"));
    EXPECT_EQ(g->ResolveComplexVar("a")->real(), 11.0);
    ASSERT_TRUE(g->ResolveComplexVar("a2"));
    EXPECT_EQ(g->ResolveComplexVar("a2")->real(), 11.0);
    EXPECT_EQ(space->ConfigDouble("L", 0.0, false), 11.0);
    EXPECT_TRUE(space->GetErrors().empty());
}

// A variable called like one of the element's own parameters would have the element read
// the variable's text: a cavity named "typeid" turns into a plain group. Such names are
// refused as a name in use is.
TEST_F(DlgSetupGroupTest, TheNamesOfTheElementsOwnParametersAreRefused)
{
    for (const char* own : { "typeid", "id", "name", "condition" })
        EXPECT_FALSE(Rename(Item("d"), own)) << own;
    EXPECT_TRUE(Rename(Item("d"), "identity"));

    const std::string path = Path("ring.abcd");
    std::filesystem::copy_file(RESONARA_DATA_DIR "/examples/ring_cavity.abcd", path);
    ABCD::Group* cavity = OpenDialog(path);
    ASSERT_TRUE(cavity);
    // Its type, taken out of its variables, is still the cavity's own.
    tree->Delete(Item("type"));
    tree->SelectItem(tree->GetRootItem());
    Press("add");
    for (const char* own : { "type", "typeid", "condition" })
        EXPECT_FALSE(Rename(Item("var1"), own)) << own;
    ASSERT_TRUE(dialog->Apply());
    EXPECT_EQ(std::string(cavity->GetParameter()->Attribute("typeid")), "Cavity");
    EXPECT_EQ(std::string(cavity->GetParameter()->Attribute("type")), "ring cavity");
}

// A group named by a careless script with a megabyte of text is set up under a title
// that shows the name's beginning, not a title bar the toolkit lays out for seconds.
TEST_F(DlgSetupGroupTest, TheTitleShowsALongNameCut)
{
    const std::string name(1 << 20, 'g');
    group->SetName(name);
    OpenDialog(group);
    const std::string title = dialog->GetTitle().utf8_string();
    EXPECT_LT(title.size(), MaxShownNameBytes + 40);
    EXPECT_EQ(title.rfind("Setup group 'gggg", 0), 0u) << title.substr(0, 40);
    EXPECT_NE(title.find("\u2026"), std::string::npos);
}

// A cavity declares its type as a choice with the list of types: the dialog offers no
// editor for that kind, so all of the declaration but the caption must come back as it was,
// or the cavity loses the types to choose from.
TEST_F(DlgSetupGroupTest, AKindTheDialogCannotEditKeepsItsWholeDeclaration)
{
    WriteSetup("c.abcd",
        "<elem typeid=\"Group\" id=\"2\" name=\"C\"><vars>"
        "<choice name=\"type\" caption=\"cavity type\" choices=\"ring,folded\"/>"
        "<double name=\"L\" default=\"800\"/></vars></elem>\n");
    ABCD::Group* cavity = OpenDialog(Path("c.abcd"));
    ASSERT_TRUE(cavity);
    tree->SelectItem(Item("type"));
    PnlGroupVariable* type = dialog->GetEditor();
    EXPECT_EQ(type->m_type->GetStringSelection(), "choice");
    type->m_caption->SetValue("kind");

    ASSERT_TRUE(dialog->Apply());
    EXPECT_EQ(Print(cavity->GetParameter()->FirstChildElement("vars")),
        "<vars><choice name=\"type\" caption=\"kind\" choices=\"ring,folded\" /><double name=\"L\" "
        "default=\"800\" /></vars>");
}

// The caption field holds 65534 bytes and silently drops the rest: a longer caption is
// shown cut, takes no typing and comes back whole on OK; one that fits is edited whole.
TEST_F(DlgSetupGroupTest, ACaptionLongerThanTheFieldHoldsIsKeptWhole)
{
    const struct {
        std::size_t bytes;
        bool editable;
    } cases[] = { { MaxEditedBytes, true }, { MaxEditedBytes + 1, false }, { 1 << 20, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string caption(c.bytes, 'c');
        const std::string document = "long" + std::to_string(c.bytes) + ".abcd";
        WriteSetup(document,
            "<elem typeid=\"Group\" id=\"2\" name=\"L\"><vars><double name=\"d\" caption=\"" + caption
                + "\"/><double name=\"e\"/></vars></elem>\n");
        ABCD::Group* g = OpenDialog(Path(document));
        ASSERT_TRUE(g);
        PnlGroupVariable* editor = dialog->GetEditor();
        tree->SelectItem(Item("d"));
        EXPECT_EQ(editor->m_caption->IsEditable(), c.editable);
        EXPECT_EQ(editor->m_caption->GetValue().utf8_string().size() == caption.size(), c.editable);
        if (!c.editable) {
            EXPECT_EQ(editor->m_caption->GetToolTipText(), TooLongToEdit());
        }
        tree->SelectItem(Item("e"));
        EXPECT_TRUE(editor->m_caption->IsEditable()) << "the next variable's caption is typed into";

        ASSERT_TRUE(dialog->Apply());
        const TiXmlElement* d = g->GetParameter()->FirstChildElement("vars")->FirstChildElement("double");
        ASSERT_TRUE(d && d->Attribute("caption"));
        EXPECT_EQ(std::string(d->Attribute("caption")), caption);
    }
}

TEST_F(DlgSetupGroupTest, DeletingAsksFirst)
{
    tree->SelectItem(Item("Group"));
    answers->Answer(wxNO);
    Press("del");
    EXPECT_EQ(Outline(), "variables(d Group(a b) flag)");
    answers->Answer(wxYES);
    Press("del");
    EXPECT_EQ(Outline(), "variables(d flag)");
    ASSERT_EQ(answers->shown.size(), 2u);
    EXPECT_EQ(answers->shown[0].message, "delete group 'Group'?");
    EXPECT_EQ(answers->shown[0].style, wxYES_NO | wxICON_QUESTION);

    tree->SelectItem(tree->GetRootItem());
    Press("del");
    EXPECT_EQ(answers->shown.size(), 2u) << "the root is not deleted";
}

TEST_F(DlgSetupGroupTest, TheSetUpIsOneUndoStepAndTheGroupsElementsReadTheirFormulasAgain)
{
    // The space's length "d*2" reads the group's variable d.
    const ABCD::Element* space = file->FindElementById(3);
    ASSERT_TRUE(space);
    ASSERT_EQ(space->GetErrors("L"), "");
    const std::string before = Print(group->GetParameter());
    ASSERT_TRUE(Rename(Item("d"), "e"));
    ASSERT_TRUE(ApplyAsOneStep());
    const std::string after = Print(group->GetParameter());
    ASSERT_NE(after, before);
    EXPECT_NE(space->GetErrors("L"), "");
    wxCommandProcessor* history = manager().GetCommandProcessor("");
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(Print(group->GetParameter()), before);
    EXPECT_TRUE(group->ResolveComplexVar("d"));
    EXPECT_EQ(space->GetErrors("L"), "");
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(Print(group->GetParameter()), after);
    EXPECT_FALSE(group->ResolveComplexVar("d"));
    EXPECT_NE(space->GetErrors("L"), "");
}

// The texts a group keeps of its variables are attributes of its node: those of renamed
// and removed variables must not pile up until the file the program saves holds more than
// it reads back. A group of thousands of variables set up, renamed and given texts is
// saved, opened and pasted with every text, and undo brings back the old names' texts.
TEST_F(DlgSetupGroupTest, AGroupOfThousandsOfRenamedVariablesIsReadBackWhole)
{
    constexpr int count = 3000;
    // Every variable of the dialog's tree deleted and `count` new ones added, as OK sets
    // them up.
    const auto setUp = [&](const char* prefix) {
        OpenDialog(group);
        tree->DeleteChildren(tree->GetRootItem());
        for (int i = 0; i < count; ++i)
            tree->AppendItem(
                tree->GetRootItem(), prefix + std::to_string(i), -1, -1, new GroupVariableData(nullptr));
        return ApplyAsOneStep();
    };
    // The user types the texts into the group's fields, one undo step.
    const auto giveTexts = [&](const char* prefix, const char* tail) {
        std::vector<ParameterChange> changes;
        for (int i = 0; i < count; ++i) {
            const std::string name = prefix + std::to_string(i);
            std::string old;
            group->GetParameter(name, old, false);
            changes.push_back({ name, wxString::FromUTF8(old), std::to_string(i) + tail });
        }
        ASSERT_TRUE(
            ParameterChangeCommand::Submit(new ParameterChangeCommand(file, group->GetId(), changes)));
        ParameterChangeCommand::Write(*group, changes, true);
    };
    // Every variable of the group holds i + `offset`, read from the text given to it.
    const auto expectValues = [&](ABCD::Group& g, const char* prefix, double offset) {
        for (int i = 0; i < count; ++i) {
            const std::string name = prefix + std::to_string(i);
            const std::complex<double>* value = g.ResolveComplexVar(name);
            ASSERT_TRUE(value) << name;
            ASSERT_EQ(value->real(), i + offset) << name;
        }
    };

    ASSERT_TRUE(setUp("v"));
    giveTexts("v", "+0.5");
    ASSERT_TRUE(setUp("w"));
    giveTexts("w", "+0.25");
    EXPECT_FALSE(group->GetParameter()->Attribute("v7")) << "the old name's text is gone";

    const std::string path = Path("many.abcd");
    ASSERT_TRUE(file->SaveToFile(path)) << file->GetError();
    ABCDFile reopened;
    ASSERT_TRUE(reopened.LoadFromFile(path)) << reopened.GetError();
    auto* read = dynamic_cast<ABCD::Group*>(reopened.FindElementById(2));
    ASSERT_TRUE(read);
    expectValues(*read, "w", 0.25);

    // Copied and pasted into another run of the program.
    TiXmlElement elements(ElementPayloadRoot);
    ASSERT_TRUE(group->Save(&elements));
    TiXmlPrinter printer;
    elements.Accept(&printer);
    ElementPayload payload;
    payload.xml = printer.Str();
    const std::string bytes = EncodeElementPayload(payload);
    ElementPayload received;
    std::string problem;
    ASSERT_TRUE(DecodeElementPayload(bytes.data(), bytes.size(), received, problem)) << problem;
    const std::shared_ptr<const TiXmlElement> copies = ReadPayloadElements(received.xml, problem);
    ASSERT_TRUE(copies) << problem;
    // Built from its node as a paste builds it.
    std::unique_ptr<ABCD::Element> pasted(ABCD::ElementManager::Get().Construct(copies->FirstChildElement()));
    auto* pastedGroup = dynamic_cast<ABCD::Group*>(pasted.get());
    ASSERT_TRUE(pastedGroup);
    expectValues(*pastedGroup, "w", 0.25);

    // The texts given and the set-up undone, and done again.
    wxCommandProcessor* history = manager().GetCommandProcessor("");
    ASSERT_TRUE(history->Undo());
    ASSERT_TRUE(history->Undo());
    expectValues(*group, "v", 0.5);
    EXPECT_FALSE(group->GetParameter()->Attribute("w7"));
    ASSERT_TRUE(history->Redo());
    ASSERT_TRUE(history->Redo());
    expectValues(*group, "w", 0.25);
    EXPECT_FALSE(group->GetParameter()->Attribute("v7"));
}

// The dialog adds no variable beyond what the group's node can hold in a file that is
// read back, and says so.
TEST_F(DlgSetupGroupTest, AddStopsAtTheVariablesAFileHolds)
{
    // Beside its variables the group's node holds typeid, id, name and condition; d, a, b
    // and flag are there already.
    FillAndExpectAddRefused(4, 4096 - 4);
    EXPECT_FALSE(Item("var1").IsOk());
    tree->Delete(Item("n4"));
    Press("add");
    EXPECT_TRUE(Item("var1").IsOk());
    EXPECT_EQ(answers->shown.size(), 1u);
}

// A cavity's node keeps its type whatever its layout declares: the variable "type" takes
// no room of its own, and a cavity filled through the dialog to the bound is read back.
TEST_F(DlgSetupGroupTest, ACavityFilledToTheBoundIsReadBack)
{
    const std::string path = Path("ring.abcd");
    std::filesystem::copy_file(RESONARA_DATA_DIR "/examples/ring_cavity.abcd", path);
    ABCD::Group* cavity = OpenDialog(path);
    ASSERT_TRUE(cavity);
    // Beside its variables the node holds typeid, id, name, condition and type.
    const std::size_t room = 4096 - 5;
    FillAndExpectAddRefused(0, room);

    ASSERT_TRUE(dialog->Apply());
    ASSERT_TRUE(cavity->GetOwner()->SaveToFile(path));
    ABCDFile reopened;
    ASSERT_TRUE(reopened.LoadFromFile(path)) << reopened.GetError();
    auto* read = dynamic_cast<ABCD::Group*>(reopened.FindElementById(2));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->ResolveComplexVar("n" + std::to_string(room - 1)));
    std::string type;
    EXPECT_TRUE(read->ResolveStringVar("type", type));
    EXPECT_EQ(type, "ring cavity");
}

TEST(DlgSetupGroupApply, AGroupWithoutNodeIsLeftAlone)
{
    ABCD::Group bare;
    ASSERT_FALSE(bare.GetParameter());
    DlgSetupGroup* dialog = new DlgSetupGroup(nullptr, &bare);
    EXPECT_FALSE(dialog->Apply());
    dialog->Destroy();
}
