/*
 * Checks the application's own event types and how they travel through the global event manager.
 * Events go out through ProcessEvent, so the handlers have already run when it returns and the
 * expectations can read what they stored. A selection event carries a document and an element to
 * two connected handlers, a clone drops both, and a veto set by a handler comes back in the
 * sender's own event object.
 */
#include "file/ABCDEvents.h"

#include "EventRecorder.h"
#include "TestSettings.h"

#include <ResonaraElements/StandardElements.h>
#include <ResonaraModel/ABCDFile.h>

#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <set>

TEST(ABCDEventsTest, SevenDistinctTypesExistBeforeAnyoneSubscribes)
{
    const std::set<wxEventType> types { wxEVT_ABCDFILE_OPENED, wxEVT_ABCDFILE_SAVED_AS,
        wxEVT_ABCDFILE_CLOSING, wxEVT_ABCDFILE_CLOSED, wxEVT_ABCDFILE_ACTIVATED, wxEVT_ABCDFILE_MODIFIED,
        wxEVT_ABCDELEMENT_SELECT };
    // The set drops duplicates, so two types that shared a number would leave fewer than 7
    // entries.
    EXPECT_EQ(types.size(), 7u);
    EXPECT_EQ(types.count(wxEVT_NULL), 0u);
    // Allocated in the order of their declaration.
    EXPECT_LT(wxEVT_ABCDFILE_OPENED, wxEVT_ABCDELEMENT_SELECT);
}

namespace {

// What one handler of the selection event was handed.
struct SelectionSeen {
    SelectionSeen()
    {
        wxQZ::Manager<wxQZ::EventManager>::Get().Connect(wxEVT_ABCDELEMENT_SELECT,
            new wxQZ::EventManager::Handler<SelectionSeen, ABCDElementEvent>(this, &SelectionSeen::OnSelect));
    }
    ~SelectionSeen() { wxQZ::Manager<wxQZ::EventManager>::Get().Disconnect(this); }
    // The connected handler holds this object's address. A copy would receive no events, yet its
    // destructor would still call Disconnect.
    SelectionSeen(const SelectionSeen&) = delete;
    SelectionSeen& operator=(const SelectionSeen&) = delete;

    void OnSelect(ABCDElementEvent& event)
    {
        ++calls;
        file = event.GetFile();
        element = event.GetElement();
        window = event.GetId();
    }

    int calls = 0;
    ABCDFile* file = nullptr;
    ABCD::Element* element = nullptr;
    // Starts at -1, which neither event below uses as its id.
    int window = -1;
};

} // namespace

TEST(ABCDEventsTest, ElementEventCarriesDocumentAndElementToEveryHandler)
{
    UseTestSettings();
    ABCD::StandardElements::registerAllElements(nullptr);
    ABCDFile document;
    ASSERT_TRUE(document.LoadFromFile(RESONARA_TEST_DATA "/beamplot.abcd")) << document.GetError();
    ASSERT_GE(document.elements().size(), 2u);
    ABCD::Element* second = *std::next(document.elements().begin());

    SelectionSeen first, other;
    ABCDElementEvent event(wxEVT_ABCDELEMENT_SELECT, 7);
    event.file = &document;
    event.element = second;
    wxQZ::Manager<wxQZ::EventManager>::Get().ProcessEvent(event);
    // Both handlers got the document and its element, although neither skipped the event.
    for (const SelectionSeen* seen : { &first, &other }) {
        EXPECT_EQ(seen->calls, 1);
        EXPECT_EQ(seen->file, &document);
        EXPECT_EQ(seen->element, second);
        EXPECT_EQ(seen->element->GetName(), second->GetName());
        EXPECT_EQ(seen->window, 7);
    }

    // The document itself is selected with no element.
    ABCDElementEvent whole(wxEVT_ABCDELEMENT_SELECT, 0);
    whole.file = &document;
    wxQZ::Manager<wxQZ::EventManager>::Get().ProcessEvent(whole);
    EXPECT_EQ(first.calls, 2);
    EXPECT_EQ(first.file, &document);
    // The first event left `second` here, so null shows that the handler overwrote it on the
    // second call.
    EXPECT_EQ(first.element, nullptr);
}

TEST(ABCDEventsTest, CloneOfElementEventHasNeitherDocumentNorElement)
{
    ABCDElementEvent event(wxEVT_ABCDELEMENT_SELECT, 3);
    // Any non-null address will do, because the test never reads through it.
    event.file = reinterpret_cast<ABCDFile*>(&event);
    std::unique_ptr<wxEvent> clone(event.Clone());
    EXPECT_EQ(clone->GetEventType(), wxEVT_ABCDELEMENT_SELECT);
    EXPECT_EQ(clone->GetId(), 3);
    // The clone keeps type and id but is a plain base event, so a handler that gets a copy cannot
    // reach the document through this cast.
    EXPECT_EQ(dynamic_cast<ABCDElementEvent*>(clone.get()), nullptr);
}

TEST(ABCDEventsTest, ClosingHandlerVetoIsSeenBySender)
{
    EventRecorder recorder;
    recorder.vetoClosing = true;
    wxNotifyEvent closing(wxEVT_ABCDFILE_CLOSING, 0);
    closing.SetString("/tmp/a.abcd");
    // Checked before sending, so that the later refusal can come only from the recorder's veto.
    EXPECT_TRUE(closing.IsAllowed());
    wxQZ::Manager<wxQZ::EventManager>::Get().ProcessEvent(closing);
    EXPECT_FALSE(closing.IsAllowed());
    EXPECT_EQ(recorder.Take(), std::vector<std::string> { "CLOSING /tmp/a.abcd" });
}
