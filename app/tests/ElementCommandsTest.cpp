#include "FileManagerTestSupport.h"
#include "edit/CMD_InsertElements.h"
#include "edit/CMD_MoveElements.h"
#include "edit/CMD_RemoveElements.h"
#include "edit/CMD_SetupGroup.h"
#include "edit/ElementDataInfo.h"

#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <ResonaraModel/ABCDFile.h>
#include <ResonaraModel/ABCDGroup.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tinyxml.h>
#include <vector>
#include <wx/cmdproc.h>
#include <wxQZ/Log/Log.h>

using filetest::FileManagerTest;
using Lines = std::vector<std::string>;

namespace {

using filetest::GroupChain;
using filetest::SampleElements;
using filetest::SampleTree;
using filetest::Structure;

// A type the registry does not know.
class Unregistered : public ABCD::ElementConstructor {
public:
    std::string GetId() const override { return "NotRegistered"; }
    ABCD::Element* Create(TiXmlElement*) const override { return nullptr; }
};

} // namespace

class ElementCommandsTest : public FileManagerTest {
protected:
    void SetUp() override
    {
        FileManagerTest::SetUp();
        WriteSetup("a.abcd", SampleElements);
        wxString name = wxString::FromUTF8(Path("a.abcd"));
        ASSERT_TRUE(manager().Load(name, true));
        file = manager().GetFile("");
        history = manager().GetCommandProcessor("");
        ASSERT_EQ(Structure(*file), SampleTree);
        events->Take();
    }

    ABCD::Element* At(std::uint32_t id) { return file->FindElementById(id); }
    ElementDataInfo Record(std::initializer_list<std::uint32_t> ids)
    {
        ElementDataInfo info;
        info.SetFile(file);
        for (const std::uint32_t id : ids)
            info.elements.push_back(At(id));
        return info;
    }
    bool Push(wxCommand* command) { return manager().PushCommand(command, manager().GetName(file)); }

    ABCDFile* file = nullptr;
    wxCommandProcessor* history = nullptr;
};

TEST_F(ElementCommandsTest, PastedSiblingsGoInFrontOfTheFocusedElementAndComeBackWithTheirIds)
{
    ASSERT_TRUE(Push(new CMD_InsertElements(Record({ 2, 3 }), file, At(8), true)));
    const std::string pasted = "S1:2 S2:3 G:4(G1:5 E:6() G2:7) S1:9 S2:10 S3:8";
    EXPECT_EQ(Structure(*file), pasted);
    EXPECT_EQ(events->Take(), (Lines { "SELECT 10", "MODIFIED 2 a.abcd" }));
    EXPECT_EQ(history->GetCurrentCommand()->GetName(), "insert elements");
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(Structure(*file), SampleTree);
    EXPECT_EQ(events->Take(), (Lines { "MODIFIED 2 a.abcd" }));
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(Structure(*file), pasted);
    EXPECT_EQ(events->Take(), (Lines { "SELECT 10", "MODIFIED 2 a.abcd" }));
}

// The debug lines holding `text` while it lives, each from its function's name on.
class DebugLines : public wxEvtHandler {
public:
    explicit DebugLines(std::string text)
    {
        Bind(wxQZ::wxEVT_LOG_MESSAGE, [this, text](wxQZ::LogEvent& event) {
            const std::string line = event.GetString().utf8_string();
            if (event.GetContext() == wxQZ::Log::CONTEXT_DEBUG && line.find(text) != std::string::npos)
                lines.push_back(line.substr(line.find("] [") + 2));
        });
        wxQZ::Log::RegisterHandler(this);
        // Lines left pending by earlier work arrive on registration; they are not ours.
        lines.clear();
    }
    ~DebugLines() override { wxQZ::Log::UnregisterHandler(this); }

    std::vector<std::string> lines;
};

