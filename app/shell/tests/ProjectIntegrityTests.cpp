// What the main window says about a project is true and no project is lost: the modified mark
// means changes not saved; a project read from a damaged file opens as recovered, and its file is
// never overwritten unasked; a file that fails to open leaves the recent-file list; the tabs tell
// projects of one file name apart.
#include "app/shell/CDrawingView.h"
#include "app/shell/CommandIds.h"
#include "app/shell/ProjectWindowTitles.h"
#include "app/shell/tests/FrameTestSupport.h"
#include "app/testing/FakePrinterSystem.h"
#include "app/views/CProductStructureView.h"
#include "core/model/CDrawingDoc.h"
#include "host/CDelvanContex.h"
#include "office/pool/CDelvanProgressMeter.h"
#include "office/pool/CDelvanReport.h"
#include "office/project/CFolderZipper.h"
#include "office/project/ProjectFileFormat.h"
#include "office/project/ProjectPackager.h"

#include <QFile>
#include <QMdiArea>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>

using namespace frametest;

namespace {

// A file that cannot be opened reads as empty bytes, the same as an empty file. The comparisons
// with a damaged file below still hold, because the damaged bytes they compare with are not empty.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates an existing file, so a short text replaces a whole project instead of
// covering its first bytes. The file is closed when the function returns, so the content is in
// place before the program opens it.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Kinds of damage a project file meets on its way.
QByteArray Truncated(QByteArray bytes)
{
    // The last third goes, rounded down: 1000 bytes lose 333 and keep 667.
    bytes.chop(bytes.size() / 3);
    return bytes;
}

QByteArray BytesFlipped(QByteArray bytes)
{
    // Inverting guarantees that each of the 40 bytes differs from what it was. With 1000 bytes,
    // positions 500 to 539 change; the file must have about 80 bytes or more for the range to fit.
    for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 40; ++i)
        bytes[i] = static_cast<char>(~bytes[i]);
    return bytes;
}

// A few bytes in the middle of the compressed data of the third record.
QByteArray BlockDamaged(QByteArray bytes)
{
    // The record's heading line is UTF-16 text inside a binary file, so the search patterns are
    // turned into UTF-16 bytes as well. The newline takes two bytes, hence the 2 added to reach
    // the data behind it.
    const qsizetype line = bytes.indexOf(ProjectFileFormat::Utf16(u"obj3 "));
    const qsizetype data = bytes.indexOf(ProjectFileFormat::Utf16(u"\n"), line) + 2;
    EXPECT_GT(line, 0);
    // The first 20 bytes of the data stay whole and the next eight change. XOR with a value other
    // than zero alters every byte it is applied to.
    for (qsizetype i = data + 20; i < data + 28; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    return bytes;
}

class ProjectIntegrity : public FrameTest {
protected:
    // The file command "打开" with the file chosen in its dialog.
    CQuorelDelvanDoc* OpenThroughTheMenu(const QString& path)
    {
        // The answer has to be queued before the trigger, since the dialog asks for it while the
        // command runs. What comes back is the active document, which may be another one when
        // opening fails, so tests check IsOpen(path) as well.
        prompts.fileAnswers.push_back({path});
        Action(ID_FILE_OPEN)->trigger();
        return Doc();
    }

    void CloseActive()
    {
        // A disabled QAction ignores trigger(), so the command states are refreshed for the
        // current document first.
        Frame().UpdateCommandStates();
        Action(ID_FILE_CLOSE)->trigger();
    }

    bool IsOpen(const QString& path) const { return m_app->Documents()->FindDocument(path) != nullptr; }

    // The drawing, chosen in the add-drawings dialog, read into the active project.
    void AddDrawing(const QString& path)
    {
        // A failed ASSERT leaves this helper but not the test that called it; the checks after the
        // call still run.
        ASSERT_TRUE(AddThroughTheDialog(QFileInfo(path).absolutePath(), {QFileInfo(path).fileName()}));
    }

    QTabBar* Tabs() const { return Frame().MdiArea()->findChild<QTabBar*>(); }
    QStringList TabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < Tabs()->count(); ++i)
            texts << Tabs()->tabText(i);
        return texts;
    }

    // Picks out the save questions by how their text begins, so the damage warnings recorded in
    // the same list do not count. The list grows until a test clears it, so a count covers
    // everything since the last clear.
    std::vector<ScriptedPrompts::Shown> Questions() const
    {
        std::vector<ScriptedPrompts::Shown> questions;
        for (const ScriptedPrompts::Shown& shown : prompts.messages)
            if (shown.text.startsWith(QStringLiteral("是否保存")))
                questions.push_back(shown);
        return questions;
    }

    // Each test works in a fresh directory, which is deleted together with the fixture.
    QTemporaryDir work;
    // The machine's printers stand aside: the program finds none.
    FakePrinterSystem printers;
};

} // namespace

