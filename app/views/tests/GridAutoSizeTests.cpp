// Sizing a column to its widest cell: the texts are measured roughly first and the widest
// exactly, so the column is as wide as its widest cell measured exactly.
#include "app/views/CTreeGridCellCheck.h"
#include "app/views/CTreeGridCtrl.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

#include <algorithm>

// Each text goes into column 1, the tree column with its check cell, and into column 2, a plain
// column, so both kinds of cell are compared against the same exact measurement.
TEST(GridAutoSize, ColumnIsAsWideAsItsWidestCellMeasuredExactly)
{
    struct Case {
        const char* name;
        QStringList texts;
    };
    QStringList codes;
    for (int i = 0; i < 3000; ++i)
        codes << QStringLiteral("QD-%1").arg(i, 5, 10, QLatin1Char('0'));
    QStringList mixed = codes;
    // The long text sits in the middle of the codes, at index 1700 of 3001, so neither the first
    // nor the last row gives the width.
    mixed.insert(1700, QStringLiteral("减速器输入轴 Ø40 AVAWAV"));
    QStringList kerned;
    // The string with the most characters is made of narrow letters, so counting characters would
    // pick the wrong cell.
    for (int i = 0; i < 200; ++i)
        kerned << QStringLiteral("WWWWWWWWWW") << QStringLiteral("AVAVAVAVAVAV") << QStringLiteral("iiiiiiiiiiiiiiiiiiii");
    const Case cases[] = {{"codes of one length", codes}, {"one long Chinese text", mixed}, {"kerning pairs", kerned}};
    for (const Case& c : cases) {
        CTreeGridCtrl grid;
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        grid.SetTreeColumnCellType<CTreeGridCellCheck>();
        grid.InsertColumn(QStringLiteral("代号"));
        grid.InsertColumn(QStringLiteral("名称"));
        grid.SetRedraw(false);
        for (const QString& text : c.texts) {
            GridItem item;
            item.text = text;
            int row = -1;
            ASSERT_TRUE(grid.InsertTreeNode(TVI_ROOT, TVI_LAST, &row)) << c.name;
            grid.SetItem(row, 1, item);
            grid.SetItemText(row, 2, text);
        }
        const QFontMetrics metrics(grid.font());
        for (int col = 1; col <= 2; ++col) {
            int widest = 0;
            // Counting from row 0 includes the fixed heading row, whose text can also be the
            // widest.
            for (int row = 0; row < grid.GetRowCount(); ++row)
                widest = std::max(widest, grid.GetCell(row, col)->CellExtent(metrics).width());
            ASSERT_TRUE(grid.AutoSizeColumn(col));
            EXPECT_EQ(grid.GetColumnWidth(col), widest) << c.name << ", column " << col;
        }
    }
}
