#include "FilePanelTestSupport.h"
#include "MainFrame.h"
#include "PlotTestSupport.h"
#include "ScriptedProgress.h"
#include "TestSettings.h"
#include "UI/ElementDataObject.h"
#include "UI/ElementPayload.h"
#include "UI/PnlElemProperties.h"
#include "edit/CMD_InsertElements.h"
#include "file/OpenProgress.h"
#include "rtest/ClipboardLock.h"
#include "rtest/KeyPress.h"
#include "rtest/TestHome.h"
#include "wxABCDApp.h"

#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <ResonaraModel/ABCDFile.h>
#include <ResonaraModel/ABCDGroup.h>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <wx/clipbrd.h>
#include <wx/cmdproc.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpwnd.h>
#include <wxQZ/Action.h>
#include <wxQZ/ActionManager.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/UI/LogNotebook.h>
#include <wxQZ/UI/TextCtrl.h>

using filetest::FileManagerTest;
using filetest::ItemOf;
using filetest::Items;
using filetest::Named;
using filetest::RepeatedIds;
using filetest::SampleElements;
using filetest::SampleTree;
using filetest::Structure;

namespace {

wxQZ::ActionManager& Actions()
{
    return wxQZ::ActionManager::Get();
}

} // namespace

// The program's frame on screen with "b.abcd" and "a.abcd" (active) loaded.
class FrameElementCommandsTest : public FileManagerTest {
protected:
    rtest::ClipboardLock clipboard;

    static void SetUpTestSuite()
    {
        UseTestSettings();
        wxABCDApp::InstallFileHandlers();
    }

    void SetUp() override
    {
        FileManagerTest::SetUp();
        frame = new wxABCDFrame(nullptr);
        frame->Show();
        ASSERT_TRUE(rtest::PumpUntil([] { return !wxQZ::Log::Get().IsLocked(); }));
        for (const char* file : { "b.abcd", "a.abcd" })
            ASSERT_TRUE(Load(file));
        events->Take();
    }

    void TearDown() override
    {
        if (wxTheClipboard->Open()) {
            wxTheClipboard->Clear();
            wxTheClipboard->Close();
        }
        // The panels go before the documents: a forced close announces nothing, so a
        // panel still on screen would paint elements that are gone.
        frame->Destroy();
        ASSERT_TRUE(rtest::PumpUntil([&] { return !wxTopLevelWindows.Find(frame); }));
        FileManagerTest::TearDown();
    }

    bool Load(const std::string& file)
    {
        wxString name = wxString::FromUTF8(WriteSetup(file, SampleElements));
        return manager().Load(name, true);
    }
    void Activate(const std::string& file) { manager().Activate(wxString::FromUTF8(Path(file))); }
    ABCDFile* Document(const std::string& file) { return manager().GetFile(wxString::FromUTF8(Path(file))); }
    ABCDTreeCtrl* Tree(const std::string& file)
    {
        return frame->GetFilePanel()->GetTree(wxString::FromUTF8(Path(file)));
    }
    wxCommandProcessor* History(const std::string& file)
    {
        return manager().GetCommandProcessor(wxString::FromUTF8(Path(file)));
    }
    // Selects the named elements of the document's tree; the first one, or `focus`, is
    // focused.
    void Select(
        const std::string& file, std::initializer_list<const char*> names, const char* focus = nullptr)
    {
        ABCDTreeCtrl* tree = Tree(file);
        tree->UnselectAll();
        for (const char* name : names)
            tree->SelectItem(ItemOf(*tree, Named(*Document(file), name)), true);
        const char* focused = focus ? focus : *names.begin();
        tree->SetFocusedItem(ItemOf(*tree, Named(*Document(file), focused)));
        tree->SetFocus();
    }
    // The action as the user calls it, from menus and keys whose states follow the last
    // command.
    void Call(const char* action)
    {
        frame->UpdateActions();
        Actions().Call(action);
    }

    // Opens a copy of the shipped example as the active document.
    bool LoadExample(const std::string& file)
    {
        if (!rtest::WriteFile(Path(file), rtest::ReadFile(RESONARA_DATA_DIR "/examples/" + file)))
            return false;
        wxString name = wxString::FromUTF8(Path(file));
        return manager().Load(name, true);
    }
    // Clicks the element in its document's tree: it alone is selected and announced, as
    // the tree's timer announces it.
    void Click(const std::string& file, ABCD::Element* element)
    {
        ABCDTreeCtrl* tree = Tree(file);
        tree->UnselectAll();
        tree->SelectItem(ItemOf(*tree, element), true);
        tree->SetFocusedItem(ItemOf(*tree, element));
        tree->SetFocus();
        tree->SendSelection();
    }
    // The properties panel's editor of that parameter.
    wxQZ::TextCtrl* Editor(const wxString& name) const
    {
        return dynamic_cast<wxQZ::TextCtrl*>(frame->GetPropertiesPanel()->GetControls().at(name));
    }

