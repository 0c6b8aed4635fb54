/*
 * Writes grids to real xlsx files in a temporary folder and checks the files through an
 * independent reader. The fixture connects the writer to a recording output window, scripted
 * prompts, a fixed clock and a list of written paths, so each test can check the result code, the
 * messages and the file contents together. In sheets made from a grid with columns, the title,
 * information and header rows come first, so grid row r is sheet row r + 3 and grid column 0 is
 * sheet column A. Many expected cell references below depend on that offset.
 */
#include "app/testing/ScriptedPrompts.h"
#include "app/views/ReportOutputCommand.h"
#include "app/views/tests/ReportTestSupport.h"
#include "host/CDelvanContex.h"
#include "office/pool/CDelvanProgressMeter.h"
#include "office/pool/CDelvanReport.h"
#include "office/reports/ReportSheetWriter.h"
#include "office/reports/ReportWorkbookWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kProduct = QStringLiteral("产品结构树");
const QString kBom = QStringLiteral("汇总明细表");
// Month, day, hour and minute are single digits, so the expected information row also proves the
// padding with zeros.
const QDateTime kWritten(QDate(2024, 3, 5), QTime(9, 7));

// Palette colours as the reader gives them (RRGGBB).
const QString kParentFill = "9999FF";
// Rows without children start with this fill after a row with children and then alternate with the
// next one.
const QString kLeafFill = "FFFFCC";
const QString kAlternateLeafFill = "CCCCFF";

// Member order matters: the writer is constructed with contex, so contex must be declared before
// it, and output comes earlier still, so it is installed before the report and meter exist and is
// removed only after contex is destroyed.
class ReportWorkbook : public ::testing::Test {
protected:
    ReportWorkbook()
    {
        contex.SetReport(std::make_unique<CDelvanReport>());
        contex.SetProgressMeter(std::make_unique<CDelvanProgressMeter>());
        writer.SetWrittenWorkbooks(&written);
        // Without a fixed clock the date in the information row would differ on each run.
        writer.SetClock([] { return kWritten; });
        // This handler leads a file that cannot be created to a message box, which prompts
        // captures instead of showing.
        writer.SetNotCreatedHandler(WarnWorkbookNotCreated);
    }
    // The writer is given folders that end in a slash; PathOf builds the expected paths from the
    // same string.
    QString Folder() const { return folder.path() + u'/'; }
    QString PathOf(const QString& name) const { return Folder() + name; }

    QTemporaryDir folder;
    RecordingOutput output;
    ScriptedPrompts prompts;
    CDelvanContex contex;
    ReportWorkbookWriter writer{contex};
    QStringList written;
};

QString Text(const QJsonObject& sheet, const QString& reference)
{
    return Cell(sheet, reference).value("v").toString();
}

QString Fill(const QJsonObject& sheet, const QString& reference)
{
    return Cell(sheet, reference).value("fill").toString();
}

QStringList Strings(const QJsonValue& array)
{
    QStringList texts;
    for (const QJsonValue& value : array.toArray())
        texts << value.toString();
    return texts;
}