// Projects from three sources must open and close without a mark or a prompt. Then three different
// changes must each set the mark and bring up the question on closing.
TEST_F(ProjectIntegrity, AProjectAsReadHasNoChangesToSave)
{
    const QString example = CopyExamples(work.filePath(QStringLiteral("example")));
    Start();

    // The project saved again by the program, and the project unpacked from its package.
    ASSERT_TRUE(OpenThroughTheMenu(example));
    const QString savedAgain = work.filePath(QStringLiteral("example/saved.bom"));
    prompts.fileAnswers.push_back({savedAgain});
    Action(ID_FILE_SAVE_AS)->trigger();
    ASSERT_TRUE(QFileInfo::exists(savedAgain));
    CDelvanContex contex;
    contex.SetReport(std::make_unique<CDelvanReport>());
    contex.SetProgressMeter(std::make_unique<CDelvanProgressMeter>());
    const QString package = work.filePath(QStringLiteral("package.zip"));
    // Packed after the save under a new name, so the project in the package is saved.bom. The
    // third case below relies on that name and on the "package" folder around it.
    ASSERT_TRUE(ProjectPackager(*Doc()).Pack(package, QString(), contex));
    CloseActive();
    const QString unpacked = work.filePath(QStringLiteral("unpacked"));
    ASSERT_EQ(CFolderZipper().UnzipToFolder(unpacked, package), 1);

    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"the example project", example},
        {"a project the program saved", savedAgain},
        {"a project unpacked from its package", unpacked + QStringLiteral("/package/saved.bom")},
    };
    for (const auto& c : cases) {
        // Cleared before opening, so the check at the end of the loop covers messages from both
        // opening and closing this project.
        prompts.messages.clear();
        CQuorelDelvanDoc* doc = OpenThroughTheMenu(c.path);
        ASSERT_TRUE(doc && IsOpen(c.path)) << c.what;
        // A project that had lost its drawings could also pass as unmodified, so the content is
        // checked too.
        EXPECT_FALSE(doc->GetProject().m_cDrawingWindows.empty()) << c.what;
        EXPECT_FALSE(doc->IsModified()) << c.what;
        EXPECT_FALSE(doc->IsRecovered()) << c.what;
        // The title must equal the bare file name, which rules out the modified mark and the
        // recovered mark at once.
        EXPECT_EQ(Frame().windowTitle(), QFileInfo(c.path).fileName()) << c.what;
        EXPECT_FALSE(Tabs()->tabText(Tabs()->currentIndex()).contains(u'*')) << c.what;
        CloseActive();
        EXPECT_FALSE(IsOpen(c.path)) << c.what;
        EXPECT_TRUE(prompts.messages.empty()) << c.what;
    }

    // A change marks the project: the window says so and closing asks, "是" the default.
    const QString extra = work.filePath(QStringLiteral("example/extra-part.dxf"));
    // Copied once, ahead of the loop, because QFile::copy refuses to write over an existing file.
    ASSERT_TRUE(QFile::copy(work.filePath(QStringLiteral("example/pump-body.dxf")), extra));
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a drawing added", [&] { AddDrawing(extra); }},
        {"a sheet taken out of the printing",
         [&] {
             EXPECT_TRUE(Frame().RouteCommand(CProductStructureView::ID_SELECT_ALL));
             Action(ID_BATCH_PDF)->trigger();
             auto* list = Frame().DrawingListPane()->findChild<QTreeWidget*>();
             // The sheet is on the third level of the tree, so the first top item needs a child
             // that has a child itself.
             QTreeWidgetItem* sheet = list ? list->topLevelItem(0)->child(0)->child(0) : nullptr;
             ASSERT_TRUE(sheet);
             list->setCurrentItem(sheet);
             // The command is given straight to the pane after the sheet has been made the current
             // item. Print mode is then closed, so the mark checked in the loop must outlast it.
             Frame().DrawingListPane()->OnCommand(CDrawingView::ID_NOT_PRINT);
             Action(ID_CLOSE_PRINT_MODE)->trigger();
         }},
        {"the sheets aligned otherwise",
         [&] {
             Action(ID_BATCH_PLT)->trigger();
             // Entering print mode changes which commands apply; the states are refreshed so that
             // the align action can be triggered.
             Frame().UpdateCommandStates();
             Action(ID_ALIGN_CENTER)->trigger();
             Action(ID_CLOSE_PRINT_MODE)->trigger();
         }},
    };
    for (const auto& c : changes) {
        // The previous round was closed with "No", so the file on disk is unchanged and the mark
        // seen next comes from this change alone.
        ASSERT_TRUE(OpenThroughTheMenu(example)) << c.what;
        c.change();
        EXPECT_TRUE(Doc()->IsModified()) << c.what;
        EXPECT_EQ(Frame().windowTitle(), QStringLiteral("gear-pump.bom*")) << c.what;
        prompts.messages.clear();
        prompts.buttonAnswers.push_back(QMessageBox::No);
        CloseActive();
        // ASSERT rather than EXPECT, because the next line reads element 0 and needs it to exist.
        ASSERT_EQ(Questions().size(), 1u) << c.what;
        EXPECT_EQ(Questions()[0].defaultButton, QMessageBox::Yes) << c.what;
        EXPECT_FALSE(IsOpen(example)) << c.what;
    }
}

