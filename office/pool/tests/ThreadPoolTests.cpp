// The extraction pool with a fake reader: outcomes and records of each kind of file, which worker
// gets a task, the notifications of finished and cancelled batches, task ids, and the pool's end
// while a worker still reads.
#include "office/pool/CDelvanThread.h"
#include "office/pool/CDelvanThreadPool.h"
#include "office/testing/PoolTestSupport.h"
#include "host/CHostAppProgressMeter.h"
#include "core/model/CSharedGlobals.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>

#include <future>

using namespace pooltest;

namespace {

// The pool is given a pointer to the sink, so the sink has to outlive the pool. Two things see to
// that: TearDown ends the pool explicitly, and the member order, with drawings and sink before
// pool, destroys the pool first in any case.
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override { CSharedGlobals::RegisterErrorWarningCodes(); }
    void TearDown() override
    {
        // The pool goes before the count is read, because a running pool may still hold tasks and
        // their contexts. A test that has already reset the pool gets here with a null pointer, on
        // which reset does nothing.
        pool.reset();
        EXPECT_EQ(CountedContex::Live(), 0) << "a task context outlived the pool";
    }

    // A started pool with that many workers whose notifications the sink receives on the pool's
    // threads.
    void StartPool(int workers)
    {
        pool = std::make_unique<CDelvanThreadPool>(drawings.Factory());
        // The sink is set before Start, so that no worker runs without it.
        pool->SetNotifications(&sink);
        ASSERT_EQ(pool->Start(workers), 0);
        pool->Kick();
    }

    // Begins a batch for the receiver, submits the files and kicks the pool: their ids.
    std::vector<std::int64_t> Batch(const QStringList& files, TaskReceiver* receiver = nullptr)
    {
        // The result is dropped here. Tests that depend on whether a batch may begin call
        // BeginBatch themselves and check for 0 or -1.
        pool->BeginBatch(receiver);
        std::vector<std::int64_t> ids;
        for (const QString& file : files) {
            CDelvanTask task = MakeTask(file, receiver);
            // The ids are collected in the order of the files, so ids[i] belongs to files[i]; the
            // tests of pending and growing ids rely on this.
            ids.push_back(task.Submit(*pool));
        }
        pool->Kick();
        return ids;
    }

    // The events from the given one on.
    std::vector<Event> EventsFrom(std::size_t first) const
    {
        // Both iterators below must come from the same vector, hence the local copy. A start past
        // the end is cut to the size: with 3 events and first = 5 the range begins at 3 and the
        // result is empty.
        std::vector<Event> events = sink.Events();
        return std::vector<Event>(events.begin() + static_cast<std::ptrdiff_t>(std::min(first, events.size())),
                                  events.end());
    }

    FakeDrawings drawings;
    RecordingSink sink;
    std::unique_ptr<CDelvanThreadPool> pool;
};

// Reduces the events to their kinds, so that one comparison checks both the number of
// notifications and their order.
std::vector<Event::Kind> Kinds(const std::vector<Event>& events)
{
    std::vector<Event::Kind> kinds;
    for (const Event& event : events)
        kinds.push_back(event.kind);
    return kinds;
}

// Gives the first finished task with exactly this path, or null when there is none. The pointer
// leads into the vector passed in, so that vector must stay alive and unchanged while the result
// is used.
const Event* FindTask(const std::vector<Event>& events, const QString& path)
{
    for (const Event& event : events)
        if (event.kind == Event::TaskFinished && event.path == path)
            return &event;
    return nullptr;
}

TEST(PoolWorkers, OneWorkerPerProcessorFromOneToEight)
{
    // Values below 1 are raised to 1 and values above 8 are cut to 8: -3 gives 1, 4 stays 4, 16
    // gives 8.
    const std::pair<int, int> cases[] = {{-3, 1}, {0, 1}, {1, 1}, {4, 4}, {8, 8}, {16, 8}};
    for (const auto& [processors, workers] : cases)
        EXPECT_EQ(CDelvanThreadPool::WorkerCountFor(processors), workers) << processors << " processors";

    FakeDrawings drawings;
    CDelvanThreadPool pool(drawings.Factory());
    // Start applies the same upper limit itself: 16 workers are asked for and 8 are made.
    ASSERT_EQ(pool.Start(16), 0);
    EXPECT_EQ(pool.GetWorkerCount(), 8);
    EXPECT_EQ(pool.GetState(), CDelvanThreadPool::STATE_IDLE);
    EXPECT_TRUE(pool.IsIdle());
}