// Covers the whole layout with two tables in one file: title, information and header rows, then
// fills, indents, number formats and row heights. One completion record is expected for the
// workbook, not one for each table.
TEST_F(ReportWorkbook, ProductTreeAndBomInOneWorkbook)
{
    const auto product = MakeProductGrid();
    const auto bom = MakeBomGrid();
    ASSERT_EQ(writer.WriteOneWorkbook("工程", {{kProduct, product.get()}, {kBom, bom.get()}}, Folder()),
              ReportWorkbookWriter::Result::Written);
    const QString path = PathOf("工程.xlsx");
    EXPECT_EQ(written, QStringList{path});
    EXPECT_EQ(output.Descriptions(), QStringList{"输出报表完成"});

    const QJsonObject book = ReadWorkbook(path);
    ASSERT_EQ(SheetNames(book), (QStringList{kProduct, kBom}));
    const QJsonObject tree = Sheet(book, 0);

    // Title and information rows merged across the table's five columns plus the number column.
    EXPECT_EQ(Strings(tree.value("merged")), (QStringList{"A1:F1", "A2:F2"}));
    const QJsonObject title = Cell(tree, "A1");
    EXPECT_EQ(title.value("v").toString(), kProduct);
    EXPECT_TRUE(title.value("bold").toBool());
    EXPECT_EQ(title.value("size").toDouble(), 18);
    EXPECT_EQ(title.value("colour").toString(), "000080");
    EXPECT_EQ(title.value("fill").toString(), "FFFF99");
    EXPECT_EQ(title.value("font").toString(), "宋体");
    EXPECT_EQ(Text(tree, "A2"), "部门：XXX       审核：XXX       负责：XXX                 "
                                "日期（时间）：2024年 03月 05日  09时 07分");
    EXPECT_EQ(Fill(tree, "A2"), "FFFF99");

    // Header row: the number column's heading, then the grid's.
    QStringList headers;
    for (const char* ref : {"A3", "B3", "C3", "D3", "E3", "F3"}) {
        headers << Text(tree, ref);
        EXPECT_TRUE(Cell(tree, ref).value("bold").toBool()) << ref;
        EXPECT_EQ(Cell(tree, ref).value("colour").toString(), "0066CC") << ref;
        EXPECT_EQ(Fill(tree, ref), "FFCC00") << ref;
    }
    EXPECT_EQ(headers, (QStringList{"序号", "名称", "代号", "数量", "比例", "材料"}));

    // One row per tree row: its grid row number, the name indented a level per depth, every text
    // as it stands; rows with children blue, the others alternating.
    struct Row {
        const char* name;
        int indent;
        const char* fill;
    } const rows[] = {
        {"装配体A", 0, "9999FF"}, {"B1", 1, "FFFFCC"},  {"部件B2", 1, "9999FF"},
        {"C1", 2, "FFFFCC"},      {"C2", 2, "CCCCFF"},  {"B3", 1, "FFFFCC"},
        {"D", 0, "CCCCFF"},       {"部件E", 0, "9999FF"}, {"F", 1, "FFFFCC"},
    };
    for (int i = 0; i < 9; ++i) {
        // Index 0 is grid row 1 and sheet row 4, below the title, information and header rows.
        const QString n = QString::number(i + 4);
        EXPECT_EQ(Cell(tree, "A" + n).value("v").toInt(), i + 1) << i;
        EXPECT_EQ(Cell(tree, "A" + n).value("t").toString(), "n") << i;
        EXPECT_EQ(Text(tree, "B" + n), QString::fromUtf8(rows[i].name)) << i;
        EXPECT_EQ(Cell(tree, "B" + n).value("indent").toDouble(), rows[i].indent) << i;
        // Number, name and last column stand for the whole row, which shows that the fill spans
        // the table's width.
        for (const char* col : {"A", "B", "F"})
            EXPECT_EQ(Fill(tree, col + n), rows[i].fill) << col << n.toStdString();
        EXPECT_EQ(Cell(tree, "A" + n).value("h").toString(), "center");
        EXPECT_EQ(Cell(tree, "B" + n).value("h").toString(), "left");
        // The quantities are numbers a formula sums.
        EXPECT_EQ(Cell(tree, "D" + n).value("t").toString(), "n") << i;
    }
    // Sheet row 9 is grid row 6, B3, so this is the text cell "GB-103".
    const QJsonObject text = Cell(tree, "C9");
    EXPECT_EQ(text.value("font").toString(), "宋体");
    EXPECT_EQ(text.value("size").toDouble(), 13);
    EXPECT_EQ(text.value("colour").toString(), "000000");
    EXPECT_FALSE(text.value("bold").toBool());
    EXPECT_EQ(text.value("vert").toString(), "center");
    // Three heading rows and nine tree rows make 12, so nothing is written below the table.
    EXPECT_EQ(tree.value("maxRow").toInt(), 12);
    // Blanks around a text go; a number in the user's notation is a number (a material "45" as
    // well, as a spreadsheet program takes it); a text with ":" is stored as text, not read as a
    // time; an empty text is an empty cell that keeps its fill.
    EXPECT_EQ(Text(tree, "F8"), "Q235");
    EXPECT_EQ(Text(tree, "C5"), "GB-101");
    EXPECT_EQ(Cell(tree, "D7").value("v").toDouble(), 4);
    EXPECT_EQ(Cell(tree, "F5").value("v").toDouble(), 45);
    EXPECT_EQ(Cell(tree, "F5").value("t").toString(), "n");
    const QJsonObject scale = Cell(tree, "E5");
    EXPECT_EQ(scale.value("v").toString(), "1:2");
    EXPECT_EQ(scale.value("t").toString(), "s");
    EXPECT_EQ(scale.value("nf").toString(), "@");
    EXPECT_EQ(Cell(tree, "D5").value("nf").toString(), "General");
    // isNull is false for a value that is absent from the JSON, so this also requires that the
    // reader lists the cell.
    EXPECT_TRUE(Cell(tree, "F4").value("v").isNull());
    EXPECT_EQ(Fill(tree, "F4"), "9999FF");

    // Rows 19 high on every sheet, the title row 24.
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(Sheet(book, s).value("defaultRowHeight").toDouble(), 19) << s;
        EXPECT_TRUE(Sheet(book, s).value("customHeight").toBool()) << s;
        EXPECT_EQ(Sheet(book, s).value("rowHeights").toObject().value("1").toDouble(), 24) << s;
    }

    // The BOM: subtotal rows blue, their detail rows alternating from light yellow again.
    const QJsonObject sums = Sheet(book, 1);
    EXPECT_EQ(Strings(sums.value("merged")), (QStringList{"A1:F1", "A2:F2"}));
    EXPECT_EQ(Text(sums, "A1"), kBom);
    // The last row, 标准件 M8, has no children and follows 键, so it continues that alternation:
    // yellow, lavender, yellow.
    const char* bomFills[] = {"9999FF", "FFFFCC", "CCCCFF", "FFFFCC", "9999FF", "FFFFCC", "CCCCFF", "FFFFCC"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Fill(sums, "C" + QString::number(i + 4)), bomFills[i]) << i;
    EXPECT_EQ(Text(sums, "B4"), "Q235 小计");
    EXPECT_EQ(Text(sums, "B5"), "垫圈");
    EXPECT_EQ(Cell(sums, "B5").value("indent").toDouble(), 1);
    EXPECT_EQ(Cell(sums, "F5").value("v").toDouble(), 4);
    EXPECT_EQ(Cell(sums, "E5").value("v").toDouble(), 0.5);
    EXPECT_TRUE(Cell(sums, "C11").value("v").isNull()); // an empty text is an empty cell with its fill
    EXPECT_EQ(Fill(sums, "C11"), "FFFFCC");
}

