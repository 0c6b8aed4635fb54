// A user's day with the program, through its real main window offscreen: a new project; the
// example drawings and the GB sample drawings added through the add-drawings dialog; the batch
// waited for; the product structure holds the assemblies over their parts with their title-block
// values; saved, closed and reopened with the same tree; a spreadsheet report that openpyxl reads;
// a package that unpacks in a fresh folder into a project that finds all its drawings; a changed
// extraction setting that extracts the drawings again. Every step checks what it left behind.
#include "app/settings/CAllsetTabCtrl.h"
#include "app/settings/CBomAllSettingDlg.h"
#include "app/settings/CBomSettingDlg.h"
#include "app/settings/CCustomTabCtrl.h"
#include "app/settings/CDrawingSetDlg.h"
#include "app/settings/tests/TablePageDriver.h"
#include "app/shell/CAddFileDialog.h"
#include "app/shell/CProjectPackagingDlg.h"
#include "app/shell/CommandIds.h"
#include "app/shell/ProductStructureViewInterface.h"
#include "app/shell/tests/FrameTestSupport.h"
#include "app/views/CQuorelDelvanView.h"
#include "app/views/CTableOutputDlg.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CQuorelTable.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CProductStructureNode.h"
#include "core/model/CProductUnit.h"
#include "core/model/CViewPort.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDwgSettingConfig.h"
#include "dwg/CDWGViewPort.h"
#include "platform/testing/TestSupport.h"

#include <QComboBox>
#include <QListWidget>
#include <QTabBar>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace frametest;

namespace {

QString ExamplesFolder()
{
    return QStringLiteral(QD_SOURCE_DIR "/examples");
}

const QStringList kExampleDrawings = {"gear-pump-assembly.dxf", "pump-body.dxf", "pump-cover.dxf"};
const QStringList kGbDrawings = {"assembly_a3_r2000_gbk.dxf", "part_a4_2018.dxf", "three_sheets_r2000_gbk.dxf",
                                 "fixture_blocks_2010.dxf"};

// The tree of the product structure, one line per node in depth-first order, indented by level.
QStringList Tree(const CProductStructure& structure)
{
    QStringList lines;
    std::function<void(const CProductStructureNode*, int)> walk = [&](const CProductStructureNode* node, int level) {
        for (const CProductStructureNode* child = node->m_pFirstChild; child; child = child->m_pNextCousin) {
            lines << QString(level * 2, u' ') + (child->m_pUnit ? child->m_pUnit->m_strKey : QStringLiteral("?"));
            walk(child, level + 1);
        }
    };
    walk(&structure.m_cRootNode, 0);
    return lines;
}

QStringList ChildKeys(const CProductStructureNode* node)
{
    QStringList keys;
    for (const CProductStructureNode* child = node->m_pFirstChild; child; child = child->m_pNextCousin)
        keys << (child->m_pUnit ? child->m_pUnit->m_strKey : QString());
    return keys;
}

// A value of a table the sheet's extraction found; empty when there is none.
QString TableValue(const CDrawingWindow* window, const QString& table, const QString& field, std::size_t row = 0)
{
    const CQuorelTable* found = window && window->GetViewPort() ? window->GetViewPort()->GetQuorelTableFromName(table) : nullptr;
    if (!found || row >= found->Records.size())
        return QString();
    const int index = found->Prototype.GetFieldIndex(field);
    const auto* value = index >= 0 ? found->Records[row].ValueAt(index) : nullptr;
    return value ? value->ToString() : QString();
}

bool RunProgram(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return false;
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

class EndToEnd : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        m_savedDwgSettings = DWGUserPreference::m_cDwgSettingConfig;
        // The pump cover's sheet is on a paper layout: frames are looked for in both spaces.
        DWGUserPreference::m_cDwgSettingConfig.SpaceToPrint = 3;
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        DWGUserPreference::m_cDwgSettingConfig = m_savedDwgSettings;
    }

