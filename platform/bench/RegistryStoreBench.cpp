// Speed of the settings store: a change of a store as the program keeps it, a read of one value,
// and how long a damaged store of deeply nested keys takes to be refused and set aside.
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using platform::RegistryStore;
using platform::RegistryValue;

const QString kConfig = QStringLiteral("Software\\Kestrin\\Quorel Delvan 1.0 Talvex\\Profiles\\Default\\Config");

// A store with the keys and values of a program that has been used for a while.
void FillTypicalStore(RegistryStore& store)
{
    for (int key = 0; key < 20; ++key)
        for (int value = 0; value < 10; ++value)
            store.SetValue(kConfig + QStringLiteral("\\Key%1").arg(key), QStringLiteral("Value%1").arg(value),
                           RegistryValue::String(QStringLiteral("D:/Drawings/Project %1/%2").arg(key).arg(value)));
}

void BM_ChangeOneValue(benchmark::State& state)
{
    QTemporaryDir folder;
    RegistryStore store(folder.filePath(QStringLiteral("registry.xml")));
    FillTypicalStore(store);
    std::uint32_t n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.SetValue(kConfig, QStringLiteral("TaskType"), RegistryValue::Dword(++n)));
}
BENCHMARK(BM_ChangeOneValue)->Unit(benchmark::kMillisecond);

void BM_ReadOneValue(benchmark::State& state)
{
    QTemporaryDir folder;
    RegistryStore store(folder.filePath(QStringLiteral("registry.xml")));
    FillTypicalStore(store);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.QueryValue(kConfig + QStringLiteral("\\Key7"), QStringLiteral("Value3")));
}
BENCHMARK(BM_ReadOneValue)->Unit(benchmark::kMillisecond);

void BM_RefuseNestedKeys(benchmark::State& state)
{
    const int levels = static_cast<int>(state.range(0));
    QByteArray text = "<Registry>";
    for (int i = 0; i < levels; ++i)
        text += "<Key Name=\"k\">";
    for (int i = 0; i < levels; ++i)
        text += "</Key>";
    text += "</Registry>";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("registry.xml"));
    // The store's message about each set-aside store is not what is measured.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    for (auto _ : state) {
        state.PauseTiming();
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        file.close();
        state.ResumeTiming();
        benchmark::DoNotOptimize(RegistryStore(path).KeyExists(QStringLiteral("Software")));
    }
    qInstallMessageHandler(previous);
    RegistryStore::TakeMessages();
}
BENCHMARK(BM_RefuseNestedKeys)->Arg(40'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

} // namespace