// Checks the width measure by itself first, then its effect on the columns of a saved sheet.
TEST_F(ReportWorkbook, ColumnsAreAsWideAsTheirTexts)
{
    // Wide characters count 2 and others 1, so "（1）" is 2 + 1 + 2 = 5. U+20000 takes two UTF-16
    // units but is one wide character, so with "x" it gives 3, not 5.
    const std::pair<QString, int> units[] = {
        {"", 0}, {"abc", 3}, {"产品", 4}, {"（1）", 5}, {QString::fromUcs4(U"\U00020000x"), 3}, {"é", 1},
    };
    for (const auto& [text, count] : units)
        EXPECT_EQ(ReportTextUnits(text), count) << text.toStdString();

    // Both headings measure 4 units, less than the 10 of the row texts, so they cannot cause a
    // difference between the two widths.
    auto grid = MakeReportGrid({"名称", "name"});
    // Five wide characters take as much room as ten narrow ones.
    AddReportRow(*grid, TVI_ROOT, {"五个汉字五", "ten chars."});
    ASSERT_EQ(writer.WriteOneWorkbook("w", {{"t", grid.get()}}, Folder()), ReportWorkbookWriter::Result::Written);
    const QJsonObject widths = Sheet(ReadWorkbook(PathOf("w.xlsx")), 0).value("columnWidths").toObject();
    const double cjk = widths.value("B").toDouble();
    const double latin = widths.value("C").toDouble();
    EXPECT_EQ(cjk, latin);
    EXPECT_GT(latin, 11);
    // The heading 序号 alone needs 4 units, while the row number below it has a single digit.
    EXPECT_GT(widths.value("A").toDouble(), 4);
}

