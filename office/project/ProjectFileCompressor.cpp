/*
 * Turns queued XML documents into zlib streams and hands them back in the order of submission.
 * Submit makes a job and puts its tasks in one shared queue; workers take them from the front,
 * each with its own deflate state, and the task that ends a job last completes its result and
 * marks it done. Take waits for the front job or, without workers, runs the queued tasks itself.
 * One mutex guards both queues, the byte count, the stop flag and each job's done mark.
 */
#include "office/project/ProjectFileCompressor.h"

#include "office/project/ProjectFileFormat.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <new>

namespace {

constexpr qsizetype kStep = ProjectFileFormat::kChunk;
// A worker's share of a long document: this many steps (1 MB of XML).
constexpr qsizetype kStepsPerRun = 32;
// Documents from this size on are cut into runs.
constexpr qsizetype kSplitBytes = 2 * kStepsPerRun * kStep;
// The zlib header of a stream at the default level with a 32 KB window, and the size of its
// Adler-32 trailer.
constexpr char kZlibHeader[] = {0x78, static_cast<char>(0x9C)};
constexpr qsizetype kTrailerBytes = 4;

} // namespace

// One deflate stream, initialised once and reset for every piece of work.
class ProjectFileCompressor::Stream {
public:
    Stream() = default;
    // zlib's internal state points back to its z_stream, so a Stream must stay where it was
    // initialised.
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream()
    {
        if (m_bZlibReady)
            deflateEnd(&m_zlib);
        if (m_bRawReady)
            deflateEnd(&m_raw);
    }

    // The whole document, one step after the other: the loop the file's layout is defined by
    // (each call offered one step of input and 32 KB of output space).
    QByteArray Whole(QByteArrayView xml)
    {
        z_stream* stream = Ready(false);
        if (!stream)
            return {};
        QByteArray out;
        try {
            out.reserve(static_cast<qsizetype>(deflateBound(stream, static_cast<uLong>(xml.size()))) + 64);
            const auto* input = reinterpret_cast<const Bytef*>(xml.data());
            qsizetype rest = xml.size();
            int status = Z_OK;
            while (status == Z_OK) {
                const qsizetype chunk = std::min(rest, kStep);
                stream->next_in = const_cast<Bytef*>(input);
                stream->avail_in = static_cast<uInt>(chunk);
                stream->next_out = reinterpret_cast<Bytef*>(m_buffer);
                stream->avail_out = sizeof m_buffer;
                status = deflate(stream, chunk == rest ? Z_FINISH : Z_SYNC_FLUSH);
                // When the output space fills up, deflate may leave input behind. The next call
                // then begins at the first byte not consumed: with 1000 bytes left over it is
                // offered those and up to 31768 new ones, so later steps no longer start at
                // multiples of 32 KB.
                const qsizetype consumed = chunk - stream->avail_in;
                input += consumed;
                rest -= consumed;
                out.append(m_buffer, static_cast<qsizetype>(sizeof m_buffer - stream->avail_out));
            }
            return status == Z_STREAM_END ? out : QByteArray();
        } catch (const std::bad_alloc&) {
            return {};
        }
    }