// Each kind of damage gets a folder of its own and goes through four openings: closed unchanged,
// changed and closed without saving, saved over its own name, and read again after that save.
TEST_F(ProjectIntegrity, ADamagedProjectOpensRecoveredAndItsFileIsNeverOverwrittenUnasked)
{
    const struct {
        const char* what;
        std::function<QByteArray(QByteArray)> damage;
    } cases[] = {
        {"truncated", Truncated},
        {"40 bytes flipped", BytesFlipped},
        {"a compressed block damaged", BlockDamaged},
    };
    Start();
    int folderNumber = 0;
    for (const auto& c : cases) {
        const QString path = CopyExamples(work.filePath(QString::number(++folderNumber)));
        // The damaged bytes are kept in memory as the reference for later checks that the file, or
        // its kept copy, is byte for byte the same.
        const QByteArray damaged = c.damage(ReadAll(path));
        ASSERT_TRUE(WriteAll(path, damaged)) << c.what;
        const QString folder = QFileInfo(path).absolutePath();

        // Opened: the warning, nothing to save, the window says it was recovered.
        prompts.messages.clear();
        CQuorelDelvanDoc* doc = OpenThroughTheMenu(path);
        ASSERT_TRUE(doc && IsOpen(path)) << c.what;
        ASSERT_EQ(prompts.messages.size(), 1u) << c.what;
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("项目文件已损坏，部分内容未能读入：%1").arg(path)) << c.what;
        EXPECT_TRUE(doc->IsRecovered()) << c.what;
        // Recovery by itself does not count as a change, so closing right after opening asks
        // nothing.
        EXPECT_FALSE(doc->IsModified()) << c.what;
        EXPECT_EQ(Frame().windowTitle(), QStringLiteral("gear-pump.bom [已恢复]")) << c.what;
        CloseActive();
        EXPECT_FALSE(IsOpen(path)) << c.what;
        EXPECT_TRUE(Questions().empty()) << c.what;

        // Changed, then closed with the question's default: "否", and the file stays as it was.
        ASSERT_TRUE(OpenThroughTheMenu(path));
        const QString extra = work.filePath(QStringLiteral("extra%1").arg(folderNumber));
        CopyExamples(extra);
        AddDrawing(QDir(extra).filePath(QStringLiteral("pump-body.dxf")));
        EXPECT_TRUE(Doc()->IsModified()) << c.what;
        // No button answer is queued here, so the question falls to its default. By now two damage
        // warnings are recorded as well, one for each opening, and Questions() leaves them out.
        CloseActive();
        ASSERT_EQ(Questions().size(), 1u) << c.what;
        EXPECT_EQ(Questions()[0].defaultButton, QMessageBox::No) << c.what;
        EXPECT_FALSE(IsOpen(path)) << c.what;
        EXPECT_EQ(ReadAll(path), damaged) << c.what;

        // "保存" asks for a name and offers a new one; keeping the damaged file's name keeps that
        // file beside the new one.
        ASSERT_TRUE(OpenThroughTheMenu(path));
        // Emptied so that entry 0 belongs to the save dialog and not to an earlier opening.
        prompts.fileDialogDirs.clear();
        // The answer is the damaged file's own path instead of the name offered, which is the case
        // where the old content has to be set aside first.
        prompts.fileAnswers.push_back({path});
        Action(ID_FILE_SAVE)->trigger();
        ASSERT_EQ(prompts.fileDialogDirs.size(), 1u) << c.what;
        EXPECT_EQ(prompts.fileDialogDirs[0], QDir(folder).filePath(QStringLiteral("gear-pump1.bom"))) << c.what;
        // The old bytes must be under the ".damaged" name while the original name holds something
        // new. Both checks are needed: either alone would also pass if the save had gone wrong
        // halfway.
        EXPECT_EQ(ReadAll(path + QStringLiteral(".damaged")), damaged) << c.what;
        EXPECT_NE(ReadAll(path), damaged) << c.what;
        EXPECT_FALSE(Doc()->IsRecovered()) << c.what;
        EXPECT_EQ(Frame().windowTitle(), QStringLiteral("gear-pump.bom")) << c.what;
        EXPECT_TRUE(OutputLines().contains(QStringLiteral("损坏的原文件已保留为“%1.damaged”").arg(path))) << c.what;
        CloseActive();

        // What was saved is a whole project file; a second damaged copy takes the next name.
        prompts.messages.clear();
        ASSERT_TRUE(OpenThroughTheMenu(path));
        EXPECT_FALSE(Doc()->IsRecovered()) << c.what;
        EXPECT_TRUE(prompts.messages.empty()) << c.what;
        CloseActive();
        // With gear-pump.bom.damaged already in the folder, the next name is
        // gear-pump.bom.2.damaged.
        EXPECT_EQ(CQuorelDelvanDoc::DamagedCopyName(path), path + QStringLiteral(".2.damaged")) << c.what;
    }
}

