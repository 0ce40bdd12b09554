/*
 * Drops element data on document trees and on the palette without a real pointer drag, then
 * compares the document's structure, ids and undo history with what is expected. Data takes the
 * toolkit's path: a writer's record is filled, turned into bytes, handed to the target and dropped
 * at a point measured from the tree's item lines. The drop puts the new elements into the target
 * document and leaves its outcome in the writer's record. The source tree's FinishDrag then reads
 * that record and removes what was moved away, so it must run after the drop.
 */
#include "FilePanelTestSupport.h"
#include "UI/ABCDFile_ElementDropTarget.h"
#include "UI/ElementDataObject.h"
#include "UI/ElementPayload.h"
#include "edit/ElementDataInfo.h"
#include "rtest/TestHome.h"

#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <ResonaraModel/ABCDFile.h>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <wx/cmdproc.h>

using filetest::FilePanelTest;
using filetest::ItemOf;
using filetest::Named;
using filetest::RepeatedIds;
using filetest::SampleTree;
using filetest::Structure;

namespace {

// Hands the writer's data to the target as the toolkit does at a drop, then drops.
wxDragResult DropOn(ElementDropTarget& target, const ElementDataObject& writer, wxPoint at, wxDragResult def)
{
    // The buffer must be exactly as large as the writer announces, because GetDataHere is given no
    // length. The checks here are EXPECT, since gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    std::vector<char> bytes(writer.GetDataSize());
    EXPECT_TRUE(writer.GetDataHere(bytes.data()));
    EXPECT_TRUE(target.GetElementData().SetData(bytes.size(), bytes.data()));
    return target.Drop(at.x, at.y, def);
}

// The structure without ids.
std::string Names(const std::string& structure)
{
    // Drops each colon with its digits: "G:4(G1:5 E:6() G2:7)" becomes "G(G1 E() G2)". This lets a
    // test compare order and nesting when inserted copies have new ids.
    return std::regex_replace(structure, std::regex(":[0-9]+"), "");
}

// The cast is unchecked, so the tree must already carry an ElementDropTarget. The tree keeps
// ownership of it, and the reference is valid only as long as the tree has that target.
ElementDropTarget& TargetOf(ABCDTreeCtrl& tree)
{
    return *static_cast<ElementDropTarget*>(tree.GetDropTarget());
}

} // namespace

// Supplies both ends of a simulated drag: the filled record of the source and the point of the
// drop. The documents a.abcd and b.abcd both start as SampleTree, with 8 as the highest id.
class ElementDropTest : public FilePanelTest {
protected:
    // Fills the writer as the tree's drag does, with the named elements of the document.
    void Write(ElementDataObject& writer, const std::string& file, std::initializer_list<const char*> names)
    {
        ElementDataInfo& info = writer.GetInfo();
        info.SetFile(Document(file));
        std::vector<ABCD::Element*> elements;
        for (const char* name : names)
            elements.push_back(Named(*Document(file), name));
        // The record holds pointers to the document's own elements, not copies, which is what lets
        // a move within the document keep them and their ids.
        info.SetElements(elements);
        // 2 stands for a document tree as the source; entries from the palette are written with 1.
        info.sourceKind = 2;
    }

    // A point over the element's line: "upper", "middle" or "lower" part; a point below
    // every item for null.
    wxPoint Over(const std::string& file, const char* name, const std::string& part)
    {
        ABCDTreeCtrl* tree = TreeOf(file);
        // Five pixels above the bottom edge counts as empty space only while the items do not fill
        // the tree's height. The part is ignored here.
        if (!name)
            return wxPoint(10, tree->GetClientSize().y - 5);
        const wxTreeItemId item = ItemOf(*tree, Named(*Document(file), name));
        wxRect line, text;
        // The whole line gives the height to divide, the label alone gives an x that surely lies
        // on the item, however deep it is indented.
        EXPECT_TRUE(tree->GetBoundingRect(item, line, false));
        EXPECT_TRUE(tree->GetBoundingRect(item, text, true));
        // Upper is one pixel below the line's top, and GetBottom is the last pixel still inside
        // it, so both stay clear of the neighbouring lines. Any other word than upper or middle
        // means lower.
        const int y = part == "upper" ? line.y + 1 : part == "middle" ? line.y + line.height / 2 : line.GetBottom();
        return wxPoint(text.x + 2, y);
    }
};