    // The add-drawings command, with the files chosen in its dialog.
    void AddThroughTheDialog(const QString& folder, const QStringList& names)
    {
        QString quoted;
        for (const QString& name : names)
            quoted += QStringLiteral("\"%1\" ").arg(name);
        prompts.dialogAnswers.push_back([folder, quoted](QDialog& dialog) {
            auto& files = dynamic_cast<CAddFileDialog&>(dialog);
            files.setDirectory(folder);
            files.selectFile(quoted.trimmed());
            return int(QDialog::Accepted);
        });
        Action(ID_ADD_DRAWINGS)->trigger();
    }

    CProductStructureNode* Node(const QString& key) const
    {
        return Doc()->GetProject().m_pProductStructure->FindNode(nullptr, key, 1, 1);
    }

    CDrawingWindow* Sheet(const QString& key) const
    {
        CProductStructureNode* node = Node(key);
        return node ? node->GetDesignArchive() : nullptr;
    }

    QStringList ErrorLines() const
    {
        QStringList errors;
        for (const QString& line : OutputLines())
            if (line.startsWith(u'E') || line.contains(QStringLiteral("文件加载失败")))
                errors << line;
        return errors;
    }

    CDwgSettingConfig m_savedDwgSettings;
};

} // namespace

TEST_F(EndToEnd, AUsersDayFromANewProjectToItsPackage)
{
    QD_REQUIRE_SHARED_DATA();
    const QString gbFolder = platform::testing::SharedDataDir() + QStringLiteral("/drawings/gb");
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    Start();
    CMainFrame& frame = Frame();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

    // ---- A new project.
    Action(ID_FILE_NEW)->trigger();
    ASSERT_TRUE(Doc());
    EXPECT_EQ(m_app->Documents()->Documents().size(), 2u);
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("无标题2"));
    EXPECT_TRUE(Doc()->GetProject().m_cDrawingDocs.empty());
    if (CDwgSettingConfig* own = CDwgSettingConfig::OfProject(&Doc()->GetProject()))
        own->SpaceToPrint = 3;

    // ---- The example drawings and the GB samples, chosen in the add-drawings dialog.
    AddThroughTheDialog(ExamplesFolder(), kExampleDrawings);
    ASSERT_TRUE(WaitForBatch());
    AddThroughTheDialog(gbFolder, kGbDrawings);
    ASSERT_TRUE(WaitForBatch());
    CInfoDelvanProject& project = Doc()->GetProject();
    ASSERT_EQ(project.m_cDrawingDocs.size(), 7u);
    // One sheet each for the examples (the cover's on its paper layout); six for the samples.
    ASSERT_EQ(project.m_cDrawingWindows.size(), 9u);
    EXPECT_TRUE(ErrorLines().isEmpty()) << ErrorLines().join(u'\n').toStdString();
    for (const QString& name : kExampleDrawings)
        EXPECT_TRUE(OutputLines().contains(QDir(ExamplesFolder()).filePath(name) + QStringLiteral(":   图纸信息提取成功")))
            << name.toStdString();
    SaveScreenshot(frame, QStringLiteral("end-to-end-added.png"));

    // ---- The product structure: each assembly over the parts of its detail list.
    const CProductStructure& structure = *project.m_pProductStructure;
    CProductStructureNode* pump = Node(QStringLiteral("EX-200-00"));
    CProductStructureNode* reducer = Node(QStringLiteral("QD-100-00"));
    ASSERT_TRUE(pump);
    ASSERT_TRUE(reducer);
    EXPECT_EQ(pump->m_pParent, &structure.m_cRootNode);
    EXPECT_EQ(ChildKeys(pump), (QStringList{"EX-200-01", "EX-200-02", "EX-200-03", "GB/T 70.1-2008", "GB/T 119.1-2000"}));
    EXPECT_EQ(ChildKeys(reducer), (QStringList{"QD-100-01", "QD-100-02", "GB/T 5782-2000", "QD-100-03", "GB/T 276-1994"}));
    // The title-block values of the sheets, the paper layout's among them.
    struct TitleCase {
        const char* key;
        const char* name;
        const char* material;
        const char* weight;
        const char* layout;
    };
    const TitleCase titles[] = {
        {"EX-200-00", "齿轮泵", "", "6.2", "Model"},
        {"EX-200-01", "泵体", "HT200", "3.2", "Model"},
        {"EX-200-02", "泵盖", "HT200", "1.1", "Layout1"},
        {"QD-100-00", "减速器", "", "45.6", "Model"},
    };
    for (const TitleCase& c : titles) {
        const CDrawingWindow* sheet = Sheet(QString::fromUtf8(c.key));
        ASSERT_TRUE(sheet) << c.key;
        EXPECT_EQ(TableValue(sheet, "标题栏", "名称"), QString::fromUtf8(c.name)) << c.key;
        EXPECT_EQ(TableValue(sheet, "标题栏", "材料"), QString::fromUtf8(c.material)) << c.key;
        EXPECT_EQ(TableValue(sheet, "标题栏", "重量"), QString::fromUtf8(c.weight)) << c.key;
        const auto* viewport = dynamic_cast<const CDWGViewPort*>(sheet->GetViewPort());
        ASSERT_TRUE(viewport && viewport->GetLayout()) << c.key;
        EXPECT_EQ(viewport->GetLayout()->layoutName, QString::fromUtf8(c.layout)) << c.key;
    }
    EXPECT_EQ(TableValue(Sheet("EX-200-00"), "明细表", "名称", 2), QStringLiteral("主动齿轮轴"));
    // PLACE FOR the product-structure view's columns (title-block fields as columns of its tree
    // grid), once the view is built: the grid's row of EX-200-01 shows 泵体 and HT200.

    // PLACE FOR the materials BOM, once the summary-BOM views are built: the "材料清单" tab
    // (menu item of its definition) sums the materials of both assemblies' detail lists. Its
    // built-in definition sums [重量]*[数量], a column the built-in detail list does not extract:
    // until the weight column is added (the last step below), the BOM can only report that.

    // ---- Saved, closed and reopened: the same tree.
    const QStringList tree = Tree(structure);
    const QString saved = QDir(work.path()).filePath(QStringLiteral("day.bom"));
    prompts.fileAnswers.push_back({saved});
    Action(ID_FILE_SAVE)->trigger();
    ASSERT_TRUE(QFileInfo(saved).isFile());
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("day.bom"));
    Action(ID_FILE_CLOSE)->trigger();
    ASSERT_EQ(m_app->Documents()->Documents().size(), 1u);
    prompts.fileAnswers.push_back({saved});
    Action(ID_FILE_OPEN)->trigger();
    ASSERT_TRUE(Doc());
    ASSERT_EQ(Doc()->GetPathName(), saved);
    EXPECT_EQ(Tree(*Doc()->GetProject().m_pProductStructure), tree);
    EXPECT_EQ(Doc()->GetProject().m_cDrawingWindows.size(), 9u);
    EXPECT_EQ(TableValue(Sheet("EX-200-02"), "标题栏", "材料"), QStringLiteral("HT200"));
    EXPECT_TRUE(ErrorLines().isEmpty()) << ErrorLines().join(u'\n').toStdString();

    // ---- The print mode of a PDF batch: every sheet on a paper of its own. The sheets checked in
    // the product structure go to the batch; with none checked, all of them.
    const auto* structureView = dynamic_cast<ProductStructureViewInterface*>(Doc()->GetProductStructureView());
    if (!structureView || structureView->CheckedDesignWindows().empty())
        for (const auto& window : Doc()->GetProject().m_cDrawingWindows)
            Doc()->m_cSheetList.push_back(window.get());
    Action(ID_BATCH_PDF)->trigger();
    ASSERT_TRUE(frame.IsPrintModeShown());
    EXPECT_EQ(Doc()->m_cSheets.size(), 9u);
    SaveScreenshot(frame, QStringLiteral("end-to-end-print-mode.png"));
    Action(ID_CLOSE_PRINT_MODE)->trigger();
    EXPECT_FALSE(frame.IsPrintModeShown());

    // PLACE FOR batch PDF, once the output jobs are built: one file per sheet named by the
    // title-block pattern, pdfinfo gives each its sheet's page size (A3 420 x 297 mm ...).
    // PLACE FOR batch PLT, once the output jobs are built: hp2xx reads every file.

    // ---- A spreadsheet report of the tabs, read back by openpyxl.
    const QString reports = QDir(work.path()).filePath(QStringLiteral("reports"));
    ASSERT_TRUE(QDir().mkpath(reports));
    prompts.dialogAnswers.push_back([&reports](QDialog& dialog) {
        auto& output = dynamic_cast<CTableOutputDlg&>(dialog);
        output.FolderBox()->setEditText(reports + u'/');
        QTest::mouseClick(output.OkButton(), Qt::LeftButton);
        return dialog.result();
    });
    Action(ID_REPORT_OUTPUT)->trigger();
    const QStringList workbooks = QDir(reports).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
    ASSERT_EQ(workbooks.size(), 1) << OutputLines().join(u'\n').toStdString();
    QString sheets;
    ASSERT_TRUE(RunProgram(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"),
                     QStringLiteral("import openpyxl,sys; b=openpyxl.load_workbook(sys.argv[1]); "
                                    "print('|'.join(b.sheetnames)); "
                                    "print(sum(1 for s in b.worksheets for r in s.iter_rows(values_only=True) "
                                    "if any(v is not None for v in r)))"),
                     QDir(reports).filePath(workbooks.front())},
                    &sheets))
        << sheets.toStdString();
    EXPECT_TRUE(sheets.section(u'\n', 0, 0).contains(QStringLiteral("产品结构树"))) << sheets.toStdString();
    // PLACE FOR the report's rows, once the product-structure view fills its grid: the sheet
    // "产品结构树" lists EX-200-00 over EX-200-01 with their names.

    // ---- A package, unpacked in a fresh folder: the project there finds all its drawings.
    const QString archive = QDir(work.path()).filePath(QStringLiteral("delivery.zip"));
    prompts.fileAnswers.push_back({archive});
    prompts.dialogAnswers.push_back([](QDialog& dialog) {
        auto& packaging = dynamic_cast<CProjectPackagingDlg&>(dialog);
        packaging.DescriptionEdit()->setPlainText(QStringLiteral("齿轮泵与减速器"));
        QTest::mouseClick(packaging.OkButton(), Qt::LeftButton);
        return dialog.result();
    });
    Action(ID_PROJECT_PACKAGING)->trigger();
    ASSERT_TRUE(QFileInfo(archive).isFile()) << OutputLines().join(u'\n').toStdString();
    QTemporaryDir fresh;
    ASSERT_TRUE(RunProgram(QStringLiteral("unzip"), {QStringLiteral("-q"), archive, QStringLiteral("-d"), fresh.path()}));
    const QString unpacked = QDir(fresh.path()).filePath(QStringLiteral("delivery/day.bom"));
    ASSERT_TRUE(QFileInfo(unpacked).isFile());
    const auto before = OutputLines().size();
    prompts.fileAnswers.push_back({unpacked});
    Action(ID_FILE_OPEN)->trigger();
    ASSERT_EQ(QDir::cleanPath(Doc()->GetPathName()), QDir::cleanPath(unpacked));
    const CInfoDelvanProject& delivered = Doc()->GetProject();
    ASSERT_EQ(delivered.m_cDrawingDocs.size(), 7u);
    for (const auto& drawing : delivered.m_cDrawingDocs) {
        EXPECT_TRUE(drawing->GetFileName().startsWith(QDir(fresh.path()).filePath(QStringLiteral("delivery/Drawing/"))))
            << drawing->GetFileName().toStdString();
        const auto* dwg = dynamic_cast<const CDWGDrawingDoc*>(drawing.get());
        EXPECT_TRUE(dwg && dwg->GetDatabase()) << "read from " << drawing->GetFileName().toStdString();
    }
    EXPECT_EQ(Tree(*delivered.m_pProductStructure), tree);
    EXPECT_TRUE(OutputLines().mid(before).filter(QStringLiteral("文件加载失败")).isEmpty())
        << OutputLines().mid(before).join(u'\n').toStdString();

    // ---- A changed extraction setting, made as a user makes it: the settings command opens the
    // set manager; "modify" opens the set's settings, where the detail list gains its weight
    // column; OK saves the set, and the manager's OK applies it to the open project, which
    // extracts every drawing again.
    const QString set = Doc()->GetProject().m_strIndustryName;
    EXPECT_EQ(TableValue(Sheet("EX-200-00"), "明细表", "重量"), QString()) << "not extracted before";
    prompts.dialogAnswers.push_back([&set](QDialog& dialog) {
        auto& manager = dynamic_cast<CBomSettingDlg&>(dialog);
        const QList<QListWidgetItem*> entries = manager.ConfigList()->findItems(set, Qt::MatchExactly);
        EXPECT_EQ(entries.size(), 1);
        if (!entries.isEmpty())
            manager.ConfigList()->setCurrentItem(entries.front());
        QTest::mouseClick(manager.Button(CBomSettingDlg::IDC_MODIFY), Qt::LeftButton);
        manager.OnOKClicked();
        return manager.result();
    });
    prompts.dialogAnswers.push_back([](QDialog& dialog) {
        auto& settings = dynamic_cast<CBomAllSettingDlg&>(dialog);
        settings.resize(1100, 760);
        settings.show();
        QTabBar* pages = settings.TabCtrl()->tabBar();
        QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(1).center());
        QApplication::processEvents();
        QTabBar* tables = settings.ExtractionPage()->TabCtrl()->tabBar();
        EXPECT_EQ(tables->tabText(1), QStringLiteral("明细表"));
        QTest::mouseClick(tables, Qt::LeftButton, {}, tables->tabRect(1).center());
        QApplication::processEvents();
        CTableSetDlg* details = settings.ExtractionPage()->TabCtrl()->ActiveTablePage();
        EXPECT_TRUE(details);
        if (!details)
            return int(QDialog::Rejected);
        const int last = details->FieldGrid()->rowCount() - 1;
        settingstest::ChooseName(*details, last, QStringLiteral("重量"));
        settingstest::EditCell(*details, last, 3, QStringLiteral("-42"));
        settingstest::EditCell(*details, last, 4, QStringLiteral("-20"));
        settings.accept();
        return settings.result();
    });
    // The projects the changed set applies to: the active one, as offered.
    prompts.dialogAnswers.push_back([](QDialog& dialog) {
        dialog.accept();
        return dialog.result();
    });
    const auto beforeAgain = OutputLines().size();
    Action(ID_SETTINGS)->trigger();
    EXPECT_TRUE(prompts.dialogAnswers.empty()) << "the manager, the settings and the projects to apply to were shown";
    const QStringList again = OutputLines().mid(beforeAgain);
    EXPECT_TRUE(again.contains(QStringLiteral("信息提取配置被更新"))) << again.join(u'\n').toStdString();
    EXPECT_EQ(again.filter(QStringLiteral("图纸信息提取成功")).size(), 7) << again.join(u'\n').toStdString();
    EXPECT_EQ(TableValue(Sheet("EX-200-00"), "明细表", "重量", 0), QStringLiteral("3.2"));
    EXPECT_EQ(TableValue(Sheet("QD-100-00"), "明细表", "重量", 0), QStringLiteral("12.5"));
    EXPECT_EQ(Tree(*Doc()->GetProject().m_pProductStructure), tree) << "the same structure after extracting again";
    EXPECT_TRUE(Doc()->IsModified());
    SaveScreenshot(frame, QStringLiteral("end-to-end-reextracted.png"));
}
