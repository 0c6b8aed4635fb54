// A report of the GB sample project written from the real product-structure view and a
// summary-BOM view, read back by an independent reader (openpyxl).
#include "app/views/tests/structure/TableViewTestSupport.h"

#include "app/views/ReportOutputCommand.h"
#include "office/reports/ReportWorkbookWriter.h"
#include "app/views/tests/ReportTestSupport.h"
#include "core/extraction/CBOMConfig.h"
#include "core/extraction/CBomDefine.h"
#include "host/CDelvanContex.h"
#include "office/pool/CDelvanProgressMeter.h"
#include "office/pool/CDelvanReport.h"

#include <QJsonArray>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tableviewtest;

namespace {

const QString kParentFill = "9999FF";
const QString kLeafFill = "FFFFCC";
const QString kAlternateLeafFill = "CCCCFF";

QString Text(const QJsonObject& sheet, const QString& reference)
{
    return Cell(sheet, reference).value("v").toString();
}

QString Fill(const QJsonObject& sheet, const QString& reference)
{
    return Cell(sheet, reference).value("fill").toString();
}

QStringList Merged(const QJsonObject& sheet)
{
    QStringList ranges;
    for (const QJsonValue& range : sheet.value("merged").toArray())
        ranges << range.toString();
    return ranges;
}

QStringList Headers(const QJsonObject& sheet, int columns)
{
    QStringList headers;
    for (int col = 0; col < columns; ++col)
        headers << Text(sheet, QString(QChar(u'A' + col)) + "3");
    return headers;
}

} // namespace

TEST_F(GbTableViewTest, ReportOfTheProductStructureAndAMaterialsList)
{
    CBOMConfig& boms = doc->GetProject().m_cBomConfig;
    boms.AddBomDefine(MaterialsDefinition());
    ClickAt(Tree(), CheckCentre(Tree(), RowOf(Tree(), 1, "QD-100-00")));
    sheet->NewBomView(boms.GetBomDefineAt(boms.GetBomDefineCount() - 1));
    ASSERT_TRUE(dynamic_cast<CUserBomView*>(sheet->Tabs()->currentWidget()));

    // The tables of the sheet view's tabs, as the report command takes them.
    const std::vector<ReportTable> tables = ReportTablesFromTabs(
        sheet->TabLabels(), sheet->TabGrid("产品结构树"), [this](const QString& label) { return sheet->TabGrid(label); });
    ASSERT_EQ(tables.size(), 2u);
    ASSERT_EQ(tables[0].source, &Tree());
    ASSERT_TRUE(tables[1].source);
    CDelvanContex contex;
    contex.SetReport(std::make_unique<CDelvanReport>());
    contex.SetProgressMeter(std::make_unique<CDelvanProgressMeter>());
    ReportWorkbookWriter writer(contex);
    QTemporaryDir folder;
    ASSERT_EQ(writer.WriteOneWorkbook("GB样例", tables, folder.path() + u'/'), ReportWorkbookWriter::Result::Written);
    const QJsonObject book = ReadWorkbook(folder.filePath("GB样例.xlsx"));
    if (book.isEmpty())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    ASSERT_EQ(SheetNames(book), (QStringList{"产品结构树", "材料汇总"}));

    // The product structure: title and information rows merged over the number column and the
    // ten columns of the grid; the grid's headers.
    const QJsonObject tree = Sheet(book, 0);
    EXPECT_EQ(Merged(tree), (QStringList{"A1:K1", "A2:K2"}));
    EXPECT_EQ(Text(tree, "A1"), "产品结构树");
    EXPECT_EQ(Headers(tree, 6), (QStringList{"序号", "代号", "名称", "材料", "重量", "比例"}));
    // One row per tree row in the grid's order, numbered, indented a level per level of the tree.
    const QStringList outline = Outline(Tree(), 1);
    ASSERT_EQ(tree.value("maxRow").toInt(), 3 + outline.size());
    bool alternate = false;
    for (int i = 0; i < outline.size(); ++i) {
        const QString n = QString::number(i + 4);
        EXPECT_EQ(Cell(tree, "A" + n).value("v").toInt(), i + 1) << i;
        EXPECT_EQ(Cell(tree, "A" + n).value("t").toString(), "n") << i;
        EXPECT_EQ(Text(tree, "B" + n), outline[i].trimmed()) << i;
        EXPECT_EQ(Cell(tree, "B" + n).value("indent").toDouble(), (outline[i].size() - outline[i].trimmed().size()) / 2) << i;
        const bool parent = Tree().GetRowTreeNode(i + 1)->ChildCount() > 0;
        const QString fill = parent ? kParentFill : (alternate ? kAlternateLeafFill : kLeafFill);
        alternate = parent ? false : !alternate;
        EXPECT_EQ(Fill(tree, "B" + n), fill) << i;
        EXPECT_EQ(Fill(tree, "D" + n), fill) << i;
    }
    // A scale "1:2" stays text, never a time of day.
    const int lid = RowOf(Tree(), 1, "QD-100-02");
    const QJsonObject scale = Cell(tree, "F" + QString::number(lid + 3));
    EXPECT_EQ(scale.value("v").toString(), "1:2");
    EXPECT_EQ(scale.value("t").toString(), "s");
    EXPECT_EQ(scale.value("nf").toString(), "@");
    EXPECT_EQ(Text(tree, "C" + QString::number(lid + 3)), "箱盖");
    // A weight is a number.
    EXPECT_EQ(Cell(tree, "E" + QString::number(lid + 3)).value("t").toString(), "n");

    // The materials list: four columns, one row per subtotal; the alternation of the rows goes on
    // from the sheet before.
    const QJsonObject sums = Sheet(book, 1);
    EXPECT_EQ(Merged(sums), (QStringList{"A1:D1", "A2:D2"}));
    EXPECT_EQ(Text(sums, "A1"), "材料汇总");
    EXPECT_EQ(Headers(sums, 4), (QStringList{"序号", "材料", "数量合计", "代号"}));
    EXPECT_EQ(sums.value("maxRow").toInt(), 6);
    // The steel "45" is a number, as a spreadsheet program takes it; the totals are numbers.
    const char* materials[] = {"45", "HT200", "Q235"};
    const char* codes[] = {"QD-100-03", "/", "GB/T 5782-2000"};
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 4);
        EXPECT_EQ(Cell(sums, "A" + n).value("v").toInt(), i + 1) << i;
        EXPECT_EQ(Cell(sums, "B" + n).value("v").toVariant().toString(), QString::fromUtf8(materials[i])) << i;
        EXPECT_EQ(Cell(sums, "C" + n).value("t").toString(), "n") << i;
        EXPECT_EQ(Text(sums, "D" + n), QString::fromUtf8(codes[i])) << i;
        EXPECT_EQ(Fill(sums, "C" + n), alternate ? kAlternateLeafFill : kLeafFill) << i;
        alternate = !alternate;
    }
}