TEST_F(ProjectIntegrity, ARecoveredProjectSavedUnderANewNameLeavesTheDamagedFileAlone)
{
    const QString path = CopyExamples(work.filePath(QStringLiteral("example")));
    const QByteArray damaged = Truncated(ReadAll(path));
    ASSERT_TRUE(WriteAll(path, damaged));
    Start();
    ASSERT_TRUE(OpenThroughTheMenu(path));
    ASSERT_TRUE(Doc()->IsRecovered());

    // A cancelled save dialog saves nothing.
    Action(ID_FILE_SAVE)->trigger();
    // No file answer was queued, so the dialog counts as cancelled. The document must keep both
    // its recovered state and its path.
    EXPECT_TRUE(Doc()->IsRecovered());
    EXPECT_EQ(Doc()->GetPathName(), path);

    const QString offered = work.filePath(QStringLiteral("example/gear-pump1.bom"));
    prompts.fileAnswers.push_back({offered});
    Action(ID_FILE_SAVE)->trigger();
    EXPECT_EQ(Doc()->GetPathName(), offered);
    EXPECT_FALSE(Doc()->IsRecovered());
    EXPECT_EQ(ReadAll(path), damaged);
    // The damaged file was not written over, so no copy of it is needed.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".damaged")));
    // From now on it is an ordinary project: saved where it is, without a question.
    const std::size_t dialogs = prompts.fileDialogDirs.size();
    const QString extra = work.filePath(QStringLiteral("extra"));
    CopyExamples(extra);
    AddDrawing(QDir(extra).filePath(QStringLiteral("pump-body.dxf")));
    Action(ID_FILE_SAVE)->trigger();
    EXPECT_EQ(prompts.fileDialogDirs.size(), dialogs);
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(ProjectIntegrity, AFileThatFailsToOpenLeavesTheRecentFileList)
{
    const QString path = CopyExamples(work.filePath(QStringLiteral("example")));
    Start();
    const struct {
        const char* what;
        std::function<void()> open;
    } ways[] = {
        {"the recent-file menu",
         [this] {
             // The recent-file entry is triggered like any other command, so its state is
             // refreshed first.
             Frame().UpdateCommandStates();
             Action(ID_FILE_MRU_FILE1)->trigger();
         }},
        {"打开", [this, &path] { OpenThroughTheMenu(path); }},
    };
    const QByteArray good = ReadAll(path);
    for (const auto& way : ways) {
        // The round before left a broken file that is off the list. Restoring the good bytes and
        // opening them once puts the path back at the top, where the first menu entry finds it.
        ASSERT_TRUE(WriteAll(path, good));
        ASSERT_TRUE(OpenThroughTheMenu(path));
        CloseActive();
        ASSERT_EQ(m_app->Documents()->RecentFiles().value(0), path) << way.what;
        ASSERT_TRUE(WriteAll(path, QByteArray("no project at all"))) << way.what;
        prompts.messages.clear();
        way.open();
        EXPECT_FALSE(IsOpen(path)) << way.what;
        ASSERT_EQ(prompts.messages.size(), 1u) << way.what;
        EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("文件打开错误"))) << way.what;
        EXPECT_FALSE(m_app->Documents()->RecentFiles().contains(path)) << way.what;
    }
}

