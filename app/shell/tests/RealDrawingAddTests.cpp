// Drawings read by the DWG module through the real frame: the GB samples give their windows,
// archives and product structure; an unreadable file and a drawing without frames leave nothing
// in the project but their lines in the output pane; the road of a project from a new one with
// dropped drawings to its file and back through the recent-file list.
#include "app/shell/CAddFileDialog.h"
#include "app/shell/CommandIds.h"
#include "app/shell/ProductStructureViewInterface.h"
#include "app/shell/tests/FrameTestSupport.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CResourceString.h"
#include "core/model/CViewPort.h"
#include "platform/testing/TestSupport.h"

#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>

using namespace frametest;

namespace {

// The name is taken as Latin-1, so it has to be plain ASCII to be found on disk.
QString GbDrawing(const char* name)
{
    return platform::testing::SharedDataDir() + QStringLiteral("/drawings/gb/") + QString::fromLatin1(name);
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A DXF drawing of a circle and a text: no line that could belong to a frame.
const QByteArray kFramelessDxf = QByteArrayLiteral(
    "0\nSECTION\n2\nENTITIES\n"
    "0\nCIRCLE\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n40\n25.0\n"
    "0\nTEXT\n8\n0\n10\n-20.0\n20\n40.0\n30\n0.0\n40\n5.0\n1\nHUB\n"
    "0\nENDSEC\n0\nEOF\n");

// Walks the children along m_pNextCousin and keeps their order. A null node gives an empty list,
// and a child without a unit gives an empty text, so the length still equals the number of
// children.
QStringList ChildKeys(const CProductStructureNode* node)
{
    QStringList keys;
    for (const CProductStructureNode* child = node ? node->m_pFirstChild : nullptr; child; child = child->m_pNextCousin)
        keys << (child->m_pUnit ? child->m_pUnit->m_strKey : QString());
    return keys;
}

// Drops the files on the main window as a file manager does.
void DropFiles(CMainFrame& frame, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPointF where(frame.width() / 2.0, frame.height() / 2.0);
    // Qt offers a drop only to a widget that accepted the drag before it, so the enter event goes
    // first and its acceptance is asserted. sendEvent() delivers directly, which lets both events
    // point to the local data.
    QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&frame, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&frame, &drop);
}

} // namespace

TEST_F(FrameTest, TheGbSamplesGiveTheirWindowsArchivesAndProductStructure)
{
    QD_REQUIRE_SHARED_DATA();
    Start();
    CQuorelDelvanDoc& doc = *Doc();
    const QStringList files = {GbDrawing("assembly_a3_r2000_gbk.dxf"), GbDrawing("part_a4_2018.dxf"),
                               GbDrawing("three_sheets_r2000_gbk.dxf"), GbDrawing("fixture_blocks_2010.dxf")};
    // The order matters for each batch in these tests: the progress dialog and the batch are set
    // up first, then the files are added, and only then do the tasks start. The project is looked
    // at after WaitForBatch().
    Frame().PrepareProgressDialog();
    Frame().GetPool()->BeginBatch(&doc);
    // The result counts the files taken on, not those read with success: the test with a broken
    // and a frameless file gets 2 here as well.
    ASSERT_EQ(doc.AddDrawingFiles(files, true), 4);
    Frame().StartTasks();
    ASSERT_TRUE(WaitForBatch());

    const CInfoDelvanProject& project = doc.GetProject();
    ASSERT_EQ(project.m_cDrawingDocs.size(), 4u);
    // Six windows from four files: three come from the three-sheet drawing and one from each of
    // the others.
    ASSERT_EQ(project.m_cDrawingWindows.size(), 6u);
    EXPECT_TRUE(doc.IsModified());
    // One window per sheet, in sheet order, each with its key, and each a design archive of the
    // structure.
    std::map<QString, QStringList> keysByFile;
    // Keys are appended in the order of the project's windows, so comparing the lists below also
    // checks the sheet order within a file.
    for (const auto& window : project.m_cDrawingWindows) {
        keysByFile[QFileInfo(window->GetFileName()).fileName()] << window->GetKey();
        std::vector<CProductUnit*> units;
        // Exactly 1 is expected: 0 would mean a sheet missing from the structure, 2 a sheet filed
        // under two units.
        EXPECT_EQ(project.m_pProductStructure->FindProductUnit(CEngineerArchive(window.get(), ARCHIVE_DESIGN), units), 1);
    }
    EXPECT_EQ(keysByFile["three_sheets_r2000_gbk.dxf"], (QStringList{"QD-100-01", "QD-100-02", "QD-100-04"}));
    EXPECT_EQ(keysByFile["assembly_a3_r2000_gbk.dxf"], QStringList{"QD-100-00"});

    // The assembly stands above the parts and standard parts of its detail list; the drawing it
    // does not list stands on its own.
    CProductStructure& structure = *project.m_pProductStructure;
    CProductStructureNode* assembly = structure.FindNode(nullptr, QStringLiteral("QD-100-00"), 1, 1);
    ASSERT_TRUE(assembly);
    EXPECT_EQ(assembly->m_pParent, &structure.m_cRootNode);
    // The comparison is by position, so the children have to follow this order, with the standard
    // parts in their places among the others.
    EXPECT_EQ(ChildKeys(assembly),
              (QStringList{"QD-100-01", "QD-100-02", "GB/T 5782-2000", "QD-100-03", "GB/T 276-1994"}));
    const QStringList top = ChildKeys(&structure.m_cRootNode);
    EXPECT_TRUE(top.contains(QStringLiteral("QD-100-04"))) << top.join(u' ').toStdString();
    EXPECT_FALSE(top.contains(QStringLiteral("QD-100-03"))) << "a listed part stands below its assembly only";

    // Every file was reported, and nothing went wrong.
    const QStringList lines = OutputLines();
    for (const QString& file : files)
        EXPECT_TRUE(lines.contains(file + QStringLiteral(":   图纸信息提取成功"))) << file.toStdString();
    // Error lines start with "E" and a number, such as the "E1:" that the next test expects for a
    // file that cannot be opened.
    for (const QString& line : lines)
        EXPECT_FALSE(line.startsWith(u'E')) << line.toStdString();
}