TEST_F(PoolTest, EachKindOfFileEndsWithItsStatusAndRecords)
{
    // One file with the outcome its fake reader plays and what the pool must report for it. The
    // codes are those of the task's records in order; -1 goes with the plain progress messages,
    // such as the two of sheet.dwg for loading and extraction.
    struct Row {
        const char* file;
        Outcome outcome;
        int status;
        std::vector<int> codes;
        bool keepsDocument;
    };
    // DELV_STARTED remains for a file that could not be opened and for one that is not a drawing.
    // The last two rows are set to Outcome::Sheet on purpose: if they were read they would end
    // like sheet.dwg, so their empty records show that the extension decided. capitals.DXF shows
    // that the case of the extension does not matter.
    const std::vector<Row> rows = {
        {"/d/sheet.dwg", Outcome::Sheet, DELV_SUCCESS, {-1, -1}, true},
        {"/d/capitals.DXF", Outcome::Sheet, DELV_SUCCESS, {-1, -1}, true},
        {"/d/frameless.dwg", Outcome::NoSheet, DELV_NO_VIEWPORT, {WARNCODE_NO_FRAME}, true},
        {"/d/badtables.dxf", Outcome::ExtractFails, DELV_EXTRACT_FAILED, {-1, WARNCODE_EXTRACTION_FAILED}, true},
        {"/d/broken.dwg", Outcome::Unreadable, DELV_STARTED, {ERRCODE_FILE_OPEN}, false},
        {"/d/gaveup.dwg", Outcome::ReaderCancels, DELV_CANCELLED, {}, false},
        {"/d/stopped.dwg", Outcome::ExtractionCancels, DELV_CANCELLED, {-1}, false},
        {"/d/plot.plt", Outcome::Sheet, DELV_STARTED, {}, false},
        {"/d/noextension", Outcome::Sheet, DELV_STARTED, {}, false},
    };
    StartPool(2);
    QStringList files;
    for (const Row& row : rows) {
        const QString path = QString::fromLatin1(row.file);
        // The fake outcomes are keyed by the bare file name while the tasks carry the full path:
        // section with -1 takes the last part, so "/d/sheet.dwg" becomes "sheet.dwg".
        drawings.Set(path.section(QLatin1Char('/'), -1), row.outcome);
        files << path;
    }
    Batch(files);
    // The end of a batch is notified after its tasks, so the events copied next hold a result for
    // each row.
    ASSERT_TRUE(sink.WaitCount(Event::AllFinished, 1));

    const std::vector<Event> events = sink.Events();
    for (const Row& row : rows) {
        const QString path = QString::fromLatin1(row.file);
        const Event* event = FindTask(events, path);
        // A fatal check, since the lines below dereference the event.
        ASSERT_TRUE(event) << row.file;
        EXPECT_EQ(event->status, row.status) << row.file;
        EXPECT_EQ(event->codes, row.codes) << row.file;
        EXPECT_EQ(event->hasDocument, row.keepsDocument) << row.file;
    }
    // Only drawing files are read.
    EXPECT_EQ(drawings.FilesRead(), 7);

    const QString line = QStringLiteral("/d/sheet.dwg:   ");
    // The loading message has the path inside its text, while the extraction message is headed by
    // the path, a colon and three spaces.
    EXPECT_EQ(FindTask(events, QStringLiteral("/d/sheet.dwg"))->texts,
              QStringList({QStringLiteral("正在处理文件/d/sheet.dwg... 加载成功！"), line + QStringLiteral("图纸信息提取成功")}));
    EXPECT_EQ(FindTask(events, QStringLiteral("/d/frameless.dwg"))->texts,
              QStringList({QStringLiteral("/d/frameless.dwg:   图纸中不包含任何图框，或者图框不封闭")}));
    // value(1) gives an empty string when there is no second record, so a missing record fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(FindTask(events, QStringLiteral("/d/badtables.dxf"))->texts.value(1),
              QStringLiteral("/d/badtables.dxf:   信息提取警告-没有正确提取图纸信息，可能是由于信息提取配置不正确"));
    EXPECT_EQ(FindTask(events, QStringLiteral("/d/broken.dwg"))->texts,
              QStringList({QStringLiteral("/d/broken.dwg:   文件打开错误")}));
}