    wxABCDFrame* frame = nullptr;
};

namespace {

std::string Attribute(const ABCD::Element& element, const std::string& name)
{
    std::string value;
    return element.GetParameter(name, value, false) ? value : "<missing>";
}

} // namespace

// The user's paste of the shipped ring cavity into the shipped beam line: the cavity and
// its elements take ids no element of the beam line holds, and no two of them one id;
// each edit, undo and removal acts on the element chosen, and the saved file opens whole.
TEST_F(FrameElementCommandsTest, APastedCavityActsOnEachOfItsElementsAsItselfAndItsFileOpensAgain)
{
    // The properties panel shows the shipped layouts' editors.
    plottest::RegisterElements();
    ASSERT_TRUE(LoadExample("ring_cavity.abcd"));
    ASSERT_TRUE(LoadExample("beamline.abcd"));
    Activate("ring_cavity.abcd");
    Select("ring_cavity.abcd", { "Ring cavity" });
    Call("CopyElements");
    Activate("beamline.abcd");
    Select("beamline.abcd", { "Space 2" });
    Call("PasteElements");
    ABCDFile* beamline = Document("beamline.abcd");
    // The beam line holds 2 to 5: the cavity and its elements take 6 to 13, in document
    // order, whatever ids they held in the ring cavity's file (2 to 9).
    const std::string pasted
        = "Source:2 Space 1:3 Lens:4 Ring cavity:6(CavityBeam:7 Curved mirror:8 Side 1:9 "
          "Flat mirror 1:10 Side 2:11 Flat mirror 2:12 Side 3:13) Space 2:5";
    ASSERT_EQ(Structure(*beamline), pasted);
    EXPECT_TRUE(RepeatedIds(*beamline).empty());
    // The tree highlights the pasted cavity alone.
    wxArrayTreeItemIds selected;
    ASSERT_EQ(Tree("beamline.abcd")->GetSelections(selected), 1u);
    EXPECT_EQ(selected[0], ItemOf(*Tree("beamline.abcd"), Named(*beamline, "Ring cavity")));

    // Side 2 from 300 to 500 and back: only Side 2 changes.
    ABCD::Element* side2 = Named(*beamline, "Side 2");
    ABCD::Element* beam = Named(*beamline, "CavityBeam");
    Click("beamline.abcd", side2);
    ASSERT_EQ(frame->GetPropertiesPanel()->GetElement(), side2);
    wxQZ::TextCtrl* length = Editor("L");
    length->wxTextCtrl::ChangeValue("500");
    ASSERT_TRUE(rtest::PressKey(length, WXK_RETURN));
    ASSERT_TRUE(rtest::PumpUntil([&] { return Attribute(*side2, "L") == "500"; }));
    // Back in the tree, the user undoes and redoes the edit.
    Click("beamline.abcd", side2);
    Call("EditUndo");
    EXPECT_EQ(Attribute(*side2, "L"), "300");
    EXPECT_EQ(Attribute(*beam, "L"), "<missing>");
    Call("EditRedo");
    EXPECT_EQ(Attribute(*side2, "L"), "500");
    EXPECT_EQ(Attribute(*beam, "L"), "<missing>");
    Call("EditUndo");

    // Del on Flat mirror 1 removes it alone; Undo brings it back where it was.
    ABCD::Element* mirror = Named(*beamline, "Flat mirror 1");
    ASSERT_TRUE(rtest::PumpUntil([&] { return ItemOf(*Tree("beamline.abcd"), mirror).IsOk(); }));
    Click("beamline.abcd", mirror);
    Call("RemoveElements");
    EXPECT_EQ(Structure(*beamline),
        "Source:2 Space 1:3 Lens:4 Ring cavity:6(CavityBeam:7 Curved mirror:8 Side 1:9 Side 2:11 "
        "Flat mirror 2:12 Side 3:13) Space 2:5");
    Call("EditUndo");
    EXPECT_EQ(Structure(*beamline), pasted);

    // Saved and opened again: the whole document, unchanged, each id once.
    wxString name = wxString::FromUTF8(Path("beamline.abcd"));
    ASSERT_TRUE(manager().Save(name, false, wxString()));
    ASSERT_TRUE(manager().Close(name, ABCDFileManager::CLOSE_FORCE));
    filetest::ApplicationLog log;
    ASSERT_TRUE(manager().Load(name, true));
    EXPECT_EQ(Structure(*Document("beamline.abcd")), pasted);
    EXPECT_FALSE(Document("beamline.abcd")->IsModified());
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// Pasted again and again, into the document it was copied from and into a group of it,
// by cut and paste from another document, and through undo and redo of each: no two
// elements ever share an id.
TEST_F(FrameElementCommandsTest, NoPasteCutOrUndoLeavesTwoElementsOneId)
{
    ASSERT_TRUE(LoadExample("ring_cavity.abcd"));
    ASSERT_TRUE(LoadExample("beamline.abcd"));
    ABCDFile* ring = Document("ring_cavity.abcd");
    ABCDFile* beamline = Document("beamline.abcd");
    Activate("ring_cavity.abcd");
    Select("ring_cavity.abcd", { "Ring cavity" });
    Call("CopyElements");
    Select("ring_cavity.abcd", { "Side 2" });
    Call("PasteElements");
    Call("PasteElements");
    EXPECT_TRUE(RepeatedIds(*ring).empty()) << Structure(*ring);
    Activate("beamline.abcd");
    Select("beamline.abcd", { "Lens" });
    Call("PasteElements");
    Select("beamline.abcd", { "Ring cavity" });
    Call("CutElements");
    Activate("ring_cavity.abcd");
    Select("ring_cavity.abcd", { "Side 1" });
    Call("PasteElements");
    EXPECT_TRUE(RepeatedIds(*ring).empty()) << Structure(*ring);
    EXPECT_TRUE(RepeatedIds(*beamline).empty()) << Structure(*beamline);
    const std::string ringPasted = Structure(*ring);
    for (int round = 0; round < 2; ++round) {
        while (History("ring_cavity.abcd")->CanUndo()) {
            History("ring_cavity.abcd")->Undo();
            EXPECT_TRUE(RepeatedIds(*ring).empty()) << Structure(*ring);
        }
        while (History("ring_cavity.abcd")->CanRedo()) {
            History("ring_cavity.abcd")->Redo();
            EXPECT_TRUE(RepeatedIds(*ring).empty()) << Structure(*ring);
        }
        EXPECT_EQ(Structure(*ring), ringPasted);
    }
    History("beamline.abcd")->Undo();
    History("beamline.abcd")->Undo();
    EXPECT_TRUE(RepeatedIds(*beamline).empty()) << Structure(*beamline);
    History("beamline.abcd")->Redo();
    EXPECT_TRUE(RepeatedIds(*beamline).empty()) << Structure(*beamline);
}

TEST_F(FrameElementCommandsTest, CopyPastesCopiesInFrontOfTheFocusedElementAgainAndAgain)
{
    Select("a.abcd", { "S1", "S2" }, "S1");
    Call("CopyElements");
    EXPECT_EQ(Structure(*Document("a.abcd")), SampleTree);
    Select("a.abcd", { "S3" });
    Call("PasteElements");
    Call("PasteElements");
    // The first paste selects its last element, in front of which the second goes.
    EXPECT_EQ(Structure(*Document("a.abcd")), "S1:2 S2:3 G:4(G1:5 E:6() G2:7) S1:9 S1:11 S2:12 S2:10 S3:8");
    History("a.abcd")->Undo();
    History("a.abcd")->Undo();
    EXPECT_EQ(Structure(*Document("a.abcd")), SampleTree);
}

// Every run of a paste selects the element it put in last: the tree highlights it and
// the properties show it, after a redo as after the paste.
TEST_F(FrameElementCommandsTest, APasteAndItsRedoSelectTheLastElementPutIn)
{
    Select("a.abcd", { "S1", "S2" }, "S1");
    Call("CopyElements");
    Select("a.abcd", { "S3" });
    for (const char* run : { "PasteElements", "EditRedo" }) {
        if (std::string(run) == "EditRedo")
            Call("EditUndo");
        Call(run);
        rtest::PumpQueued(1000);
        ABCD::Element* last = Document("a.abcd")->FindElementById(10);
        ASSERT_NE(last, nullptr) << run;
        wxArrayTreeItemIds selected;
        ASSERT_EQ(Tree("a.abcd")->GetSelections(selected), 1u) << run;
        EXPECT_EQ(selected[0], ItemOf(*Tree("a.abcd"), last)) << run;
        EXPECT_EQ(frame->GetPropertiesPanel()->GetElement(), last) << run;
    }
}

// A paste shows the progress an open shows, once it takes longer than the open's delay
// (none here), with its Cancel: one while the elements go in, or while the document is
// shown with them, leaves the document as it was, shown as it was, with no undo step;
// let go on, the same paste puts every element in as one step.
TEST_F(FrameElementCommandsTest, APasteShowsItsProgressAndItsCancelLeavesTheDocumentAsItWas)
{
    std::vector<Progress::Request> requests;
    long asks = 0;
    long cancelAt = 0;
    OpenProgress::SetFactory(
        [&](const Progress::Request& request) {
            requests.push_back(request);
            return std::make_unique<ScriptedProgress>([&](long) { return ++asks < cancelAt; });
        },
        0, 0);
    struct DefaultProgress {
        ~DefaultProgress() { OpenProgress::SetDefaultFactory(); }
    } const restore;
    Select("a.abcd", { "S1", "S2", "G", "S3" }, "S1");
    Call("CopyElements");
    Activate("b.abcd");
    const std::string shown = Items(*Tree("b.abcd"));

    // The first four asks come before each of the four elements, the fifth and later
    // ones once they are all in.
    for (const long cancel : { 3L, 5L }) {
        SCOPED_TRACE(cancel);
        cancelAt = cancel;
        asks = 0;
        requests.clear();
        Select("b.abcd", { "S2" });
        filetest::ApplicationLog log;
        Call("PasteElements");
        EXPECT_EQ(asks, cancel);
        EXPECT_EQ(Structure(*Document("b.abcd")), SampleTree);
        EXPECT_FALSE(History("b.abcd")->CanUndo());
        EXPECT_FALSE(Document("b.abcd")->IsModified());
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        ASSERT_TRUE(rtest::PumpUntil([&] { return Items(*Tree("b.abcd")) == shown; }))
            << Items(*Tree("b.abcd"));
        ASSERT_EQ(requests.size(), 1U);
        EXPECT_EQ(requests[0].title, "Inserting elements ...");
        EXPECT_EQ(requests[0].message, "4 elements");
    }

    cancelAt = 1000000;
    Select("b.abcd", { "S2" });
    Call("PasteElements");
    // The cancelled pastes gave out 9 and 10, then 11 to 17; ids are not given out twice.
    EXPECT_EQ(Structure(*Document("b.abcd")),
        "S1:2 S1:18 S2:19 G:20(G1:21 E:22() G2:23) S3:24 S2:3 G:4(G1:5 E:6() G2:7) S3:8");
    EXPECT_EQ(History("b.abcd")->GetCommands().size(), 1U);
}

TEST_F(FrameElementCommandsTest, CutAndPasteInOneDocumentIsOneMove)
{
    Select("a.abcd", { "S1" });
    Call("CutElements");
    EXPECT_EQ(Structure(*Document("a.abcd")), SampleTree);
    EXPECT_FALSE(History("a.abcd")->CanUndo());
    Select("a.abcd", { "S3" });
    Call("PasteElements");
    EXPECT_EQ(Structure(*Document("a.abcd")), "S2:3 G:4(G1:5 E:6() G2:7) S1:2 S3:8");
    EXPECT_EQ(History("a.abcd")->GetCommands().size(), 1U);
    History("a.abcd")->Undo();
    EXPECT_EQ(Structure(*Document("a.abcd")), SampleTree);
}

TEST_F(FrameElementCommandsTest, CutInOneDocumentAndPasteInAnotherMovesWithUndoInEach)
{
    Activate("b.abcd");
    Select("b.abcd", { "G", "G1" }, "G");
    Call("CutElements");
    Activate("a.abcd");
    Select("a.abcd", { "S2" });
    Call("PasteElements");
    EXPECT_EQ(Structure(*Document("a.abcd")), "S1:2 G:9(G1:10 E:11() G2:12) S2:3 G:4(G1:5 E:6() G2:7) S3:8");
    EXPECT_EQ(Structure(*Document("b.abcd")), "S1:2 S2:3 S3:8");

    // The same cut again: its elements are no longer where they were cut.
    Call("PasteElements");
    EXPECT_EQ(History("a.abcd")->GetCommands().size(), 1U);
    EXPECT_EQ(Structure(*Document("b.abcd")), "S1:2 S2:3 S3:8");

    History("a.abcd")->Undo();
    EXPECT_EQ(Structure(*Document("a.abcd")), SampleTree);
    History("b.abcd")->Undo();
    EXPECT_EQ(Structure(*Document("b.abcd")), SampleTree);
}

TEST_F(FrameElementCommandsTest, CopyOfAClosedDocumentOrOfRemovedElementsPastesNothing)
{
    Activate("b.abcd");
    Select("b.abcd", { "S1" });
    Call("CopyElements");
    ASSERT_TRUE(manager().Close(wxString::FromUTF8(Path("b.abcd")), 0));
    Activate("a.abcd");
    Select("a.abcd", { "S2" });
    Call("PasteElements");
    EXPECT_EQ(Structure(*Document("a.abcd")), SampleTree);

    // A new element after the removal of the copied one is not taken for it.
    Select("a.abcd", { "S3" });
    Call("CopyElements");
    Call("RemoveElements");
    ABCDFile* a = Document("a.abcd");
    ASSERT_TRUE(manager().PushCommand(new CMD_InsertElements(
        { ABCD::ElementManager::Get().FindConstructor("Elem_Space") }, a, nullptr, true)));
    const std::string before = Structure(*a);
    Select("a.abcd", { "S1" });
    Call("PasteElements");
    EXPECT_EQ(Structure(*a), before);
}

namespace {

// The payload that another process would write for a cut of "S2" of b.abcd.
ElementPayload ForeignCutOf(ABCDFile& file)
{
    ElementDataObject foreign;
    foreign.GetInfo().SetFile(&file);
    foreign.GetInfo().SetElements({ Named(file, "S2") });
    foreign.GetInfo().sourceKind = 2;
    foreign.GetInfo().result = 2;
    ElementPayload payload = foreign.MakePayload();
    payload.process += 1;
    return payload;
}

// Puts bytes on the clipboard under the element format, as any program may.
void PutOnClipboard(const std::string& bytes)
{
    auto* data = new wxCustomDataObject(ElementDataFormat());
    data->SetData(bytes.size(), bytes.data());
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(data);
    wxTheClipboard->Close();
}

} // namespace

TEST_F(FrameElementCommandsTest, APayloadOfAnotherProcessPastesCopies)
{
    PutOnClipboard(EncodeElementPayload(ForeignCutOf(*Document("b.abcd"))));

    Select("a.abcd", { "S1" });
    Call("PasteElements");
    EXPECT_EQ(Structure(*Document("a.abcd")), "S2:9 S1:2 S2:3 G:4(G1:5 E:6() G2:7) S3:8");
    EXPECT_EQ(Structure(*Document("b.abcd")), SampleTree);
    EXPECT_FALSE(History("b.abcd")->CanUndo());
}

// The XML of a payload from elsewhere is outside XML: elements nested a hundred thousand
// levels deep paste nothing (and never reach the XML parser, whose descent would overflow
// the stack), and text that is not UTF-8 is read as Latin-1.
TEST_F(FrameElementCommandsTest, AForeignPayloadIsReadAsOutsideXml)
{
    std::string deep = "<elements>";
    for (int level = 0; level < 100000; ++level)
        deep += "<elem>";
    for (int level = 0; level < 100000; ++level)
        deep += "</elem>";
    deep += "</elements>";
    const ElementPayload cut = ForeignCutOf(*Document("b.abcd"));
    std::string latin1 = cut.xml;
    const std::size_t name = latin1.find("name=\"S2\"");
    ASSERT_NE(name, std::string::npos) << latin1;
    latin1.replace(name, 9, "name=\"\xD8-S2\"");
    const struct {
        const char* what;
        std::string xml;
        std::string pasted;
    } cases[] = {
        { "deep", deep, SampleTree },
        { "latin-1", latin1, "\xC3\x98-S2:9 " + std::string(SampleTree) },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Load("a.abcd")) << c.what;
        ElementPayload payload = cut;
        payload.xml = c.xml;
        PutOnClipboard(EncodeElementPayload(payload));
        Select("a.abcd", { "S1" });
        Call("PasteElements");
        EXPECT_EQ(Structure(*Document("a.abcd")), c.pasted) << c.what;
        EXPECT_EQ(Structure(*Document("b.abcd")), SampleTree) << c.what;
        ASSERT_TRUE(manager().Close(wxString::FromUTF8(Path("a.abcd")), ABCDFileManager::CLOSE_FORCE));
    }
}

