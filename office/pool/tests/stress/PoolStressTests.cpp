// A thousand short tasks through the extraction pool in batches of random size, with cancellations
// at random moments and files added while a cancellation ends, in both ways of notifying. Built
// also under the address sanitizer. Every batch must end (no deadlock), with its notifications in
// order, and no task context may be left behind.
#include "core/model/CSharedGlobals.h"
#include "office/pool/CDelvanThreadPool.h"
#include "office/testing/PoolTestSupport.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>

#include <random>

using namespace pooltest;

namespace {

constexpr int kTasks = 1000;
constexpr int kWorkers = 4;

struct Round {
    int submitted = 0;
    int added = 0;   // files added while its cancellation was ending
};

class PoolStress : public ::testing::TestWithParam<bool> {
protected:
    bool Queued() const { return GetParam(); }

    void SetUp() override
    {
        CSharedGlobals::RegisterErrorWarningCodes();
        const std::pair<const char*, Outcome> files[] = {
            {"brief.dwg", Outcome::Brief},     {"sheet.dwg", Outcome::Sheet},   {"frameless.dxf", Outcome::NoSheet},
            {"broken.dwg", Outcome::Unreadable}, {"badtables.dwg", Outcome::ExtractFails}, {"plot.plt", Outcome::Sheet},
        };
        for (const auto& [name, outcome] : files) {
            drawings.Set(QString::fromLatin1(name), outcome);
            names << QString::fromLatin1(name);
        }
        pool = std::make_unique<CDelvanThreadPool>(drawings.Factory());
        if (Queued())
            pool->SetNotifications(&sink, &window);
        else
            pool->SetNotifications(&sink);
        ASSERT_EQ(pool->Start(kWorkers), 0);
        pool->Kick();
    }

    // Lets the user-interface thread handle what waits for it (queued), or just lets time pass.
    void Pump()
    {
        if (Queued())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        else
            std::this_thread::sleep_for(50us);
    }
    void PumpFor(std::chrono::microseconds time)
    {
        const auto end = std::chrono::steady_clock::now() + time;
        do
            Pump();
        while (std::chrono::steady_clock::now() < end);
    }
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Pump();
        }
        return true;
    }

    void Submit(int count, TaskReceiver* receiver)
    {
        for (int i = 0; i < count; ++i) {
            CDelvanTask task = MakeTask(QStringLiteral("/d/%1/").arg(i) + names[pick(random) % names.size()], receiver);
            ASSERT_GE(task.Submit(*pool), 0);
        }
    }

    std::mt19937 random{GetParam() ? 67890u : 12345u};
    std::uniform_int_distribution<int> pick{0, 1 << 20};
    FakeDrawings drawings;
    RecordingSink sink;
    QObject window;
    QStringList names;
    std::unique_ptr<CDelvanThreadPool> pool;
};

// Splits the notifications into the rounds: each is its tasks, its all-finished, the cancelled
// notification when its cancellation took effect, then, when files were added meanwhile, their
// tasks and a second all-finished.
void ExpectRounds(const std::vector<Event>& events, const std::vector<Round>& rounds)
{
    std::string kinds;
    for (const Event& event : events)
        kinds += "TAC"[event.kind];
    std::string sizes;
    for (const Round& round : rounds)
        sizes += std::to_string(round.submitted) + "+" + std::to_string(round.added) + " ";
    SCOPED_TRACE("notifications: " + kinds + "\nrounds: " + sizes);
    std::size_t at = 0;
    const auto tasksThenAllFinished = [&](std::size_t round) {
        int tasks = 0;
        while (at < events.size() && events[at].kind == Event::TaskFinished) {
            ++tasks;
            ++at;
        }
        EXPECT_TRUE(at < events.size() && events[at].kind == Event::AllFinished) << "round " << round;
        ++at;
        return tasks;
    };
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        const int finished = tasksThenAllFinished(r);
        const bool cancelled = at < events.size() && events[at].kind == Event::Cancelled;
        if (cancelled) {
            ++at;
            EXPECT_LE(finished, rounds[r].submitted) << "round " << r;
        } else {
            EXPECT_EQ(finished, rounds[r].submitted) << "round " << r;
        }
        if (rounds[r].added > 0) {
            EXPECT_TRUE(cancelled) << "round " << r;
            EXPECT_EQ(tasksThenAllFinished(r), rounds[r].added) << "round " << r;
        }
    }
    EXPECT_EQ(at, events.size());
}

TEST_P(PoolStress, ThousandShortTasksWithCancelsAtRandomMoments)
{
    std::vector<Round> rounds;
    int submitted = 0;
    int allFinished = 0;
    while (submitted < kTasks) {
        Round round;
        round.submitted = std::min(1 + pick(random) % 40, kTasks - submitted);
        TaskReceiver* receiver = ReceiverTag(static_cast<int>(rounds.size()));
        ASSERT_EQ(pool->BeginBatch(receiver), 0) << "round " << rounds.size();
        Submit(round.submitted, receiver);
        pool->Kick();
        ++allFinished;
        if (pick(random) % 5 < 2) {
            PumpFor(std::chrono::microseconds(pick(random) % 2000));
            pool->Cancel();
            // Files added while the cancellation ends form the next batch.
            if (pool->IsStopping() && pick(random) % 2 == 0) {
                round.added = 1 + pick(random) % 5;
                Submit(round.added, receiver);
                pool->Kick();
                ++allFinished;
            }
        }
        submitted += round.submitted + round.added;
        rounds.push_back(round);
        ASSERT_TRUE(PumpUntil([&] { return sink.Count(Event::AllFinished) >= allFinished; }))
            << "round " << rounds.size() - 1 << " never ended";
        ASSERT_TRUE(PumpUntil([&] { return pool->IsIdle(); }));
        EXPECT_EQ(CountedContex::Live(), 0) << "round " << rounds.size() - 1;
    }
    // One more task: the dispatcher hands it over only after the last round's cancelled
    // notification (if any) has been handled.
    ASSERT_EQ(pool->BeginBatch(nullptr), 0);
    Submit(1, nullptr);
    pool->Kick();
    rounds.push_back({1, 0});
    ASSERT_TRUE(PumpUntil([&] { return sink.Count(Event::AllFinished) >= allFinished + 1; }));
    ExpectRounds(sink.Events(), rounds);

    // The pool ends while a batch runs.
    pool->BeginBatch(nullptr);
    Submit(30, nullptr);
    pool->Kick();
    PumpFor(std::chrono::microseconds(pick(random) % 3000));
    pool.reset();
    EXPECT_EQ(CountedContex::Live(), 0);
}

INSTANTIATE_TEST_SUITE_P(Notifications, PoolStress, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Queued" : "Direct"; });

} // namespace