// The progress of a task is headed by its file name, whichever separator the path uses.
TEST_F(PoolTest, TheMeterIsPrefixedWithTheFileName)
{
    // Passes the prefix from the worker's thread to the test through a promise. A promise takes a
    // value once and throws on a second one, so this meter suits a single task whose prefix is set
    // once.
    class PrefixMeter : public CHostAppProgressMeter {
    public:
        explicit PrefixMeter(std::promise<std::wstring>& prefix) : m_prefix(prefix) {}
        void start(const wchar_t*) override {}
        void stop() override {}
        void meterProgress() override {}
        void setLimit(int) override {}
        void setPrefix(const wchar_t* text) override { m_prefix.set_value(text); }

    private:
        std::promise<std::wstring>& m_prefix;
    };
    std::promise<std::wstring> prefix;
    StartPool(1);
    // The path mixes both separators and the last one is a backslash. Cutting at the slash alone
    // would leave "folder\windows\named.dwg" instead of "named.dwg".
    CDelvanTask task = MakeTask(QStringLiteral("/d/folder\\windows\\named.dwg"));
    // Batch makes its own tasks, so this one is submitted by hand. Its meter must be in place
    // before Submit, after which a worker may start on it.
    task.GetContex()->SetProgressMeter(std::make_unique<PrefixMeter>(prefix));
    pool->BeginBatch(nullptr);
    task.Submit(*pool);
    pool->Kick();
    ASSERT_TRUE(sink.WaitCount(Event::AllFinished, 1));
    EXPECT_EQ(prefix.get_future().get(), L"named.dwg");
}

TEST_F(PoolTest, TheLowestIdleWorkerTakesTheNextTask)
{
    drawings.Set(QStringLiteral("a.dwg"), Outcome::Hold);
    drawings.Set(QStringLiteral("b.dwg"), Outcome::Hold);
    StartPool(2);
    // The two workers take a.dwg and b.dwg and hold them, so c.dwg has to stay in the queue until
    // one of them is released.
    Batch({QStringLiteral("a.dwg"), QStringLiteral("b.dwg"), QStringLiteral("c.dwg")});
    ASSERT_TRUE(drawings.WaitHolding(2));
    // Worker 1 comes free first: the third file goes to it although worker 0 is lower.
    drawings.Release(QStringLiteral("b.dwg"));
    // The two finished tasks are b.dwg and c.dwg. Waiting for both before a.dwg is released keeps
    // worker 0 busy until c.dwg is done; otherwise worker 0 could take it.
    ASSERT_TRUE(sink.WaitCount(Event::TaskFinished, 2));
    drawings.Release(QStringLiteral("a.dwg"));
    ASSERT_TRUE(sink.WaitCount(Event::AllFinished, 1));
    // The end of the batch is not enough here: the next file shows the choice of the lowest worker
    // only if both are free when it is handed out.
    ASSERT_TRUE(WaitIdle(*pool));
    // With both idle, every later task goes to worker 0.
    Batch({QStringLiteral("d.dwg")});
    ASSERT_TRUE(sink.WaitCount(Event::AllFinished, 2));
    ASSERT_TRUE(WaitIdle(*pool));
    Batch({QStringLiteral("e.dwg")});
    ASSERT_TRUE(sink.WaitCount(Event::AllFinished, 3));

    const std::vector<Event> events = sink.Events();
    const std::pair<const char*, int> expected[] = {{"a.dwg", 0}, {"b.dwg", 1}, {"c.dwg", 1}, {"d.dwg", 0}, {"e.dwg", 0}};
    for (const auto& [file, slot] : expected) {
        const Event* event = FindTask(events, QString::fromLatin1(file));
        ASSERT_TRUE(event) << file;
        EXPECT_EQ(event->slot, slot) << file;
    }
}