// Bytes under the element format that hold no elements paste nothing, and the user reads
// why in one line.
TEST_F(FrameElementCommandsTest, ARefusedPasteSaysWhy)
{
    std::string deep = "<elements>";
    for (int level = 0; level < 1000; ++level)
        deep += "<elem>";
    for (int level = 0; level < 1000; ++level)
        deep += "</elem>";
    deep += "</elements>";
    ElementPayload nested = ForeignCutOf(*Document("b.abcd"));
    nested.xml = deep;
    const std::string whole = EncodeElementPayload(ForeignCutOf(*Document("b.abcd")));
    const struct {
        const char* what;
        std::string bytes;
        std::string line;
    } cases[] = {
        { "nested too deep", EncodeElementPayload(nested),
            "WARNING the clipboard's elements are not pasted: its XML is refused: elements nested deeper "
            "than "
            "256 levels" },
        { "cut short", whole.substr(0, whole.size() - 10),
            "WARNING the clipboard's elements are not pasted: it claims an XML text of "
                + std::to_string(ForeignCutOf(*Document("b.abcd")).xml.size()) + " bytes, more than the "
                + std::to_string(ForeignCutOf(*Document("b.abcd")).xml.size() - 10) + " bytes left" },
        { "another program's bytes", "<elements/>",
            "WARNING the clipboard's elements are not pasted: it is not element data of this program" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutOnClipboard(c.bytes);
        Select("a.abcd", { "S1" });
        filetest::ApplicationLog log;
        Call("PasteElements");
        EXPECT_EQ(Structure(*Document("a.abcd")), SampleTree);
        EXPECT_EQ(Structure(*Document("b.abcd")), SampleTree);
        EXPECT_EQ(log.lines, std::vector<std::string> { c.line });
    }
}

TEST_F(FrameElementCommandsTest, RemoveAnnouncesNoSelectionFirst)
{
    Select("a.abcd", { "S2", "G", "G2" }, "S2");
    events->Take();
    Call("RemoveElements");
    const std::vector<std::string> seen = events->Take();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "SELECT 0");
    EXPECT_EQ(Structure(*Document("a.abcd")), "S1:2 S3:8");
    History("a.abcd")->Undo();
    EXPECT_EQ(Structure(*Document("a.abcd")), SampleTree);
}