// Three copies share one file name and differ in their folders alone: pumps/a, pumps/b and
// spare/a. The tab texts are checked after each opening, since a new project can rename the tabs
// already there.
TEST_F(ProjectIntegrity, TabsTellProjectsOfOneFileNameApart)
{
    const QString first = CopyExamples(work.filePath(QStringLiteral("pumps/a")));
    const QString second = CopyExamples(work.filePath(QStringLiteral("pumps/b")));
    const QString third = CopyExamples(work.filePath(QStringLiteral("spare/a")));
    Start();
    // The program starts with an untitled project in the first tab. Its text is read here instead
    // of being written out, and it must stay the same throughout.
    const QString untitled = Tabs()->tabText(0);

    ASSERT_TRUE(OpenThroughTheMenu(first));
    EXPECT_EQ(TabTexts(), (QStringList{untitled, QStringLiteral("gear-pump.bom")}));
    ASSERT_TRUE(OpenThroughTheMenu(second));
    EXPECT_EQ(TabTexts(), (QStringList{untitled, QStringLiteral("gear-pump.bom — a"), QStringLiteral("gear-pump.bom — b")}));
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("gear-pump.bom — b"));
    // Two folders named "a": the folder above tells them apart.
    ASSERT_TRUE(OpenThroughTheMenu(third));
    // One folder gives a, b, a, which is not enough, so all three tabs go to two folders,
    // including b, which was already unique.
    EXPECT_EQ(TabTexts(), (QStringList{untitled, QStringLiteral("gear-pump.bom — pumps/a"),
                                       QStringLiteral("gear-pump.bom — pumps/b"), QStringLiteral("gear-pump.bom — spare/a")}));
    // Starts at 1 to pass over the untitled tab; the empty string at the front of the list keeps
    // the indexes in step.
    for (int i = 1; i < Tabs()->count(); ++i)
        EXPECT_EQ(Tabs()->tabToolTip(i), (QStringList{QString(), first, second, third}[i]));

    // A change shows on its own tab; closing one lets the others be named shorter again.
    AddDrawing(work.filePath(QStringLiteral("pumps/b/pump-body.dxf")));
    // The drawing comes from pumps/b but goes into the active project, spare/a. The mark stands
    // directly after the file name, ahead of the folder.
    EXPECT_EQ(TabTexts().last(), QStringLiteral("gear-pump.bom* — spare/a"));
    prompts.buttonAnswers.push_back(QMessageBox::No);
    CloseActive();
    // The closed window goes once its deletion comes round.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TabTexts(), (QStringList{untitled, QStringLiteral("gear-pump.bom — a"), QStringLiteral("gear-pump.bom — b")}));
}

// All the paths share one depth, the smallest at which the suffixes differ. In the third case b
// alone would be unique, yet it becomes y/b because the two folders named a need a second level.
// Suffixes come back in the order of the paths.
TEST(ProjectWindowTitles, FolderSuffixesAreTheFewestTrailingFoldersThatDiffer)
{
    using project_window_titles::FolderSuffixes;
    const struct {
        QStringList paths;
        QStringList suffixes;
    } cases[] = {
        {{"/w/a/p.bom", "/w/b/p.bom"}, {"a", "b"}},
        {{"/x/a/p.bom", "/y/a/p.bom"}, {"x/a", "y/a"}},
        {{"/x/a/p.bom", "/y/a/p.bom", "/y/b/p.bom"}, {"x/a", "y/a", "y/b"}},
        // A project never saved has no folder.
        {{"/w/a/p.bom", ""}, {"a", ""}},
        {{"/a/p.bom", "/a/b/p.bom"}, {"a", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderSuffixes(c.paths), c.suffixes) << c.paths.join(u' ').toStdString();
}
