/*
 * Checks the two reset modes of the event and the waits on several events. Single events are
 * waited for with short limits, while the group waits also run on a second thread to show that a
 * later Set releases them.
 */
#include "office/pool/SyncEvent.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace std::chrono_literals;

TEST(SyncEvent, ManualResetStaysSignalledAutoResetLetsOneThrough)
{
    SyncEvent manual(SyncEvent::Mode::ManualReset);
    SyncEvent automatic(SyncEvent::Mode::AutoReset);
    EXPECT_FALSE(manual.WaitFor(1ms));
    manual.Set();
    automatic.Set();
    EXPECT_TRUE(manual.WaitFor(1ms));
    EXPECT_TRUE(manual.WaitFor(1ms));
    // The first successful wait uses up the auto-reset signal, so the next one times out.
    EXPECT_TRUE(automatic.WaitFor(1ms));
    EXPECT_FALSE(automatic.WaitFor(1ms));
    manual.Reset();
    EXPECT_FALSE(manual.IsSet());
}

TEST(SyncEvent, WaitAnyTakesTheLowestSignalledEvent)
{
    // The events waited for together are all made with the same group.
    auto group = std::make_shared<SyncEvent::Group>();
    SyncEvent a(SyncEvent::Mode::ManualReset, group);
    SyncEvent b(SyncEvent::Mode::AutoReset, group);
    SyncEvent c(SyncEvent::Mode::ManualReset, group);
    EXPECT_FALSE(SyncEvent::WaitAny({&a, &b, &c}, 1ms));
    c.Set();
    b.Set();
    // The index decides, not the order of setting: b at 1 wins although c at 2 was set first.
    EXPECT_EQ(SyncEvent::WaitAny({&a, &b, &c}), 1);
    // The auto-reset event was taken; the manual one stays.
    EXPECT_EQ(SyncEvent::WaitAny({&a, &b, &c}), 2);
    EXPECT_EQ(SyncEvent::WaitAny({&a, &b, &c}), 2);

    // A set from another thread wakes the wait.
    c.Reset();
    // With c reset and b used up nothing is signalled, so this wait has to block until a is set.
    std::future<std::optional<int>> waiting = std::async(std::launch::async, [&] { return SyncEvent::WaitAny({&a, &b, &c}); });
    // Gives the other thread time to start waiting; the result is 0 even if it starts later.
    std::this_thread::sleep_for(5ms);
    a.Set();
    EXPECT_EQ(waiting.get(), 0);
}

TEST(SyncEvent, WaitAllWaitsForEveryEventAtOnce)
{
    auto group = std::make_shared<SyncEvent::Group>();
    SyncEvent a(SyncEvent::Mode::ManualReset, group);
    SyncEvent b(SyncEvent::Mode::ManualReset, group);
    std::vector<SyncEvent*> events = {&a, &b};
    a.Set();
    std::future<void> waiting = std::async(std::launch::async, [&] { SyncEvent::WaitAll(events); });
    // Only a is set, so the wait must still be blocked after 20 ms.
    EXPECT_EQ(waiting.wait_for(20ms), std::future_status::timeout);
    b.Set();
    // The 5 s are an upper bound; the test goes on as soon as the wait returns.
    EXPECT_EQ(waiting.wait_for(5s), std::future_status::ready);
}
