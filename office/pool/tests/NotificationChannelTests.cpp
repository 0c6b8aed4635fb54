// The queued notification channel: calls made on the receiver's thread in the order sent, and a
// Deliver that returns after the calls that were waiting when it began, however fast the senders
// send again.
#include "office/pool/NotificationChannel.h"
#include "office/pool/TaskNotifications.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Records the receivers of the batch ends it is told of; an action may run on a call.
class Receiver : public TaskNotifications {
public:
    void OnTaskFinished(CDelvanTask&) override {}
    void OnTasksAllFinished(TaskReceiver* batchReceiver) override
    {
        received.push_back(batchReceiver);
        if (onCall)
            onCall(received.size());
    }
    void OnTasksCancelled(TaskReceiver*) override {}

    std::vector<TaskReceiver*> received;
    std::function<void(std::size_t)> onCall;
};

TaskReceiver* ReceiverOf(std::uintptr_t n)
{
    return reinterpret_cast<TaskReceiver*>(n);
}

NotificationChannel::Call EndOf(std::uintptr_t n)
{
    return [n](TaskNotifications& receiver) { receiver.OnTasksAllFinished(ReceiverOf(n)); };
}

void WaitFor(const std::atomic<int>& counter, int value)
{
    while (counter.load() < value)
        std::this_thread::yield();
}

TEST(NotificationChannel, ADeliverMakesTheCallsWaitingAtItsStartNotThoseSentMeanwhile)
{
    NotificationChannel channel;
    Receiver receiver;
    std::atomic<int> wakeUps{0};
    channel.OpenQueued(&receiver, [&] { ++wakeUps; });

    std::thread first([&] { EXPECT_TRUE(channel.Send(EndOf(1))); });
    WaitFor(wakeUps, 1);
    // While the first call is made, a worker sends again (as a worker answered at once does).
    std::thread second;
    receiver.onCall = [&](std::size_t call) {
        if (call != 1)
            return;
        second = std::thread([&] { EXPECT_TRUE(channel.Send(EndOf(2))); });
        WaitFor(wakeUps, 2);
    };
    channel.Deliver();
    EXPECT_EQ(receiver.received, (std::vector<TaskReceiver*>{ReceiverOf(1)}));

    // The second call's own wake-up delivers it.
    channel.Deliver();
    EXPECT_EQ(receiver.received, (std::vector<TaskReceiver*>{ReceiverOf(1), ReceiverOf(2)}));
    first.join();
    second.join();
    channel.Close();
}

TEST(NotificationChannel, WaitingCallsAreMadeInTheOrderSentAndACloseReleasesTheSenders)
{
    NotificationChannel channel;
    Receiver receiver;
    std::atomic<int> wakeUps{0};
    channel.OpenQueued(&receiver, [&] { ++wakeUps; });
    std::vector<std::thread> senders;
    for (std::uintptr_t n = 1; n <= 3; ++n) {
        senders.emplace_back([&channel, n] { EXPECT_TRUE(channel.Send(EndOf(n))); });
        WaitFor(wakeUps, static_cast<int>(n));
    }
    channel.Deliver();
    EXPECT_EQ(receiver.received, (std::vector<TaskReceiver*>{ReceiverOf(1), ReceiverOf(2), ReceiverOf(3)}));
    for (std::thread& sender : senders)
        sender.join();

    // A call still waiting when the channel closes is not made; its sender returns.
    std::thread late([&] { EXPECT_FALSE(channel.Send(EndOf(4))); });
    WaitFor(wakeUps, 4);
    channel.Close();
    late.join();
    channel.Deliver();
    EXPECT_EQ(receiver.received.size(), 3u);
}

} // namespace
