// Drawings read and extracted through the pool with 1, 2, 4 and 8 workers: drawings per second, to
// read the speed-up per worker count. 200 copies of the four small GB sample drawings, and 80
// copies of the four real drawings (large A0 and A1 sheets whose reading takes most of the time).
#include "core/config/MainUserPreference.h"
#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"
#include "dwg/DWGFileModule.h"
#include "dwg/DWGUserPreference.h"
#include "office/pool/CDelvanTask.h"
#include "office/pool/CDelvanThreadPool.h"
#include "office/pool/CMyDelvanContex.h"
#include "office/pool/TaskNotifications.h"
#include "platform/testing/SharedDataLocator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// The names are used in turn until the number of copies is reached, so 200 copies of four names
// are 50 of each, and 80 are 20 of each.
struct Samples {
    const char* folder;
    std::vector<const char*> names;
    int copies;   // of all the names together
};

const Samples kGbSamples{"gb",
                         {"assembly_a3_r2000_gbk.dxf", "part_a4_2018.dxf", "three_sheets_r2000_gbk.dxf",
                          "fixture_blocks_2010.dxf"},
                         200};
const Samples kRealSamples{"real",
                           {"assembly_2013.dwg", "gearbox_assembly_2018.dwg", "reducer_2010.dwg",
                            "vehicle_assembly_2013.dwg"},
                           80};

// The copies, made once per process and kind of sample.
class SampleCopies {
public:
    // Stops at the first copy that fails and leaves m_bComplete false, so a shortened set is never
    // measured as if it were whole.
    explicit SampleCopies(const Samples& samples)
    {
        const QString folder = platform::testing::LocateSharedDataDir() + QStringLiteral("/drawings/")
            + QString::fromLatin1(samples.folder) + QLatin1Char('/');
        for (int i = 0; i < samples.copies; ++i) {
            // The remainder walks round the names: with four names, i = 5 takes names[1].
            const QString sample = QString::fromLatin1(samples.names[static_cast<std::size_t>(i) % samples.names.size()]);
            // The index in front keeps copies of the same sample apart, as in 5_part_a4_2018.dxf.
            const QString copy = m_cFolder.filePath(QStringLiteral("%1_%2").arg(i).arg(sample));
            if (!QFile::copy(folder + sample, copy))
                return;
            m_cPaths << copy;
        }
        m_bComplete = true;
    }
    bool IsComplete() const { return m_bComplete; }
    const QStringList& Paths() const { return m_cPaths; }

private:
    // The folder is deleted with this object, so the object must outlive every run that reads the
    // paths.
    QTemporaryDir m_cFolder;
    QStringList m_cPaths;
    bool m_bComplete = false;
};

// Counts the finished drawings and the ends of batches.
class CountingReceiver : public TaskNotifications {
public:
    // The counters are shared between the threads that notify and the benchmark's thread, hence
    // the lock. The status has to be read before the context is released.
    void OnTaskFinished(CDelvanTask& task) override
    {
        std::lock_guard lock(m_mutex);
        if (task.GetContex()->GetStatus() != DELV_SUCCESS)
            ++m_nFailed;
        task.FreeContex();
    }
    void OnTasksAllFinished(TaskReceiver*) override
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_nBatches;
        }
        m_changed.notify_all();
    }
    void OnTasksCancelled(TaskReceiver*) override {}

    // Waits for a running total, not for a signal. A batch that ended before the wait began is
    // already counted, so its end cannot be missed.
    void WaitBatches(int count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_nBatches >= count; });
    }
    int Failed()
    {
        std::lock_guard lock(m_mutex);
        return m_nFailed;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nBatches = 0;
    int m_nFailed = 0;
};

void ExtractThroughPool(benchmark::State& state, const SampleCopies& copies)
{
    if (!copies.IsComplete()) {
        state.SkipWithError("the sample drawings cannot be copied");
        return;
    }
    // The module and the process-wide settings are prepared before the pool starts, so no worker
    // of this pool reads them while they are being set.
    DWGFileDelvanInitialize();
    CSharedGlobals::RegisterErrorWarningCodes();
    DWGUserPreference::m_cDwgSettingConfig.CharacterizeMode = 1;
    DWGUserPreference::m_cDwgSettingConfig.SpaceToPrint = 3;
    MainUserPreference::m_cPredefineDrawingFormList.Initial();
    MainUserPreference::m_cProportionList.Initial();
    MainUserPreference::m_cQuorelDelvanConfig.Initial(1);

    // Declared before the pool, so it is destroyed after it and the pool's pointer to it stays
    // valid for the pool's whole life.
    CountingReceiver receiver;
    CDelvanThreadPool pool;
    pool.SetNotifications(&receiver);
    // The workers start outside the timed loop, so their start-up does not count against the
    // larger worker counts.
    if (pool.Start(static_cast<int>(state.range(0))) < 0) {
        state.SkipWithError("the pool cannot start");
        return;
    }
    pool.Kick();
    int batches = 0;
    for (auto _ : state) {
        pool.BeginBatch(nullptr);
        for (const QString& path : copies.Paths()) {
            // Each drawing needs a fresh context and report, because the receiver releases the
            // context when the task ends. Making them is part of the measured time.
            auto contex = std::make_unique<CMyDelvanContex>();
            contex->SetReport(std::make_unique<CReport>());
            CDelvanTask task(path, std::move(contex));
            task.Submit(pool);
        }
        pool.Kick();
        // The total grows by one per iteration: the third waits for 3 ends. Without this wait the
        // loop would time only the queueing.
        receiver.WaitBatches(++batches);
    }
    // Failures add up over all iterations, and a single one voids the result, since a drawing that
    // fails may cost less time than one that is extracted.
    if (receiver.Failed() > 0)
        state.SkipWithError("a drawing was not extracted");
    // All drawings of all iterations divided by the elapsed time: 3 iterations of 200 copies count
    // as 600 drawings.
    state.counters["drawings_per_s"] =
        benchmark::Counter(static_cast<double>(copies.Paths().size()) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_PoolExtractsDrawings(benchmark::State& state)
{
    // Made at the first call and kept until the process ends, so the four worker counts read the
    // same files and copying is paid for once.
    static const SampleCopies copies(kGbSamples);
    ExtractThroughPool(state, copies);
}
// Wall-clock time is needed because the benchmark's own thread mostly waits while the workers use
// the processor.
BENCHMARK(BM_PoolExtractsDrawings)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PoolExtractsRealDrawings(benchmark::State& state)
{
    // A separate static, so the large drawings are copied only if this benchmark is run.
    static const SampleCopies copies(kRealSamples);
    ExtractThroughPool(state, copies);
}
BENCHMARK(BM_PoolExtractsRealDrawings)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