TEST_F(FrameTest, AnUnreadableFileAndADrawingWithoutFramesLeaveOnlyTheirLines)
{
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("broken.dwg"));
    const QString frameless = folder.filePath(QStringLiteral("frameless.dxf"));
    WriteFile(broken, QByteArrayLiteral("AC1015 this is no drawing at all"));
    WriteFile(frameless, kFramelessDxf);
    Start();
    CQuorelDelvanDoc& doc = *Doc();
    // Starts from a clean flag, so that the check after the batch can only fail through something
    // the two files did.
    doc.SetModifiedFlag(false);
    Frame().PrepareProgressDialog();
    Frame().GetPool()->BeginBatch(&doc);
    ASSERT_EQ(doc.AddDrawingFiles({broken, frameless}, true), 2);
    Frame().StartTasks();
    ASSERT_TRUE(WaitForBatch());

    // Both containers are checked because a file could leave a drawing document behind without
    // giving a window.
    EXPECT_TRUE(doc.GetProject().m_cDrawingDocs.empty());
    EXPECT_TRUE(doc.GetProject().m_cDrawingWindows.empty());
    EXPECT_FALSE(doc.IsModified());
    const QStringList lines = OutputLines();
    // indexOf() compares whole lines and gives -1 when none matches. The position found is also
    // the line number that OutputColour() needs, hence the assertion before it is used.
    const qsizetype open = lines.indexOf(QStringLiteral("E1:") + broken + QStringLiteral(":   文件打开错误"));
    ASSERT_GE(open, 0) << lines.join(u'\n').toStdString();
    EXPECT_EQ(OutputColour(int(open)), QColor(255, 0, 0));
    const qsizetype noFrame =
        lines.indexOf(QStringLiteral("W601:") + frameless + QStringLiteral(":   图纸中不包含任何图框，或者图框不封闭"));
    // A drawing that was read but holds no frame is a warning: "W601:" in blue, against "E1:" in
    // red for the broken file.
    ASSERT_GE(noFrame, 0) << lines.join(u'\n').toStdString();
    EXPECT_EQ(OutputColour(int(noFrame)), QColor(8, 56, 255));

    // Neither is taken for a file of the project when added again.
    ASSERT_EQ(doc.AddDrawingFiles({broken}, false), 1);
    // The one file added again has to go through a whole batch too; WaitForBatch() shows that the
    // first failure did not block a second run.
    Frame().StartTasks();
    ASSERT_TRUE(WaitForBatch());
}