    // Steps [first, last) of a document, as raw deflate data from the dictionary of the step
    // before; the document's last step finishes the stream. False when zlib failed or when a
    // step gave so much that the one-step-at-a-time loop would have cut it differently (its 32 KB
    // of output space full): then only that loop gives the file's bytes.
    bool Run(QByteArrayView xml, qsizetype first, qsizetype last, QByteArray& out)
    {
        z_stream* stream = Ready(true);
        if (!stream)
            return false;
        // Run 1 starts at step 32, so its dictionary is step 31, bytes 1015808 to 1048575. A step
        // before another one is always full, so the slice stays inside the document.
        if (first > 0) {
            const QByteArrayView dictionary = xml.sliced((first - 1) * kStep, kStep);
            if (deflateSetDictionary(stream, reinterpret_cast<const Bytef*>(dictionary.data()),
                                     static_cast<uInt>(dictionary.size())) != Z_OK)
                return false;
        }
        const qsizetype steps = (xml.size() + kStep - 1) / kStep;
        try {
            const qsizetype from = first * kStep;
            const qsizetype to = std::min(last * kStep, xml.size());
            // deflateBound does not allow for repeated flushes, and each sync flush adds a few
            // bytes of its own; 16 more per step make room for them, 512 for a full run.
            out.resize(static_cast<qsizetype>(deflateBound(stream, static_cast<uLong>(to - from))) + 64
                       + (last - first) * 16);
            qsizetype written = 0;
            for (qsizetype step = first; step < last; ++step) {
                const bool final = step == steps - 1;
                const qsizetype begin = step * kStep;
                stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(xml.data() + begin));
                stream->avail_in = static_cast<uInt>(std::min(kStep, xml.size() - begin));
                stream->next_out = reinterpret_cast<Bytef*>(out.data() + written);
                stream->avail_out = static_cast<uInt>(out.size() - written);
                const int status = deflate(stream, final ? Z_FINISH : Z_SYNC_FLUSH);
                if (status != (final ? Z_STREAM_END : Z_OK) || stream->avail_in != 0)
                    return false;
                const qsizetype produced = out.size() - written - stream->avail_out;
                // The raw stream lacks the header and trailer that the whole stream writes in its
                // first and last steps, so they are counted here. A first step giving 32766 bytes
                // comes to 32768 with the header and is refused, because an exactly full buffer
                // counts as full.
                const qsizetype wrapped = produced + (step == 0 ? sizeof kZlibHeader : 0) + (final ? kTrailerBytes : 0);
                if (wrapped >= kStep)
                    return false;
                written += produced;
            }
            out.truncate(written);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

private:
    // The stream, reset; null when zlib failed.
    z_stream* Ready(bool raw)
    {
        z_stream& stream = raw ? m_raw : m_zlib;
        bool& ready = raw ? m_bRawReady : m_bZlibReady;
        if (ready)
            return deflateReset(&stream) == Z_OK ? &stream : nullptr;
        // Zeroed allocator fields make zlib use its own. Negative window bits select raw deflate,
        // without header or trailer. The ready flag is set only on success, so the destructor ends
        // just what was initialised, and a failed initialisation is tried again on the next call.
        stream = z_stream{};
        ready = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, raw ? -MAX_WBITS : MAX_WBITS, 8,
                             Z_DEFAULT_STRATEGY)
                == Z_OK;
        return ready ? &stream : nullptr;
    }

    z_stream m_zlib{};
    z_stream m_raw{};
    bool m_bZlibReady = false;
    bool m_bRawReady = false;
    char m_buffer[kStep];
};

// One queued document: its runs (or the document whole), compressed by the workers.
struct ProjectFileCompressor::Job {
    QByteArray xml;
    // Kept apart from the text, which Finish frees before Take needs the size.
    std::int64_t xmlBytes = 0;
    std::vector<QByteArray> runs;
    // Runs still to end; the task that brings it to zero joins them.
    std::atomic<int> tasksLeft{0};
    std::atomic<bool> runsFit{true};
    QByteArray result;
    // Read and written under the compressor's mutex; once it is true, no worker touches the result
    // again.
    bool done = false;
};

ProjectFileCompressor::ProjectFileCompressor(int workers)
{
    m_workers.reserve(static_cast<std::size_t>(std::max(workers, 0)));
    for (int i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { Work(); });
    if (m_workers.empty())
        m_pOwnStream = std::make_unique<Stream>();
}