// The copies a redo puts back are of the group as it went in: its elements keep the ids
// they took then, and a second paste takes new ones.
TEST_F(ElementCommandsTest, APastedGroupComesBackWithTheIdsItsElementsTook)
{
    DebugLines traced("INSERT");
    auto* insert = new CMD_InsertElements(Record({ 4 }), file, nullptr, true);
    ASSERT_TRUE(Push(insert));
    const std::string pasted = std::string(SampleTree) + " G:9(G1:10 E:11() G2:12)";
    EXPECT_EQ(Structure(*file), pasted);
    EXPECT_EQ(insert->GetInsertedIds(), (std::vector<std::uint32_t> { 9 }));
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(Structure(*file), SampleTree);
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(Structure(*file), pasted);
    EXPECT_EQ(insert->GetInsertedIds(), (std::vector<std::uint32_t> { 9 }));
    ASSERT_TRUE(Push(new CMD_InsertElements(Record({ 4 }), file, nullptr, true)));
    EXPECT_EQ(Structure(*file), pasted + " G:13(G1:14 E:15() G2:16)");
    EXPECT_EQ(traced.lines,
        (std::vector<std::string> { "[Do]: INSERT[0.0] <- 4", "[Undo]: INSERT:UNDO[0.0] <- 9",
            "[Do]: INSERT[0.0] <- 9", "[Do]: INSERT[0.0] <- 4" }));
}

// A group pasted into itself holds what it held when it was copied, not the elements
// pasted in front of it. Each element pasted reads its parameters once, in its place
// (every read writes a "condition" line): five elements, five reads.
TEST_F(ElementCommandsTest, AGroupPastedIntoItselfIsCopiedAsItWasAndEachElementIsReadOnce)
{
    DebugLines reads("condition=");
    ASSERT_TRUE(Push(new CMD_InsertElements(Record({ 2, 4 }), file, At(5), true)));
    EXPECT_EQ(Structure(*file), "S1:2 S2:3 G:4(S1:9 G:10(G1:11 E:12() G2:13) G1:5 E:6() G2:7) S3:8");
    EXPECT_EQ(reads.lines.size(), 5u);
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(Structure(*file), SampleTree);
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(Structure(*file), "S1:2 S2:3 G:4(S1:9 G:10(G1:11 E:12() G2:13) G1:5 E:6() G2:7) S3:8");
}

TEST_F(ElementCommandsTest, NewElementsGoWhereThePlaceSays)
{
    ABCD::ElementConstructor* space = ABCD::ElementManager::Get().FindConstructor("Elem_Space");
    ASSERT_NE(space, nullptr);
    // Every run takes the next id: undo gives none back.
    struct Case {
        std::uint32_t dest; // 0: none
        bool before;
        const char* tree;
    } const cases[] = {
        { 0, true, "S1:2 S2:3 G:4(G1:5 E:6() G2:7) S3:8 Space:9" },
        { 4, false, "S1:2 S2:3 G:4(Space:10 G1:5 E:6() G2:7) S3:8" },
        { 6, false, "S1:2 S2:3 G:4(G1:5 E:6(Space:11) G2:7) S3:8" },
        { 5, false, "S1:2 S2:3 G:4(G1:5 Space:12 E:6() G2:7) S3:8" },
        { 7, false, "S1:2 S2:3 G:4(G1:5 E:6() G2:7 Space:13) S3:8" },
        { 5, true, "S1:2 S2:3 G:4(Space:14 G1:5 E:6() G2:7) S3:8" },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Push(new CMD_InsertElements(
            std::list<ABCD::ElementConstructor*> { space }, file, c.dest ? At(c.dest) : nullptr, c.before)));
        EXPECT_EQ(Structure(*file), c.tree) << c.dest << " " << c.before;
        EXPECT_EQ(history->GetCurrentCommand()->GetName(), "paste elements");
        ASSERT_TRUE(history->Undo());
        ASSERT_EQ(Structure(*file), SampleTree);
    }
}

