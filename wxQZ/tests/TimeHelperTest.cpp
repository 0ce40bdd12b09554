/*
 * Checks the formatting of time points as local time, under a time zone fixed for the test, and
 * the length limit of the result.
 */
#include "wxQZ/TimeHelper.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

using wxQZ::TimeHelper;

namespace {

// Runs the checks in a fixed zone, restoring the process's zone afterwards.
struct Zone {
    explicit Zone(const char* tz)
    {
        // The old value is copied into a string before setenv runs, since that call may invalidate
        // the pointer.
        const char* old = std::getenv("TZ");
        had = old != nullptr;
        if (had)
            previous = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~Zone()
    {
        if (had)
            setenv("TZ", previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Tells an unset TZ from an empty one, so the destructor can remove the variable again.
    bool had = false;
    std::string previous;
};

} // namespace

TEST(TimeHelper, FormatsLocalTimeOfTheWholeSecond)
{
    Zone zone("UTC-2"); // POSIX: two hours east of UTC
    using namespace std::chrono;
    const system_clock::time_point epoch {};
    // 1999 ms is cut to 1 s, not rounded to 2, and the zone adds two hours.
    EXPECT_EQ(TimeHelper::formatIsoDateTime(epoch + milliseconds(1999)), "1970-01-01 02:00:01");
    // 2024-01-31 11:05:09 UTC
    EXPECT_EQ(TimeHelper::formatIsoDateTime(epoch + seconds(1706699109)), "2024-01-31 13:05:09");
    EXPECT_EQ(TimeHelper::format("%H", epoch), "02");
}

TEST(TimeHelper, TextLongerThan99CharactersGivesNothing)
{
    const std::chrono::system_clock::time_point epoch {};
    EXPECT_EQ(TimeHelper::format(std::string(99, 'x').c_str(), epoch), std::string(99, 'x'));
    EXPECT_EQ(TimeHelper::format(std::string(100, 'x').c_str(), epoch), "");
}
