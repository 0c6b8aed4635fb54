/*
 * Drives the report-output dialog by clicking its real buttons, then checks what came out of it:
 * workbooks on disk, prompts, opened folders and output records. The fixture fills a ReportSource
 * with pointers to grids it owns and to its own list of written paths, and each dialog is opened
 * on that source. The desktop, prompt and output recorders are not handed to the dialog; they take
 * effect by existing beside it. The closing tests run the whole command from a document and pair
 * tab names with grids.
 */
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/testing/RecordedDesktop.h"
#include "app/testing/ScriptedPrompts.h"
#include "app/views/CTableOutputDlg.h"
#include "app/views/ReportOutputCommand.h"
#include "app/views/tests/ReportTestSupport.h"
#include "core/model/CDrawingDoc.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kProduct = QStringLiteral("产品结构树");

// Keeps alive what an open dialog refers to. source holds raw pointers to the two grids and to
// written, so a test must hold its dialog as a local, which is gone before these members are.
class TableOutputDialog : public ::testing::Test {
protected:
    // The member initializers have already run when this body starts, so the grids exist and
    // folder has its path.
    TableOutputDialog()
    {
        source.documentTitle = "工程";
        source.firstDrawingPath = folder.path() + "/drawings/a.dwg";
        // The last two tabs share one grid, so they differ in name and not in content.
        source.tables = {{kProduct, product.get()}, {"标准件", bom.get()}, {"外购件", bom.get()}};
        source.activeTable = "标准件";
        source.writtenWorkbooks = &written;
        // Kept in a flag because ASSERT_TRUE contains a return and does not compile in a
        // constructor; a test can assert it later.
        ok = QDir(folder.path()).mkdir("drawings");
    }

    // Changes to source must be made before this call. The dialog is shown without a modal loop,
    // so the test goes on at once and can check afterwards whether it is still visible.
    std::unique_ptr<CTableOutputDlg> Open(ReportOrigin origin)
    {
        auto dialog = std::make_unique<CTableOutputDlg>(nullptr, origin, source);
        dialog->show();
        return dialog;
    }
    static QStringList Items(const CTableOutputDlg& dialog)
    {
        QStringList texts;
        for (int row = 0; row < dialog.TableList()->rowCount(); ++row)
            texts << dialog.TableList()->item(row, 0)->text();
        return texts;
    }
    // Ends with a slash, the form the folder box holds. Where a folder goes to the desktop the
    // slash is gone, hence chopped(1) in those checks.
    QString Drawings() const { return folder.path() + "/drawings/"; }

    QTemporaryDir folder;
    std::unique_ptr<CTreeGridCtrl> product = MakeProductGrid();
    std::unique_ptr<CTreeGridCtrl> bom = MakeBomGrid();
    ReportSource source;
    QStringList written;
    RecordedDesktop desktop;
    ScriptedPrompts prompts;
    RecordingOutput output;
    bool ok = false;
};