// The sheet must take its order and texts from the grid's present state, not from the order of
// insertion, yet still include rows hidden by folding.
TEST_F(ReportWorkbook, TheReportFollowsWhatTheGridShows)
{
    auto grid = MakeProductGrid();
    // Sorted by drawing number, descending, level by level; one text edited in place; a subtree
    // folded.
    grid->SortTree(2, false);
    grid->SetItemText(grid->GetNodeRow(grid->GetRootNode()->Child(0)), 3, "5");
    grid->Collapse(grid->GetRootNode()->Child(2));
    ASSERT_EQ(writer.WriteOneWorkbook("sorted", {{kProduct, grid.get()}}, Folder()),
              ReportWorkbookWriter::Result::Written);
    const QJsonObject sheet = Sheet(ReadWorkbook(PathOf("sorted.xlsx")), 0);
    // Rows 4 to 12 are the nine tree rows; B3, 部件B2, C2, C1 and B1 appear among them although
    // their assembly is folded.
    QStringList names;
    for (int row = 4; row <= 12; ++row)
        names << Text(sheet, "B" + QString::number(row));
    EXPECT_EQ(names, (QStringList{"部件E", "F", "D", "装配体A", "B3", "部件B2", "C2", "C1", "B1"}));
    EXPECT_EQ(Cell(sheet, "D4").value("v").toDouble(), 5);
    // B1 comes last and is numbered 9, although AddReportRow gave it the number 2: the numbering
    // follows the position in the sheet.
    EXPECT_EQ(Cell(sheet, "A12").value("v").toInt(), 9);
}