ProjectFileCompressor::~ProjectFileCompressor()
{
    {
        // Stopping drops the tasks still waiting, while those already running end before the join
        // returns. The flag is set under the mutex so that a worker about to wait cannot miss it.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
        m_tasks.clear();
    }
    m_workReady.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

int ProjectFileCompressor::DefaultWorkers()
{
    // hardware_concurrency may give 0 when the count is unknown; the clamp makes that one worker.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

QByteArray ProjectFileCompressor::CompressWhole(QByteArrayView xml)
{
    Stream stream;
    return stream.Whole(xml);
}

void ProjectFileCompressor::Submit(QByteArray xml)
{
    auto job = std::make_shared<Job>();
    job->xmlBytes = xml.size();
    job->xml = std::move(xml);
    const qsizetype steps = (job->xmlBytes + kStep - 1) / kStep;
    std::vector<std::function<void(Stream&)>> tasks;
    if (job->xmlBytes < kSplitBytes || m_workers.empty()) {
        tasks.emplace_back([this, job](Stream& stream) {
            job->result = stream.Whole(job->xml);
            Finish(*job);
        });
    } else {
        // Rounded up, so the last run may be shorter: 2621440 bytes are 80 steps and give 3 runs,
        // of steps 0 to 31, 32 to 63 and 64 to 79.
        const qsizetype runs = (steps + kStepsPerRun - 1) / kStepsPerRun;
        job->runs.resize(static_cast<std::size_t>(runs));
        for (qsizetype run = 0; run < runs; ++run) {
            // The task shares ownership of the job, and each run writes only its own element of
            // the vector, which is sized beforehand, so the runs need no lock.
            tasks.emplace_back([this, job, run, steps](Stream& stream) {
                const qsizetype first = run * kStepsPerRun;
                if (!stream.Run(job->xml, first, std::min(first + kStepsPerRun, steps), job->runs[static_cast<std::size_t>(run)]))
                    job->runsFit = false;
                // fetch_sub returns the count before the subtraction, so exactly one task sees 1,
                // after all other runs have stored their data.
                if (job->tasksLeft.fetch_sub(1) == 1)
                    Join(*job, stream);
            });
        }
    }
    // Must be set before the tasks are queued, since a worker may end a run as soon as it can see
    // it.
    job->tasksLeft = static_cast<int>(tasks.size());
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(job);
        m_nPendingBytes += job->xmlBytes;
        for (auto& task : tasks)
            m_tasks.push_back(std::move(task));
    }
    m_workReady.notify_all();
}

void ProjectFileCompressor::Join(Job& job, Stream& stream)
{
    QByteArray result;
    if (job.runsFit) {
        try {
            qsizetype size = sizeof kZlibHeader + kTrailerBytes;
            for (const QByteArray& run : job.runs)
                size += run.size();
            result.reserve(size);
            result.append(kZlibHeader, sizeof kZlibHeader);
            uLong adler = adler32(0, nullptr, 0);
            // adler32 takes a 32-bit length, so the text goes in by pieces of at most 1 GB. The
            // checksum covers the XML, not the compressed bytes.
            for (qsizetype from = 0; from < job.xml.size(); from += std::int64_t(1) << 30) {
                const qsizetype piece = std::min<qsizetype>(job.xml.size() - from, std::int64_t(1) << 30);
                adler = adler32(adler, reinterpret_cast<const Bytef*>(job.xml.constData() + from), static_cast<uInt>(piece));
            }
            for (QByteArray& run : job.runs) {
                result += run;
                // Each run is freed once copied, so that the parts and the joined stream are not
                // all held to the end.
                run = QByteArray();
            }
            // zlib stores the checksum with its highest byte first: 0x11223344 becomes 11 22 33
            // 44.
            const char trailer[kTrailerBytes] = {static_cast<char>(adler >> 24), static_cast<char>(adler >> 16),
                                                 static_cast<char>(adler >> 8), static_cast<char>(adler)};
            result.append(trailer, kTrailerBytes);
        } catch (const std::bad_alloc&) {
            result = QByteArray();
        }
    } else {
        result = stream.Whole(job.xml);
    }
    job.result = std::move(result);
    Finish(job);
}

void ProjectFileCompressor::Finish(Job& job)
{
    // The text is dropped as soon as the result stands, so finished documents waiting for Take
    // hold only their compressed bytes.
    job.xml = QByteArray();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        job.done = true;
    }
    m_jobDone.notify_all();
}

void ProjectFileCompressor::Work()
{
    Stream stream;
    for (;;) {
        std::function<void(Stream&)> task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_workReady.wait(lock, [this] { return m_bStopping || !m_tasks.empty(); });
            // Stopping is tested first, so a worker leaves even when tasks are queued.
            if (m_bStopping)
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task(stream);
    }
}

std::size_t ProjectFileCompressor::Pending() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_jobs.size();
}

std::int64_t ProjectFileCompressor::PendingBytes() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_nPendingBytes;
}

bool ProjectFileCompressor::FrontDone() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Without workers nothing is compressed until Take is called, so waiting for this to become
    // true first would not end.
    return !m_jobs.empty() && m_jobs.front()->done;
}

std::optional<ProjectFileCompressor::Compressed> ProjectFileCompressor::Take()
{
    std::shared_ptr<Job> job;
    {
        // Meant for one taking thread at a time: the front job is chosen before the mutex is
        // released for the work or the wait, and removed only afterwards.
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_jobs.empty())
            return std::nullopt;
        job = m_jobs.front();
        if (m_workers.empty()) {
            // No workers: the caller compresses its queued documents in turn.
            while (!job->done && !m_tasks.empty()) {
                std::function<void(Stream&)> task = std::move(m_tasks.front());
                m_tasks.pop_front();
                // The task ends in Finish, which locks the same mutex, so it must run unlocked.
                lock.unlock();
                task(*m_pOwnStream);
                lock.lock();
            }
        }
        m_jobDone.wait(lock, [&job] { return job->done; });
        m_jobs.pop_front();
        m_nPendingBytes -= job->xmlBytes;
    }
    return Compressed{std::move(job->result), job->xmlBytes};
}
