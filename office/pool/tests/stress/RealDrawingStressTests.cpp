// Eight workers read the real drawings at once through the DWG module, several copies of each,
// while the preview renderer draws a sheet of one of them over and over. Every copy gives the
// sheets and title blocks that the drawing gives when it is read alone, and the preview keeps
// delivering pictures. Built also under the address and the thread sanitizers, which watch the
// readers, the kit and the display share nothing unguarded.
#include "office/pool/CDelvanThreadPool.h"
#include "office/preview/CDrawingPreviewRenderer.h"
#include "office/testing/PoolTestSupport.h"
#include "core/config/MainUserPreference.h"
#include "core/extraction/CQuorelTable.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/CViewPort.h"
#include "dwg/CDWGFileAcceptHelper.h"
#include "dwg/DWGFileModule.h"
#include "platform/testing/TestSupport.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <mutex>

using namespace pooltest;

namespace {

constexpr int kWorkers = 8;
constexpr int kCopies = 4;

const char* const kRealDrawings[] = {"assembly_2013.dwg", "gearbox_assembly_2018.dwg", "reducer_2010.dwg",
                                     "vehicle_assembly_2013.dwg"};

QString RealDrawing(const char* name)
{
    return platform::testing::SharedDataDir() + QStringLiteral("/drawings/real/") + QString::fromLatin1(name);
}

// What a drawing gave: per sheet its form, its corners and the values of its title block, then
// the rows of each table, one line per sheet.
QStringList SheetsOf(const CDrawingDoc& document)
{
    QStringList sheets;
    for (const std::unique_ptr<CViewPort>& viewport : *document.GetViewPorts()) {
        QString line = viewport->FormSizeText(nullptr);
        line += QStringLiteral(" [%1 %2 %3 %4]")
                    .arg(viewport->GetLowerLeft().x)
                    .arg(viewport->GetLowerLeft().y)
                    .arg(viewport->GetUpperRight().x)
                    .arg(viewport->GetUpperRight().y);
        for (const auto& table : viewport->GetQuorelTables()) {
            line += QStringLiteral(" %1:%2").arg(table->Name).arg(table->Records.size());
            for (const CTableRecord& record : table->Records)
                for (const platform::Variant& value : record)
                    line += QLatin1Char('|') + value.ToString();
        }
        sheets << line;
    }
    return sheets;
}

// A drawing read and extracted on this thread alone.
std::unique_ptr<CDrawingDoc> ReadAlone(const QString& path)
{
    CDWGFileAcceptHelper helper;
    std::unique_ptr<CDrawingDoc> document = helper.AcceptFile(path, nullptr);
    if (document)
        document->DelvInformation(1, &MainUserPreference::m_cQuorelDelvanConfig, nullptr);
    return document;
}

TEST(RealDrawingStress, EightWorkersReadTheRealDrawingsWhileAPreviewDraws)
{
    QD_REQUIRE_SHARED_DATA();
    ASSERT_EQ(DWGFileDelvanInitialize(), 1);
    CSharedGlobals::RegisterErrorWarningCodes();
    const FrameRecognitionSettings settings;

    std::map<QString, QStringList> alone;
    for (const char* name : kRealDrawings) {
        const std::unique_ptr<CDrawingDoc> document = ReadAlone(RealDrawing(name));
        ASSERT_TRUE(document) << name;
        alone[RealDrawing(name)] = SheetsOf(*document);
        ASSERT_FALSE(alone[RealDrawing(name)].isEmpty()) << name;
    }

    // The preview shows the first sheet of a drawing of its own, read before the workers start.
    const std::unique_ptr<CDrawingDoc> shown = ReadAlone(RealDrawing("reducer_2010.dwg"));
    ASSERT_TRUE(shown);
    const std::unique_ptr<CDrawingWindow> window(shown->GetViewPorts()->front()->CreateDefaultDrawingWindow(1));
    ASSERT_TRUE(window);
    CDrawingPreviewRenderer renderer;
    renderer.Resize(400, 300);
    int pictures = 0;
    QObject::connect(&renderer, &CDrawingPreviewRenderer::pictureReady, [&pictures] { ++pictures; });
    renderer.RequestWindow(window.get());
    ASSERT_TRUE(renderer.FitAndDraw());

    std::mutex mutex;
    std::vector<std::pair<QString, QStringList>> read;
    RecordingSink sink;
    sink.onTaskFinished = [&](CDelvanTask& task) {
        const CDrawingDoc* document = task.GetContex()->GetDocument();
        const std::lock_guard lock(mutex);
        read.emplace_back(task.GetPath(), document ? SheetsOf(*document) : QStringList());
    };
    CDelvanThreadPool pool;
    pool.SetNotifications(&sink);
    ASSERT_EQ(pool.Start(kWorkers), 0);
    pool.Kick();
    ASSERT_EQ(pool.BeginBatch(ReceiverTag(0)), 0);
    for (int copy = 0; copy < kCopies; ++copy)
        for (const char* name : kRealDrawings)
            ASSERT_GE(MakeTask(RealDrawing(name), ReceiverTag(0)).Submit(pool), 0);
    pool.Kick();

    // The preview is panned and zoomed while the workers read, each request drawn anew.
    int step = 0;
    while (sink.Count(Event::AllFinished) == 0) {
        switch (step++ % 3) {
        case 0:
            renderer.Pan(5, -3);
            break;
        case 1:
            renderer.Zoom(QPoint(200, 150), 1.1);
            break;
        default:
            renderer.RequestWindow(window.get());
            renderer.FitAndDraw();
            break;
        }
        QTest::qWait(20);
    }
    ASSERT_TRUE(QTest::qWaitFor([&renderer] { return renderer.IsReady() && renderer.IsIdle(); }, 60000));
    EXPECT_GT(pictures, 0);
    EXPECT_FALSE(renderer.Picture().isNull());

    ASSERT_EQ(read.size(), std::size(kRealDrawings) * kCopies);
    for (const auto& [path, sheets] : read)
        EXPECT_EQ(sheets, alone[path]) << path.toStdString();
    for (const Event& event : sink.Events()) {
        if (event.kind == Event::TaskFinished) {
            EXPECT_EQ(event.status, DELV_SUCCESS) << event.path.toStdString();
        }
    }
    renderer.Stop();
}

} // namespace