// The picture is written to $QD_REPORT_DIALOG_PICTURE when set, for a look by eye.
TEST_F(TableOutputDialog, ShowsTheTabsAndTheOptions)
{
    ASSERT_TRUE(ok);
    auto dialog = Open(ReportOrigin::MainFrame);
    EXPECT_EQ(dialog->windowTitle(), "报表输出");
    EXPECT_EQ(dialog->TableList()->horizontalHeaderItem(0)->text(), "待输出表单：");
    EXPECT_EQ(Items(*dialog), (QStringList{kProduct, "标准件", "外购件"}));
    EXPECT_EQ(dialog->CheckAllButton()->text(), "全选");
    EXPECT_EQ(dialog->ClearAllButton()->text(), "取消全选");
    EXPECT_EQ(dialog->OneWorkbookButton()->text(), "输出一个文件");
    EXPECT_EQ(dialog->PerTableButton()->text(), "每表单一个文件");
    EXPECT_TRUE(dialog->OneWorkbookButton()->isChecked());
    EXPECT_FALSE(dialog->PerTableButton()->isChecked());
    EXPECT_EQ(dialog->BrowseButton()->text(), "浏览...");
    EXPECT_EQ(dialog->OkButton()->text(), "确定");
    EXPECT_TRUE(dialog->OkButton()->isDefault());
    EXPECT_TRUE(dialog->FolderBox()->isEditable());
    EXPECT_EQ(dialog->FolderBox()->currentText(), Drawings());
    const auto* group = dialog->findChild<QGroupBox*>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "输出选项");
    QStringList labels;
    for (const QLabel* each : dialog->findChildren<QLabel*>())
        labels << each->text();
    EXPECT_TRUE(labels.contains("输出位置："));

    // The list fills its width; nothing is cut off.
    const QImage image = dialog->grab().toImage();
    // The default applies when the variable is unset. If it is set but empty, the path is empty
    // and the save below fails.
    const QString picture = qEnvironmentVariable("QD_REPORT_DIALOG_PICTURE", QDir::temp().filePath("report-dialog.png"));
    EXPECT_TRUE(image.save(picture));
    EXPECT_GE(dialog->TableList()->columnWidth(0), dialog->TableList()->viewport()->width() - 2);
    // The casts give the braced list one element type; the loop cannot deduce it from different
    // button classes.
    for (QWidget* widget : {static_cast<QWidget*>(dialog->OkButton()), static_cast<QWidget*>(dialog->BrowseButton()),
                            static_cast<QWidget*>(dialog->PerTableButton())})
        EXPECT_GE(widget->width(), widget->sizeHint().width()) << widget->metaObject()->className();
}

TEST_F(TableOutputDialog, FirstChecksDependOnWhoRanTheCommand)
{
    const std::pair<ReportOrigin, QStringList> cases[] = {
        {ReportOrigin::MainFrame, {kProduct, "标准件", "外购件"}},
        {ReportOrigin::TableView, {"标准件"}},
        {ReportOrigin::Other, {}},
    };
    // Each origin needs a new dialog, since the first checks are made when it opens.
    for (const auto& [origin, checked] : cases) {
        auto dialog = Open(origin);
        EXPECT_EQ(dialog->CheckedTables(), checked) << static_cast<int>(origin);
    }
    // Starting from the origin with no checks shows that the first button really sets them.
    auto dialog = Open(ReportOrigin::Other);
    QTest::mouseClick(dialog->CheckAllButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->CheckedTables(), (QStringList{kProduct, "标准件", "外购件"}));
    QTest::mouseClick(dialog->ClearAllButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->CheckedTables().isEmpty());
}

TEST_F(TableOutputDialog, DefaultFolderIsTheFirstDrawingsFolder)
{
    // The file name is cut off, the last slash stays and backslashes become slashes. A bare file
    // name leaves an empty folder, while an empty path gives the home folder.
    const std::pair<QString, QString> cases[] = {
        {"/home/u/proj/a.dwg", "/home/u/proj/"},
        {"C:\\proj\\dwg\\a.dwg", "C:/proj/dwg/"},
        {"/a.dwg", "/"},
        {"a.dwg", ""},
        {"", QDir::homePath() + "/"},
    };
    // This folder is the expected text and hides the fixture's temporary folder of the same name.
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(CTableOutputDlg::DefaultFolder(path), folder) << path.toStdString();
}

TEST_F(TableOutputDialog, BrowsingAddsEachFolderOnce)
{
    auto dialog = Open(ReportOrigin::MainFrame);
    const QString chosen = folder.path() + "/out";
    ASSERT_TRUE(QDir().mkdir(chosen));
    // One answer for each click below: a new folder, the same one with a slash, a cancel (null
    // string) and a folder that does not exist. The last one causes the single message and does
    // not become the current text.
    prompts.directoryAnswers = {chosen, chosen + "/", QString(), folder.path() + "/none"};
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(dialog->BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(prompts.fileDialogCaptions, std::vector<QString>(4, "选择EXCEL的导出路径"));
    // Chosen twice, listed once; a cancelled browse changes nothing.
    EXPECT_EQ(dialog->FolderBox()->count(), 2);
    EXPECT_EQ(dialog->FolderBox()->currentText(), chosen + "/");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "failed!");
}