TEST_F(PoolTest, EveryBatchEndsWithOneAllFinishedAfterItsTasks)
{
    StartPool(4);
    constexpr int kBatches = 20;
    constexpr int kTasks = 12;
    QStringList files;
    for (int i = 0; i < kTasks; ++i) {
        files << QStringLiteral("/d/brief%1.dwg").arg(i);
        drawings.Set(QStringLiteral("brief%1.dwg").arg(i), Outcome::Brief);
    }
    for (int batch = 0; batch < kBatches; ++batch) {
        // Taken before the batch begins, so that EventsFrom gives this batch's notifications
        // alone.
        const std::size_t first = sink.Events().size();
        // Called here for its result; Batch then begins the batch again with the same receiver,
        // which is harmless while nothing has been submitted.
        ASSERT_EQ(pool->BeginBatch(ReceiverTag(batch)), 0) << "batch " << batch;
        Batch(files, ReceiverTag(batch));
        // The sink counts from the start of the test, not per batch: batch 0 waits for a total of
        // 1, batch 19 for 20.
        ASSERT_TRUE(sink.WaitCount(Event::AllFinished, batch + 1)) << "batch " << batch;
        ASSERT_TRUE(WaitIdle(*pool));
        std::vector<Event> events = EventsFrom(first);
        // Twelve finished tasks, then the end of the batch: 13 entries. A lost, doubled or late
        // notification makes the lists differ.
        std::vector<Event::Kind> expected(kTasks, Event::TaskFinished);
        expected.push_back(Event::AllFinished);
        ASSERT_EQ(Kinds(events), expected) << "batch " << batch;
        EXPECT_EQ(events.back().receiver, ReceiverTag(batch));
    }
    EXPECT_EQ(sink.Count(Event::AllFinished), kBatches);
    EXPECT_EQ(pool->GetPendingCount(), 0);
}

TEST_F(PoolTest, ACancelledBatchReportsNoTaskThenAllFinishedAndCancelled)
{
    drawings.Set(QStringLiteral("held1.dwg"), Outcome::Hold);
    drawings.Set(QStringLiteral("held2.dwg"), Outcome::Hold);
    StartPool(2);
    const std::vector<std::int64_t> first =
        Batch({QStringLiteral("held1.dwg"), QStringLiteral("held2.dwg"), QStringLiteral("q1.dwg"),
               QStringLiteral("q2.dwg"), QStringLiteral("q3.dwg")},
              ReceiverTag(1));
    // Both workers must be inside a file before the cancel, so that exactly two files have been
    // read and three are still queued.
    ASSERT_TRUE(drawings.WaitHolding(2));
    // Nothing releases the held files: a reader with Outcome::Hold gives up when the pool cancels,
    // unlike Outcome::Stubborn, which needs ReleaseHolds.
    pool->Cancel();
    ASSERT_TRUE(sink.WaitCount(Event::Cancelled, 1));
    // Idle as soon as the cancellation has ended.
    EXPECT_TRUE(pool->IsIdle());
    ASSERT_TRUE(WaitIdle(*pool));
    EXPECT_EQ(Kinds(sink.Events()), (std::vector<Event::Kind>{Event::AllFinished, Event::Cancelled}));
    EXPECT_EQ(sink.Events()[0].receiver, ReceiverTag(1));
    EXPECT_EQ(sink.Events()[1].receiver, ReceiverTag(1));
    // The queued files were never read; nothing of the batch is left.
    EXPECT_EQ(drawings.FilesRead(), 2);
    EXPECT_EQ(CountedContex::Live(), 0);
    EXPECT_EQ(pool->GetPendingCount(), 0);

    // A cancel with nothing running changes nothing.
    pool->Cancel();
    // The next batch runs, and its ids go on growing.
    const std::vector<std::int64_t> second = Batch({QStringLiteral("n1.dwg"), QStringLiteral("n2.dwg")}, ReceiverTag(2));
    // The cancelled batch also ended with an all-finished notification, so the end of this one is
    // the second.
    ASSERT_TRUE(sink.WaitCount(Event::AllFinished, 2));
    // Skips the all-finished and the cancelled notification of the first batch.
    const std::vector<Event> events = EventsFrom(2);
    EXPECT_EQ(Kinds(events), (std::vector<Event::Kind>{Event::TaskFinished, Event::TaskFinished, Event::AllFinished}));
    EXPECT_EQ(events.back().receiver, ReceiverTag(2));
    EXPECT_GT(second.front(), first.back());
    // Still 1, so the Cancel on the idle pool sent no notification.
    EXPECT_EQ(sink.Count(Event::Cancelled), 1);
}

