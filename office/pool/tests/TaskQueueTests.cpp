#include "office/pool/CTaskQueue.h"
#include "office/testing/PoolTestSupport.h"

#include <gtest/gtest.h>

#include <future>

using namespace pooltest;

namespace {

std::unique_ptr<CDelvanTask> NewTask(const QString& path)
{
    return std::make_unique<CDelvanTask>(MakeTask(path));
}

bool Push(CTaskQueue& queue, const QString& path)
{
    std::unique_ptr<CDelvanTask> task = NewTask(path);
    return queue.Push(task);
}

TEST(TaskQueue, TasksLeaveInArrivalOrder)
{
    CTaskQueue queue;
    EXPECT_TRUE(queue.IsValid());
    EXPECT_FALSE(queue.TryPop());
    for (const char* path : {"a.dwg", "b.dwg", "c.dwg"})
        ASSERT_TRUE(Push(queue, QString::fromLatin1(path)));
    EXPECT_EQ(queue.Pop()->GetPath(), QStringLiteral("a.dwg"));
    EXPECT_EQ(queue.TryPop()->GetPath(), QStringLiteral("b.dwg"));
    EXPECT_EQ(queue.Pop()->GetPath(), QStringLiteral("c.dwg"));
    // Empty, but the reader has not handed its tasks on yet.
    EXPECT_FALSE(queue.IsDrained());
    for (int i = 0; i < 3; ++i)
        queue.HandedOver();
    EXPECT_TRUE(queue.IsDrained());

    // A reader waiting on the empty queue gets the next task pushed.
    std::future<std::unique_ptr<CDelvanTask>> reader = std::async(std::launch::async, [&] { return queue.Pop(); });
    while (!queue.HasWaiters())
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(Push(queue, QStringLiteral("d.dwg")));
    ASSERT_EQ(reader.wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(reader.get()->GetPath(), QStringLiteral("d.dwg"));
    EXPECT_EQ(CountedContex::Live(), 0);
}

TEST(TaskQueue, ClearReleasesTheTasksAndWakesTheReaderWithNone)
{
    CTaskQueue queue;
    std::future<std::unique_ptr<CDelvanTask>> reader = std::async(std::launch::async, [&] { return queue.Pop(); });
    while (!queue.HasWaiters())
        std::this_thread::sleep_for(1ms);
    queue.Clear();
    ASSERT_EQ(reader.wait_for(kPatience), std::future_status::ready);
    EXPECT_FALSE(reader.get());

    ASSERT_TRUE(Push(queue, QStringLiteral("a.dwg")));
    ASSERT_TRUE(Push(queue, QStringLiteral("b.dwg")));
    EXPECT_EQ(CountedContex::Live(), 2);
    queue.Clear();
    EXPECT_EQ(CountedContex::Live(), 0);
    EXPECT_EQ(queue.GetCount(), 0u);
    // Still open.
    EXPECT_EQ(queue.GetState(), CTaskQueue::STATE_OPEN);
    EXPECT_TRUE(Push(queue, QStringLiteral("c.dwg")));
}

// The dispatcher reads the clear count before it looks at the pool's cancel flag; a Clear that
// comes while no reader waits still ends its next Pop, even with a task pushed after the Clear.
TEST(TaskQueue, AClearBetweenTwoPopsEndsTheNextPop)
{
    CTaskQueue queue;
    const std::uint64_t clears = queue.ClearCount();
    queue.Clear();
    ASSERT_TRUE(Push(queue, QStringLiteral("later.dwg")));
    EXPECT_FALSE(queue.Pop(clears));
    // A reader that looked after the Clear gets the task.
    EXPECT_EQ(queue.Pop(queue.ClearCount())->GetPath(), QStringLiteral("later.dwg"));
}

TEST(TaskQueue, AClosedQueueRefusesTasksAndTheCallerKeepsThem)
{
    auto queue = std::make_unique<CTaskQueue>();
    ASSERT_TRUE(Push(*queue, QStringLiteral("queued.dwg")));
    queue->Close();
    EXPECT_EQ(queue->GetState(), CTaskQueue::STATE_CLOSED);
    EXPECT_EQ(CountedContex::Live(), 0);
    std::unique_ptr<CDelvanTask> refused = NewTask(QStringLiteral("late.dwg"));
    EXPECT_FALSE(queue->Push(refused));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->GetContex());
    EXPECT_FALSE(queue->Pop());
    CTaskQueue::Release(std::move(queue));
    refused.reset();
    EXPECT_EQ(CountedContex::Live(), 0);
}

} // namespace
