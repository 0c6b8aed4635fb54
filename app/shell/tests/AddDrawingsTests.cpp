// Adding drawings to a project through the real frame and pool (the files read by a fake reader):
// the extension test, duplicates in the project and in one batch, the dialog with its default
// folder and preview, cancelling a batch, joining a running batch, and 500 drawings added while
// the user interface keeps running.
#include "app/shell/CAddFileDialog.h"
#include "app/shell/CMultiProgressBarDlg.h"
#include "app/shell/CommandIds.h"
#include "app/shell/DocumentView.h"
#include "app/shell/tests/FrameTestSupport.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CViewPort.h"
#include "host/CDelvanContex.h"
#include "host/CFileAcceptHelper.h"
#include "host/CHostAppProgressMeter.h"
#include "office/testing/PoolTestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <ctime>
#include <set>

using namespace frametest;
using pooltest::FakeDrawings;
using pooltest::Outcome;

namespace {

// Processor time the calling thread has used.
double ThreadProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Adds the files as the add-drawings command does once the user chose them.
int AddAsTheCommandDoes(CMainFrame& frame, CQuorelDelvanDoc& doc, const QStringList& files)
{
    frame.PrepareProgressDialog();
    frame.GetPool()->BeginBatch(&doc);
    const int queued = doc.AddDrawingFiles(files, true);
    frame.StartTasks();
    return queued;
}

void MakeFile(const QString& path, const QByteArray& bytes = QByteArrayLiteral("drawing"))
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QStringList LinesStartingWith(const QStringList& lines, const QString& head)
{
    QStringList found;
    for (const QString& line : lines)
        if (line.startsWith(head))
            found << line;
    return found;
}

// Everything the project holds refers to what it holds: every window's sheet belongs to one of
// its drawings, every window is in the product structure once, every drawing has a window.
void ExpectConsistent(const CInfoDelvanProject& project)
{
    std::set<const CViewPort*> viewports;
    std::set<QString> files;
    for (const auto& doc : project.m_cDrawingDocs) {
        EXPECT_TRUE(files.insert(doc->GetFileName()).second) << "drawing twice: " << doc->GetFileName().toStdString();
        for (const auto& viewport : *doc->GetViewPorts())
            viewports.insert(viewport.get());
    }
    std::set<const CViewPort*> shown;
    for (const auto& window : project.m_cDrawingWindows) {
        EXPECT_TRUE(viewports.count(window->GetViewPort()));
        shown.insert(window->GetViewPort());
        std::vector<CProductUnit*> units;
        EXPECT_EQ(project.m_pProductStructure->FindProductUnit(CEngineerArchive(window.get(), ARCHIVE_DESIGN), units), 1);
    }
    EXPECT_EQ(shown, viewports);
}

} // namespace

