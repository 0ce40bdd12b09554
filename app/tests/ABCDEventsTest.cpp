#include "file/ABCDEvents.h"

#include "EventRecorder.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>

TEST(ABCDEventsTest, SevenDistinctTypesExistBeforeAnyoneSubscribes)
{
    const std::set<wxEventType> types { wxEVT_ABCDFILE_OPENED, wxEVT_ABCDFILE_SAVED_AS,
        wxEVT_ABCDFILE_CLOSING, wxEVT_ABCDFILE_CLOSED, wxEVT_ABCDFILE_ACTIVATED, wxEVT_ABCDFILE_MODIFIED,
        wxEVT_ABCDELEMENT_SELECT };
    EXPECT_EQ(types.size(), 7u);
    EXPECT_EQ(types.count(wxEVT_NULL), 0u);
    // Allocated in the order of their declaration.
    EXPECT_LT(wxEVT_ABCDFILE_OPENED, wxEVT_ABCDELEMENT_SELECT);
}

TEST(ABCDEventsTest, ElementEventCarriesDocumentAndElementToEveryHandler)
{
    EventRecorder first, second;
    ABCDElementEvent event(wxEVT_ABCDELEMENT_SELECT, 7);
    EXPECT_EQ(event.GetFile(), nullptr);
    EXPECT_EQ(event.GetElement(), nullptr);
    wxQZ::Manager<wxQZ::EventManager>::Get().ProcessEvent(event);
    // Both handlers got it although neither skipped it.
    EXPECT_EQ(first.Take(), std::vector<std::string> { "SELECT 0" });
    EXPECT_EQ(second.Take(), std::vector<std::string> { "SELECT 0" });
}

TEST(ABCDEventsTest, CloneOfElementEventHasNeitherDocumentNorElement)
{
    ABCDElementEvent event(wxEVT_ABCDELEMENT_SELECT, 3);
    event.file = reinterpret_cast<ABCDFile*>(&event);
    std::unique_ptr<wxEvent> clone(event.Clone());
    EXPECT_EQ(clone->GetEventType(), wxEVT_ABCDELEMENT_SELECT);
    EXPECT_EQ(clone->GetId(), 3);
    EXPECT_EQ(dynamic_cast<ABCDElementEvent*>(clone.get()), nullptr);
}

TEST(ABCDEventsTest, ClosingHandlerVetoIsSeenBySender)
{
    EventRecorder recorder;
    recorder.vetoClosing = true;
    wxNotifyEvent closing(wxEVT_ABCDFILE_CLOSING, 0);
    closing.SetString("/tmp/a.abcd");
    EXPECT_TRUE(closing.IsAllowed());
    wxQZ::Manager<wxQZ::EventManager>::Get().ProcessEvent(closing);
    EXPECT_FALSE(closing.IsAllowed());
    EXPECT_EQ(recorder.Take(), std::vector<std::string> { "CLOSING /tmp/a.abcd" });
}