TEST_F(TableOutputDialog, RefusesWithoutTableOrWithABadFolder)
{
    auto dialog = Open(ReportOrigin::Other);
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    // With a table checked, the next two clicks get past the first refusal and reach the folder
    // check.
    dialog->TableList()->item(1, 0)->setCheckState(Qt::Checked);
    // The second text names an existing folder but lacks the closing slash, and that alone is
    // enough to be refused.
    for (const QString& text : {QString(), Drawings().chopped(1)}) {
        dialog->FolderBox()->setEditText(text);
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    }
    ASSERT_EQ(prompts.messages.size(), 3u);
    EXPECT_EQ(prompts.messages[0].text, "没有被选中的表项");
    EXPECT_EQ(prompts.messages[1].text, "路径无效，请重新填写");
    EXPECT_EQ(prompts.messages[2].text, "路径无效，请重新填写");
    EXPECT_TRUE(dialog->isVisible());
    // Rejected is also the result of a dialog that has not ended, so the visibility check above is
    // what proves it is still open.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_TRUE(output.records.empty());
}

TEST_F(TableOutputDialog, WritesOneWorkbookOpensTheFolderAndCloses)
{
    auto dialog = Open(ReportOrigin::MainFrame);
    // Leaves rows 0 and 2 checked, which gives the two sheets expected below.
    dialog->TableList()->item(1, 0)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);

    EXPECT_EQ(written, QStringList{Drawings() + "工程.xlsx"});
    // Reads the file back from disk: the sheets carry the table names, in list order.
    EXPECT_EQ(SheetNames(ReadWorkbook(written[0])), (QStringList{kProduct, "外购件"}));
    EXPECT_EQ(desktop.opened, QStringList{Drawings().chopped(1)});
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(output.Descriptions(), (QStringList{"正在输出报表...", "输出报表完成"}));
    // The opening record has code -1; a report error is recorded with 0, as the failure test
    // shows.
    EXPECT_EQ(output.records[0].code, -1);
    EXPECT_EQ(output.phases, QStringList{"输出进度:"});
    EXPECT_EQ(output.limits, std::vector<int>{1000});
    // Two sheets make 400 + 1200 = 1600.
    EXPECT_EQ(output.steps, 400 + 2 * 600);  // 600 per sheet
    EXPECT_EQ(output.stops, 1);
}

