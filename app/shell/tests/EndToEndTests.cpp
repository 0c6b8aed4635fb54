// A user's day with the program, through its real main window offscreen: a new project; the
// example drawings and the GB sample drawings added through the add-drawings dialog; the batch
// waited for; the product structure holds the assemblies over their parts with their title-block
// values, and the product-structure view shows them as the columns of its tree; saved, closed and
// reopened with the same tree; a batch PDF (a file per sheet, named by its title block, pages as
// pdfinfo reads them) and a batch PLT (files hp2xx reads); a spreadsheet report whose rows openpyxl
// reads; a package that unpacks in a fresh folder into a project that finds all its drawings; a
// changed extraction setting that extracts the drawings again; a materials BOM over the checked
// assemblies that sums the weights the changed setting brought. Every step checks what it left
// behind.
#include "app/settings/CAllsetTabCtrl.h"
#include "app/settings/CBomAllSettingDlg.h"
#include "app/settings/CBomSettingDlg.h"
#include "app/settings/CCustomTabCtrl.h"
#include "app/settings/CDrawingSetDlg.h"
#include "app/settings/tests/TablePageDriver.h"
#include "app/shell/CAddFileDialog.h"
#include "app/shell/CGeneralProperViewBar.h"
#include "app/shell/PropertyGrid.h"
#include "app/shell/CProjectPackagingDlg.h"
#include "app/shell/CommandIds.h"
#include "app/shell/ProductStructureViewInterface.h"
#include "app/shell/tests/FrameTestSupport.h"
#include "app/views/CProductStructureView.h"
#include "app/views/CQuorelDelvanView.h"
#include "app/views/CTreeGridCtrl.h"
#include "app/views/CUserBomView.h"
#include "app/views/tests/structure/TableViewTestSupport.h"
#include "app/views/CTableOutputDlg.h"
#include "app/testing/FakePrinterSystem.h"
#include "app/testing/PdfTools.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/extraction/CBOMConfig.h"
#include "core/extraction/CBOMTable.h"
#include "core/extraction/CSubtotal.h"
#include "core/extraction/CBomDefine.h"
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
#include <QMenu>
#include <QMenuBar>
#include <QImage>
#include <QListWidget>
#include <QTabBar>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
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