TEST_F(FrameElementCommandsTest, GroupingIsOneUndoStepOfTheTopMostSelection)
{
    Select("a.abcd", { "S1", "S2", "G", "G1" }, "S1");
    Call("GroupElements");
    EXPECT_EQ(Structure(*Document("a.abcd")), "Group:9(S1:2 S2:3 G:4(G1:5 E:6() G2:7)) S3:8");
    EXPECT_EQ(History("a.abcd")->GetCommands().size(), 1U);
    EXPECT_EQ(History("a.abcd")->GetCurrentCommand()->GetName(), "group elements");
    History("a.abcd")->Undo();
    EXPECT_EQ(Structure(*Document("a.abcd")), SampleTree);
}

TEST_F(FrameElementCommandsTest, GroupingToACavityAddsACavityBeamUnlessOneIsSelected)
{
    Select("a.abcd", { "S2", "S3" });
    Call("GroupElementsToCavity");
    ABCDFile* a = Document("a.abcd");
    EXPECT_EQ(Structure(*a), "S1:2 Cavity:9(CavityBeam:10 S2:3 S3:8) G:4(G1:5 E:6() G2:7)");
    EXPECT_EQ(History("a.abcd")->GetCurrentCommand()->GetName(), "group elements to cavity");

    Select("a.abcd", { "Cavity" });
    Call("GroupElementsToCavity");
    EXPECT_EQ(Structure(*a), "S1:2 Cavity:11(Cavity:9(CavityBeam:10 S2:3 S3:8)) G:4(G1:5 E:6() G2:7)");
}

