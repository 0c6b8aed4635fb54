#pragma once
// Test fixtures of the extraction pool: a fake accept helper that does with each file what the
// test's table says, a context that counts live contexts, and a recording receiver of the pool's
// notifications that handles a finished task as the main window does.
#include "core/config/CPredefineDrawingFormList.h"
#include "core/config/CProportionList.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "dwg/CDwgSettingConfig.h"
#include "host/CFileAcceptHelper.h"
#include "office/pool/CDelvanTask.h"
#include "office/pool/CMyDelvanContex.h"
#include "office/pool/TaskNotifications.h"

#include <QString>
#include <QStringList>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class CDelvanThreadPool;

namespace pooltest {

using namespace std::chrono_literals;
// Long enough for any wait of a working pool; a test that reaches it has found a deadlock.
inline constexpr std::chrono::milliseconds kPatience = 10s;

// What the fake reader does with a file.
enum class Outcome {
    Sheet,              // a document with one sheet; extraction succeeds
    NoSheet,            // a document without sheets
    ExtractFails,       // one sheet whose extraction fails
    Unreadable,         // no document
    ReaderCancels,      // no document, status cancelled (the reader noticed a cancellation)
    ExtractionCancels,  // one sheet; the extraction ends with status cancelled
    Hold,               // waits until released or cancelled, then as Sheet (or as a cancelled read)
    Stubborn,           // waits until released, even when cancelled, then as Sheet
    Brief,              // as Sheet after a short pause that polls for a cancellation
    Paced,              // as Brief with the pause of reading a small drawing (a few milliseconds)
};

// The files of a test by name, and what happens while they are read. Shared by every helper the
// pool makes; safe to use from the workers.
class FakeDrawings {
public:
    void Set(const QString& fileName, Outcome outcome);
    Outcome OutcomeOf(const QString& path) const;
    // The next `count` helpers cannot be made.
    void FailHelpers(int count) { m_nFailingHelpers = count; }
    int HelpersMade() const { return m_nHelpersMade; }
    int FilesRead() const { return m_nFilesRead; }

    // Held reads: how many are waiting, waiting for that many, releasing them (all, or one file).
    int Holding() const;
    bool WaitHolding(int count) const;
    void ReleaseHolds();
    void Release(const QString& fileName);

    std::function<std::unique_ptr<CFileAcceptHelper>()> Factory();
    std::unique_ptr<CDrawingDoc> Read(const QString& path, CDelvanContex* contex);

private:
    // True when released, false when cancelled first (only when the wait heeds cancellation).
    bool WaitForRelease(const QString& path, CDelvanContex* contex, bool heedCancel);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::map<QString, Outcome> m_cOutcomes;
    int m_nHolding = 0;
    std::uint64_t m_nReleases = 0;
    std::vector<QString> m_cReleased;   // files released one by one
    std::atomic<int> m_nFailingHelpers{0};
    std::atomic<int> m_nHelpersMade{0};
    std::atomic<int> m_nFilesRead{0};
};

// A task context that counts the contexts alive.
class CountedContex : public CMyDelvanContex {
public:
    CountedContex() { ++s_nLive; }
    ~CountedContex() override { --s_nLive; }
    static int Live() { return s_nLive; }

private:
    static inline std::atomic<int> s_nLive{0};
};

// A task for the file with a counted context, a report and the receiver to notify.
CDelvanTask MakeTask(const QString& path, TaskReceiver* notify = nullptr);
// A distinct receiver pointer for tests, never dereferenced.
TaskReceiver* ReceiverTag(int n);

struct Event {
    enum Kind { TaskFinished, AllFinished, Cancelled };
    Kind kind = TaskFinished;
    std::int64_t id = -1;
    QString path;
    int status = 0;
    std::vector<int> codes;
    QStringList texts;
    bool hasDocument = false;
    int slot = -1;
    TaskReceiver* receiver = nullptr;
    std::thread::id thread;
};

// Records every notification; a finished task is handled as a project does (its document is
// taken when the status is 0, else deleted, and the context is released).
class RecordingSink : public TaskNotifications {
public:
    void OnTaskFinished(CDelvanTask& task) override;
    void OnTasksAllFinished(TaskReceiver* receiver) override;
    void OnTasksCancelled(TaskReceiver* receiver) override;

    std::vector<Event> Events() const;
    int Count(Event::Kind kind) const;
    // Waits (at most kPatience) until there are that many events of the kind.
    bool WaitCount(Event::Kind kind, int count) const;
    void Clear();
    // Runs on every finished task before it is recorded (on the sending thread).
    std::function<void(CDelvanTask&)> onTaskFinished;

private:
    void Add(Event event);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Event> m_cEvents;
};

// Frame recognition over both spaces with the built-in forms, scales and extraction tables, for
// the tests that read the sample drawings through the DWG module; the process-wide settings are
// put back afterwards.
class FrameRecognitionSettings {
public:
    FrameRecognitionSettings();
    ~FrameRecognitionSettings();
    FrameRecognitionSettings(const FrameRecognitionSettings&) = delete;
    FrameRecognitionSettings& operator=(const FrameRecognitionSettings&) = delete;

private:
    CDwgSettingConfig m_savedDwg;
    CPredefineDrawingFormList m_savedForms;
    CProportionList m_savedProportions;
    CQuorelDelvanConfig m_savedExtraction;
};

// Waits (at most kPatience) until the pool says it is idle.
bool WaitIdle(const CDelvanThreadPool& pool);

} // namespace pooltest
