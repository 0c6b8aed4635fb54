// Progress meters, their bars and the program's report.
#include "office/pool/CDelvanProgressMeter.h"
#include "office/pool/CDelvanReport.h"
#include "office/pool/MainWindowOutput.h"
#include "office/pool/ProgressCounter.h"
#include "office/pool/TaskProgressBars.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Records what reaches the main window.
class RecordingOutput : public MainWindowOutput {
public:
    // Installs itself as the main window's output for its own lifetime. The destructor takes it
    // out again, so a test's scope decides whether a main window is there.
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
    // The progress calls as text in the order they came, so one comparison checks their kind,
    // order and arguments together.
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
    // The redraw counts follow from the threshold. At a limit of 200 a step is 0.5 %, too little
    // alone, so every second step redraws: 100. At 1000 a step is 0.1 %, and 7 steps are only just
    // 0.7 %, so every eighth redraws: 125. At 10 each step is 10 % and redraws.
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
    // The outermost start takes the lowest free bar, and the inner starts that follow must leave
    // it and its text as they are.
    ASSERT_EQ(meter.GetBar(), 0);
    meter.start(L"inner");
    meter.setLimit(3);
    meter.start();
    // These steps belong to the third, innermost phase, so the outer position below is still 0 and
    // its limit still 10.
    for (int i = 0; i < 10; ++i)
        meter.meterProgress();
    // Snapshot returns copies, so the record has to be fetched again after each change.
    TaskProgressBars::_tarTaskProgress bar = bars.Snapshot()[0];
    EXPECT_EQ(bar.text, QStringLiteral("part.dwg--Reading"));
    EXPECT_EQ(bar.steps.Limit(), 10);
    EXPECT_EQ(bar.steps.Position(), 0);
    // Two stops close the two inner phases; the outer one is still open and keeps the bar in use.
    meter.stop();
    meter.stop();
    EXPECT_TRUE(bars.Snapshot()[0].inUse);
    // Now the outer phase is the current one: 1 of 10 steps is 10 %, enough to be shown at once.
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
    // The file is named once: without a text, or with a text that repeats it, the prefix alone.
    const Case cases[] = {
        {L"", L"Reading", u"Reading"},
        {L"a.dwg", L"Reading", u"a.dwg--Reading"},
        {L"a.dwg", nullptr, u"a.dwg"},
        {L"a.dwg", L"a.dwg", u"a.dwg"},
        {nullptr, nullptr, u""},
    };
    // Each case gets its own bars and meter, so no text or open phase is carried over. A null
    // prefix or text must behave like an empty one.
    for (const Case& c : cases) {
        TaskProgressBars bars(1);
        CDelvanProgressMeter meter(&bars);
        meter.setPrefix(c.prefix);
        meter.start(c.text);
        EXPECT_EQ(bars.Snapshot()[0].text, QString::fromUtf16(c.shown));
    }
}

TEST(DelvanProgressMeter, InnerPhasesMoveTheBarWithinTheOuterStepAndNeverBack)
{
    TaskProgressBars bars(1);
    CDelvanProgressMeter meter(&bars);
    meter.setPrefix(L"a.dwg");
    meter.start();
    // With 2 outer steps each is 50 % of the range, so a step is shown at once and the part of the
    // next one is visible in the bar.
    meter.setLimit(2);
    const auto part = [&bars] { return bars.BarsNow()[0].part; };
    struct Case {
        const char* name;
        std::function<void()> act;
        double meterPart;   // InnerPart() after the act
        double barPart;     // what the bar shows of the current step
        int shown;          // outer steps shown
    };
    // The cases are one continuous story on the same meter: each starts from the phases and the
    // part the one before left, so they cannot be reordered or run alone.
    const Case cases[] = {
        {"an inner phase of 4 steps, 3 done",
         [&] {
             // 3 of 4 steps give 0.75 of the outer step.
             meter.start(L"read");
             meter.setLimit(4);
             for (int i = 0; i < 3; ++i)
                 meter.meterProgress();
         },
         0.75, 0.75, 0},
        {"a phase inside it, 1 of 2 of the 4th step",
         [&] {
             // The innermost phase fills the 4th step by half: (3 + 1/2) / 4 = 0.875.
             meter.start();
             meter.setLimit(2);
             meter.meterProgress();
         },
         0.875, 0.875, 0},
        {"steps beyond an inner limit count as its end",
         [&] {
             // One step of 2 was done already; five more count only as 2 of 2, so the part is (3 +
             // 1) / 4 = 1.0.
             for (int i = 0; i < 5; ++i)
                 meter.meterProgress();
         },
         1.0, 1.0, 0},
        {"both inner phases end: the bar keeps what it showed",
         [&] {
             // With no inner phase left the meter itself reports 0, while the bar refuses to fall
             // below the 1.0 it has shown.
             meter.stop();
             meter.stop();
         },
         0.0, 1.0, 0},
        {"the next inner phase of the same step starts from there",
         [&] {
             // 1 of 10 is 0.1 for the meter, less than the bar already shows, so the bar stays at
             // 1.0.
             meter.start(L"walk");
             meter.setLimit(10);
             meter.meterProgress();
         },
         0.1, 1.0, 0},
        {"a phase without a range says nothing",
         [&] {
             // No limit is set after this start, so the step has nothing to be measured against
             // and the meter's part stays 0.
             meter.stop();
             meter.start(L"open");
             meter.meterProgress();
         },
         0.0, 1.0, 0},
        {"the outer step starts the next part from 0",
         [&] {
             // The stop brings the outer phase back, and its step clears the bar's part and raises
             // the shown steps to 1.
             meter.stop();
             meter.meterProgress();
         },
         0.0, 0.0, 1},
        {"the second step, half done",
         [&] {
             // 3 of 6 give 0.5 of the second outer step. The bar can rise again because the outer
             // step has set its part back to 0.
             meter.start(L"extract");
             meter.setLimit(6);
             for (int i = 0; i < 3; ++i)
                 meter.meterProgress();
         },
         0.5, 0.5, 1},
    };
    for (const Case& c : cases) {
        c.act();
        // The meter's own value is compared almost exactly; the bar keeps whole thousandths, so it
        // may differ by up to 0.001.
        EXPECT_NEAR(meter.InnerPart(), c.meterPart, 1e-9) << c.name;
        EXPECT_NEAR(part(), c.barPart, 0.001) << c.name;
        EXPECT_EQ(bars.BarsNow()[0].shown, c.shown) << c.name;
        EXPECT_EQ(bars.BarsNow()[0].text, QStringLiteral("a.dwg")) << c.name;
    }
    // One stop for the inner phase, one for the outer; only the second gives the bar back and
    // clears its part.
    meter.stop();
    meter.stop();
    EXPECT_FALSE(bars.BarsNow()[0].inUse);
    EXPECT_EQ(part(), 0.0);
}