TEST_F(FrameElementCommandsTest, NoPasteOrGroupingMakesTheFileTooDeepToReadBackAndACutStaysWhereItWas)
{
    // The file's root, 254 groups and their space: all 256 levels a file is read back
    // with.
    wxString name = wxString::FromUTF8(WriteSetup("deep.abcd", filetest::GroupChain(254, 10)));
    ASSERT_TRUE(manager().Load(name, true));
    ABCDFile* deep = Document("deep.abcd");
    const std::string chain = Structure(*deep);
    filetest::ApplicationLog log;

    // b's group G holds the group E: pasted beside the space, E would go one level
    // deeper.
    Activate("b.abcd");
    Select("b.abcd", { "G" });
    Call("CutElements");
    Activate("deep.abcd");
    Select("deep.abcd", { "S" });
    Call("PasteElements");
    EXPECT_EQ(Structure(*deep), chain);
    EXPECT_EQ(Structure(*Document("b.abcd")), SampleTree);
    EXPECT_FALSE(History("b.abcd")->CanUndo());

    // So would a group of the space.
    Select("deep.abcd", { "S" });
    Call("GroupElements");
    EXPECT_EQ(Structure(*deep), chain);
    EXPECT_FALSE(History("deep.abcd")->CanUndo());

    const std::string why = ": there the document's file would nest more than 256 levels deep, and such a "
                            "file is not read back";
    EXPECT_EQ(log.Warnings(),
        (std::vector<std::string> {
            "WARNING element 4 'G' is left out" + why, "WARNING the elements are not grouped" + why }));
}