// Where the product-structure view's grid shows the title-block fields.
struct GridColumns {
    explicit GridColumns(const CTreeGridCtrl& grid)
    {
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            headers << grid.GetItemText(0, col);
    }
    QStringList headers;
    int code = 1;
    int name = 2;
    int material = 3;
    int weight = 4;
};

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
        // Frames are looked for in model and paper space: the paper layouts hold none.
        DWGUserPreference::m_cDwgSettingConfig.SpaceToPrint = 3;
        m_printers.AddPrinter(QStringLiteral("Plotter")).description.maxExtent = QSize(9144, 20000);
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        DWGUserPreference::m_cDwgSettingConfig = m_savedDwgSettings;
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

    // Runs the output of the print mode ("输出") to its end.
    bool RunOutput()
    {
        Frame().UpdateCommandStates();
        if (!Action(ID_FILE_PRINT)->isEnabled())
            return false;
        Action(ID_FILE_PRINT)->trigger();
        SheetViewInterface* sheet = Frame().GetActivePrintView();
        return sheet && RunUntil([sheet] { return !sheet->IsOutputRunning(); });
    }

    CDwgSettingConfig m_savedDwgSettings;
    // A plotter for the PLT batch; it takes papers up to 914 mm across.
    FakePrinterSystem m_printers;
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
    ASSERT_TRUE(AddThroughTheDialog(ExamplesFolder(), kExampleDrawings));
    ASSERT_TRUE(AddThroughTheDialog(gbFolder, kGbDrawings));
    CInfoDelvanProject& project = Doc()->GetProject();
    ASSERT_EQ(project.m_cDrawingDocs.size(), 7u);
    // One sheet each for the examples; six for the samples.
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
    // The title-block values of the sheets, and the layouts they were found on.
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
        {"EX-200-02", "泵盖", "HT200", "1.1", "Model"},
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

    // ---- The product-structure view: the tree grid shows the assemblies over their parts, the
    // title-block fields as its columns.
    auto* structureView = dynamic_cast<CProductStructureView*>(Doc()->GetProductStructureView());
    ASSERT_TRUE(structureView);
    EXPECT_EQ(frame.GetActiveView(), structureView);
    const CTreeGridCtrl& grid = *structureView->Grid();
    const GridColumns columns(grid);
    ASSERT_EQ(columns.headers.mid(1, 5), (QStringList{"代号", "名称", "材料", "重量", "比例"}));
    // Sorted by the drawing number, highest first.
    const QStringList gridOutline = tableviewtest::Outline(grid, columns.code);
    EXPECT_EQ(gridOutline,
              (QStringList{"QD-200-00", "  QD-200-03", "  QD-200-02", "  QD-200-01", "  GB/T 70.1-2008", "QD-100-04",
                           "QD-100-00", "  QD-100-03", "  QD-100-02", "  QD-100-01", "  GB/T 5782-2000",
                           "  GB/T 276-1994", "EX-200-00", "  GB/T 119.1-2000", "  GB/T 70.1-2008", "  EX-200-03",
                           "  EX-200-02", "  EX-200-01"}));
    const struct {
        const char* code;
        const char* name;
        const char* material;
        const char* weight;
    } rows[] = {
        {"EX-200-00", "齿轮泵", "", "6.2"},
        {"EX-200-01", "泵体", "HT200", "3.2"},
        {"EX-200-02", "泵盖", "HT200", "1.1"},
        {"QD-100-00", "减速器", "", "45.6"},
    };
    for (const auto& row : rows) {
        const int at = tableviewtest::RowOf(grid, columns.code, QString::fromUtf8(row.code));
        ASSERT_GT(at, 0) << row.code;
        EXPECT_EQ(grid.GetItemText(at, columns.name), QString::fromUtf8(row.name)) << row.code;
        EXPECT_EQ(grid.GetItemText(at, columns.material), QString::fromUtf8(row.material)) << row.code;
        EXPECT_EQ(grid.GetItemText(at, columns.weight), QString::fromUtf8(row.weight)) << row.code;
    }

    // The materials BOM comes last: its built-in definition sums [重量]*[数量], a column the
    // built-in detail list does not extract until the changed setting below adds it.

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
    // The reopened project's view shows the same rows at once.
    auto* reopenedStructure = dynamic_cast<CProductStructureView*>(Doc()->GetProductStructureView());
    ASSERT_TRUE(reopenedStructure);
    EXPECT_EQ(tableviewtest::Outline(*reopenedStructure->Grid(), columns.code), gridOutline);
    // A click on a part: the node-properties pane shows its title block.
    CTreeGridCtrl& reopenedRows = *reopenedStructure->Grid();
    const int body = tableviewtest::RowOf(reopenedRows, columns.code, QStringLiteral("EX-200-01"));
    ASSERT_GT(body, 0);
    reopenedRows.EnsureVisible(body, columns.name);
    tableviewtest::ClickAt(reopenedRows, tableviewtest::CellCentre(reopenedRows, body, columns.name));
    ASSERT_TRUE(frame.NodePropertiesPane());
    const PropertyGrid& properties = *frame.NodePropertiesPane()->Grid();
    QStringList titleBlock;
    for (int item = CGeneralProperViewBar::PROP_TITLE_FIRST; properties.HasItem(item); ++item)
        titleBlock << properties.Name(item) + u'=' + properties.Value(item);
    EXPECT_TRUE(titleBlock.contains(QStringLiteral("名称=泵体"))) << titleBlock.join(u' ').toStdString();
    EXPECT_TRUE(titleBlock.contains(QStringLiteral("材料=HT200"))) << titleBlock.join(u' ').toStdString();
    EXPECT_EQ(Doc()->GetProject().m_cDrawingWindows.size(), 9u);
    EXPECT_EQ(TableValue(Sheet("EX-200-02"), "标题栏", "材料"), QStringLiteral("HT200"));
    EXPECT_TRUE(ErrorLines().isEmpty()) << ErrorLines().join(u'\n').toStdString();

    // ---- The print mode of a PDF batch: every sheet on a paper of its own. The sheets checked in
    // the product structure go to the batch; with none checked, all of them.
    const auto* reopenedView = dynamic_cast<ProductStructureViewInterface*>(Doc()->GetProductStructureView());
    if (!reopenedView || reopenedView->CheckedDesignWindows().empty())
        for (const auto& window : Doc()->GetProject().m_cDrawingWindows)
            Doc()->m_cSheetList.push_back(window.get());
    // One PDF file per sheet in a folder of its own, named by the sheet's title block.
    const QString pdfFolder = QDir(work.path()).filePath(QStringLiteral("pdf"));
    CPdfConvertConfig& pdf = *Doc()->GetProject().m_pPdfConvertConfig;
    pdf.TaskToPDFOption = 0;
    pdf.PDFFilePathOption = 1;
    pdf.PDFFilePath = pdfFolder;
    pdf.IndividualPDFFileName = QStringLiteral("[代号] [名称]");
    pdf.AutoOpenPDFFilePath = 1;
    Action(ID_BATCH_PDF)->trigger();
    ASSERT_TRUE(frame.IsPrintModeShown());
    EXPECT_EQ(Doc()->m_cSheets.size(), 9u);
    SaveScreenshot(frame, QStringLiteral("end-to-end-print-mode.png"));

    // ---- Batch PDF: "输出" writes the files; pdfinfo reads each with its sheet's paper.
    desktop.opened.clear();
    ASSERT_TRUE(RunOutput());
    // Each page is the sheet's paper with the PDF settings' margin (1 mm) around it.
    constexpr double kPointsPerMm = 72.0 / 25.4;
    const double marginsAcross = (pdf.LMargin + pdf.RMargin) / 10.0;
    const double marginsDown = (pdf.TMargin + pdf.BMargin) / 10.0;
    const struct {
        const char* file;
        double widthMm;
        double heightMm;
    } pdfs[] = {
        {"EX-200-00 齿轮泵.pdf", 420, 297}, {"EX-200-01 泵体.pdf", 420, 297}, {"EX-200-02 泵盖.pdf", 420, 297},
        {"QD-100-00 减速器.pdf", 420, 297}, {"QD-100-01 箱体.pdf", 420, 297}, {"QD-100-02 箱盖.pdf", 594, 420},
        {"QD-100-03 输入轴.pdf", 210, 297}, {"QD-100-04 端盖.pdf", 210, 297}, {"QD-200-00 夹具.pdf", 420, 297},
    };
    const QStringList written = QDir(pdfFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    ASSERT_EQ(written.size(), int(std::size(pdfs))) << written.join(u'|').toStdString();
    for (const auto& expected : pdfs) {
        const QString path = QDir(pdfFolder).filePath(QString::fromUtf8(expected.file));
        const PdfFileInfo info = ReadPdfInfo(path);
        ASSERT_TRUE(info.ok) << expected.file;
        ASSERT_EQ(info.pages, 1) << expected.file;
        EXPECT_NEAR(info.pageSizes[0].width(), (expected.widthMm + marginsAcross) * kPointsPerMm, 1.0) << expected.file;
        EXPECT_NEAR(info.pageSizes[0].height(), (expected.heightMm + marginsDown) * kPointsPerMm, 1.0) << expected.file;
    }
    EXPECT_EQ(OutputLines().filter(QStringLiteral("输出PDF成功")).size(), 9);
    EXPECT_EQ(desktop.opened.size(), 1) << "the last file is opened";
    Action(ID_CLOSE_PRINT_MODE)->trigger();
    EXPECT_FALSE(frame.IsPrintModeShown());

    // ---- Batch PLT of the sheets checked in the tree ("全选" of its menu): the sheets on the
    // plotter's papers, one plot file each, named by the drawing number; hp2xx reads every file.
    EXPECT_TRUE(frame.RouteCommand(CProductStructureView::ID_SELECT_ALL));
    EXPECT_EQ(reopenedView->CheckedDesignWindows().size(), 9u);
    const QString pltFolder = QDir(work.path()).filePath(QStringLiteral("plt"));
    CPrintSettingConfig& print = *Doc()->GetProject().m_pPrintSettingConfig;
    print.PrinterName = QStringLiteral("Plotter");
    print.PrintToPltFile = 1;
    print.TaskToPLTOption = 0;
    print.PLTFilePathOption = 1;
    print.PLTFilePath = pltFolder;
    print.IndividualPLTFileName = QStringLiteral("[代号]");
    Action(ID_BATCH_PLT)->trigger();
    ASSERT_TRUE(frame.IsPrintModeShown());
    const std::size_t plotSheets = Doc()->m_cSheets.size();
    EXPECT_GE(plotSheets, 1u);
    ASSERT_TRUE(RunOutput());
    const QStringList plots = QDir(pltFolder).entryList({QStringLiteral("*.plt")}, QDir::Files, QDir::Name);
    EXPECT_EQ(plots, (QStringList{"EX-200-00.plt", "EX-200-01.plt", "EX-200-02.plt", "QD-100-00.plt", "QD-100-01.plt",
                                  "QD-100-02.plt", "QD-100-03.plt", "QD-100-04.plt", "QD-200-00.plt"}));
    EXPECT_EQ(plotSheets, 9u);
    for (const QString& plot : plots) {
        const QString picture = QDir(work.path()).filePath(plot + QStringLiteral(".png"));
        QString said;
        EXPECT_TRUE(RunProgram(QStringLiteral("hp2xx"),
                               {QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("png"), QStringLiteral("-f"),
                                picture, QDir(pltFolder).filePath(plot)},
                               &said))
            << plot.toStdString() << ": " << said.toStdString();
        EXPECT_FALSE(QImage(picture).isNull()) << plot.toStdString();
    }
    EXPECT_TRUE(ErrorLines().isEmpty()) << ErrorLines().join(u'\n').toStdString();
    Action(ID_CLOSE_PRINT_MODE)->trigger();
    EXPECT_FALSE(frame.IsPrintModeShown());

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
                                    "print('|'.join(b.sheetnames)); s=b['产品结构树']; "
                                    "[print('  ' * int(r[1].alignment.indent or 0) + str(r[1].value or '') + '|' + "
                                    "str(r[2].value or '')) for r in s.iter_rows(min_row=4)]"),
                     QDir(reports).filePath(workbooks.front())},
                    &sheets))
        << sheets.toStdString();
    QStringList reportRows = sheets.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(reportRows.isEmpty());
    EXPECT_EQ(reportRows.takeFirst(), QStringLiteral("产品结构树"));
    // The tree's rows in the grid's order, indented by level (the cells' indent), with their names
    // as they stand.
    const CTreeGridCtrl& reopenedGrid = *dynamic_cast<CProductStructureView*>(Doc()->GetProductStructureView())->Grid();
    const QStringList outline = tableviewtest::Outline(reopenedGrid, columns.code);
    const QStringList names = tableviewtest::Column(reopenedGrid, columns.name);
    ASSERT_EQ(reportRows.size(), outline.size()) << sheets.toStdString();
    for (int i = 0; i < outline.size(); ++i)
        EXPECT_EQ(reportRows[i], outline[i] + u'|' + names[i]) << i;
    const int pumpRow = int(reportRows.indexOf(QStringLiteral("EX-200-00|齿轮泵")));
    ASSERT_GE(pumpRow, 0) << sheets.toStdString();
    EXPECT_TRUE(reportRows.mid(pumpRow).contains(QStringLiteral("  EX-200-01|泵体"))) << sheets.toStdString();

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
    EXPECT_EQ(OutputLines().back(), QStringLiteral("结束项目打包，压缩文件：") + QDir::toNativeSeparators(archive));
    // Every file once, in the folder of its kind.
    QString listing;
    ASSERT_TRUE(RunProgram(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive}, &listing));
    QStringList packedNames;
    for (const QString& entry : listing.split(u'\n', Qt::SkipEmptyParts))
        if (!entry.endsWith(u'/'))
            packedNames << entry.section(u'/', -1);
    EXPECT_EQ(packedNames.size(), QSet<QString>(packedNames.begin(), packedNames.end()).size()) << listing.toStdString();
    EXPECT_EQ(listing.split(u'\n').filter(QRegularExpression(QStringLiteral("^delivery/PDF/.+\\.pdf$"))).size(), 9);
    EXPECT_EQ(listing.split(u'\n').filter(QRegularExpression(QStringLiteral("^delivery/PLT/.+\\.plt$"))).size(), 9);
    EXPECT_TRUE(listing.split(u'\n').filter(QRegularExpression(QStringLiteral("^delivery/Drawing/.+\\.(pdf|plt)$"))).isEmpty());
    QTemporaryDir fresh;
    ASSERT_TRUE(RunProgram(QStringLiteral("unzip"), {QStringLiteral("-q"), archive, QStringLiteral("-d"), fresh.path()}));
    const QString unpacked = QDir(fresh.path()).filePath(QStringLiteral("delivery/day.bom"));
    ASSERT_TRUE(QFileInfo(unpacked).isFile());
    const auto before = OutputLines().size();
    prompts.fileAnswers.push_back({unpacked});
    Action(ID_FILE_OPEN)->trigger();
    ASSERT_EQ(QDir::cleanPath(Doc()->GetPathName()), QDir::cleanPath(unpacked));
    const CInfoDelvanProject& delivered = Doc()->GetProject();
    // The drawings, and the PDF and plot files the batches recorded for their parts, all packed
    // in the folders of their kinds and found where they were unpacked.
    int drawings = 0;
    int outputs = 0;
    for (const auto& drawing : delivered.m_cDrawingDocs) {
        const QString file = drawing->GetFileName();
        const QString kind = file.endsWith(QStringLiteral(".pdf")) ? QStringLiteral("PDF")
                             : file.endsWith(QStringLiteral(".plt")) ? QStringLiteral("PLT")
                                                                     : QStringLiteral("Drawing");
        EXPECT_TRUE(file.startsWith(QDir(fresh.path()).filePath(QStringLiteral("delivery/") + kind + u'/')))
            << file.toStdString();
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        if (kind != QStringLiteral("Drawing")) {
            ++outputs;
            continue;
        }
        ++drawings;
        const auto* dwg = dynamic_cast<const CDWGDrawingDoc*>(drawing.get());
        EXPECT_TRUE(dwg && dwg->GetDatabase()) << "read from " << file.toStdString();
    }
    EXPECT_EQ(drawings, 7);
    EXPECT_EQ(outputs, 18);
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
    // Every drawing is extracted again, and only the drawings: the PDF and plot files filed
    // with them have no sheets to read.
    QStringList extractedAgain;
    for (const QString& line : again)
        if (line.endsWith(QStringLiteral(":   图纸信息提取成功")))
            extractedAgain << line;
    EXPECT_EQ(extractedAgain.size(), 7) << again.join(u'\n').toStdString();
    for (const QString& line : extractedAgain)
        EXPECT_TRUE(line.contains(QStringLiteral(".dxf:"))) << line.toStdString();
    EXPECT_EQ(TableValue(Sheet("EX-200-00"), "明细表", "重量", 0), QStringLiteral("3.2"));
    EXPECT_EQ(TableValue(Sheet("QD-100-00"), "明细表", "重量", 0), QStringLiteral("12.5"));
    EXPECT_EQ(Tree(*Doc()->GetProject().m_pProductStructure), tree) << "the same structure after extracting again";
    EXPECT_TRUE(Doc()->IsModified());
    SaveScreenshot(frame, QStringLiteral("end-to-end-reextracted.png"));

    // ---- A materials BOM, now that the detail lists carry their weights: the built-in
    // "材料清单" sums [重量]*[数量] per material over the rows whose number has a point (the
    // standard parts' "GB/T 70.1-2008" ...), here of the two assemblies checked in the tree.
    auto* lastView = dynamic_cast<CProductStructureView*>(Doc()->GetProductStructureView());
    ASSERT_TRUE(lastView);
    CTreeGridCtrl& treeGrid = *lastView->Grid();
    for (const char* assembly : {"EX-200-00", "QD-200-00"}) {
        const int row = tableviewtest::RowOf(treeGrid, columns.code, QString::fromUtf8(assembly));
        ASSERT_GT(row, 0) << assembly;
        treeGrid.EnsureVisible(row, columns.code);
        tableviewtest::ClickAt(treeGrid, tableviewtest::CheckCentre(treeGrid, row));
    }
    // A checked assembly checks its parts; only the assemblies have detail lists to sum.
    EXPECT_EQ(tableviewtest::CheckedTexts(treeGrid, columns.code),
              (QStringList{"QD-200-00", "QD-200-03", "QD-200-02", "QD-200-01", "GB/T 70.1-2008", "EX-200-00",
                           "GB/T 119.1-2000", "GB/T 70.1-2008", "EX-200-03", "EX-200-02", "EX-200-01"}));
    // Menu "业务" lists the project's BOM definitions when it opens.
    QMenu* business = nullptr;
    for (QAction* entry : frame.menuBar()->actions())
        if (entry->menu() && entry->text().startsWith(QStringLiteral("业务")))
            business = entry->menu();
    ASSERT_TRUE(business);
    emit business->aboutToShow();
    QAction* materialsItem = nullptr;
    for (QAction* entry : business->actions())
        if (entry->text() == QStringLiteral("材料清单"))
            materialsItem = entry;
    ASSERT_TRUE(materialsItem);
    ASSERT_TRUE(materialsItem->isEnabled());
    const auto beforeBom = OutputLines().size();
    materialsItem->trigger();
    auto* bom = dynamic_cast<CUserBomView*>(frame.GetActiveView());
    ASSERT_TRUE(bom);
    auto* sheetView = dynamic_cast<CQuorelDelvanView*>(frame.GetActivePrintView());
    ASSERT_TRUE(sheetView);
    EXPECT_EQ(sheetView->ActiveTabLabel(), QStringLiteral("材料清单"));
    const CTreeGridCtrl& bomGrid = *bom->Grid();
    QStringList bomRows;
    for (int row = bomGrid.GetFixedRowCount(); row < bomGrid.GetRowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < bomGrid.GetColumnCount(); ++col)
            cells << bomGrid.GetItemText(row, col);
        bomRows << cells.join(u'|');
    }
    QStringList bomHeaders;
    for (int col = 0; col < bomGrid.GetColumnCount(); ++col)
        bomHeaders << bomGrid.GetItemText(0, col);
    EXPECT_EQ(bomHeaders, (QStringList{"", "材    料", "总 质 量", "备  注"})) << bomHeaders.join(u'|').toStdString();
    // The pump's 6 screws and 2 pins and the fixture's 8 screws, 0.01 each, all of steel 35.
    EXPECT_EQ(bomRows, (QStringList{"1|35|0.16|"})) << bomRows.join(u'\n').toStdString();
    ASSERT_EQ(bom->BomTable()->GetSubtotalCount(), 1);
    EXPECT_EQ(bom->BomTable()->GetSubtotalAt(0)->Bills.size(), 3u);
    EXPECT_TRUE(ErrorLines().isEmpty()) << OutputLines().mid(beforeBom).join(u'\n').toStdString();
    SaveScreenshot(frame, QStringLiteral("end-to-end-materials.png"));
}