// Files added while a cancellation is ending form the next batch and run as soon as it has ended.
TEST_F(PoolTest, FilesAddedDuringACancellationRunAfterIt)
{
    // A reader that ignores the cancel keeps the cancellation open until ReleaseHolds, which gives
    // the test time to add a file in between.
    drawings.Set(QStringLiteral("slow.dwg"), Outcome::Stubborn);
    StartPool(1);
    Batch({QStringLiteral("slow.dwg"), QStringLiteral("queued.dwg")}, ReceiverTag(1));
    ASSERT_TRUE(drawings.WaitHolding(1));
    pool->Cancel();
    // The worker does not notice yet: the cancellation cannot end.
    EXPECT_EQ(pool->BeginBatch(ReceiverTag(2)), -1);
    CDelvanTask late = MakeTask(QStringLiteral("late.dwg"), ReceiverTag(1));
    // BeginBatch is refused during a cancellation, but Submit still accepts a task and gives it a
    // valid id.
    const std::int64_t lateId = late.Submit(*pool);
    EXPECT_GE(lateId, 0);
    // This Kick comes while the cancellation is still open and no other follows, so the pool has
    // to remember the added file until the cancellation has ended.
    pool->Kick();
    drawings.ReleaseHolds();
    ASSERT_TRUE(sink.WaitCount(Event::AllFinished, 2));
    const std::vector<Event> events = sink.Events();
    ASSERT_EQ(Kinds(events), (std::vector<Event::Kind>{Event::AllFinished, Event::Cancelled, Event::TaskFinished,
                                                       Event::AllFinished}));
    // The id shows that the one finished task is late.dwg and not queued.dwg, which went with the
    // cancelled batch.
    EXPECT_EQ(events[2].id, lateId);
    EXPECT_EQ(events[2].status, DELV_SUCCESS);
}

TEST_F(PoolTest, TaskIdsGrowAcrossBatches)
{
    StartPool(2);
    const std::vector<std::int64_t> first = Batch({QStringLiteral("a.dwg"), QStringLiteral("b.dwg"), QStringLiteral("c.dwg")});
    ASSERT_TRUE(sink.WaitCount(Event::AllFinished, 1));
    ASSERT_TRUE(WaitIdle(*pool));
    const std::vector<std::int64_t> second = Batch({QStringLiteral("d.dwg"), QStringLiteral("e.dwg")});
    ASSERT_TRUE(sink.WaitCount(Event::AllFinished, 2));

    // Both batches in the order of submission. Each id must be one more than the last, also from
    // c.dwg to d.dwg, where the second batch begins.
    std::vector<std::int64_t> submitted = first;
    submitted.insert(submitted.end(), second.begin(), second.end());
    ASSERT_GE(submitted.front(), 0);
    for (std::size_t i = 1; i < submitted.size(); ++i)
        EXPECT_EQ(submitted[i], submitted[i - 1] + 1);
    std::vector<std::int64_t> reported;
    for (const Event& event : sink.Events())
        if (event.kind == Event::TaskFinished)
            reported.push_back(event.id);
    // Two workers may finish in another order than the files were submitted, so the reported ids
    // are sorted before the comparison.
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, submitted);
    // A finished task's id is no longer pending, so both looking for it and removing it give -1.
    EXPECT_EQ(pool->FindPendingId(submitted.back()), -1);
    EXPECT_EQ(pool->RemovePendingId(submitted.back()), -1);
}

TEST_F(PoolTest, PendingIdsAreFoundAndRemovedInOrder)
{
    drawings.Set(QStringLiteral("held.dwg"), Outcome::Hold);
    StartPool(1);
    const std::vector<std::int64_t> ids =
        Batch({QStringLiteral("held.dwg"), QStringLiteral("b.dwg"), QStringLiteral("c.dwg"), QStringLiteral("d.dwg")});
    ASSERT_TRUE(drawings.WaitHolding(1));
    // The file being read still counts as pending: one held and three queued.
    EXPECT_EQ(pool->GetPendingCount(), 4);
    EXPECT_EQ(pool->FindPendingId(ids[2]), 2);
    EXPECT_EQ(pool->FindPendingId(ids[3] + 1), -1);
    // The 0 means success, not a position: ids[1] stood at position 1. Its removal moves ids[2]
    // from position 2 to 1, and a second removal finds nothing.
    EXPECT_EQ(pool->RemovePendingId(ids[1]), 0);
    EXPECT_EQ(pool->FindPendingId(ids[2]), 1);
    EXPECT_EQ(pool->RemovePendingId(ids[1]), -1);
    drawings.ReleaseHolds();
    ASSERT_TRUE(sink.WaitCount(Event::AllFinished, 1));
    EXPECT_EQ(pool->GetPendingCount(), 0);
}