TEST_F(FrameElementCommandsTest, CopyAndCutNeedTheFocusedTreeWithASelection)
{
    auto enabled = [&](const char* name) {
        frame->UpdateActions();
        return Actions().GetAction(name)->IsEnabled();
    };
    ABCDTreeCtrl* tree = Tree("a.abcd");
    tree->UnselectAll();
    tree->SetFocus();
    ASSERT_TRUE(rtest::PumpUntil([&] { return wxWindow::FindFocus() == tree; }));
    EXPECT_FALSE(enabled("CopyElements"));
    Select("a.abcd", { "S1" });
    EXPECT_TRUE(enabled("CopyElements"));
    EXPECT_TRUE(enabled("CutElements"));
    frame->GetLogNotebook()->SetFocus();
    ASSERT_TRUE(rtest::PumpUntil([&] { return wxWindow::FindFocus() != tree; }));
    EXPECT_FALSE(enabled("CopyElements"));
    EXPECT_FALSE(enabled("CutElements"));
}

TEST_F(FrameElementCommandsTest, SelectAllAndRenameActOnTheFocusedTree)
{
    ABCDTreeCtrl* tree = Tree("a.abcd");
    Select("a.abcd", { "S2" });
    ASSERT_TRUE(rtest::PumpUntil([&] { return wxWindow::FindFocus() == tree; }));
    Call("SelectAllElements");
    EXPECT_EQ(Items(*tree), "S1*^ S2* G*(G1* E* G2*) S3*");

    Call("RenameElement");
    ASSERT_NE(tree->GetEditControl(), nullptr);
    tree->GetEditControl()->SetValue("First");
    tree->EndEditLabel(tree->GetFocusedItem(), false);
    EXPECT_EQ(Named(*Document("a.abcd"), "First")->GetId(), 2U);
    EXPECT_EQ(History("a.abcd")->GetCommands().size(), 1U);
}