TEST(AddDrawings, OnlyNamesEndingInDwgOrDxfAreDrawings)
{
    struct Case {
        const char* path;
        bool drawing;
    };
    const Case cases[] = {
        {"/d/a.dwg", true},   {"/d/a.DWG", true},   {"/d/a.Dxf", true},  {"a.dxf", true},     {".dwg", true},
        {"/d/a.dwgx", false}, {"/d/a.plt", false},  {"/d/a.dw", false},  {"/d/a.bom", false}, {"dwg", false},
        {"", false},          {"/d/a.dwg ", false}, {"/d/a_dwg", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CQuorelDelvanDoc::IsDrawingFileName(QString::fromUtf8(c.path)), c.drawing) << c.path;
}

TEST_F(FrameTest, FilesThatAreNoDrawingsAreSkippedSilentlyAndCapitalsCount)
{
    FakeDrawings drawings;
    Start(drawings.Factory());
    CQuorelDelvanDoc& doc = *Doc();
    EXPECT_FALSE(doc.AddDrawingFile(QString()));
    EXPECT_FALSE(doc.AddDrawingFile(QStringLiteral("/d/plot.plt")));
    EXPECT_FALSE(doc.AddDrawingFile(QStringLiteral("/d/new.dwgx")));
    EXPECT_EQ(Frame().GetPool()->GetPendingCount(), 0);
    EXPECT_TRUE(OutputLines().isEmpty());

    ASSERT_EQ(AddAsTheCommandDoes(Frame(), doc, {QStringLiteral("/d/SHOUT.DWG"), QStringLiteral("/d/notes.txt")}), 1);
    ASSERT_TRUE(WaitForBatch());
    ASSERT_EQ(doc.GetProject().m_cDrawingDocs.size(), 1u);
    EXPECT_EQ(doc.GetProject().m_cDrawingDocs.front()->GetFileName(), QStringLiteral("/d/SHOUT.DWG"));
    EXPECT_EQ(doc.m_cAddedFiles, (QStringList{"/d/SHOUT.DWG", "/d/notes.txt"}));
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(FrameTest, AFileAlreadyInTheProjectOrInTheBatchIsQueuedOnce)
{
    FakeDrawings drawings;
    Start(drawings.Factory());
    CQuorelDelvanDoc& doc = *Doc();
    QTemporaryDir folder;
    const QString part = folder.filePath(QStringLiteral("part.dwg"));
    MakeFile(part);
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    ASSERT_TRUE(QFile::link(part, folder.filePath(QStringLiteral("link.dwg"))));
    const QString viaDots = folder.filePath(QStringLiteral("sub/../part.dwg"));
    const QString viaLink = folder.filePath(QStringLiteral("link.dwg"));

    // Chosen three ways in one batch: read once.
    ASSERT_EQ(AddAsTheCommandDoes(Frame(), doc, {part, viaDots, viaLink, part}), 1);
    ASSERT_TRUE(WaitForBatch());
    EXPECT_EQ(drawings.FilesRead(), 1);
    EXPECT_EQ(doc.GetProject().m_cDrawingDocs.size(), 1u);
    const QStringList warnings = LinesStartingWith(OutputLines(), QStringLiteral("W606:"));
    ASSERT_EQ(warnings.size(), 3);
    EXPECT_EQ(warnings[0], QStringLiteral("W606:文件%1已经存在,忽略").arg(QDir::toNativeSeparators(viaDots)));
    EXPECT_EQ(OutputColour(OutputLines().indexOf(warnings[0])), QColor(8, 56, 255));

    // In the project now: every spelling of it is that file.
    for (const QString& path : {part, viaDots, viaLink}) {
        EXPECT_EQ(doc.FindDrawingDoc(path), 0) << path.toStdString();
        EXPECT_TRUE(doc.AddDrawingFile(path));
    }
    EXPECT_EQ(Frame().GetPool()->GetPendingCount(), 0);
    EXPECT_EQ(LinesStartingWith(OutputLines(), QStringLiteral("W606:")).size(), 6);

    // A name that differs only in letter case is another file here.
    const QString capitals = folder.filePath(QStringLiteral("PART.dwg"));
    EXPECT_EQ(doc.FindDrawingDoc(capitals), -1);
    ASSERT_EQ(AddAsTheCommandDoes(Frame(), doc, {capitals}), 1);
    ASSERT_TRUE(WaitForBatch());
    EXPECT_EQ(doc.GetProject().m_cDrawingDocs.size(), 2u);
}

TEST_F(FrameTest, TheAddCommandChoosesInItsDialogAndRemembersTheFolder)
{
    FakeDrawings drawings;
    Start(drawings.Factory());
    QTemporaryDir folder;
    for (const char* name : {"a.dwg", "b.DXF", "notes.txt"})
        MakeFile(folder.filePath(QString::fromLatin1(name)));

    QString previewed;
    QString previewedText;
    QStringList filters;
    prompts.dialogAnswers.push_back([&](QDialog& dialog) {
        auto& files = dynamic_cast<CAddFileDialog&>(dialog);
        filters = files.nameFilters();
        files.setDirectory(folder.path());
        emit files.currentChanged(folder.filePath(QStringLiteral("b.DXF")));
        previewed = files.PreviewFile();
        emit files.currentChanged(folder.filePath(QStringLiteral("notes.txt")));
        previewedText = files.PreviewFile();
        files.selectFile(QStringLiteral("\"a.dwg\" \"b.DXF\""));
        return int(QDialog::Accepted);
    });
    Action(ID_ADD_DRAWINGS)->trigger();
    ASSERT_EQ(prompts.dialogTitles.size(), 1u);
    EXPECT_EQ(filters, (QStringList{"图纸文件(*.dwg;*.dxf;) (*.[dD][wW][gG] *.[dD][xX][fF])", "所有文件 (*.*) (*)"}));
    EXPECT_EQ(previewed, folder.filePath(QStringLiteral("b.DXF")));
    EXPECT_TRUE(previewedText.isEmpty());
    ASSERT_TRUE(WaitForBatch());
    EXPECT_EQ(Doc()->GetProject().m_cDrawingDocs.size(), 2u);
    EXPECT_EQ(QDir(MainUserPreference::m_strDefaultAddFilePath).absolutePath(), QDir(folder.path()).absolutePath())
        << "several files: their folder";

    // The dialog starts there; one file chosen makes its full path the default.
    QString started;
    prompts.dialogAnswers.push_back([&](QDialog& dialog) {
        auto& files = dynamic_cast<CAddFileDialog&>(dialog);
        started = files.directory().absolutePath();
        files.selectFile(folder.filePath(QStringLiteral("notes.txt")));
        return int(QDialog::Accepted);
    });
    Action(ID_ADD_DRAWINGS)->trigger();
    EXPECT_EQ(started, QDir(folder.path()).absolutePath());
    EXPECT_EQ(static_cast<QString>(MainUserPreference::m_strDefaultAddFilePath), folder.filePath(QStringLiteral("notes.txt")));
    EXPECT_EQ(Doc()->m_cAddedFiles.size(), 3);

    // Cancel adds nothing.
    Action(ID_ADD_DRAWINGS)->trigger();
    EXPECT_EQ(Doc()->m_cAddedFiles.size(), 3);
}

TEST_F(FrameTest, CancellingABatchOfFiftyLeavesAConsistentProject)
{
    FakeDrawings drawings;
    QStringList files;
    for (int i = 0; i < 50; ++i) {
        const QString name = QStringLiteral("sheet%1.dwg").arg(i, 2, 10, QLatin1Char('0'));
        drawings.Set(name, i < 10 ? Outcome::Sheet : Outcome::Hold);
        files << QStringLiteral("/drawings/") + name;
    }
    Start(drawings.Factory(), 4);
    CMainFrame& frame = Frame();
    CQuorelDelvanDoc& doc = *Doc();
    ASSERT_EQ(AddAsTheCommandDoes(frame, doc, files), 50);
    ASSERT_TRUE(frame.ProgressDialog()->isVisible());
    ASSERT_TRUE(RunUntil([&] { return doc.GetProject().m_cDrawingDocs.size() == 10 && drawings.Holding() == 4; }));

    QTest::mouseClick(frame.ProgressDialog()->GetCancelButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitForBatch());
    EXPECT_FALSE(frame.ProgressDialog()->isVisible());
    // The cancelled message follows the batch's end.
    EXPECT_TRUE(RunUntil([this] { return OutputLines().last() == QStringLiteral("任务被取消"); }));
    EXPECT_EQ(doc.GetProject().m_cDrawingDocs.size(), 10u);
    EXPECT_EQ(doc.GetProject().m_cDrawingWindows.size(), 10u);
    ExpectConsistent(doc.GetProject());
    EXPECT_EQ(pooltest::CountedContex::Live(), 0);

    // A cancelled file is not taken for one still queued.
    drawings.Set(QStringLiteral("sheet30.dwg"), Outcome::Sheet);
    ASSERT_EQ(AddAsTheCommandDoes(frame, doc, {QStringLiteral("/drawings/sheet30.dwg")}), 1);
    ASSERT_TRUE(WaitForBatch());
    EXPECT_EQ(doc.GetProject().m_cDrawingDocs.size(), 11u);
    ExpectConsistent(doc.GetProject());
}

TEST_F(FrameTest, TheProgressDialogNamesEachWorkersFileFillsItsBarAndCountsTheBatch)
{
    // Each file is read in four steps of a phase of the reader's own; after two of them the read
    // waits until the test lets it go on.
    class MeteredReader : public CFileAcceptHelper {
    public:
        explicit MeteredReader(FakeDrawings& drawings) : m_drawings(drawings) {}
        std::unique_ptr<CDrawingDoc> AcceptFile(const QString& path, CDelvanContex* contex) override
        {
            CHostAppProgressMeter* meter = contex->GetProgressMeter();
            meter->start(L"读取");
            meter->setLimit(4);
            meter->meterProgress();
            meter->meterProgress();
            std::unique_ptr<CDrawingDoc> document = m_drawings.Read(path, contex);
            meter->meterProgress();
            meter->meterProgress();
            meter->stop();
            return document;
        }

    private:
        FakeDrawings& m_drawings;
    };
    FakeDrawings drawings;
    QStringList files;
    for (int i = 0; i < 50; ++i) {
        const QString name = QStringLiteral("sheet%1.dwg").arg(i, 2, 10, QLatin1Char('0'));
        drawings.Set(name, Outcome::Hold);
        files << QStringLiteral("/drawings/") + name;
    }
    Start([&drawings] { return std::make_unique<MeteredReader>(drawings); }, 4);
    CMainFrame& frame = Frame();
    frame.show();
    CQuorelDelvanDoc& doc = *Doc();
    ASSERT_EQ(AddAsTheCommandDoes(frame, doc, files), 50);
    CMultiProgressBarDlg& dialog = *frame.ProgressDialog();
    ASSERT_TRUE(dialog.isVisible());
    ASSERT_TRUE(dialog.windowHandle() && dialog.windowHandle()->isExposed()) << "painted when shown";

    // Every worker's row names its file once; its bar is half through the first of the task's two
    // steps (reading, extracting): 25 of 100.
    ASSERT_TRUE(drawings.WaitHolding(4));
    const auto shows = [&](int done, int barValue) {
        dialog.Refresh();
        std::set<QString> named;
        for (int bar = 0; bar < 4; ++bar) {
            const QString text = dialog.GetLabel(bar)->text();
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^sheet\\d\\d\\.dwg$")).match(text).hasMatch()) << text.toStdString();
            named.insert(text);
            EXPECT_EQ(dialog.GetBar(bar)->maximum(), 100) << bar;
            EXPECT_EQ(dialog.GetBar(bar)->value(), barValue) << bar;
        }
        EXPECT_EQ(named.size(), 4u) << "four files, one per worker";
        EXPECT_EQ(dialog.GetTotalLabel()->text(), QStringLiteral("已完成 %1 / 50").arg(done));
        EXPECT_EQ(dialog.GetTotalBar()->maximum(), 50);
        EXPECT_EQ(dialog.GetTotalBar()->value(), done);
    };
    shows(0, 25);
    SaveScreenshot(dialog, QStringLiteral("progress-dialog-batch.png"));

    // Two files go through: the count follows, and their workers hold the next files.
    for (int i = 0; i < 2; ++i) {
        const QString file = dialog.GetLabel(i)->text();
        drawings.Set(file, Outcome::Sheet);
        drawings.Release(file);
    }
    ASSERT_TRUE(RunUntil([&] { return doc.GetProject().m_cDrawingDocs.size() == 2 && drawings.Holding() == 4; }));
    shows(2, 25);

    // The rest of the batch: the dialog goes and the next batch counts from 0.
    for (const QString& file : files)
        drawings.Set(file.section(QLatin1Char('/'), -1), Outcome::Sheet);
    drawings.ReleaseHolds();
    ASSERT_TRUE(WaitForBatch());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(doc.GetProject().m_cDrawingDocs.size(), 50u);
    EXPECT_EQ(dialog.Bars().BatchNow().total, 0);
}

TEST_F(FrameTest, DrawingsAddedWhileABatchRunsJoinItAndItEndsOnce)
{
    FakeDrawings drawings;
    drawings.Set(QStringLiteral("slow.dwg"), Outcome::Hold);
    Start(drawings.Factory());
    CQuorelDelvanDoc& doc = *Doc();
    int batchEnds = 0;
    QObject::connect(&doc, &Document::updateAllViews, [&batchEnds] { ++batchEnds; });
    ASSERT_EQ(AddAsTheCommandDoes(Frame(), doc, {QStringLiteral("/d/slow.dwg")}), 1);
    ASSERT_TRUE(drawings.WaitHolding(1));
    ASSERT_EQ(AddAsTheCommandDoes(Frame(), doc, {QStringLiteral("/d/quick.dwg"), QStringLiteral("/d/slow.dwg")}), 1);
    ASSERT_TRUE(RunUntil([&] { return doc.GetProject().m_cDrawingDocs.size() == 1; }));
    EXPECT_EQ(batchEnds, 0);
    drawings.ReleaseHolds();
    ASSERT_TRUE(WaitForBatch());
    EXPECT_EQ(doc.GetProject().m_cDrawingDocs.size(), 2u);
    EXPECT_EQ(batchEnds, 1);
}

TEST_F(FrameTest, FiveHundredDrawingsAreAddedWhileTheEventLoopKeepsRunning)
{
    FakeDrawings drawings;
    QStringList files;
    for (int i = 0; i < 500; ++i) {
        const QString name = QStringLiteral("sheet%1.dwg").arg(i, 3, 10, QLatin1Char('0'));
        drawings.Set(name, Outcome::Paced);
        files << QStringLiteral("/drawings/") + name;
    }
    Start(drawings.Factory(), 8);
    CMainFrame& frame = Frame();
    frame.show();
    CQuorelDelvanDoc& doc = *Doc();

    // A timer of the user-interface thread samples how far the batch has come. Between two ticks
    // the thread's own processor time tells work done without returning to the event loop; the
    // wall clock also counts time the scheduler of a loaded machine gave to others.
    std::vector<std::size_t> samples;
    qint64 longestGap = 0;
    double longestBusyGap = 0;
    QElapsedTimer sinceTick;
    double busyAtTick = ThreadProcessorSeconds();
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
        const double busy = ThreadProcessorSeconds();
        longestBusyGap = std::max(longestBusyGap, busy - busyAtTick);
        busyAtTick = busy;
        samples.push_back(doc.GetProject().m_cDrawingDocs.size());
    });
    ticker.start(2);
    sinceTick.start();
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(AddAsTheCommandDoes(frame, doc, files), 500);
    ASSERT_TRUE(WaitForBatch(60000));
    const qint64 elapsed = clock.elapsed();
    ticker.stop();
    RecordProperty("milliseconds_for_500", static_cast<int>(elapsed));
    std::printf("500 drawings added in %lld ms; longest pause of the event loop %lld ms (%.0f ms busy)\n",
                static_cast<long long>(elapsed), static_cast<long long>(longestGap), longestBusyGap * 1000);

    EXPECT_EQ(doc.GetProject().m_cDrawingDocs.size(), 500u);
    EXPECT_EQ(doc.GetProject().m_cDrawingWindows.size(), 500u);
    // The timer ran between the tasks' notifications: it saw the batch at many stages.
    std::set<std::size_t> stages;
    for (const std::size_t sample : samples)
        if (sample > 0 && sample < 500)
            stages.insert(sample);
    // Blocked for the whole batch, the timer would see nothing between none and all.
    EXPECT_GE(stages.size(), 3u);
    EXPECT_LT(longestBusyGap, 0.25) << "the event loop was kept busy";
    EXPECT_LT(longestGap, 10000) << "the event loop waited";
}
