/*
 * Checks the handler that keeps the latest log messages in memory: what it drops when full, which
 * contexts it takes and how it prints them. Send goes through the shared Log to the buffers alive
 * in the test, and TextsOf lists what they hold, oldest first. The managers are shut down around
 * each test, so that a new buffer is not offered messages left from the last one.
 */
#include "wxQZ/Log/LogRingBuffer.h"

#include "wxQZ/MasterManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using wxQZ::Log;
using wxQZ::LogRingBuffer;
using Texts = std::vector<std::string>;

class RingBuffer : public testing::Test {
protected:
    void SetUp() override { wxQZ::MasterManager::ShutDown(); }
    void TearDown() override { wxQZ::MasterManager::ShutDown(); }

    static void Send(long context, const char* text, int type = Log::LOG)
    {
        Log::Get().Message(context, type, wxString::FromUTF8(text));
    }

    static Texts TextsOf(const LogRingBuffer& buffer)
    {
        Texts texts;
        for (const auto& e : buffer.getEvents())
            texts.push_back(e.text.utf8_string());
        return texts;
    }
};

TEST_F(RingBuffer, KeepsTheLastMessagesUpToItsCapacity)
{
    LogRingBuffer buffer(-1, 3);
    EXPECT_TRUE(buffer.getEvents().empty());
    Send(0, "m1");
    Send(1, "m2");
    EXPECT_EQ(TextsOf(buffer), (Texts { "m1", "m2" }));
    Send(0, "m3");
    EXPECT_EQ(TextsOf(buffer), (Texts { "m1", "m2", "m3" }));
    // With room for three, "m4" pushes out "m1" and "m5" pushes out "m2".
    Send(0, "m4");
    Send(0, "m5");
    EXPECT_EQ(TextsOf(buffer), (Texts { "m3", "m4", "m5" }));
}

TEST_F(RingBuffer, CapacityZeroKeepsTheLastMessage)
{
    // A capacity of 0 behaves like 1.
    LogRingBuffer buffer(-1, 0);
    Send(0, "m1");
    Send(0, "m2");
    EXPECT_EQ(TextsOf(buffer), Texts { "m2" });
}

TEST_F(RingBuffer, RecordsItsContextAndMessagesForAll)
{
    LogRingBuffer debug(1, 10);
    LogRingBuffer all(-1, 10);
    Send(1, "debug");
    Send(0, "application");
    // Context -1 addresses everybody, so the buffer for context 1 takes this message too, but not
    // the one for context 0.
    Send(-1, "everybody");
    EXPECT_EQ(TextsOf(debug), (Texts { "debug", "everybody" }));
    EXPECT_EQ(TextsOf(all), (Texts { "debug", "application", "everybody" }));
}

TEST_F(RingBuffer, TextHasOneLinePerMessage)
{
    LogRingBuffer buffer(-1, 5);
    Send(0, "x", Log::ERROR);
    // Type 5 has no name and is printed with its number.
    Send(1, "y", 5);
    Send(-1,
        "Gr\xc3\xbc\xc3\x9f"
        "e",
        Log::WARNING);
    Send(0, "plain");
    // A fatal message would end the process on its way through the log.
    wxQZ::LogEvent fatal(wxQZ::wxEVT_LOG_MESSAGE);
    fatal.SetContext(0);
    fatal.SetType(Log::FATAL);
    fatal.SetString("z");
    // The event goes straight to the buffer and past the log. It must come back skipped, since the
    // buffer only watches and leaves messages to other handlers.
    buffer.OnLogEvent(fatal);
    EXPECT_TRUE(fatal.GetSkipped());
    EXPECT_EQ(buffer.toString(),
        "[0] ERROR: x\n"
        "[1] SEVERITY(5): y\n"
        "[-1] WARNING: Gr\xc3\xbc\xc3\x9f"
        "e\n"
        "[0] LOG: plain\n"
        "[0] FATAL: z\n");
}

TEST_F(RingBuffer, NeverHandlesAndIgnoresClear)
{
    LogRingBuffer buffer(-1, 4);
    Send(0, "kept pending");
    // The clear removes the message from the log but not from the buffer. The later flush
    // therefore repeats only "again".
    Log::Get().Clear(-1);
    EXPECT_EQ(TextsOf(buffer), Texts { "kept pending" });

    Send(0, "again");
    Log::Get().Flush(-1); // still pending: offered again
    EXPECT_EQ(TextsOf(buffer), (Texts { "kept pending", "again", "again" }));
}

} // namespace