TEST_F(FrameElementCommandsTest, ARenameInTheTreeIsAnUndoStepThatUndoAndRedoAroundItKeep)
{
    ABCDFile* a = Document("a.abcd");
    ABCDTreeCtrl* tree = Tree("a.abcd");
    Select("a.abcd", { "S2", "S3" });
    Call("GroupElementsToCavity");
    Select("a.abcd", { "Cavity" });
    ASSERT_TRUE(rtest::PumpUntil([&] { return wxWindow::FindFocus() == tree; }));
    Call("RenameElement");
    wxTextCtrl* edit = tree->GetEditControl();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetValue(), "Cavity");
    edit->SetValue("Res");
    ASSERT_TRUE(rtest::PressKey(edit, WXK_RETURN));
    ASSERT_TRUE(rtest::PumpUntil([&] { return Named(*a, "Res") != nullptr; })) << Structure(*a);
    const std::string renamed = "S1:2 Res:9(CavityBeam:10 S2:3 S3:8) G:4(G1:5 E:6() G2:7)";
    EXPECT_EQ(Structure(*a), renamed);
    EXPECT_EQ(History("a.abcd")->GetCommands().size(), 2U);
    EXPECT_EQ(tree->GetItemText(ItemOf(*tree, Named(*a, "Res"))), "Res");

    // The step undone is the rename, and only it.
    Call("EditUndo");
    EXPECT_EQ(Structure(*a), "S1:2 Cavity:9(CavityBeam:10 S2:3 S3:8) G:4(G1:5 E:6() G2:7)");
    EXPECT_EQ(tree->GetItemText(ItemOf(*tree, Named(*a, "Cavity"))), "Cavity");
    Call("EditUndo");
    EXPECT_EQ(Structure(*a), SampleTree);
    Call("EditRedo");
    Call("EditRedo");
    EXPECT_EQ(Structure(*a), renamed);
    EXPECT_EQ(tree->GetItemText(ItemOf(*tree, Named(*a, "Res"))), "Res");
}

TEST_F(FrameElementCommandsTest, RenamingInPlaceStartsFromTheWholeOfANameTheTreeShowsCut)
{
    ABCDFile* a = Document("a.abcd");
    ABCD::Element* s2 = Named(*a, "S2");
    const std::string whole = std::string(300, 'x') + " end";
    s2->SetName(whole);
    manager().SetModified(a, ABCD::Element::ParameterChanged);
    ABCDTreeCtrl* tree = Tree("a.abcd");
    const wxTreeItemId item = ItemOf(*tree, s2);
    ASSERT_LT(tree->GetItemText(item).utf8_string().size(), whole.size());
    tree->UnselectAll();
    tree->SelectItem(item, true);
    tree->SetFocusedItem(item);
    tree->SetFocus();
    ASSERT_TRUE(rtest::PumpUntil([&] { return wxWindow::FindFocus() == tree; }));
    // F2, the key of the Elements menu's command.
    auto pressF2 = [&] {
        Call("RenameElement");
        return tree->GetEditControl();
    };

    // Return at once keeps the name and records nothing.
    wxTextCtrl* edit = pressF2();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetValue().utf8_string(), whole);
    ASSERT_TRUE(rtest::PressKey(edit, WXK_RETURN));
    ASSERT_TRUE(rtest::PumpUntil([&] { return tree->GetEditControl() == nullptr; }));
    EXPECT_EQ(s2->GetName(), whole);
    EXPECT_TRUE(History("a.abcd")->GetCommands().empty());
    EXPECT_LT(tree->GetItemText(item).utf8_string().size(), whole.size());

    // A character typed at the end goes after the whole name.
    edit = pressF2();
    ASSERT_NE(edit, nullptr);
    edit->SetInsertionPointEnd();
    ASSERT_TRUE(rtest::PressKey(edit, '2'));
    ASSERT_TRUE(rtest::PumpUntil([&] { return edit->GetValue().utf8_string() == whole + "2"; }));
    ASSERT_TRUE(rtest::PressKey(edit, WXK_RETURN));
    ASSERT_TRUE(rtest::PumpUntil([&] { return s2->GetName() == whole + "2"; })) << s2->GetName();
    const wxString label = tree->GetItemText(ItemOf(*tree, s2));
    EXPECT_TRUE(label.StartsWith("xxx")) << label;
    EXPECT_LT(label.utf8_string().size(), whole.size());
    Call("EditUndo");
    EXPECT_EQ(s2->GetName(), whole);
}

