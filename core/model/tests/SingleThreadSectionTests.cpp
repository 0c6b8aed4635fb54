#include "core/model/SingleThreadSection.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(SingleThreadSection, HeldUntilItsOwnerLeavesEveryEntry)
{
    SingleThreadSection section;
    std::atomic<bool> ownerLeft{false};
    std::atomic<bool> otherWaiting{false};
    bool otherSawOwnerLeft = false;
    std::thread other;
    {
        SingleThreadGuard outer(section);
        {
            // A function that holds the section calls one that takes it too, on the same thread.
            SingleThreadGuard inner(section);
            SingleThreadGuard innermost(section);
        }
        other = std::thread([&] {
            otherWaiting = true;
            SingleThreadGuard guard(section);
            otherSawOwnerLeft = ownerLeft;
        });
        while (!otherWaiting)
            std::this_thread::yield();
        // Leaving the inner entries has not released the section: the other thread still waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ownerLeft = true;
    }
    other.join();
    EXPECT_TRUE(otherSawOwnerLeft);
}

TEST(SingleThreadSection, OneThreadAtATimeInside)
{
    SingleThreadSection section;
    int counter = 0;         // changed only inside the section
    int inside = 0;          // threads inside at once, counted inside
    bool overlapped = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                SingleThreadGuard guard(section);
                overlapped = overlapped || ++inside != 1;
                {
                    SingleThreadGuard again(section);
                    ++counter;
                }
                --inside;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 8 * 2000);
    EXPECT_FALSE(overlapped);
}
