// The sample GB drawings read by the DWG module through the pool, as the program reads them: every
// sheet recognised and its title block and detail list extracted on the workers.
#include "core/config/MainUserPreference.h"
#include "core/extraction/CQuorelTable.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/CViewPort.h"
#include "dwg/DWGFileModule.h"
#include "dwg/DWGUserPreference.h"
#include "office/pool/CDelvanProgressMeter.h"
#include "office/pool/CDelvanThreadPool.h"
#include "office/pool/TaskProgressBars.h"
#include "office/testing/PoolTestSupport.h"
#include "platform/testing/TestSupport.h"

#include <algorithm>
#include <iterator>
#include <gtest/gtest.h>

#include <map>

using namespace pooltest;

namespace {

// What is compared for one sheet, as plain values that stay usable after the drawing document has
// gone.
struct Sheet {
    QString form;
    QString number;   // 代号 of the title block
    // 0 asks for a detail list without rows; a sheet with no detail list at all gives -1 and does
    // not match.
    int detailRows;
};

// Reads the field from the first record of the title block. The texts in angle brackets stand for
// a missing table or value, so a failed comparison shows which of the two was absent instead of an
// empty string.
QString TitleField(const CViewPort& viewport, const QString& field)
{
    const CQuorelTable* title = viewport.GetQuorelTableFromName(QStringLiteral("标题栏"));
    if (!title || title->Records.empty())
        return QStringLiteral("<no title block>");
    // The column is looked up by name in the table's prototype, so the test does not depend on the
    // order of the fields.
    const platform::Variant* value = title->Records[0].ValueAt(title->Prototype.GetFieldIndex(field));
    return value ? value->ToString() : QStringLiteral("<none>");
}

int DetailRows(const CViewPort& viewport)
{
    const CQuorelTable* details = viewport.GetQuorelTableFromName(QStringLiteral("明细表"));
    return details ? static_cast<int>(details->Records.size()) : -1;
}

TEST(RealDrawingPool, TheSampleDrawingsGiveTheirSheetsAndTables)
{
    QD_REQUIRE_SHARED_DATA();
    ASSERT_EQ(DWGFileDelvanInitialize(), 1);
    CSharedGlobals::RegisterErrorWarningCodes();
    const FrameRecognitionSettings settings;
    // The sheets of a file are listed in the order of the document's viewports, because they are
    // compared index by index below.
    const std::map<QString, std::vector<Sheet>> expected = {
        {QStringLiteral("assembly_a3_r2000_gbk.dxf"), {{QStringLiteral("ISO A3"), QStringLiteral("QD-100-00"), 5}}},
        {QStringLiteral("part_a4_2018.dxf"), {{QStringLiteral("ISO A4"), QStringLiteral("QD-100-03"), 0}}},
        {QStringLiteral("three_sheets_r2000_gbk.dxf"),
         {{QStringLiteral("ISO A3"), QStringLiteral("QD-100-01"), 0},
          {QStringLiteral("ISO A2"), QStringLiteral("QD-100-02"), 0},
          {QStringLiteral("ISO A4"), QStringLiteral("QD-100-04"), 0}}},
        {QStringLiteral("fixture_blocks_2010.dxf"), {{QStringLiteral("ISO A3"), QStringLiteral("QD-200-00"), 4}}},
    };

    std::mutex mutex;
    std::map<QString, std::vector<Sheet>> found;
    RecordingSink sink;
    // The task is valid only during this call, so everything the test needs is turned into Sheet
    // values here.
    sink.onTaskFinished = [&](CDelvanTask& task) {
        const CDrawingDoc* document = task.GetContex()->GetDocument();
        // A task without a document adds no entry. The size check at the end then finds an empty
        // list for that file and fails there.
        if (!document)
            return;
        std::vector<Sheet> sheets;
        for (const std::unique_ptr<CViewPort>& viewport : *document->GetViewPorts())
            sheets.push_back({viewport->FormSizeText(nullptr), TitleField(*viewport, QStringLiteral("代号")),
                              DetailRows(*viewport)});
        // Only the shared map needs the lock; the sheets are read from this task's own document
        // before it is taken.
        std::lock_guard lock(mutex);
        // Keeps the part after the last slash, so a path ending in gb/part_a4_2018.dxf is stored
        // under part_a4_2018.dxf, the key used in the expected map.
        found[task.GetPath().section(QLatin1Char('/'), -1)] = sheets;
    };
    // One bar for each of the 4 workers, so a meter can find a free one. The bars are declared
    // before the pool and so outlive it, as the tasks' meters point to them.
    TaskProgressBars bars(4);
    CDelvanThreadPool pool;
    pool.SetNotifications(&sink);
    ASSERT_EQ(pool.Start(4), 0);
    pool.Kick();
    ASSERT_EQ(pool.BeginBatch(ReceiverTag(0)), 0);
    const QString folder = platform::testing::SharedDataDir() + QStringLiteral("/drawings/gb/");
    for (const auto& [file, sheets] : expected) {
        CDelvanTask task = MakeTask(folder + file, ReceiverTag(0));
        // The meter is put into the context before Submit brings the task within reach of the
        // workers.
        task.GetContex()->SetProgressMeter(std::make_unique<CDelvanProgressMeter>(&bars));
        ASSERT_GE(task.Submit(pool), 0);
    }
    pool.Kick();
    // Once the batch has ended no task is left to report, so the found sheets are read below
    // without the lock.
    ASSERT_TRUE(sink.WaitCount(Event::AllFinished, 1));

    for (const Event& event : sink.Events()) {
        if (event.kind != Event::TaskFinished)
            continue;
        EXPECT_EQ(event.status, DELV_SUCCESS) << event.path.toStdString();
        // The tests have no font folder, so the fonts the drawings name are reported missing.
        std::vector<int> codes;
        std::copy_if(event.codes.begin(), event.codes.end(), std::back_inserter(codes),
                     [](int code) { return code != WARNCODE_FONT_MISSING; });
        // Exactly two records with code -1 must remain. Codes such as -1, WARNCODE_FONT_MISSING,
        // -1 pass after the filter, while any other warning or a further record fails and prints
        // the report's texts.
        EXPECT_EQ(codes, (std::vector<int>{-1, -1})) << event.path.toStdString() << " "
                                                            << event.texts.join(QLatin1Char('|')).toStdString();
    }
    for (const auto& [file, sheets] : expected) {
        // An assertion, not an expectation: with fewer sheets found than expected, the indexing
        // below would run past the end.
        ASSERT_EQ(found[file].size(), sheets.size()) << file.toStdString();
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            // For three_sheets_r2000_gbk.dxf, index 1 must be the ISO A2 sheet; the right sheets
            // in another order would fail.
            EXPECT_EQ(found[file][i].form, sheets[i].form) << file.toStdString() << " sheet " << i;
            EXPECT_EQ(found[file][i].number, sheets[i].number) << file.toStdString() << " sheet " << i;
            EXPECT_EQ(found[file][i].detailRows, sheets[i].detailRows) << file.toStdString() << " sheet " << i;
        }
    }
    // Every worker's bar was given back.
    for (const TaskProgressBars::_tarTaskProgress& bar : bars.Snapshot())
        EXPECT_FALSE(bar.inUse);
}

} // namespace