TEST_F(FrameElementCommandsTest, ContextHelpOverTheTreeShowsTheSelectedElementsPage)
{
    Select("a.abcd", { "G" });
    ASSERT_TRUE(rtest::PumpUntil([&] { return wxWindow::FindFocus() == Tree("a.abcd"); }));
    Call("HelpContext");
    wxHtmlHelpController& help = frame->GetHelp();
    ASSERT_NE(help.GetHelpWindow(), nullptr);
    EXPECT_TRUE(help.GetHelpWindow()->GetHtmlWindow()->GetOpenedPage().EndsWith("group.html"));

    Tree("a.abcd")->UnselectAll();
    Tree("a.abcd")->SetFocus();
    ASSERT_TRUE(rtest::PumpUntil([&] { return wxWindow::FindFocus() == Tree("a.abcd"); }));
    Call("HelpContext");
    EXPECT_TRUE(help.GetHelpWindow()->GetHtmlWindow()->GetOpenedPage().EndsWith("file_panel.html"));
}

namespace {

// An element whose copy or build runs out of memory while armed, as a paste too large
// for the machine does wherever it next asks for memory.
class Hungry : public ABCD::Element {
public:
    explicit Hungry(const ABCD::ElementConstructor& constructor)
        : Element(&constructor)
    {
    }
    bool Apply(ABCD::Beam&) override { return true; }
    bool Save(TiXmlElement* parent) override
    {
        if (copying)
            throw std::bad_alloc();
        return Element::Save(parent);
    }
    bool UpdateParameter() override
    {
        if (building)
            throw std::bad_alloc();
        return Element::UpdateParameter();
    }

    static bool copying;
    static bool building;
};
bool Hungry::copying = false;
bool Hungry::building = false;

} // namespace

// The frame with a third document, "hungry.abcd": a space S and an element H of a type
// that runs out of memory when armed.
class FramePasteMemoryTest : public FrameElementCommandsTest {
protected:
    void SetUp() override
    {
        // The program runs with the toolkit's assertions off, as its start leaves them: a
        // read of the clipboard that got no data is then the toolkit's failed read, not
        // a question on the screen.
        m_assertions = wxSetAssertHandler(nullptr);
        ABCD::ElementManager::Get().Register(
            std::make_unique<ABCD::EzElementConstructor<Hungry>>("TestHungry", "", "", "", ""));
        FrameElementCommandsTest::SetUp();
        wxString name = wxString::FromUTF8(WriteSetup("hungry.abcd",
            "<elem typeid=\"Elem_Space\" id=\"2\" name=\"S\" L=\"1\"/>\n"
            "<elem typeid=\"TestHungry\" id=\"3\" name=\"H\"/>\n"));
        ASSERT_TRUE(manager().Load(name, true));
        Select("hungry.abcd", { "S", "H" });
        Call("CopyElements");
        Activate("a.abcd");
        Select("a.abcd", { "S2" });
    }
    void TearDown() override
    {
        Hungry::copying = false;
        Hungry::building = false;
        FrameElementCommandsTest::TearDown();
        ABCD::ElementManager::Get().UnRegister("TestHungry");
        wxSetAssertHandler(m_assertions);
    }

private:
    wxAssertHandler_t m_assertions = nullptr;
};

// Another program gets the elements as bytes, made inside the toolkit's read of the
// clipboard: memory that cannot hold them fails that read, with the reason kept, and
// every document stays as it was. A paste in this run copies each element as it puts it
// in (memory failing there is the next test's) and needs no bytes.
TEST_F(FramePasteMemoryTest, BytesThatMemoryCannotHoldAreNotHandedOverAndSayWhy)
{
    Hungry::copying = true;
    {
        wxCustomDataObject bytes(ElementDataFormat());
        ASSERT_TRUE(wxTheClipboard->Open());
        EXPECT_FALSE(wxTheClipboard->GetData(bytes) && bytes.GetSize() > 0);
        wxTheClipboard->Close();
        EXPECT_EQ(ElementDataObject::WhyNotHandedOver(), "there was not enough memory");
    }
    EXPECT_EQ(Structure(*Document("a.abcd")), SampleTree);
    EXPECT_EQ(Structure(*Document("hungry.abcd")), "S:2 H:3");
    EXPECT_FALSE(History("a.abcd")->CanUndo());

    filetest::ApplicationLog log;
    Call("PasteElements");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(Structure(*Document("a.abcd")), "S1:2 S:9 H:10 S2:3 G:4(G1:5 E:6() G2:7) S3:8");
}

// Built in the document, the pasted elements run out of memory: those put in leave
// again, one message tells why, and the paste is no undo step.
TEST_F(FramePasteMemoryTest, ElementsThatMemoryCannotHoldAreNotPutInAndTheDocumentStaysAsItWas)
{
    Hungry::building = true;
    filetest::ApplicationLog log;
    Call("PasteElements");
    EXPECT_EQ(log.lines,
        std::vector<std::string> { "WARNING the elements are not put in: there was not enough memory" });
    EXPECT_EQ(Structure(*Document("a.abcd")), SampleTree);
    EXPECT_FALSE(History("a.abcd")->CanUndo());
    EXPECT_FALSE(Document("a.abcd")->IsModified());
}