// The upper half and the exact middle insert before the item, the lower half after it. On an
// element that can hold children, the lower half inserts as its first child instead, even when it
// is empty as E is. Empty space appends to the document.
TEST_F(ElementDropTest, DropPositionFollowsTheHalvesOfTheItemLines)
{
    // A copy of b's S3 dropped on a's tree.
    const struct {
        const char* over;
        const char* part;
        const char* expected;
    } cases[] = {
        { "S2", "upper", "S1 S3 S2 G(G1 E() G2) S3" },
        { "S2", "middle", "S1 S3 S2 G(G1 E() G2) S3" },
        { "S2", "lower", "S1 S2 S3 G(G1 E() G2) S3" },
        { "G", "lower", "S1 S2 G(S3 G1 E() G2) S3" },
        { "E", "lower", "S1 S2 G(G1 E(S3) G2) S3" },
        { "G2", "lower", "S1 S2 G(G1 E() G2 S3) S3" },
        { nullptr, "below", "S1 S2 G(G1 E() G2) S3 S3" },
    };
    for (const auto& c : cases) {
        ElementDataObject writer;
        Write(writer, "b.abcd", { "S3" });
        const std::string where = std::string(c.over ? c.over : "empty space") + " " + c.part;
        EXPECT_EQ(DropOn(TargetOf(*TreeOf("a.abcd")), writer, Over("a.abcd", c.over, c.part), wxDragCopy), wxDragCopy)
            << where;
        EXPECT_EQ(Names(Structure(*Document("a.abcd"))), c.expected) << where;
        // Each case must start from the same tree. The ASSERT ends the table if undo fails, as
        // every later expectation would then be wrong.
        History("a.abcd")->Undo();
        ASSERT_EQ(Structure(*Document("a.abcd")), SampleTree);
    }
}

// Within one document the drop itself moves the elements, so they keep ids 2 and 3 and the whole
// move is a single command.
TEST_F(ElementDropTest, MoveWithinADocumentIsOneStepAndTheSourceRemovesNothing)
{
    ElementDataObject writer;
    Write(writer, "a.abcd", { "S1", "S2" });
    ABCDTreeCtrl* tree = TreeOf("a.abcd");
    EXPECT_EQ(DropOn(TargetOf(*tree), writer, Over("a.abcd", "S3", "lower"), wxDragMove), wxDragMove);
    ElementDataInfo& info = writer.GetInfo();
    EXPECT_EQ(info.targetKind, 2);
    // This 2 means "moved" and is not a wxDragResult: a palette drop that returns wxDragCopy
    // leaves the same value.
    EXPECT_EQ(info.result, 2);
    // The emptied list keeps FinishDrag from removing the elements that were just moved.
    EXPECT_TRUE(info.elements.empty());
    tree->FinishDrag(info);
    EXPECT_EQ(Structure(*Document("a.abcd")), "G:4(G1:5 E:6() G2:7) S3:8 S1:2 S2:3");
    EXPECT_EQ(History("a.abcd")->GetCommands().size(), 1U);
    History("a.abcd")->Undo();
    EXPECT_EQ(Structure(*Document("a.abcd")), SampleTree);
}

// New ids go on from the highest in use, parent before children: after 8 the group gets 9 and its
// children 10, 11 and 12. FinishDrag runs too, to show that a copy removes nothing.
TEST_F(ElementDropTest, CopyWithinADocumentInsertsCopies)
{
    ElementDataObject writer;
    Write(writer, "a.abcd", { "G" });
    ABCDTreeCtrl* tree = TreeOf("a.abcd");
    DropOn(TargetOf(*tree), writer, Over("a.abcd", "S1", "upper"), wxDragCopy);
    tree->FinishDrag(writer.GetInfo());
    EXPECT_EQ(Structure(*Document("a.abcd")),
        "G:9(G1:10 E:11() G2:12) S1:2 S2:3 G:4(G1:5 E:6() G2:7) S3:8");
    EXPECT_EQ(History("a.abcd")->GetCommands().size(), 1U);
}

// A move between documents is a copy with new ids in the target and a removal by FinishDrag in the
// source. Each history gets its own step, so undoing one document leaves the other as it is.
TEST_F(ElementDropTest, MoveIntoAnotherDocumentCopiesThereAndRemovesHere)
{
    ElementDataObject writer;
    Write(writer, "b.abcd", { "S1", "G" });
    DropOn(TargetOf(*TreeOf("a.abcd")), writer, Over("a.abcd", nullptr, "below"), wxDragMove);
    TreeOf("b.abcd")->FinishDrag(writer.GetInfo());
    EXPECT_EQ(Structure(*Document("a.abcd")), std::string(SampleTree) + " S1:9 G:10(G1:11 E:12() G2:13)");
    EXPECT_EQ(Structure(*Document("b.abcd")), "S2:3 S3:8");
    EXPECT_EQ(History("a.abcd")->GetCommands().size(), 1U);
    EXPECT_EQ(History("b.abcd")->GetCommands().size(), 1U);

    History("a.abcd")->Undo();
    EXPECT_EQ(Structure(*Document("a.abcd")), SampleTree);
    History("b.abcd")->Undo();
    EXPECT_EQ(Structure(*Document("b.abcd")), SampleTree);
}

