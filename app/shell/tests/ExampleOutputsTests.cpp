// The example project's outputs as a new user makes them through the main window: its BOMs
// (each definition summed into a tab of its own, again into the same tab), a report workbook that
// openpyxl reads with numbers a sum can add, and PDF files whose text gives back every value of
// the title blocks character for character.
#include "app/shell/CommandIds.h"
#include "app/shell/tests/FrameTestSupport.h"
#include "app/views/CProductStructureView.h"
#include "app/views/CTableOutputDlg.h"
#include "app/views/CTreeGridCtrl.h"
#include "app/views/CUserBomView.h"
#include "app/views/CQuorelDelvanView.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/extraction/CBOMConfig.h"
#include "core/extraction/CBOMTable.h"
#include "core/extraction/CBomDefine.h"
#include "core/extraction/CSubtotal.h"
#include "core/extraction/CTablePrototype.h"
#include "core/model/CDrawingWindow.h"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace frametest;

namespace {

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString Squeezed(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

class ExampleOutputs : public FrameTest {
protected:
    // Opens a copy of the example project, its drawings beside it.
    void OpenExample()
    {
        const QDir examples(QStringLiteral(QD_SOURCE_DIR "/examples"));
        for (const QString& name : examples.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(examples.filePath(name), copy.filePath(name))) << name.toStdString();
        Start(nullptr, 2, {QStringLiteral("QuorelDelvan"), copy.filePath(QStringLiteral("gear-pump.bom"))});
        ASSERT_TRUE(Doc());
        Frame().show();
    }

    CQuorelDelvanView& SheetView() const { return *dynamic_cast<CQuorelDelvanView*>(Doc()->GetSheetView()); }

    // "业务" -> the BOM definition of that name.
    void SumBom(const QString& name)
    {
        const CBOMConfig& boms = Doc()->GetProject().m_cBomConfig;
        for (int i = 0; i < boms.GetBomDefineCount(); ++i)
            if (boms.GetBomDefineAt(i)->Name == name) {
                Frame().UpdateCommandStates();
                Action(ID_BOM_DEFINITION_FIRST + 1 + i)->trigger();
                return;
            }
        ADD_FAILURE() << "no BOM definition " << name.toStdString();
    }

    // The rows of the BOM tab: its cells joined by '|'.
    QStringList BomRows(const QString& tab) const
    {
        const CTreeGridCtrl* grid = SheetView().TabGrid(tab);
        QStringList rows;
        for (int row = 0; grid && row < grid->GetRowCount(); ++row) {
            QStringList cells;
            for (int col = 1; col < grid->GetColumnCount(); ++col)
                cells << grid->GetItemText(row, col).trimmed();
            rows << cells.join(u'|');
        }
        return rows;
    }

    QTemporaryDir copy;
};

} // namespace

TEST_F(ExampleOutputs, BomsSumIntoTheirOwnTabsAndTheReportAddsUp)
{
    OpenExample();
    QTabWidget* tabs = SheetView().Tabs();
    // What the built-in definitions give for the example (README's quick start tells it).
    SumBom(QStringLiteral("标准件清单"));
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(BomRows(QStringLiteral("标准件清单")),
              (QStringList{"代    号|名    称|数  量", "GB/T 70.1-2008|螺钉 M6×20|6", "GB/T 119.1-2000|销 5×20|2"}));
    SumBom(QStringLiteral("图纸清单"));
    EXPECT_EQ(BomRows(QStringLiteral("图纸清单")), (QStringList{"代    号|名    称|折A4幅面|备 注", "EX-200-00|齿轮泵|2|",
                                                                "EX-200-01|泵体|2|", "EX-200-02|泵盖|2|"}));
    // The materials list sums [重量]*[数量], a column the built-in detail list does not have: the
    // sum fails with its record, and the tab shows the list's columns without rows.
    const auto beforeMaterials = OutputLines().size();
    SumBom(QStringLiteral("材料清单"));
    EXPECT_EQ(BomRows(QStringLiteral("材料清单")), QStringList{"材    料|总 质 量|备  注"});
    EXPECT_EQ(OutputLines().mid(beforeMaterials).filter(QStringLiteral("W901")).size(), 1)
        << OutputLines().mid(beforeMaterials).join(u'\n').toStdString();
    // No common parts ("T..." numbers) in the example.
    SumBom(QStringLiteral("通用件清单"));
    EXPECT_EQ(BomRows(QStringLiteral("通用件清单")), QStringList{"代    号|名    称|数  量"});
    ASSERT_EQ(tabs->count(), 5);

    // Summed again: the same tab, to the front, with the same rows.
    SumBom(QStringLiteral("标准件清单"));
    EXPECT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("标准件清单"));
    EXPECT_EQ(BomRows(QStringLiteral("标准件清单")).size(), 3);

