// Progress meters, their bars and the program's report.
#include "office/pool/CDelvanProgressMeter.h"
#include "office/pool/CDelvanReport.h"
#include "office/pool/MainWindowOutput.h"
#include "office/pool/ProgressCounter.h"
#include "office/pool/TaskProgressBars.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what reaches the main window.
class RecordingOutput : public MainWindowOutput {
public:
    RecordingOutput() { Install(this); }
    ~RecordingOutput() override { Install(nullptr); }

    void OutputReport(const CReport& report) override
    {
        for (const ReportRecord& record : report.records())
            lines.push_back(QStringLiteral("%1 %2").arg(record.code).arg(record.description));
    }
    void OnProgressStart(const QString& text) override { calls.push_back(QStringLiteral("start ") + text); }
    void OnProgressStop() override { calls.push_back(QStringLiteral("stop")); }
    void OnProgressStep() override { calls.push_back(QStringLiteral("step")); }
    void OnProgressSetLimit(int steps) override { calls.push_back(QStringLiteral("limit %1").arg(steps)); }

    std::vector<QString> lines;
    std::vector<QString> calls;
};

TEST(ProgressCounter, RedrawsOnlyAfterMoreThanSevenTenthsOfAPercent)
{
    struct Case {
        int limit;
        int steps;
        int redraws;
        int position;
        int shown;
    };
    const Case cases[] = {
        {200, 200, 100, 200, 200},   // every second step, ending at the full range
        {200, 201, 100, 1, 0},       // the step past the limit wraps to 1
        {10, 10, 10, 10, 10},
        {1000, 1000, 125, 1000, 1000},
        {0, 5, 0, 0, 0},             // no range: nothing counted, nothing divided
        {-5, 5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ProgressCounter counter;
        counter.SetLimit(c.limit);
        int redraws = 0;
        for (int i = 0; i < c.steps; ++i)
            redraws += counter.Step() ? 1 : 0;
        EXPECT_EQ(redraws, c.redraws) << c.limit << " x " << c.steps;
        EXPECT_EQ(counter.Position(), c.position) << c.limit << " x " << c.steps;
        EXPECT_EQ(counter.Shown(), c.shown) << c.limit << " x " << c.steps;
    }
}

TEST(DelvanProgressMeter, OnlyTheOutermostPhaseShowsAndHoldsItsBar)
{
    TaskProgressBars bars(2);
    CDelvanProgressMeter meter(&bars);
    meter.setPrefix(L"part.dwg");
    meter.start(L"Reading");
    meter.setLimit(10);
    ASSERT_EQ(meter.GetBar(), 0);
    meter.start(L"inner");
    meter.setLimit(3);
    meter.start();
    for (int i = 0; i < 10; ++i)
        meter.meterProgress();
    TaskProgressBars::_tarTaskProgress bar = bars.Snapshot()[0];
    EXPECT_EQ(bar.text, QStringLiteral("part.dwg--Reading"));
    EXPECT_EQ(bar.steps.Limit(), 10);
    EXPECT_EQ(bar.steps.Position(), 0);
    meter.stop();
    meter.stop();
    EXPECT_TRUE(bars.Snapshot()[0].inUse);
    meter.meterProgress();
    EXPECT_EQ(bars.Snapshot()[0].steps.Shown(), 1);
    meter.stop();
    bar = bars.Snapshot()[0];
    EXPECT_FALSE(bar.inUse);
    EXPECT_EQ(bar.text, QStringLiteral("就绪"));
    EXPECT_EQ(bar.steps.Shown(), 0);
    EXPECT_EQ(meter.GetBar(), -1);
    // A stop too many changes nothing.
    meter.stop();
    EXPECT_EQ(bars.Snapshot()[0].text, QStringLiteral("就绪"));
}

TEST(DelvanProgressMeter, ThePhaseTextIsPrefixTwoHyphensText)
{
    struct Case {
        const wchar_t* prefix;
        const wchar_t* text;
        const char16_t* shown;
    };
    const Case cases[] = {
        {L"", L"Reading", u"Reading"},
        {L"a.dwg", L"Reading", u"a.dwg--Reading"},
        {L"a.dwg", nullptr, u"a.dwg--"},
        {nullptr, nullptr, u""},
    };
    for (const Case& c : cases) {
        TaskProgressBars bars(1);
        CDelvanProgressMeter meter(&bars);
        meter.setPrefix(c.prefix);
        meter.start(c.text);
        EXPECT_EQ(bars.Snapshot()[0].text, QString::fromUtf16(c.shown));
    }
}

TEST(DelvanProgressMeter, MetersTakeTheLowestFreeBarAndNeverShareOne)
{
    TaskProgressBars bars(2);
    CDelvanProgressMeter first(&bars);
    CDelvanProgressMeter second(&bars);
    CDelvanProgressMeter third(&bars);
    first.start(L"one");
    second.start(L"two");
    EXPECT_EQ(first.GetBar(), 0);
    EXPECT_EQ(second.GetBar(), 1);

    // No bar is free: the phase goes unshown and touches no other meter's bar.
    third.start(L"three");
    EXPECT_EQ(third.GetBar(), -1);
    third.setLimit(4);
    third.meterProgress();
    third.stop();
    const std::vector<TaskProgressBars::_tarTaskProgress> records = bars.Snapshot();
    EXPECT_EQ(records[0].text, QStringLiteral("one"));
    EXPECT_EQ(records[1].text, QStringLiteral("two"));
    EXPECT_TRUE(records[0].inUse && records[1].inUse);
    EXPECT_EQ(records[1].steps.Limit(), 0);

    first.stop();
    third.start(L"three");
    EXPECT_EQ(third.GetBar(), 0);
}

TEST(DelvanProgressMeter, WithoutBarsTheMainWindowShowsTheOutermostPhase)
{
    RecordingOutput output;
    CDelvanProgressMeter meter;
    meter.setPrefix(L"p");
    meter.start(L"Saving");
    meter.setLimit(5);
    meter.start(L"inner");
    meter.meterProgress();
    meter.stop();
    meter.meterProgress();
    meter.stop();
    EXPECT_EQ(output.calls,
              (std::vector<QString>{QStringLiteral("start p--Saving"), QStringLiteral("limit 5"), QStringLiteral("step"),
                                    QStringLiteral("stop")}));
    EXPECT_EQ(meter.GetBar(), -1);
}

TEST(DelvanProgressMeter, WithoutAMainWindowNothingIsSent)
{
    CDelvanProgressMeter meter;
    meter.start(L"Saving");
    meter.setLimit(5);
    meter.meterProgress();
    meter.stop();
    EXPECT_EQ(meter.GetBar(), -1);
}

TEST(DelvanReport, FlushHandsTheRecordsToTheOutputPaneAndEmptiesTheReport)
{
    CDelvanReport report;
    report.addRecord(-1, QStringLiteral("loaded"));
    report.addRecord(601, QStringLiteral("no frame"));
    {
        RecordingOutput output;
        report.Flush();
        EXPECT_EQ(output.lines, (std::vector<QString>{QStringLiteral("-1 loaded"), QStringLiteral("601 no frame")}));
        EXPECT_EQ(report.nRecords(), 0u);
    }
    report.addRecord(1, QStringLiteral("cannot open"));
    report.Flush();
    EXPECT_EQ(report.nRecords(), 0u);
}

} // namespace