TEST(TaskProgressBars, CountTheBatchsTasksUntilItEnds)
{
    TaskProgressBars bars(2);
    EXPECT_EQ(bars.BatchNow().total, 0);
    for (int i = 0; i < 3; ++i)
        bars.TaskQueued();
    bars.TaskEnded();
    EXPECT_EQ(bars.BatchNow().done, 1);
    EXPECT_EQ(bars.BatchNow().total, 3);
    // Tasks joining a running batch add to it.
    bars.TaskQueued();
    // 1 ended before, and 5 more would make 6, but only 4 were queued, so the count stops at 4.
    for (int i = 0; i < 5; ++i)
        bars.TaskEnded();
    EXPECT_EQ(bars.BatchNow().done, 4) << "never more done than queued";
    EXPECT_EQ(bars.BatchNow().total, 4);
    // The end of the batch must raise the version, or a reader that compares versions would keep
    // showing the old counts.
    const std::uint64_t version = bars.Version();
    bars.EndBatch();
    EXPECT_GT(bars.Version(), version);
    EXPECT_EQ(bars.BatchNow().done, 0);
    EXPECT_EQ(bars.BatchNow().total, 0);
}

TEST(TaskProgressBars, AFreeBarReadsReadyBeforeItsFirstTaskAsAfterEach)
{
    TaskProgressBars bars(2);
    for (const TaskProgressFeed::Bar& bar : bars.BarsNow())
        EXPECT_EQ(bar.text, QStringLiteral("就绪"));
    // Only the bar taken changes its text; bar 1 must go on reading as free.
    const int bar = bars.StartBar(0, QStringLiteral("a.dwg"));
    EXPECT_EQ(bars.BarsNow()[0].text, QStringLiteral("a.dwg"));
    EXPECT_EQ(bars.BarsNow()[1].text, QStringLiteral("就绪"));
    bars.EndBar(bar);
    EXPECT_EQ(bars.BarsNow()[0].text, QStringLiteral("就绪"));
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
    // With a bar index of -1 the range, the step and the stop must have no effect on the two bars
    // in use.
    third.setLimit(4);
    third.meterProgress();
    third.stop();
    const std::vector<TaskProgressBars::_tarTaskProgress> records = bars.Snapshot();
    EXPECT_EQ(records[0].text, QStringLiteral("one"));
    EXPECT_EQ(records[1].text, QStringLiteral("two"));
    EXPECT_TRUE(records[0].inUse && records[1].inUse);
    // The limit of 4 set by the third meter must not have reached this bar, whose own meter set
    // none.
    EXPECT_EQ(records[1].steps.Limit(), 0);

    first.stop();
    // The same meter can try again after going unshown. Bar 0 has just been freed while bar 1 is
    // still held, so it gets 0.
    third.start(L"three");
    EXPECT_EQ(third.GetBar(), 0);
}

TEST(DelvanProgressMeter, WithoutBarsTheMainWindowShowsTheOutermostPhase)
{
    RecordingOutput output;
    // Made without bars, so its outermost phase goes to the installed output instead.
    CDelvanProgressMeter meter;
    meter.setPrefix(L"p");
    meter.start(L"Saving");
    meter.setLimit(5);
    meter.start(L"inner");
    // A step of the inner phase sends nothing; the single step in the expected calls comes from
    // the outer phase after the inner stop.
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
    // No output is installed here, because a RecordingOutput removes itself when its test ends.
    // The calls must simply pass without effect.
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
        // The block ends the output's life before the second flush, so that one runs without a
        // main window.
        RecordingOutput output;
        report.Flush();
        EXPECT_EQ(output.lines, (std::vector<QString>{QStringLiteral("-1 loaded"), QStringLiteral("601 no frame")}));
        EXPECT_EQ(report.nRecords(), 0u);
    }
    report.addRecord(1, QStringLiteral("cannot open"));
    // With nobody to take the records the flush still empties the report, so they do not turn up
    // in a later one.
    report.Flush();
    EXPECT_EQ(report.nRecords(), 0u);
}

} // namespace