TEST_F(FrameTest, ANewProjectWithDroppedDrawingsIsSavedClosedAndReopenedFromTheRecentFiles)
{
    QD_REQUIRE_SHARED_DATA();
    QTemporaryDir folder;
    const QString notes = folder.filePath(QStringLiteral("notes.txt"));
    WriteFile(notes, QByteArrayLiteral("not a project"));
    Start();
    CMainFrame& frame = Frame();
    frame.show();
    ASSERT_TRUE(Doc());
    EXPECT_EQ(frame.GetActiveView(), static_cast<DocumentView*>(Doc()->GetProductStructureView()));

    const QStringList drawings = {GbDrawing("assembly_a3_r2000_gbk.dxf"), GbDrawing("part_a4_2018.dxf")};
    // The text file stands between the two drawings, so the test also shows that a file of another
    // kind does not keep the later drawing from being added.
    DropFiles(frame, {drawings[0], notes, drawings[1]});
    // The text file went to the project opening, which could not read it.
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The message is checked before waiting for the batch, since the attempt to open the text file
    // is over when the drop returns.
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("文件打开错误")));
    EXPECT_TRUE(prompts.messages[0].text.contains(QDir::toNativeSeparators(notes)));
    ASSERT_TRUE(WaitForBatch());
    EXPECT_TRUE(frame.MdiArea()->currentSubWindow()->isMaximized()) << "the project's tab is shown whole again";
    CQuorelDelvanDoc* doc = Doc();
    ASSERT_EQ(doc->GetProject().m_cDrawingDocs.size(), 2u);
    EXPECT_TRUE(doc->m_cAddedFiles.isEmpty()) << "dropped files are not recorded as chosen";
    // Still one document: the drawings went into the project that was open, and the failed opening
    // of the text file left no empty project behind.
    EXPECT_EQ(m_app->Documents()->Documents().size(), 1u);
    const QStringList lines = OutputLines();
    for (const QString& drawing : drawings) {
        EXPECT_TRUE(lines.contains(QStringLiteral("正在处理文件%1... 加载成功！").arg(drawing)));
        EXPECT_TRUE(lines.contains(drawing + QStringLiteral(":   图纸信息提取成功")));
    }
    // The asterisk marks unsaved changes. After saving, the title is compared as a whole, which
    // shows that it has gone.
    EXPECT_TRUE(frame.windowTitle().endsWith(u'*'));
    SaveScreenshot(frame, QStringLiteral("main-frame-drawings-added.png"));

    const QString path = folder.filePath(QStringLiteral("gearbox.bom"));
    // A new project has no path yet, so saving asks for one. The answer must be queued before
    // trigger(), because the question comes while the action runs.
    prompts.fileAnswers.push_back({path});
    Action(ID_FILE_SAVE)->trigger();
    ASSERT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("gearbox.bom"));
    Action(ID_FILE_CLOSE)->trigger();
    ASSERT_TRUE(m_app->Documents()->Documents().empty());
    // With the last document closed there is nothing to save.
    EXPECT_FALSE(Action(ID_FILE_SAVE)->isEnabled());

    // Stands in for opening the first menu, so its recent-file entry is looked at in the state a
    // user would find it in.
    emit frame.NormalMenus()[0]->aboutToShow();
    ASSERT_TRUE(Action(ID_FILE_MRU_FILE1)->isEnabled());
    // The entry shows the path with the system's separators behind the mnemonic "&1", while
    // GetPathName() below still returns it as it was given, with forward slashes.
    EXPECT_EQ(Action(ID_FILE_MRU_FILE1)->text(), QStringLiteral("&1 ") + QDir::toNativeSeparators(path));
    Action(ID_FILE_MRU_FILE1)->trigger();
    ASSERT_TRUE(Doc());
    EXPECT_EQ(Doc()->GetPathName(), path);
    EXPECT_EQ(Doc()->GetProject().m_cDrawingDocs.size(), 2u);
    EXPECT_EQ(Doc()->GetProject().m_cDrawingWindows.size(), 2u);
    // Shows that the product structure came back from the file as well as the drawings and their
    // windows.
    EXPECT_TRUE(Doc()->GetProject().m_pProductStructure->FindNode(nullptr, QStringLiteral("QD-100-03"), 1, 1));
}

TEST_F(FrameTest, TheAddDialogPreviewsTheDrawingUnderTheCursor)
{
    QD_REQUIRE_SHARED_DATA();
    Start();
    const CResourceString filter(195, QString());
    CAddFileDialog dialog(&Frame(), filter.Text());
    const QString drawings = platform::testing::SharedDataDir() + QStringLiteral("/drawings");
    dialog.setDirectory(drawings);
    dialog.resize(900, 520);
    dialog.show();
    // Counts the pixels of the preview area that are not pure white. grab() paints the widget into
    // a picture, so the count follows what is displayed at the time of the call.
    const auto previewPixels = [&dialog] {
        const QImage picture = dialog.PreviewArea()->grab().toImage();
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                drawn += picture.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
        return drawn;
    };
    // Whatever the area draws without a thumbnail, such as a border, is counted here and serves as
    // the base for both later comparisons.
    const int empty = previewPixels();
    // The signal is sent by hand, as the dialog sends it when the cursor moves to another file.
    // The preview is expected at once, with no waiting.
    emit dialog.currentChanged(drawings + QStringLiteral("/example_2000.dwg"));
    EXPECT_EQ(dialog.PreviewFile(), drawings + QStringLiteral("/example_2000.dwg"));
    EXPECT_GT(previewPixels(), empty + 100) << "the drawing's thumbnail is drawn";
    SaveScreenshot(dialog, QStringLiteral("add-drawings-dialog.png"));

    // A file that is no drawing has to clear the preview. The count must return exactly to the
    // base, so a remnant of the last thumbnail would fail the test.
    emit dialog.currentChanged(drawings + QStringLiteral("/README.md"));
    EXPECT_TRUE(dialog.PreviewFile().isEmpty());
    EXPECT_EQ(previewPixels(), empty);
}