// An element the program cannot build is left out of an insertion, and the user is told
// once which one and why: the rest is inserted, undone and redone as usual.
TEST_F(ElementCommandsTest, ANodeOfAnUnregisteredTypeIsSkippedAndTold)
{
    filetest::ApplicationLog log;
    ABCD::ElementConstructor* space = ABCD::ElementManager::Get().FindConstructor("Elem_Space");
    Unregistered unknown;
    auto* insert = new CMD_InsertElements(
        std::list<ABCD::ElementConstructor*> { space, &unknown, space }, file, nullptr, true);
    ASSERT_TRUE(Push(insert));
    EXPECT_EQ(Structure(*file), std::string(SampleTree) + " Space:9 Space:10");
    EXPECT_EQ(insert->GetInsertedIds(), (std::vector<std::uint32_t> { 9, 10 }));
    ASSERT_TRUE(history->Undo());
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(Structure(*file), std::string(SampleTree) + " Space:9 Space:10");

    // Copies from a program that knows more types, as a paste brings them.
    auto copies = std::make_shared<TiXmlElement>("elements");
    TiXmlElement node(ABCD::ABCD_ELEMENT);
    node.SetAttribute(ABCD::ABCD_TYPEID, "Elem_Prism");
    node.SetAttribute(ABCD::ABCD_EID, "3");
    node.SetAttribute("name", "Prism");
    copies->InsertEndChild(node);
    ElementDataInfo info;
    info.copies = copies;
    EXPECT_FALSE(Push(new CMD_InsertElements(info, file, nullptr, true)));
    ASSERT_TRUE(history->Undo());
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(Structure(*file), std::string(SampleTree) + " Space:9 Space:10");
    EXPECT_EQ(log.Warnings(),
        (Lines { "WARNING element has the unknown type 'NotRegistered' and is left out",
            "WARNING element 3 'Prism' has the unknown type 'Elem_Prism' and is left out" }));
}

TEST_F(ElementCommandsTest, ElementsThatWouldMakeTheFileTooDeepToReadBackStayOutAndAreTold)
{
    // The file's root, 250 groups and the space: 252 of the 256 levels a file is read
    // back with. A chain of six groups beside the deep one.
    WriteSetup("deep.abcd", GroupChain(250, 10) + GroupChain(6, 1000));
    wxString name = wxString::FromUTF8(Path("deep.abcd"));
    ASSERT_TRUE(manager().Load(name, true));
    ABCDFile* deep = manager().GetFile(name);
    ASSERT_TRUE(deep);
    ABCD::Element* innermost = deep->FindElementById(259);
    ASSERT_TRUE(dynamic_cast<ABCD::Group*>(innermost));
    const auto push = [&](wxCommand* command) { return manager().PushCommand(command, name); };
    filetest::ApplicationLog log;

    // A pasted chain of ten groups would put the innermost space 262 levels deep.
    auto copies = std::make_shared<TiXmlElement>("elements");
    TiXmlDocument chain;
    chain.Parse(GroupChain(10, 2000).c_str());
    copies->InsertEndChild(*chain.RootElement());
    ElementDataInfo pasted;
    pasted.copies = copies;
    EXPECT_FALSE(push(new CMD_InsertElements(pasted, deep, innermost, false)));
    EXPECT_FALSE(deep->FindElementById(2000));
    EXPECT_FALSE(manager().GetCommandProcessor(name)->CanUndo());

    // Moving the six groups there would put their space 258 levels deep: they stay where
    // they are.
    ElementDataInfo moved;
    moved.SetFile(deep);
    moved.elements.push_back(deep->FindElementById(1000));
    EXPECT_FALSE(push(new CMD_MoveElements(moved, innermost, false)));
    EXPECT_EQ(deep->FindElementById(1000)->GetParent(), deep);

    const std::string why = ": there the document's file would nest more than 256 levels deep, and such a "
                            "file is not read back";
    EXPECT_EQ(log.Warnings(),
        (Lines { "WARNING element 2000 'G' is left out" + why, "WARNING the elements are not moved" + why }));

    // A space fits there, and the file written with it opens again whole.
    auto* space = new CMD_InsertElements(
        { ABCD::ElementManager::Get().FindConstructor("Elem_Space") }, deep, innermost, false);
    ASSERT_TRUE(push(space));
    ASSERT_EQ(space->GetInsertedIds().size(), 1u);
    const std::uint32_t added = space->GetInsertedIds().front();
    ASSERT_TRUE(manager().Save(name, false, wxString()));
    ASSERT_TRUE(manager().Close(name, ABCDFileManager::CLOSE_FORCE));
    ASSERT_TRUE(manager().Load(name, true));
    ABCDFile* reopened = manager().GetFile(name);
    ASSERT_TRUE(reopened);
    ABCD::Element* found = reopened->FindElementById(added);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetParent(), reopened->FindElementById(259));
}