TEST_F(PoolTest, AWorkerWithoutAReaderFailsItsTaskAndStaysUsable)
{
    // The first attempt to make a reader fails, later ones succeed.
    drawings.FailHelpers(1);
    drawings.Set(QStringLiteral("held.dwg"), Outcome::Hold);
    StartPool(1);
    // The last error code is shared by the whole program, so it is cleared first; the value
    // checked below must then come from this run.
    CSharedGlobals::SetLastErrorCode(0);
    Batch({QStringLiteral("/d/first.dwg"), QStringLiteral("/d/second.dwg")});
    ASSERT_TRUE(sink.WaitCount(Event::AllFinished, 1));
    ASSERT_TRUE(WaitIdle(*pool));
    std::vector<Event> events = sink.Events();
    // The failed task is reported like any other. With a single worker the tasks finish in the
    // order of arrival, so events[0] belongs to first.dwg.
    ASSERT_EQ(Kinds(events), (std::vector<Event::Kind>{Event::TaskFinished, Event::TaskFinished, Event::AllFinished}));
    EXPECT_EQ(events[0].codes, std::vector<int>{ERRCODE_OUT_OF_MEMORY});
    EXPECT_EQ(events[0].texts, QStringList({QStringLiteral("/d/first.dwg:   内存分配错误")}));
    EXPECT_EQ(events[0].status, DELV_STARTED);
    EXPECT_EQ(CSharedGlobals::GetLastErrorCode(), ERRCODE_OUT_OF_MEMORY);
    // The worker made its reader with the next file.
    EXPECT_EQ(events[1].status, DELV_SUCCESS);
    // The failed attempt is not counted, and the worker keeps the reader it made.
    EXPECT_EQ(drawings.HelpersMade(), 1);
    EXPECT_EQ(pool->GetPendingCount(), 0);

    // A later cancellation still ends.
    Batch({QStringLiteral("held.dwg")});
    ASSERT_TRUE(drawings.WaitHolding(1));
    pool->Cancel();
    ASSERT_TRUE(sink.WaitCount(Event::Cancelled, 1));
}

TEST_F(PoolTest, DestroyingThePoolWaitsForTheFileBeingRead)
{
    drawings.Set(QStringLiteral("held.dwg"), Outcome::Hold);
    StartPool(1);
    Batch({QStringLiteral("held.dwg"), QStringLiteral("queued1.dwg"), QStringLiteral("queued2.dwg")});
    ASSERT_TRUE(drawings.WaitHolding(1));
    // The reset blocks until the worker has left its file, so it runs on another thread; this one
    // has to stay free to release the file.
    std::future<void> destroyed = std::async(std::launch::async, [this] { pool.reset(); });
    // Running into the timeout is the expected result: the pool's end is still waiting for the
    // held file.
    EXPECT_EQ(destroyed.wait_for(100ms), std::future_status::timeout);
    drawings.ReleaseHolds();
    ASSERT_EQ(destroyed.wait_for(kPatience), std::future_status::ready);
    // The notifications stopped before the worker was joined; the queued files were not read.
    EXPECT_EQ(sink.Events().size(), 0u);
    EXPECT_EQ(drawings.FilesRead(), 1);
    EXPECT_EQ(CountedContex::Live(), 0);
}