TEST_F(TableOutputDialog, WritesOneWorkbookPerTable)
{
    auto dialog = Open(ReportOrigin::TableView);
    QTest::mouseClick(dialog->PerTableButton(), Qt::LeftButton);
    // Row 1 is already checked at opening and row 0 is ticked later, yet row 0 is written second.
    // The order follows the list from the bottom up, not the time of the ticks.
    dialog->TableList()->item(0, 0)->setCheckState(Qt::Checked);
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    // The tables are written from the last checked to the first.
    EXPECT_EQ(written, (QStringList{Drawings() + "工程(标准件).xlsx", Drawings() + "工程(产品结构树).xlsx"}));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(TableOutputDialog, AFailedReportIsRecordedAndTheDialogStays)
{
    auto wide = MakeReportGrid({"a"});
    // An xlsx sheet holds at most 16384 columns, so this grid is one too wide.
    wide->SetColumnCount(16385);
    AddReportRow(*wide, TVI_ROOT, {"x"});
    // The good table comes first, so the failure strikes after it in the list, and still no file
    // may be left in the folder.
    source.tables = {{kProduct, product.get()}, {"wide", wide.get()}};
    auto dialog = Open(ReportOrigin::MainFrame);
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_TRUE(QDir(Drawings()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    // The two records are the start and the error; no completion record follows.
    ASSERT_EQ(output.records.size(), 2u);
    EXPECT_EQ(output.records[1].code, 0);
    EXPECT_EQ(output.records[1].description, "输出遇到错误！");
    EXPECT_TRUE(output.records[1].userMessage1.contains("wide"));
    // The progress must be stopped on the error path as well as after success.
    EXPECT_EQ(output.stops, 1);

    // Nothing is left running: the report can be written again, here without the failing table.
    dialog->TableList()->item(1, 0)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_EQ(written, QStringList{Drawings() + "工程.xlsx"});
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(TableOutputDialog, AFileThatCannotBeCreatedClosesTheDialog)
{
    auto dialog = Open(ReportOrigin::MainFrame);
    // The text ends with a slash, so it passes the check made on OK, and the failure comes when
    // the file is created. Unlike a report error, this one ends the dialog, and the folder still
    // goes to the desktop.
    dialog->FolderBox()->setEditText(folder.path() + "/missing/");
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Couldn't create the file!");
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(desktop.opened, QStringList{folder.path() + "/missing"});
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(TableOutputDialog, TheCommandWritesTheDocumentsReport)
{
    CQuorelDelvanDoc document;
    document.SetTitle("装配");
    auto drawing = std::make_unique<CDrawingDoc>();
    drawing->SetFileName(Drawings() + "a.dwg");
    document.GetProject().m_cDrawingDocs.push_back(std::move(drawing));
    // The title and the path of the first drawing come from the document; the test fills in the
    // tables and the active tab itself.
    ReportSource fromDocument = ReportSourceOf(document);
    EXPECT_EQ(fromDocument.documentTitle, "装配");
    EXPECT_EQ(fromDocument.firstDrawingPath, Drawings() + "a.dwg");
    fromDocument.tables = source.tables;
    fromDocument.activeTable = "标准件";

    QStringList checked;
    // Runs in place of the user while the command shows its dialog, and its return value becomes
    // the dialog's answer. The cast to a reference throws if another kind of dialog appears.
    // checked is captured by reference, so it is declared outside.
    prompts.dialogAnswers.push_back([&](QDialog& dialog) {
        auto& report = dynamic_cast<CTableOutputDlg&>(dialog);
        checked = report.CheckedTables();
        QTest::mouseClick(report.OkButton(), Qt::LeftButton);
        return report.result();
    });
    EXPECT_EQ(RunReportOutput(nullptr, ReportOrigin::TableView, fromDocument), QDialog::Accepted);
    EXPECT_EQ(prompts.dialogTitles, std::vector<QString>{"报表输出"});
    EXPECT_EQ(checked, QStringList{"标准件"});
    // The document keeps the workbook for packaging.
    EXPECT_EQ(document.m_cWrittenWorkbooks, QStringList{Drawings() + "装配.xlsx"});
    EXPECT_EQ(desktop.opened, QStringList{Drawings().chopped(1)});
}

TEST(ReportTablesFromTabs, FindsEachTabsGrid)
{
    const auto product = MakeProductGrid();
    const auto bom = MakeBomGrid();
    // The lookup knows one name. The first tab's grid therefore comes from the second argument,
    // and a tab without a grid keeps its place and name with a null source.
    const auto tables = ReportTablesFromTabs({"产品结构树", "标准件", "外购件"}, product.get(),
                                             [&](const QString& name) { return name == "标准件" ? bom.get() : nullptr; });
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_EQ(tables[0].source, product.get());
    EXPECT_EQ(tables[1].source, bom.get());
    EXPECT_EQ(tables[2].source, nullptr);
    EXPECT_EQ(tables[2].name, "外购件");
}

} // namespace