TEST_F(ElementCommandsTest, AnElementPutIntoAGroupReadsItsFormulasWithTheGroupsVariables)
{
    // Group H declares d = 500; its space S is d long, and T, beside H, 2*d.
    WriteSetup("vars.abcd",
        "<elem typeid=\"Group\" id=\"10\" name=\"H\" d=\"500\">"
        "<vars><double name=\"d\"/></vars>"
        "<elem typeid=\"Elem_Space\" id=\"11\" name=\"S\" L=\"d\"/></elem>"
        "<elem typeid=\"Elem_Space\" id=\"12\" name=\"T\" L=\"2*d\"/>");
    wxString name = wxString::FromUTF8(Path("vars.abcd"));
    ASSERT_TRUE(manager().Load(name, true));
    ABCDFile* doc = manager().GetFile(name);
    wxCommandProcessor* steps = manager().GetCommandProcessor(name);
    const auto push = [&](wxCommand* command) { return manager().PushCommand(command, name); };
    // The length an element computed, in mm, or "error: ..." when it could not.
    const auto length = [&](std::uint32_t id) {
        ABCD::Element* element = doc->FindElementById(id);
        if (!element)
            return std::string("gone");
        const std::string errors = element->GetErrors("L");
        return errors.empty() ? std::to_string(element->ConfigDouble("L", 0.0, false)) : "error: " + errors;
    };
    ASSERT_EQ(length(11), "500.000000");
    ASSERT_NE(length(12).find("error"), std::string::npos);

    // Removed and brought back.
    ASSERT_TRUE(push(new CMD_RemoveElements(std::list<ABCD::Element*> { doc->FindElementById(11) }, doc)));
    ASSERT_TRUE(steps->Undo());
    EXPECT_EQ(length(11), "500.000000");

    // T moved into H, and back out.
    ElementDataInfo moved;
    moved.SetFile(doc);
    moved.elements.push_back(doc->FindElementById(12));
    ASSERT_TRUE(push(new CMD_MoveElements(moved, doc->FindElementById(11), true)));
    EXPECT_EQ(length(12), "1000.000000");
    ASSERT_TRUE(steps->Undo());
    EXPECT_NE(length(12).find("error"), std::string::npos);

    // A copy of S pasted at the top level, then one into H.
    ElementDataInfo copied;
    copied.SetFile(doc);
    copied.elements.push_back(doc->FindElementById(11));
    auto* outside = new CMD_InsertElements(copied, doc, doc->FindElementById(12), true);
    ASSERT_TRUE(push(outside));
    ASSERT_EQ(outside->GetInsertedIds().size(), 1u);
    EXPECT_NE(length(outside->GetInsertedIds().front()).find("error"), std::string::npos);
    auto* inside = new CMD_InsertElements(copied, doc, doc->FindElementById(11), true);
    ASSERT_TRUE(push(inside));
    ASSERT_EQ(inside->GetInsertedIds().size(), 1u);
    EXPECT_EQ(length(inside->GetInsertedIds().front()), "500.000000");
}

TEST_F(ElementCommandsTest, ARemovedGroupComesBackWithItsDescendantsAndIds)
{
    ASSERT_TRUE(Push(new CMD_RemoveElements(Record({ 4 }))));
    EXPECT_EQ(Structure(*file), "S1:2 S2:3 S3:8");
    EXPECT_EQ(events->Take(), (Lines { "MODIFIED 2 a.abcd" }));
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(Structure(*file), SampleTree);
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(Structure(*file), "S1:2 S2:3 S3:8");
}

TEST_F(ElementCommandsTest, FirstAndThirdOfThreeComeBackInOrder)
{
    ASSERT_TRUE(Push(new CMD_RemoveElements(std::list<ABCD::Element*> { At(5), At(7) }, file)));
    EXPECT_EQ(Structure(*file), "S1:2 S2:3 G:4(E:6()) S3:8");
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(Structure(*file), SampleTree);
}

TEST_F(ElementCommandsTest, AnElementGoneBeforeTheRemovalIsNeitherRemovedNorRestored)
{
    auto* remove = new CMD_RemoveElements(std::list<ABCD::Element*> { At(2), At(3) }, file);
    file->RemoveElement(At(3));
    ASSERT_TRUE(Push(remove));
    EXPECT_EQ(Structure(*file), "G:4(G1:5 E:6() G2:7) S3:8");
    // Its neighbour is gone with S2, so S1 comes back at the end of its group.
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(Structure(*file), "G:4(G1:5 E:6() G2:7) S3:8 S1:2");
}