// The program's way: the notifications are handled on the user-interface thread (here the test's
// thread), each worker waiting until it has been handled.
class QueuedPoolTest : public PoolTest {
protected:
    void StartQueuedPool(int workers)
    {
        pool = std::make_unique<CDelvanThreadPool>(drawings.Factory());
        // The second argument directs the notifications to the thread the window lives on. Tests
        // with such a pool must wait through ProcessUntil, because sink.WaitCount would block the
        // very thread that has to handle them.
        pool->SetNotifications(&sink, &window);
        ASSERT_EQ(pool->Start(workers), 0);
        pool->Kick();
    }
    // Handles events until there are that many notifications of the kind.
    bool ProcessUntil(Event::Kind kind, int count)
    {
        // The count is checked before the time, so a count already reached gives true without
        // handling an event. The deadline turns a notification that never comes into a failed test
        // instead of an endless loop.
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (sink.Count(kind) < count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }

    // Being a member of the derived fixture, the window is destroyed before the pool member of the
    // base. TearDown runs before either and has ended the pool by then.
    QObject window;
};

TEST_F(QueuedPoolTest, NotificationsArriveOnTheUserInterfaceThread)
{
    StartQueuedPool(3);
    Batch({QStringLiteral("a.dwg"), QStringLiteral("b.dwg"), QStringLiteral("c.dwg"), QStringLiteral("d.dwg")},
          ReceiverTag(3));
    ASSERT_TRUE(ProcessUntil(Event::AllFinished, 1));
    const std::vector<Event> events = sink.Events();
    // Four finished tasks and the end of the batch.
    ASSERT_EQ(events.size(), 5u);
    for (const Event& event : events)
        EXPECT_EQ(event.thread, std::this_thread::get_id());
    EXPECT_EQ(events.back().receiver, ReceiverTag(3));
}

// Kick never waits for the dispatcher, which is itself waiting for this thread to handle the
// end of the cancelled batch; that end is handled before anything of the next batch.
TEST_F(QueuedPoolTest, KickDoesNotWaitForACancelledBatchToBeHandled)
{
    drawings.Set(QStringLiteral("held.dwg"), Outcome::Hold);
    StartQueuedPool(1);
    Batch({QStringLiteral("held.dwg"), QStringLiteral("queued.dwg")}, ReceiverTag(1));
    ASSERT_TRUE(drawings.WaitHolding(1));
    pool->Cancel();
    ASSERT_TRUE(drawings.WaitHolding(0));
    ASSERT_TRUE(WaitIdle(*pool));   // the dispatcher now waits for this thread
    // Accepted here although the end of the first batch has not been handled yet: once the workers
    // are idle the cancellation no longer stands in the way of a new batch.
    ASSERT_EQ(pool->BeginBatch(ReceiverTag(2)), 0);
    CDelvanTask task = MakeTask(QStringLiteral("next.dwg"), ReceiverTag(2));
    task.Submit(*pool);
    // This thread handles no events between the two clock readings, so a Kick that waited for the
    // dispatcher could not return in time.
    const auto before = std::chrono::steady_clock::now();
    pool->Kick();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    ASSERT_TRUE(ProcessUntil(Event::AllFinished, 2));
    const std::vector<Event> events = sink.Events();
    ASSERT_EQ(Kinds(events), (std::vector<Event::Kind>{Event::AllFinished, Event::Cancelled, Event::TaskFinished,
                                                       Event::AllFinished}));
    // The new batch had already begun when this was handled, yet the notification still carries
    // the receiver of the batch it belongs to.
    EXPECT_EQ(events[1].receiver, ReceiverTag(1));
    EXPECT_EQ(events[3].receiver, ReceiverTag(2));
}

// The main window closes while a worker waits for it to handle a finished task: the pool's end
// releases the worker instead of waiting for a thread that no longer handles anything.
TEST_F(QueuedPoolTest, TheEndOfThePoolReleasesAWorkerWaitingForTheWindow)
{
    StartQueuedPool(1);
    Batch({QStringLiteral("a.dwg"), QStringLiteral("b.dwg")});
    // The worker has read its file and waits for this thread, which handles nothing.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // FilesRead tells that the worker got to its file, but nothing tells when it starts waiting
    // for the window. The short sleep afterwards gives it time to reach that point.
    while (drawings.FilesRead() < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);
    // Runs on the window's own thread, which is the one the worker is waiting for. The
    // notification still outstanding is dropped, so the sink stays empty.
    pool.reset();
    EXPECT_EQ(sink.Events().size(), 0u);
    EXPECT_EQ(CountedContex::Live(), 0);
}

} // namespace