    // The report: one workbook named after the project, numbers as numbers.
    const QString reports = copy.filePath(QStringLiteral("reports"));
    ASSERT_TRUE(QDir().mkpath(reports));
    prompts.dialogAnswers.push_back([&reports](QDialog& dialog) {
        auto& output = dynamic_cast<CTableOutputDlg&>(dialog);
        output.FolderBox()->setEditText(reports + u'/');
        QTest::mouseClick(output.OkButton(), Qt::LeftButton);
        return dialog.result();
    });
    Action(ID_REPORT_OUTPUT)->trigger();
    const QString workbook = QDir(reports).filePath(QStringLiteral("gear-pump.xlsx"));
    ASSERT_TRUE(QFileInfo::exists(workbook)) << QDir(reports).entryList().join(u' ').toStdString();
    for (const char* empty : {"材料清单", "通用件清单"})
        EXPECT_TRUE(OutputLines().contains(QStringLiteral("表单“%1”没有数据行").arg(QString::fromUtf8(empty)))) << empty;
    // openpyxl: the quantity column of the standard parts, each cell's type and value.
    const QString read = RunTool(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral("-c"),
                              QStringLiteral("import openpyxl,sys; s=openpyxl.load_workbook(sys.argv[1])['标准件清单']; "
                                             "[print(c.data_type, c.value) "
                                             "for (c,) in s.iter_rows(min_row=4, min_col=4, max_col=4)]"),
                              workbook});
    const QStringList cells = read.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(cells.size(), 2) << read.toStdString();
    double sum = 0;
    for (const QString& cell : cells) {
        EXPECT_TRUE(cell.startsWith(QStringLiteral("n "))) << cell.toStdString();
        sum += cell.mid(2).toDouble();
    }
    // The sum over the column is the BOM's: every quantity of the standard parts.
    double bom = 0;
    for (const auto& table : Doc()->GetProject().m_cBomTables)
        if (table->GetName() == QStringLiteral("标准件清单"))
            for (int i = 0; i < table->GetSubtotalCount(); ++i)
                bom += table->GetSubtotalAt(i)->TotalResult.ValueAt(2)->ToDouble();
    EXPECT_EQ(bom, 8);
    EXPECT_EQ(sum, bom);
}

TEST_F(ExampleOutputs, PdfFilesAreSearchableForEveryTitleBlockValue)
{
    OpenExample();
    CPdfConvertConfig& pdf = *Doc()->GetProject().m_pPdfConvertConfig;
    const QString folder = copy.filePath(QStringLiteral("pdf"));
    pdf.TaskToPDFOption = 0;
    pdf.PDFFilePathOption = 1;
    pdf.PDFFilePath = folder;
    pdf.IndividualPDFFileName = QStringLiteral("[代号] [名称]");
    pdf.AutoOpenPDFFilePath = 0;
    ASSERT_TRUE(Frame().RouteCommand(CProductStructureView::ID_SELECT_ALL));
    Action(ID_BATCH_PDF)->trigger();
    ASSERT_TRUE(Frame().IsPrintModeShown());
    ASSERT_EQ(Doc()->m_cSheets.size(), 3u);
    Frame().UpdateCommandStates();
    Action(ID_FILE_PRINT)->trigger();
    ASSERT_TRUE(RunUntil([this] { return !SheetView().IsOutputRunning(); }));
    for (const auto& window : Doc()->GetProject().m_cDrawingWindows) {
        CTablePrototype all;
        std::vector<platform::Variant> values;
        window->GetDrawingProperties(all, values, Doc()->GetProject().m_pQuorelDelvanConfig.get());
        QStringList texts;
        for (const platform::Variant& value : values)
            if (const QString text = value.ToString().trimmed(); !text.isEmpty())
                texts << text;
        ASSERT_GE(texts.size(), 2);
        const QString path = QDir(folder).filePath(texts[0] + u' ' + texts[1] + QStringLiteral(".pdf"));
        SCOPED_TRACE(path.toStdString());
        const QString text =
            Squeezed(RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")}));
        ASSERT_FALSE(text.isEmpty());
        for (const QString& value : texts)
            EXPECT_TRUE(text.contains(Squeezed(value))) << value.toStdString() << "\n" << text.toStdString();
    }
}