TEST_F(ElementCommandsTest, AMovedElementReturnsToItsOldIndex)
{
    ASSERT_TRUE(Push(new CMD_MoveElements(Record({ 5, 7 }), At(2), true)));
    EXPECT_EQ(Structure(*file), "G1:5 G2:7 S1:2 S2:3 G:4(E:6()) S3:8");
    EXPECT_EQ(events->Take(), (Lines { "MODIFIED 2 a.abcd" }));
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(Structure(*file), SampleTree);
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(Structure(*file), "G1:5 G2:7 S1:2 S2:3 G:4(E:6()) S3:8");
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(Structure(*file), SampleTree);
}

TEST_F(ElementCommandsTest, MovingAGroupIntoItselfChangesNothingButIsAStep)
{
    ASSERT_TRUE(Push(new CMD_MoveElements(Record({ 4 }), At(6), false)));
    EXPECT_EQ(Structure(*file), SampleTree);
    EXPECT_TRUE(history->CanUndo());
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(Structure(*file), SampleTree);
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(Structure(*file), SampleTree);
}

TEST_F(ElementCommandsTest, ElementsOfAClosedDocumentAreNotPasted)
{
    const ElementDataInfo info = Record({ 2 });
    const wxString other = manager().New(true);
    ABCDFile* target = manager().GetFile(other);
    ASSERT_TRUE(manager().Close(wxString::FromUTF8(Path("a.abcd")), ABCDFileManager::CLOSE_FORCE));
    EXPECT_EQ(info.GetFile(), nullptr);
    ASSERT_TRUE(manager().PushCommand(new CMD_InsertElements(info, target, nullptr, true), other));
    EXPECT_TRUE(target->elements().empty());
}

namespace {

std::unique_ptr<TiXmlElement> Vars(const char* name)
{
    auto vars = std::make_unique<TiXmlElement>(ABCD::LAYOUT_VARS);
    TiXmlElement entry(ABCD::LAYOUT_DOUBLE);
    entry.SetAttribute("name", name);
    vars->InsertEndChild(entry);
    return vars;
}

std::string VarsOf(ABCD::Group& group)
{
    const TiXmlElement* vars = group.GetLayout();
    if (!vars)
        return "none";
    const TiXmlElement* entry = vars->FirstChildElement();
    return entry && entry->Attribute("name") ? entry->Attribute("name") : "empty";
}

} // namespace

TEST_F(ElementCommandsTest, AGroupSetUpIsAStepOnlyWithAVariableLayout)
{
    auto& group = dynamic_cast<ABCD::Group&>(*At(4));
    // The group's node as the set-up action copies it before and after the dialog.
    const auto node = [&group] { return std::make_unique<TiXmlElement>(*group.GetParameter()); };
    const auto bare = node();
    EXPECT_FALSE(Push(new CMD_SetupGroup(file, 4, bare.get(), bare.get())));
    EXPECT_FALSE(history->CanUndo());

    // The dialog applied the layout before the command is pushed.
    group.GetParameter()->InsertEndChild(*Vars("x"));
    group.UpdateLayout();
    const auto withX = node();
    ASSERT_TRUE(Push(new CMD_SetupGroup(file, 4, bare.get(), withX.get())));
    EXPECT_EQ(history->GetCurrentCommand()->GetName(), "setup group");
    EXPECT_EQ(VarsOf(group), "x");
    events->Take();
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(VarsOf(group), "none");
    EXPECT_FALSE(group.ResolveComplexVar("x")) << "a group without layout declares nothing";
    EXPECT_EQ(events->Take(), (Lines { "MODIFIED 2 a.abcd" }));
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(VarsOf(group), "x");
    EXPECT_TRUE(group.ResolveComplexVar("x"));

    // A layout that the dialog left as it was is still a step.
    ASSERT_TRUE(Push(new CMD_SetupGroup(file, 4, withX.get(), withX.get())));
    TiXmlElement* vars = group.GetParameter()->FirstChildElement(ABCD::LAYOUT_VARS);
    group.GetParameter()->ReplaceChild(vars, *Vars("y"));
    group.UpdateLayout();
    const auto withY = node();
    ASSERT_TRUE(Push(new CMD_SetupGroup(file, 4, withX.get(), withY.get())));
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(VarsOf(group), "x");
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(VarsOf(group), "y");
}
