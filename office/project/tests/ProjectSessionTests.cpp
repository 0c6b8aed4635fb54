// A project session adds drawings on the extraction service by itself, without any window: it
// queues the files, receives its finished tasks and takes their drawings; the service hands a
// task only to the session that queued it while that one is open, and the end of a batch to every
// open session, then to its listener.
#include "core/model/CDrawingDoc.h"
#include "core/model/CSharedGlobals.h"
#include "office/pool/ExtractionListener.h"
#include "office/pool/ExtractionService.h"
#include "office/pool/TaskProgressBars.h"
#include "office/project/ProjectSession.h"
#include "office/testing/PoolTestSupport.h"

#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

using namespace pooltest;

namespace {

class TestSession : public ProjectSession {
public:
    TestSession() { GetProject().EnsureUsable(); }
    QString ProjectTitle() const override { return QStringLiteral("test"); }
    void MarkModified() override { ++modified; }
    void UpdateViews() override { ++viewUpdates; }

    int modified = 0;
    int viewUpdates = 0;
};

class RecordingListener : public ExtractionListener {
public:
    TaskProgressBars* PrepareProgressBars() override
    {
        ++barsPrepared;
        return &bars;
    }
    void OnTaskEnded() override { ++tasksEnded; }
    void OnTasksStarting(bool pending) override { starts.push_back(pending); }
    void OnTasksAllFinished() override { ++batchEnds; }
    void OnTasksCancelled() override { ++cancellations; }

    TaskProgressBars bars{2};
    int barsPrepared = 0;
    int tasksEnded = 0;
    std::vector<bool> starts;
    int batchEnds = 0;
    int cancellations = 0;
};

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSharedGlobals::RegisterErrorWarningCodes();
        service = std::make_unique<ExtractionService>(drawings.Factory());
        ASSERT_EQ(service->Start(4, &ui), 0);
        service->SetListener(&listener);
    }

    bool WaitForBatchEnds(int count)
    {
        return QTest::qWaitFor([&] { return listener.batchEnds >= count; }, static_cast<int>(kPatience.count()));
    }

    FakeDrawings drawings;
    QObject ui;
    RecordingListener listener;
    std::unique_ptr<ExtractionService> service;
};

TEST_F(SessionTest, QueuesItsDrawingsAndTakesThemOnceRead)
{
    TestSession session;
    session.SetExtraction(service.get());
    const int queued = session.AddDrawingBatch(
        {QStringLiteral("/d/a.dwg"), QStringLiteral("/d/b.DXF"), QStringLiteral("/d/notes.txt"), QStringLiteral("/d/a.dwg")},
        true);
    EXPECT_EQ(queued, 2);
    EXPECT_EQ(session.m_cAddedFiles.size(), 4);
    EXPECT_EQ(listener.starts, std::vector<bool>{true});
    EXPECT_GE(listener.barsPrepared, 1);

    ASSERT_TRUE(WaitForBatchEnds(1));
    const CInfoDelvanProject& project = session.GetProject();
    ASSERT_EQ(project.m_cDrawingDocs.size(), 2u);
    EXPECT_GE(session.FindDrawingDoc(QStringLiteral("/d/a.dwg")), 0);
    EXPECT_GE(session.FindDrawingDoc(QStringLiteral("/d/b.DXF")), 0);
    EXPECT_GT(session.modified, 0);
    EXPECT_EQ(session.viewUpdates, 1);
    EXPECT_EQ(listener.tasksEnded, 2);
    EXPECT_EQ(listener.cancellations, 0);

    // Read once, the files are in the project: adding them again queues nothing.
    EXPECT_EQ(session.AddDrawingBatch({QStringLiteral("/d/a.dwg")}, false), 0);
}

TEST_F(SessionTest, AProjectClosedBeforeItsReadDrawingsAreHandedOverGetsNoneOfThem)
{
    drawings.Set(QStringLiteral("held.dwg"), Outcome::Hold);
    TestSession other;
    other.SetExtraction(service.get());
    auto closing = std::make_unique<TestSession>();
    closing->SetExtraction(service.get());
    ASSERT_EQ(closing->AddDrawingBatch({QStringLiteral("/d/held.dwg"), QStringLiteral("/d/quick.dwg")}, false), 2);
    ASSERT_TRUE(drawings.WaitHolding(1));
    // The other project's file joins the running batch.
    ASSERT_TRUE(other.AddDrawingFile(QStringLiteral("/d/late.dwg")));
    service->StartTasks();
    drawings.ReleaseHolds();
    // Every file is read; the workers wait for this thread, which handles no event before the
    // project closes, to take the results.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (service->Pool().GetPendingCount() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(service->Pool().GetPendingCount(), 0);

    const TaskReceiver* closed = closing.get();
    closing.reset();
    EXPECT_FALSE(service->IsAttached(closed));
    ASSERT_TRUE(WaitForBatchEnds(1));

    // The window hears of every task's end, the closed project's too.
    EXPECT_EQ(listener.tasksEnded, 3);
    // The other project took its own drawing only; the batch was begun for the closed one, so the
    // other shows nothing new.
    ASSERT_EQ(other.GetProject().m_cDrawingDocs.size(), 1u);
    EXPECT_EQ(other.GetProject().m_cDrawingDocs.front()->GetFileName(), QStringLiteral("/d/late.dwg"));
    EXPECT_EQ(other.viewUpdates, 0);
}

TEST_F(SessionTest, ASessionForgetsAServiceThatGoesFirst)
{
    TestSession session;
    session.SetExtraction(service.get());
    ASSERT_TRUE(service->IsAttached(&session));
    service.reset();
    EXPECT_EQ(session.GetExtraction(), nullptr);
    // Nothing can be queued any more, and the session goes without touching the service.
    EXPECT_FALSE(session.AddDrawingFile(QStringLiteral("/d/a.dwg")));
    EXPECT_EQ(session.AddDrawingBatch({QStringLiteral("/d/a.dwg")}, true), 0);
}

} // namespace
