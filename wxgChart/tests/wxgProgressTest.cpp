/*
 * Checks when wxgDelayedProgress asks its factory for a progress, how often it passes updates on
 * and what GoOn answers. The tests step through GoOn in a loop and then compare the requests and
 * updates that Made recorded. Delays and intervals are either zero or an hour, so the results do
 * not depend on how fast the loop runs.
 */
#include "wxgChart/wxgProgress.h"

#include "ChartTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace wxgChart;

namespace {

// A factory that counts the requests it gets and makes progresses that note each update and
// answer it with `answer`; none at all with `makeNone`.
struct Made {
    std::vector<wxgProgress::Request> requests;
    std::vector<long> updates;
    // The lambdas keep a pointer to this Made, so it must outlive the progress built from it and
    // must not move; declaring it first in a test gives that order.
    wxgProgress::Factory Factory(std::function<bool(long)> answer, bool makeNone = false)
    {
        return [this, answer, makeNone](const wxgProgress::Request& request) -> std::unique_ptr<wxgProgress> {
            requests.push_back(request);
            if (makeNone)
                return nullptr;
            return std::make_unique<charttest::ScriptedProgress>([this, answer](long done) {
                updates.push_back(done);
                return answer(done);
            });
        };
    }
};

const long Hour = 3600 * 1000;

} // namespace

TEST(DelayedProgress, ShortWorkShowsNothing)
{
    Made made;
    // The answer is false, so a progress made before the hour is up would also make GoOn fail.
    wxgDelayedProgress progress(made.Factory([](long) { return false; }), { nullptr, "t", "m", 0 }, Hour, 0);
    for (long i = 0; i < 1000; ++i)
        EXPECT_TRUE(progress.GoOn(i, 1000));
    EXPECT_TRUE(made.requests.empty());
}

TEST(DelayedProgress, LongWorkShowsItsStepsUntilTheUserStops)
{
    Made made;
    wxgDelayedProgress progress(
        made.Factory([](long done) { return done < 3; }), { nullptr, "title", "message", 0 }, 0, 0);
    for (long i = 0; i < 3; ++i)
        EXPECT_TRUE(progress.GoOn(i, 10));
    // Steps 0, 1 and 2 satisfy done < 3 and step 3 does not; step 4 is refused without an update,
    // so the list ends at 3.
    EXPECT_FALSE(progress.GoOn(3, 10));
    EXPECT_FALSE(progress.GoOn(4, 10)) << "stopped stays stopped";
    ASSERT_EQ(made.requests.size(), 1u);
    EXPECT_EQ(made.requests[0].title, "title");
    EXPECT_EQ(made.requests[0].message, "message");
    EXPECT_EQ(made.requests[0].maximum, 10);
    EXPECT_EQ(made.updates, (std::vector<long> { 0, 1, 2, 3 }));
}

TEST(DelayedProgress, UpdatesComeNoOftenerThanAsked)
{
    Made made;
    wxgDelayedProgress progress(made.Factory([](long) { return true; }), {}, 0, Hour);
    for (long i = 0; i < 100; ++i)
        EXPECT_TRUE(progress.GoOn(i, 100));
    // Step 0 goes through at once, and the other 99 fall within the hour.
    EXPECT_EQ(made.updates, std::vector<long> { 0 });
}

TEST(DelayedProgress, WorkWithoutAProgressGoesOnAndAsksOnce)
{
    Made made;
    wxgDelayedProgress progress(made.Factory([](long) { return false; }, true), {}, 0, 0);
    for (long i = 0; i < 5; ++i)
        EXPECT_TRUE(progress.GoOn(i, 5));
    // Five steps but one request: a null result is remembered, not asked for again.
    EXPECT_EQ(made.requests.size(), 1u);
    wxgDelayedProgress without(nullptr, {}, 0, 0);
    EXPECT_TRUE(without.GoOn(1, 5));
}