// An item flagged standIn shows its text in the grid but leaves the cell in the workbook without a
// value.
TEST_F(ReportWorkbook, AStandInTextIsShownButNotWritten)
{
    auto grid = MakeProductGrid();
    const QString shown = grid->GetItemText(1, 1);
    GridItem standIn;
    standIn.text = QStringLiteral("left-plate.dxf");
    standIn.standIn = true;
    ASSERT_TRUE(grid->SetItem(1, 1, standIn));
    ASSERT_EQ(grid->GetItemText(1, 1), QStringLiteral("left-plate.dxf"));
    ASSERT_EQ(writer.WriteOneWorkbook("stand-in", {{kProduct, grid.get()}}, Folder()),
              ReportWorkbookWriter::Result::Written);
    const QJsonObject sheet = Sheet(ReadWorkbook(PathOf("stand-in.xlsx")), 0);
    // Comparing with an explicit null requires a listed cell without a value; a cell missing from
    // the JSON would give an undefined value and fail.
    EXPECT_EQ(Cell(sheet, "B4").value("v"), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(Text(sheet, "B5"), grid->GetItemText(2, 1));

    // A text set later is a value again.
    grid->GetCell(1, 1)->SetText(shown);
    ASSERT_EQ(writer.WriteOneWorkbook("again", {{kProduct, grid.get()}}, Folder()),
              ReportWorkbookWriter::Result::Written);
    EXPECT_EQ(Text(Sheet(ReadWorkbook(PathOf("again.xlsx")), 0), "B4"), shown);
}

// Each table gets its own file, named after the project with the table name in parentheses, while
// the completion record still appears once per call.
TEST_F(ReportWorkbook, OneWorkbookPerTableEachNamedAfterItsTable)
{
    const auto product = MakeProductGrid();
    const auto bom = MakeBomGrid();
    // A table whose name is no valid sheet or file name.
    ASSERT_EQ(writer.WriteWorkbookPerTable("工程", {{"BOM: A/B", bom.get()}, {kProduct, product.get()}}, Folder()),
              ReportWorkbookWriter::Result::Written);
    // File and sheet names follow different rules: the file name replaces only the slash and keeps
    // the colon, whereas the sheet name, which may contain neither, becomes "BOM_ A_B" and also
    // serves as the title.
    const QStringList paths{PathOf("工程(BOM: A_B).xlsx"), PathOf("工程(产品结构树).xlsx")};
    EXPECT_EQ(written, paths);
    const QJsonObject first = ReadWorkbook(paths[0]);
    EXPECT_EQ(SheetNames(first), QStringList{"BOM_ A_B"});
    EXPECT_EQ(Text(Sheet(first, 0), "A1"), "BOM_ A_B");
    EXPECT_EQ(Sheet(first, 0).value("defaultRowHeight").toDouble(), 19);
    const QJsonObject second = ReadWorkbook(paths[1]);
    EXPECT_EQ(SheetNames(second), QStringList{kProduct});
    EXPECT_EQ(Text(Sheet(second, 0), "B7"), "C1");
    EXPECT_EQ(Cell(Sheet(second, 0), "B7").value("indent").toDouble(), 2);
    EXPECT_EQ(output.Descriptions(), QStringList{"输出报表完成"});

    // Written again: new names, nothing replaced.
    written.clear();
    ASSERT_EQ(writer.WriteWorkbookPerTable("工程", {{kProduct, product.get()}}, Folder()),
              ReportWorkbookWriter::Result::Written);
    // The counter goes behind the closing parenthesis, directly before the extension.
    EXPECT_EQ(written, QStringList{PathOf("工程(产品结构树)1.xlsx")});
}

// A name is taken when a file differs from it only in letter case, even where the file system
// would allow both.
TEST_F(ReportWorkbook, NeverReplacesAWorkbookWhateverItsLetterCase)
{
    for (const char* name : {"PROJECT.XLSX", "project1.xlsx"}) {
        // The file object is destroyed at the end of each pass, which flushes and closes it before
        // the writer looks at the folder.
        QFile file(PathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    auto grid = MakeBomGrid();
    ASSERT_EQ(writer.WriteOneWorkbook("Project", {{kBom, grid.get()}}, Folder()), ReportWorkbookWriter::Result::Written);
    // "Project.xlsx" collides with PROJECT.XLSX and "Project1.xlsx" with project1.xlsx, so 2 is
    // the first free number.
    EXPECT_EQ(written, QStringList{PathOf("Project2.xlsx")});
    // Four bytes are the length of "keep", so the existing files were not overwritten.
    EXPECT_EQ(QFileInfo(PathOf("PROJECT.XLSX")).size(), 4);
    EXPECT_EQ(QFileInfo(PathOf("project1.xlsx")).size(), 4);
}

// A null grid and a grid without columns still take their place in the workbook, so the sheet
// order matches the table order.
TEST_F(ReportWorkbook, TablesWithoutGridGiveEmptySheets)
{
    const auto bom = MakeBomGrid();
    CTreeGridCtrl empty;
    ASSERT_EQ(writer.WriteOneWorkbook("p", {{"none", nullptr}, {kBom, bom.get()}, {"empty", &empty}}, Folder()),
              ReportWorkbookWriter::Result::Written);
    const QJsonObject book = ReadWorkbook(PathOf("p.xlsx"));
    // The names prove that three sheets exist; without this, the checks for empty cells would also
    // pass on missing sheets.
    EXPECT_EQ(SheetNames(book), (QStringList{"none", kBom, "empty"}));
    EXPECT_TRUE(Sheet(book, 0).value("cells").toObject().isEmpty());
    EXPECT_EQ(Sheet(book, 0).value("defaultRowHeight").toDouble(), 19);
    EXPECT_EQ(Text(Sheet(book, 1), "A1"), kBom);
    EXPECT_TRUE(Sheet(book, 2).value("cells").toObject().isEmpty());
}

// The project name loses its extension in the file name, and a table without rows, or without a
// grid, gets a record of its own before the completion record.
TEST_F(ReportWorkbook, NamedAfterTheProjectAndTablesWithoutRowsAreSaid)
{
    const auto bom = MakeBomGrid();
    auto noRows = MakeReportGrid({"名称", "数量"});
    ASSERT_EQ(writer.WriteOneWorkbook("gear-pump.bom", {{kBom, bom.get()}, {"空表", noRows.get()}, {"none", nullptr}},
                                      Folder()),
              ReportWorkbookWriter::Result::Written);
    EXPECT_EQ(written, QStringList{PathOf("gear-pump.xlsx")});
    EXPECT_EQ(output.Descriptions(),
              (QStringList{"表单“空表”没有数据行", "表单“none”没有数据行", "输出报表完成"}));
    // A table without rows keeps its title and its header.
    const QJsonObject empty = Sheet(ReadWorkbook(PathOf("gear-pump.xlsx")), 1);
    EXPECT_EQ(Text(empty, "A1"), "空表");
    EXPECT_EQ(Text(empty, "A3"), "序号");
    EXPECT_EQ(Text(empty, "C3"), "数量");
    // A grid with headings but no rows ends after title, information and header, unlike a null
    // grid, whose sheet has no cells.
    EXPECT_EQ(empty.value("maxRow").toInt(), 3);

    written.clear();
    ASSERT_EQ(writer.WriteWorkbookPerTable("gear-pump.bom", {{kBom, bom.get()}}, Folder()),
              ReportWorkbookWriter::Result::Written);
    EXPECT_EQ(written, QStringList{PathOf("gear-pump(" + kBom + ").xlsx")});
}

// With no headings only the number column is left, and the title would span A1 alone; a merged
// range needs at least two cells.
TEST_F(ReportWorkbook, OneColumnTableHasNoMergedRanges)
{
    auto grid = MakeReportGrid({});
    AddReportRow(*grid, TVI_ROOT, {});
    ASSERT_EQ(writer.WriteOneWorkbook("narrow", {{"n", grid.get()}}, Folder()), ReportWorkbookWriter::Result::Written);
    const QJsonObject sheet = Sheet(ReadWorkbook(PathOf("narrow.xlsx")), 0);
    EXPECT_TRUE(sheet.value("merged").toArray().isEmpty());
    EXPECT_EQ(Text(sheet, "A1"), "n");
    EXPECT_EQ(Text(sheet, "A3"), "序号");
    EXPECT_EQ(Cell(sheet, "A4").value("v").toInt(), 1);
}

// Goes past column Z, where references take two letters: AN is 26 + 14 = 40, the last column.
TEST_F(ReportWorkbook, FortyColumnsAreAddressedByRowAndColumn)
{
    auto grid = MakeLargeGrid(3, 40);
    ASSERT_EQ(writer.WriteOneWorkbook("wide", {{"wide", grid.get()}}, Folder()), ReportWorkbookWriter::Result::Written);
    const QJsonObject sheet = Sheet(ReadWorkbook(PathOf("wide.xlsx")), 0);
    EXPECT_EQ(Strings(sheet.value("merged")), (QStringList{"A1:AN1", "A2:AN2"}));
    EXPECT_EQ(sheet.value("maxColumn").toInt(), 40);
    // The number column takes A, so heading n stands in sheet column n + 1: 列25 is the 26th
    // column, Z, and 列26 is AA.
    EXPECT_EQ(Text(sheet, "Z3"), "列25");
    EXPECT_EQ(Text(sheet, "AA3"), "列26");
    EXPECT_EQ(Text(sheet, "AN3"), "列39");
    EXPECT_EQ(Text(sheet, "AN6"), "r3c39");
    // Grid row 1 is the assembly and rows 2 and 3 are its parts, so the three rows show the three
    // fills in turn.
    EXPECT_EQ(Fill(sheet, "AN4"), kParentFill);
    EXPECT_EQ(Fill(sheet, "AN5"), kLeafFill);
    EXPECT_EQ(Fill(sheet, "AN6"), kAlternateLeafFill);
    EXPECT_EQ(sheet.value("columnWidths").toObject().size(), 40);
}

// Guards against a format being created for each cell, and checks that the last row is complete.
TEST_F(ReportWorkbook, TenThousandRows)
{
    auto grid = MakeLargeGrid(10000, 12);
    ASSERT_EQ(writer.WriteOneWorkbook("large", {{"large", grid.get()}}, Folder()),
              ReportWorkbookWriter::Result::Written);
    // With a limit of 5 the reader lists the first five rows and the last one, which keeps the
    // JSON small; the last row is what the checks below need.
    const QJsonObject book = ReadWorkbook(PathOf("large.xlsx"), 5);
    // One format per look of a cell, not one per cell: the default, title, information and
    // header, then per fill a number and a text format, and for the rows one level down (the
    // two fills of rows without children) a text format indented once.
    EXPECT_EQ(book.value("cellStyles").toInt(), 4 + 3 * 2 + 2);
    const QJsonObject sheet = Sheet(book, 0);
    EXPECT_EQ(sheet.value("maxRow").toInt(), 10003);
    EXPECT_EQ(sheet.value("maxColumn").toInt(), 12);
    EXPECT_EQ(Cell(sheet, "A10003").value("v").toInt(), 10000);
    EXPECT_EQ(Text(sheet, "B10003"), "r10000c1");
    EXPECT_EQ(Cell(sheet, "B10003").value("indent").toDouble(), 1);
    EXPECT_EQ(Text(sheet, "L10003"), "r10000c11");
    // Row 10000 is the 99th part below the assembly in row 9901; odd positions have the first leaf
    // fill.
    EXPECT_EQ(Fill(sheet, "L10003"), kLeafFill);
}

// Checks how many progress steps reach the output window for a single workbook and for one
// workbook per table.
TEST_F(ReportWorkbook, MeterAndRecords)
{
    const auto product = MakeProductGrid();
    // The dialog starts the meter; here the test does.
    CDelvanProgressMeter& meter = static_cast<CDelvanProgressMeter&>(*contex.GetProgressMeter());
    meter.start();
    ASSERT_EQ(writer.WriteOneWorkbook("m", {{kProduct, product.get()}}, Folder()), ReportWorkbookWriter::Result::Written);
    meter.stop();
    EXPECT_EQ(output.steps, 1000);
    EXPECT_EQ(written, QStringList{PathOf("m.xlsx")});

    // The recorder keeps counting across runs, so the steps of the first workbook are taken out.
    output.steps = 0;
    meter.start();
    ASSERT_EQ(writer.WriteWorkbookPerTable("m", {{"a", product.get()}, {"b", product.get()}, {"c", product.get()}},
                                           Folder()),
              ReportWorkbookWriter::Result::Written);
    meter.stop();
    // The share of a table is a whole percentage: 100 / 3 rounds down to 33, so three tables give
    // 990 steps instead of 1000.
    EXPECT_EQ(output.steps, 3 * 10 * 33);
}

// The target folder does not exist and the writer does not create it, so the result is NotCreated,
// the user gets a message, and neither a path nor a completion record is added.
TEST_F(ReportWorkbook, AFileThatCannotBeCreatedIsReported)
{
    const auto bom = MakeBomGrid();
    const QString missing = Folder() + "missing/";
    EXPECT_EQ(writer.WriteOneWorkbook("p", {{kBom, bom.get()}}, missing), ReportWorkbookWriter::Result::NotCreated);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Couldn't create the file!");
    EXPECT_TRUE(written.isEmpty());
    EXPECT_TRUE(output.records.empty());

    // The per-table writer stops at the first table it cannot write.
    EXPECT_EQ(writer.WriteWorkbookPerTable("p", {{kBom, bom.get()}, {"x", bom.get()}}, missing),
              ReportWorkbookWriter::Result::NotCreated);
    // The count includes the message of the first call, so this call added one; going on to table
    // "x" would have added another.
    EXPECT_EQ(prompts.messages.size(), 2u);
    EXPECT_TRUE(written.isEmpty());
}

// A table that fails while its sheet is written gives Failed with an error text instead of the
// message box used for NotCreated.
TEST_F(ReportWorkbook, ATableTooWideForASheetFailsAndLeavesNoFile)
{
    const auto bom = MakeBomGrid();
    auto wide = MakeReportGrid({"a"});
    // An xlsx sheet holds at most 16384 columns, so this is one too many.
    wide->SetColumnCount(16385);
    AddReportRow(*wide, TVI_ROOT, {"x"});
    EXPECT_EQ(writer.WriteWorkbookPerTable("p", {{kBom, bom.get()}, {"wide", wide.get()}}, Folder()),
              ReportWorkbookWriter::Result::Failed);
    EXPECT_TRUE(writer.ErrorText().contains("wide")) << writer.ErrorText().toStdString();
    // The table before it is written; the failed one leaves no file behind.
    EXPECT_EQ(written, QStringList{PathOf("p(汇总明细表).xlsx")});
    // The folder itself is listed because the path list alone would not reveal a partly written
    // file.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"p(汇总明细表).xlsx"});
    EXPECT_TRUE(prompts.messages.empty());
}

} // namespace
