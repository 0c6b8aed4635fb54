#include "core/model/CNestedProgressMeter.h"
#include "core/model/CReport.h"
#include "core/model/CViewContex.h"
#include "host/CDelvanContex.h"

#include <QFile>
#include <QStandardPaths>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// A meter that records what it was asked to show.
class RecordingMeter : public CNestedProgressMeter {
public:
    explicit RecordingMeter(int* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~RecordingMeter() override
    {
        if (m_destroyed)
            ++*m_destroyed;
    }
    QStringList shown;
    int hidden = 0, steps = 0, limit = -1;

protected:
    void ShowPhase(const QString& text) override { shown << text; }
    void HidePhase() override { ++hidden; }
    void Step() override { ++steps; }
    void SetSteps(int n) override { limit = n; }

private:
    int* m_destroyed;
};

class CountedReport : public CReport {
public:
    explicit CountedReport(int* destroyed) : m_destroyed(destroyed) {}
    ~CountedReport() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

} // namespace

TEST(Context, NewContextAndClear)
{
    CDelvanContex empty;
    EXPECT_EQ(empty.GetStatus(), -1);
    EXPECT_EQ(empty.GetProject(), nullptr);
    EXPECT_EQ(empty.GetReport(), nullptr);
    EXPECT_EQ(empty.GetProgressMeter(), nullptr);
    empty.Clear();
    EXPECT_EQ(empty.IsSignaledCancel(), 0);

    int destroyed = 0;
    CDelvanContex contex;
    auto* project = reinterpret_cast<CQuorelProject*>(&destroyed); // only compared, never used
    contex.SetProject(project);
    contex.SetReport(std::make_unique<CountedReport>(&destroyed));
    contex.SetProgressMeter(std::make_unique<RecordingMeter>(&destroyed));
    contex.Clear();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(contex.GetReport(), nullptr);
    EXPECT_EQ(contex.GetProgressMeter(), nullptr);
    EXPECT_EQ(contex.GetProject(), project);

    CViewContex view;
    EXPECT_EQ(view.GetStatus(), -1);
    EXPECT_EQ(view.GetTaskType(), 0);
    view.SetReport(std::make_unique<CountedReport>(&destroyed));
    view.Clear();
    EXPECT_EQ(destroyed, 3);
}

TEST(Report, RecordsAndDump)
{
    CReport report;
    EXPECT_FALSE(report.addRecord(1, QString(), "a", "b"));
    EXPECT_EQ(report.nRecords(), 0u);
    EXPECT_TRUE(report.addRecord(801, "text"));
    ASSERT_EQ(report.nRecords(), 1u);
    EXPECT_EQ(report.recordCode(0), 801);
    EXPECT_EQ(report.recordDesc(0), "text");
    EXPECT_TRUE(report.recordUserMessage1(0).isEmpty());
    EXPECT_FALSE(report.recordUserMessage1(0).isNull());
    EXPECT_TRUE(report.addRecord(-1, "info", "file.dwg", "op"));

    const QString path = QDir::tempPath() + "/report.txt";
    report.dumpRecords(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 8 + 1 + 32 + 1 + 64 + 1 + 64);
    EXPECT_EQ(lines[0].left(8), "     801");
    EXPECT_EQ(lines[1].mid(9, 32), QByteArray(28, ' ') + "info");
    EXPECT_EQ(lines[1].mid(42, 64).trimmed(), "file.dwg");

    // Markers inside the texts are written as they stand.
    report.Empty();
    EXPECT_TRUE(report.addRecord(7, "100%1 %2", "%3 %4", "%1"));
    report.dumpRecords(path);
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll().simplified(), "7 100%1 %2 %3 %4 %1");

    report.Empty();
    EXPECT_EQ(report.nRecords(), 0u);
    report.dumpRecords("/nonexistent-folder/x/report.txt"); // nothing happens
}

TEST(ProgressMeter, PhasesNest)
{
    RecordingMeter meter;
    meter.setPrefix(L"a.dwg");
    meter.start(L"outer");
    meter.setLimit(10);
    meter.meterProgress();
    meter.start(L"inner");
    meter.setLimit(99);
    meter.meterProgress();
    meter.stop();
    EXPECT_EQ(meter.hidden, 0);
    meter.meterProgress();
    meter.stop();
    EXPECT_EQ(meter.shown, QStringList{"a.dwg--outer"});
    EXPECT_EQ(meter.limit, 10);
    EXPECT_EQ(meter.steps, 2);
    EXPECT_EQ(meter.hidden, 1);
    meter.stop(); // unbalanced stop is ignored
    EXPECT_EQ(meter.hidden, 1);

    RecordingMeter plain;
    plain.start(L"work");
    EXPECT_EQ(plain.shown, QStringList{"work"});
}