// The shipped ring cavity dragged into the shipped beam line and into its own document,
// copied and moved, and from another run: each drop, its undo and its redo leave no two
// elements of either document one id.
TEST_F(ElementDropTest, NoDropOfTheShippedCavityLeavesTwoElementsOneId)
{
    // The examples are copied into the test's folder and opened there, so the drops work on
    // copies.
    for (const char* example : { "ring_cavity.abcd", "beamline.abcd" }) {
        ASSERT_TRUE(rtest::WriteFile(
            Path(example), rtest::ReadFile(RESONARA_DATA_DIR "/examples/" + std::string(example))));
        wxString name = wxString::FromUTF8(Path(example));
        ASSERT_TRUE(manager().Load(name, false));
    }
    // The drags build on each other without a reset, so their order matters: the copy into the
    // ring's own document gives it a second cavity, and the later move takes one away.
    const struct {
        const char* what;
        const char* target;
        const char* over;
        wxDragResult how;
        bool otherRun;
    } drags[] = {
        { "a copy into the beam line", "beamline.abcd", "Lens", wxDragCopy, false },
        { "a copy into its own document", "ring_cavity.abcd", "Ring cavity", wxDragCopy, false },
        { "a move into the beam line", "beamline.abcd", "Space 2", wxDragMove, false },
        { "a copy of another run", "beamline.abcd", "Source", wxDragCopy, true },
    };
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.what);
        ElementDataObject writer;
        Write(writer, "ring_cavity.abcd", { "Ring cavity" });
        ElementDropTarget& target = TargetOf(*TreeOf(drag.target));
        const wxPoint at = Over(drag.target, drag.over, "upper");
        if (drag.otherRun) {
            ElementPayload payload = writer.MakePayload();
            // Flipping one bit gives a token that differs from this run's, so the target must take
            // the data as coming from another process.
            payload.runToken ^= 1;
            const std::string bytes = EncodeElementPayload(payload);
            ASSERT_TRUE(target.GetElementData().SetData(bytes.size(), bytes.data()));
            target.Drop(at.x, at.y, drag.how);
        } else {
            DropOn(target, writer, at, drag.how);
        }
        TreeOf("ring_cavity.abcd")->FinishDrag(writer.GetInfo());
        for (const char* file : { "ring_cavity.abcd", "beamline.abcd" }) {
            EXPECT_TRUE(RepeatedIds(*Document(file)).empty()) << Structure(*Document(file));
            // A document that no drag has changed yet has nothing to undo. Where there is a step,
            // the redo restores the state the next drag starts from.
            if (History(file)->CanUndo()) {
                History(file)->Undo();
                EXPECT_TRUE(RepeatedIds(*Document(file)).empty()) << Structure(*Document(file));
                History(file)->Redo();
                EXPECT_TRUE(RepeatedIds(*Document(file)).empty()) << Structure(*Document(file));
            }
        }
    }
    // The beam line holds three cavities: the copy, the one moved, the copy of another
    // run; the ring cavity's own document its copy.
    const std::string cavity = "Ring cavity(CavityBeam Curved mirror Side 1 Flat mirror 1 Side 2 Flat mirror 2 Side 3)";
    // Counts the cavity together with its full list of children, so one that lost a child in a
    // drop is not counted.
    const auto count = [&cavity](const std::string& structure) {
        std::size_t found = 0;
        for (std::size_t at = structure.find(cavity); at != std::string::npos; at = structure.find(cavity, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count(Names(Structure(*Document("beamline.abcd")))), 3U);
    EXPECT_EQ(Names(Structure(*Document("ring_cavity.abcd"))), cavity);
}

// The palette only answers that it took the elements; the document stays unchanged until
// FinishDrag removes them, also from inside a group.
TEST_F(ElementDropTest, DropOnThePaletteRemovesFromTheDocument)
{
    ElementDataObject writer;
    Write(writer, "a.abcd", { "G1", "S3" });
    Elements_ElementDropTarget palette;
    EXPECT_EQ(DropOn(palette, writer, wxPoint(5, 5), wxDragCopy), wxDragCopy);
    EXPECT_EQ(writer.GetInfo().targetKind, 1);
    EXPECT_EQ(writer.GetInfo().result, 2);
    EXPECT_EQ(Structure(*Document("a.abcd")), SampleTree);
    TreeOf("a.abcd")->FinishDrag(writer.GetInfo());
    EXPECT_EQ(Structure(*Document("a.abcd")), "S1:2 S2:3 G:4(E:6() G2:7)");
    History("a.abcd")->Undo();
    EXPECT_EQ(Structure(*Document("a.abcd")), SampleTree);
}

// The prototype belongs to the test, not to a document, so the drop has to build an element of its
// own, with the next free id 9.
TEST_F(ElementDropTest, PalettePrototypesBecomeNewElementsWithDefaults)
{
    std::unique_ptr<ABCD::Element> prototype(ABCD::ElementManager::Get().Construct("Group"));
    ASSERT_NE(prototype, nullptr);
    ElementDataObject writer;
    writer.GetInfo().SetElements({ prototype.get() });
    writer.GetInfo().sourceKind = 1;
    DropOn(TargetOf(*TreeOf("a.abcd")), writer, Over("a.abcd", "S1", "upper"), wxDragCopy);
    const ABCD::Element* added = Document("a.abcd")->elements().front();
    EXPECT_EQ(added->GetId(), 9U);
    EXPECT_EQ(added->GetConstructor()->GetId(), "Group");
    EXPECT_NE(added->GetParameter(), nullptr);
}

// The drop returns wxDragMove, yet the source keeps S2: the writer's record is not reached from
// another run, its targetKind stays 0 and FinishDrag finds nothing to remove.
TEST_F(ElementDropTest, APayloadOfAnotherRunInsertsCopiesAndMovesNothing)
{
    ElementDataObject writer;
    Write(writer, "b.abcd", { "S2" });
    ElementPayload payload = writer.MakePayload();
    payload.runToken ^= 1;
    payload.result = 2;
    const std::string bytes = EncodeElementPayload(payload);
    ElementDropTarget& target = TargetOf(*TreeOf("a.abcd"));
    ASSERT_TRUE(target.GetElementData().SetData(bytes.size(), bytes.data()));
    const wxPoint below = Over("a.abcd", nullptr, "below");
    EXPECT_EQ(target.Drop(below.x, below.y, wxDragMove), wxDragMove);
    TreeOf("b.abcd")->FinishDrag(writer.GetInfo());
    EXPECT_EQ(Structure(*Document("b.abcd")), SampleTree);
    EXPECT_EQ(writer.GetInfo().targetKind, 0);
    EXPECT_EQ(Structure(*Document("a.abcd")), "S1:2 S2:3 G:4(G1:5 E:6() G2:7) S3:8 S2:9");
}

// The toolkit hands the writer the buffer it allocated for the size it was told, and none
// when memory could not hold it: the writer hands nothing over then, and keeps why for
// the reader of this run.
TEST_F(ElementDropTest, AWriterGivenNoBufferHandsNothingOverAndKeepsWhy)
{
    ElementDataObject writer;
    Write(writer, "b.abcd", { "S2" });
    ASSERT_GT(writer.GetDataSize(), 0U);
    EXPECT_FALSE(writer.GetDataHere(nullptr));
    // The reason is kept for the class, not for one writer, and the next successful hand-over
    // clears it.
    EXPECT_EQ(ElementDataObject::WhyNotHandedOver(), "there was not enough memory");
    std::vector<char> bytes(writer.GetDataSize());
    EXPECT_TRUE(writer.GetDataHere(bytes.data()));
    EXPECT_EQ(ElementDataObject::WhyNotHandedOver(), "");
    EXPECT_TRUE(TargetOf(*TreeOf("a.abcd")).GetElementData().SetData(bytes.size(), bytes.data()));
}

// Both refusals come from SetData, before any drop: first bytes that are no encoded payload, then
// a proper encoding whose XML breaks off inside a tag.
TEST_F(ElementDropTest, UnreadableDataIsRefused)
{
    ElementDropTarget& target = TargetOf(*TreeOf("a.abcd"));
    EXPECT_FALSE(target.GetElementData().SetData(3, "abc"));
    ElementPayload payload;
    payload.xml = "<elements><elem";
    const std::string bytes = EncodeElementPayload(payload);
    EXPECT_FALSE(target.GetElementData().SetData(bytes.size(), bytes.data()));
}
