#pragma once
// Compresses the XML documents of a project file's records on worker threads, each into the zlib
// stream the file stores (ProjectFileFormat.h): deflate at the default level over steps of 32 KB of
// input, with a sync flush after each step but the last. The bytes are those one stream gives
// when it is fed the steps in turn; a long document is cut into runs of steps that workers
// compress at once, each run starting from the 32 KB before it as its dictionary (the state a
// sync flush leaves is the window and nothing else), and the runs are joined.
//
// Documents come back in the order they were given. Each worker keeps one stream and resets it
// for the next piece of work.
#include <QByteArray>
#include <QByteArrayView>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class ProjectFileCompressor {
public:
    // workers: threads besides the caller's; 0 compresses on the caller's thread in Take.
    explicit ProjectFileCompressor(int workers = DefaultWorkers());
    ~ProjectFileCompressor();
    ProjectFileCompressor(const ProjectFileCompressor&) = delete;
    ProjectFileCompressor& operator=(const ProjectFileCompressor&) = delete;

    static int DefaultWorkers();

    // Queues one document.
    void Submit(QByteArray xml);
    // Documents queued and not taken, and their XML bytes.
    std::size_t Pending() const;
    std::int64_t PendingBytes() const;
    // True when the oldest queued document is compressed.
    bool FrontDone() const;

    struct Compressed {
        QByteArray bytes;            // the zlib stream; empty when zlib failed
        std::int64_t xmlBytes = 0;   // of the document
    };
    // The oldest queued document, compressed (waits for it); nothing when none is queued.
    std::optional<Compressed> Take();

    // One document compressed on the caller's thread, one step after the other.
    static QByteArray CompressWhole(QByteArrayView xml);

private:
    struct Job;
    class Stream;

    void Work();
    // The runs of a document joined into its stream (or, when a run could not stand for its
    // steps, the document compressed whole).
    void Join(Job& job, Stream& stream);
    void Finish(Job& job);

    mutable std::mutex m_mutex;
    std::condition_variable m_workReady;
    std::condition_variable m_jobDone;
    std::deque<std::shared_ptr<Job>> m_jobs;                 // in the order submitted
    std::deque<std::function<void(Stream&)>> m_tasks;        // waiting for a worker
    std::int64_t m_nPendingBytes = 0;
    bool m_bStopping = false;
    std::vector<std::thread> m_workers;
    std::unique_ptr<Stream> m_pOwnStream;                    // for the caller's thread
};
